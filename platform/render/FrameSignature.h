// A running 64-bit hash of what a frame draws (every shape's place, colour and picture, the
// pictures named by what they were made from, never by where their textures live), so a frame
// that would look just like the last one shown can be told without drawing it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace fw {

class FrameSignature {
public:
    void Add(const void* bytes, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ p[i]) * kPrime;
    }
    void Add(std::string_view text) {
        Add(text.size());
        Add(text.data(), text.size());
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    void Add(T value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return hash_; }

private:
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a
};

}  // namespace fw

// The one random generator. Its sequence is fixed by the seed and independent of the standard
// library's distributions, so a run replays exactly on any machine.
#pragma once

#include <cstdint>
#include <random>

namespace fw {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t CurrentSeed() const { return seed_; }
    // Draws since the last Seed: at 0 the generator's whole state is CurrentSeed().
    std::uint64_t DrawsSinceSeed() const { return draws_; }

    int Range(int a, int b);          // [a, b); a when b <= a
    float Range(float a, float b);    // [a, b], both ends reachable
    float Value();                    // [0, 1]

    // The mappings from raw draws, on their own so their ends can be checked without waiting
    // for a 1-in-2^24 draw: all-zero bits give 0 and all-one bits give 1; t = 0 gives a and
    // t = 1 gives b, with nothing in between leaving [a, b] by rounding.
    static float UnitFromBits(std::uint32_t bits);
    static float RangeFromUnit(float a, float b, float t);

private:
    std::uint32_t Next() {
        ++draws_;
        return gen_();
    }
    std::mt19937 gen_;
    std::uint64_t seed_ = 1;
    std::uint64_t draws_ = 0;
};

class Random {
public:
    static int Range(int a, int b);
    static float Range(float a, float b);
    static float Value();
    static void Seed(std::uint64_t seed);
};

}  // namespace fw

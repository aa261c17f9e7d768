#include "classic_run/TimingError.h"

#include <cmath>

namespace fw {

float TimingError::Draw() {
    if (deviationMs_ <= 0) return 0;
    // SplitMix64 and Box-Muller: the same errors from the same seed on every standard library.
    auto uniform = [this] {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;  // (0, 1)
    };
    const double u1 = uniform(), u2 = uniform();
    const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    return static_cast<float>(normal * deviationMs_ / 1000.0);
}

}  // namespace fw

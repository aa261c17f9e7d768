/*
 * Turns one 32-bit Mersenne Twister stream into ints and floats with its own arithmetic, counting
 * raw draws. Results depend on the seed and the exact order of calls, so one draw more or less
 * shifts what follows. The static calls forward to the running engine's generator.
 */
#include "platform/engine/Random.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace fw {

void RandomSource::Seed(std::uint64_t seed) {
    seed_ = seed;
    draws_ = 0;
    // Folds the high half into the low one, so seeds that differ only above bit 31 still reach the
    // generator as different values.
    gen_.seed(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
}

int RandomSource::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first, since b - a can exceed int. With span 6, 2^32 % 6 is 4, so the top four draws
    // are rejected and redrawn, and each redraw counts.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do draw = Next();
    while (draw >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(draw % span));
}

float RandomSource::UnitFromBits(std::uint32_t bits) {
    // 24 bits over [0, 2^24 - 1] so that both 0 and 1 come out.
    constexpr std::uint32_t kSteps = (1u << 24) - 1;
    return static_cast<float>(bits >> 8) / static_cast<float>(kSteps);
}

float RandomSource::RangeFromUnit(float a, float b, float t) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    if (t >= 1.f) return b;
    if (t <= 0.f) return a;  // (b - a) may overflow, and inf × 0 would be NaN
    return std::clamp(a + (b - a) * t, lo, hi);
}

float RandomSource::Value() { return UnitFromBits(static_cast<std::uint32_t>(Next())); }

float RandomSource::Range(float a, float b) { return RangeFromUnit(a, b, Value()); }

int Random::Range(int a, int b) { return Engine::Current().Random().Range(a, b); }
float Random::Range(float a, float b) { return Engine::Current().Random().Range(a, b); }
float Random::Value() { return Engine::Current().Random().Value(); }
void Random::Seed(std::uint64_t seed) { Engine::Current().Random().Seed(seed); }

}  // namespace fw

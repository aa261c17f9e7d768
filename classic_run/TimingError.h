// A bot's timing error: normally distributed times from its own generator, seeded with the
// run's seed, so the run's random road or fruits stay the same and a seed replays the same run.
#pragma once

#include <cstdint>

namespace fw {

class TimingError {
public:
    TimingError() = default;
    TimingError(float deviationMs, std::uint64_t seed) : deviationMs_(deviationMs), state_(seed) {}

    // Seconds, negative for early; 0 when the deviation is 0 or less.
    float Draw();
    float DeviationMs() const { return deviationMs_; }

private:
    float deviationMs_ = 0;
    std::uint64_t state_ = 0;
};

}  // namespace fw

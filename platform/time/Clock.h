// Where "now" comes from. Game code asks the engine's clock; tests and the console set it.
#pragma once

#include "platform/time/DateTime.h"

namespace fw {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;  // current local date-time
};

// The device's local time.
class SystemClock final : public Clock {
public:
    DateTime Now() const override;
};

// A clock that stands still until told otherwise.
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime start) : now_(start) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime t) { now_ = t; }
    void Advance(TimeSpan s) { now_ = now_ + s; }

private:
    DateTime now_;
};

}  // namespace fw

#include "platform/time/Clock.h"

#include <algorithm>
#include <ctime>

namespace fw {

DateTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return DateTime{};
    // tm_sec reaches 60 on a leap second, which DateTime has no room for.
    return DateTime::FromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                local.tm_min, std::min(local.tm_sec, 59))
        .value_or(DateTime{});
}

}  // namespace fw

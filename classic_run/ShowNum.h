// The classic run's number display: a mantissa below 10 with 0, 1 or 2 decimals, "E" and the
// decimal exponent ("1.2E4"). Used by the run display and the result screens.
#pragma once

#include <string>

namespace fw {

// t is 1, 10 or 100 for 0, 1 or 2 decimals. Negative values are not scaled ("-50.0E0").
// NaN reads "NaN" and infinities "∞" / "-∞", so a runaway value shows as what it is.
std::string ShowNum(float x, int t);

}  // namespace fw

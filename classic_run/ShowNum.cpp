#include "classic_run/ShowNum.h"

#include <cmath>

#include "platform/text/NumberText.h"

namespace fw {
namespace {
constexpr float kBase = 10;
constexpr int kOneDecimal = 10;
constexpr int kTwoDecimals = 100;

int DecimalsFor(int t) {
    if (t >= kTwoDecimals) return 2;
    if (t >= kOneDecimal) return 1;
    return 0;
}
}  // namespace

std::string ShowNum(float x, int t) {
    // Dividing an infinity by 10 never gets below 10; a finite float needs at most 39 steps.
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "∞" : "-∞";
    int n = 0;
    while (x >= kBase) {
        x = x / kBase;
        ++n;
    }
    // The rounding comes after the scaling, so 9.96 shows as "10.0E0", not "1.0E1".
    return NumberText::Fixed(x, DecimalsFor(t)) + "E" + NumberText::Int(n);
}

}  // namespace fw

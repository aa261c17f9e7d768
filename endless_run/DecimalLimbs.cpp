#include "endless_run/DecimalLimbs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace fw::DecimalLimbs {
namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

// Division of a two-limb value by 10^19 through a precomputed reciprocal (the 2-by-1 division
// with a normalised divisor of Möller and Granlund, 2011): 10^19 already has its top bit set,
// so no shift is needed, and this costs two multiplications instead of a hardware division.
constexpr Limb kInverse = static_cast<Limb>(~Wide{0} / kBase - (Wide{1} << 64));
static_assert(kBase >> 63 == 1, "the reciprocal division needs a normalised base");

// (high * 2^64 + low) / 10^19 with the remainder in rest; high must be below 10^19.
inline Limb DivRem(Limb high, Limb low, Limb& rest) {
    Wide p = Wide{kInverse} * high;
    p += (Wide{high} << 64) | low;
    Limb q = static_cast<Limb>(p >> 64) + 1;
    const Limb q0 = static_cast<Limb>(p);
    Limb r = low - q * kBase;
    if (r > q0) {
        --q;
        r += kBase;
    }
    if (r >= kBase) {
        ++q;
        r -= kBase;
    }
    rest = r;
    return q;
}

void Trim(Limbs& v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
}

// ---- Text

inline Limb ParseShort(const char* p, std::size_t n) {
    Limb v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + static_cast<Limb>(p[i] - '0');
    return v;
}

// Eight digits at once: pairs, then quadruples, then the whole, each step one multiply.
inline Limb ParseEight(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        chunk -= 0x3030303030303030ull;
        chunk = (chunk * 10 + (chunk >> 8)) & 0x00FF00FF00FF00FFull;
        chunk = (chunk * 100 + (chunk >> 16)) & 0x0000FFFF0000FFFFull;
        chunk = (chunk * 10000 + (chunk >> 32)) & 0xFFFFFFFFull;
        return chunk;
    } else {
        return ParseShort(p, 8);
    }
}

inline Limb ParseFull(const char* p) {
    return ParseShort(p, 3) * 10'000'000'000'000'000ull + ParseEight(p + 3) * 100'000'000ull + ParseEight(p + 11);
}

constexpr auto kPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

inline void WriteFour(std::uint32_t v, char* p) {
    std::memcpy(p, &kPairs[2 * (v / 100)], 2);
    std::memcpy(p + 2, &kPairs[2 * (v % 100)], 2);
}

inline void WriteEight(std::uint32_t v, char* p) {
    WriteFour(v / 10000, p);
    WriteFour(v % 10000, p + 4);
}

// All 19 digits of a limb, leading zeros included; the three parts are independent.
inline void WriteFull(Limb x, char* p) {
    const Limb upper = x / 100'000'000;
    const auto low = static_cast<std::uint32_t>(x - upper * 100'000'000);
    const Limb top = upper / 100'000'000;
    const auto middle = static_cast<std::uint32_t>(upper - top * 100'000'000);
    p[0] = static_cast<char>('0' + top / 100);
    std::memcpy(p + 1, &kPairs[2 * (top % 100)], 2);
    WriteEight(middle, p + 3);
    WriteEight(low, p + 11);
}

// ---- Raw limb arrays, for the products

// dst[0..n) += src[0..m) with the carry run on through dst; the caller knows the sum fits.
void AddInto(Limb* dst, std::size_t n, const Limb* src, std::size_t m) {
    Limb carry = 0;
    std::size_t i = 0;
    for (; i < m; ++i) {
        const Limb s = dst[i] + carry;  // at most 10^19, no wrap
        if (s >= kBase - src[i]) {
            dst[i] = s - (kBase - src[i]);
            carry = 1;
        } else {
            dst[i] = s + src[i];
            carry = 0;
        }
    }
    for (; carry && i < n; ++i) {
        if (++dst[i] == kBase) {
            dst[i] = 0;
        } else {
            carry = 0;
        }
    }
}

// dst[0..n) -= src[0..m); the caller knows dst is not smaller.
void SubtractFrom(Limb* dst, std::size_t n, const Limb* src, std::size_t m) {
    Limb borrow = 0;
    std::size_t i = 0;
    for (; i < m; ++i) {
        const Limb take = src[i] + borrow;  // at most 10^19
        if (dst[i] >= take) {
            dst[i] -= take;
            borrow = 0;
        } else {
            dst[i] = kBase - (take - dst[i]);
            borrow = 1;
        }
    }
    for (; borrow && i < n; ++i) {
        if (dst[i] > 0) {
            --dst[i];
            borrow = 0;
        } else {
            dst[i] = kBase - 1;
        }
    }
}

// Column by column: each column's products are summed exactly in three words and divided by
// the base once, so no carry chain runs through the inner loop.
void MultiplyColumns(const Limb* a, std::size_t na, const Limb* b, std::size_t nb, Limb* r) {
    Wide carry = 0;
    const std::size_t columns = na + nb - 1;
    for (std::size_t k = 0; k < columns; ++k) {
        Wide acc = carry;
        Limb over = 0;
        const std::size_t first = k >= nb ? k - nb + 1 : 0;
        const std::size_t last = std::min(k, na - 1);
        for (std::size_t i = first; i <= last; ++i) {
            const Wide p = Wide{a[i]} * b[k - i];
            acc += p;
            over += acc < p;
        }
        Limb rest;
        const Limb q1 = DivRem(over, static_cast<Limb>(acc >> 64), rest);
        const Limb q0 = DivRem(rest, static_cast<Limb>(acc), r[k]);
        carry = (Wide{q1} << 64) | q0;
    }
    r[columns] = static_cast<Limb>(carry);
}

std::size_t Significant(const Limb* v, std::size_t n) {
    while (n > 0 && v[n - 1] == 0) --n;
    return n;
}

// r[0..na+nb) = a * b.
void MultiplyInto(const Limb* a, std::size_t na, const Limb* b, std::size_t nb, Limb* r, std::size_t threshold) {
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    if (nb == 0) {
        std::fill(r, r + na, Limb{0});
        return;
    }
    if (nb < threshold) {
        MultiplyColumns(a, na, b, nb, r);
        return;
    }
    if (na >= 2 * nb) {
        // Lopsided: slices of the longer operand as long as the shorter one.
        std::fill(r, r + na + nb, Limb{0});
        Limbs part(2 * nb);
        for (std::size_t at = 0; at < na; at += nb) {
            const std::size_t len = std::min(nb, na - at);
            MultiplyInto(a + at, len, b, nb, part.data(), threshold);
            AddInto(r + at, na + nb - at, part.data(), len + nb);
        }
        return;
    }
    // a = a0 + a1·B^h, b = b0 + b1·B^h; since na < 2·nb, b1 is never empty.
    const std::size_t h = na / 2;
    const Limb *a0 = a, *a1 = a + h, *b0 = b, *b1 = b + h;
    const std::size_t na1 = na - h, nb1 = nb - h;
    MultiplyInto(a0, h, b0, h, r, threshold);
    MultiplyInto(a1, na1, b1, nb1, r + 2 * h, threshold);

    const std::size_t nsa = std::max(h, na1) + 1, nsb = std::max(h, nb1) + 1;
    Limbs sa(nsa, 0), sb(nsb, 0);
    std::copy(a1, a1 + na1, sa.begin());
    AddInto(sa.data(), nsa, a0, h);
    std::copy(b0, b0 + h, sb.begin());
    AddInto(sb.data(), nsb, b1, nb1);
    const std::size_t usa = Significant(sa.data(), nsa), usb = Significant(sb.data(), nsb);

    Limbs middle(nsa + nsb, 0);
    MultiplyInto(sa.data(), usa, sb.data(), usb, middle.data(), threshold);
    SubtractFrom(middle.data(), middle.size(), r, 2 * h);
    SubtractFrom(middle.data(), middle.size(), r + 2 * h, na1 + nb1);
    AddInto(r + h, na + nb - h, middle.data(), Significant(middle.data(), middle.size()));
}

// v = v * 10 + digit.
void ShiftInDigit(Limbs& v, Limb digit) {
    Limb carry = digit;
    for (Limb& x : v) {
        const Wide t = Wide{x} * 10 + carry;
        carry = DivRem(static_cast<Limb>(t >> 64), static_cast<Limb>(t), x);
    }
    if (carry) v.push_back(carry);
}

}  // namespace

Limbs Parse(std::string_view digits) {
    std::size_t start = 0;
    while (start < digits.size() && digits[start] == '0') ++start;
    const char* p = digits.data() + start;
    const std::size_t n = digits.size() - start;
    Limbs v((n + kDigitsPerLimb - 1) / kDigitsPerLimb);
    std::size_t end = n;
    for (Limb& limb : v) {
        if (end >= kDigitsPerLimb) {
            end -= kDigitsPerLimb;
            limb = ParseFull(p + end);
        } else {
            limb = ParseShort(p, end);
            end = 0;
        }
    }
    return v;
}

void AppendText(const Limbs& value, std::string& out) {
    if (value.empty()) {
        out.push_back('0');
        return;
    }
    char top[kDigitsPerLimb];
    WriteFull(value.back(), top);
    int skip = 0;
    while (skip < kDigitsPerLimb - 1 && top[skip] == '0') ++skip;
    const std::size_t at = out.size();
    out.resize(at + (kDigitsPerLimb - skip) + (value.size() - 1) * kDigitsPerLimb);
    char* p = out.data() + at;
    std::memcpy(p, top + skip, kDigitsPerLimb - skip);
    p += kDigitsPerLimb - skip;
    for (std::size_t i = value.size() - 1; i-- > 0; p += kDigitsPerLimb) WriteFull(value[i], p);
}

std::string Format(const Limbs& value, std::size_t minWidth) {
    std::string text;
    AppendText(value, text);
    if (text.size() < minWidth) text.insert(0, minWidth - text.size(), '0');
    return text;
}

int Compare(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbs Add(const Limbs& a, const Limbs& b) {
    const Limbs& longer = a.size() >= b.size() ? a : b;
    const Limbs& shorter = a.size() >= b.size() ? b : a;
    Limbs r(longer.size() + 1, 0);
    std::copy(longer.begin(), longer.end(), r.begin());
    AddInto(r.data(), r.size(), shorter.data(), shorter.size());
    Trim(r);
    return r;
}

Limbs Subtract(const Limbs& a, const Limbs& b) {
    Limbs r = a;
    SubtractFrom(r.data(), r.size(), b.data(), b.size());
    Trim(r);
    return r;
}

Limbs Multiply(const Limbs& a, const Limbs& b, std::size_t karatsubaThreshold) {
    if (a.empty() || b.empty()) return {};
    Limbs r(a.size() + b.size());
    MultiplyInto(a.data(), a.size(), b.data(), b.size(), r.data(), std::max<std::size_t>(karatsubaThreshold, 2));
    Trim(r);
    return r;
}

Limbs Divide(const Limbs& a, const Limbs& b) {
    // Decimal long division: each quotient digit is the count of subtractions (at most nine).
    // Nothing in the game divides, so plain and exact is enough here.
    const std::string digits = Format(a);
    std::string quotient;
    quotient.reserve(digits.size());
    Limbs rest;
    for (const char c : digits) {
        ShiftInDigit(rest, static_cast<Limb>(c - '0'));
        Trim(rest);
        char count = '0';
        while (Compare(rest, b) >= 0) {
            rest = Subtract(rest, b);
            ++count;
        }
        quotient.push_back(count);
    }
    return Parse(quotient);
}

}  // namespace fw::DecimalLimbs

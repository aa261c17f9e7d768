// The endless run's big numbers, text in and text out, against GMP doing the same work (parse
// both operands from decimal text, operate, print the result as decimal text), at 10 to 10^5
// digits; the score step of one frame at the sizes a run reaches; and the Karatsuba threshold.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "endless_run/DecimalLimbs.h"
#include "endless_run/MyNumber.h"

#ifdef FORKWAY_WITH_GMP
#include <gmp.h>
#endif

namespace fw {
namespace {

std::string Digits(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::string s(n, '0');
    for (char& c : s) c = static_cast<char>('0' + rng() % 10);
    s[0] = '7';
    return s;
}

void BM_MyNumberAdd(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::string a = Digits(n, 1), b = Digits(n, 2);
    MyNumber x;
    for (auto _ : state) {
        x.Value = a;
        x.Add(b);
        benchmark::DoNotOptimize(x.Value.data());
    }
}

void BM_MyNumberMultiple(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::string a = Digits(n, 1), b = Digits(n, 2);
    MyNumber x;
    for (auto _ : state) {
        x.Value = a;
        x.Multiple(b);
        benchmark::DoNotOptimize(x.Value.data());
    }
}

#ifdef FORKWAY_WITH_GMP
// GMP with the same text at both ends; the output buffer is allocated once, as a caller would.
template <void (*Operate)(mpz_ptr, mpz_srcptr, mpz_srcptr)>
void GmpTextOperation(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::string a = Digits(n, 1), b = Digits(n, 2);
    mpz_t x, y, r;
    mpz_inits(x, y, r, nullptr);
    std::string out(2 * n + 2, '\0');
    for (auto _ : state) {
        mpz_set_str(x, a.c_str(), 10);
        mpz_set_str(y, b.c_str(), 10);
        Operate(r, x, y);
        mpz_get_str(out.data(), 10, r);
        benchmark::DoNotOptimize(out.data());
    }
    mpz_clears(x, y, r, nullptr);
}
void BM_GmpAdd(benchmark::State& state) { GmpTextOperation<mpz_add>(state); }
void BM_GmpMultiple(benchmark::State& state) { GmpTextOperation<mpz_mul>(state); }
// The products alone, no text at either end: how much of each side's time is conversion.
void BM_GmpProductOnly(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    mpz_t x, y, r;
    mpz_inits(x, y, r, nullptr);
    mpz_set_str(x, Digits(n, 1).c_str(), 10);
    mpz_set_str(y, Digits(n, 2).c_str(), 10);
    for (auto _ : state) {
        mpz_mul(r, x, y);
        benchmark::DoNotOptimize(r);
    }
    mpz_clears(x, y, r, nullptr);
}
BENCHMARK(BM_GmpProductOnly)->RangeMultiplier(10)->Range(10, 100000);
BENCHMARK(BM_GmpAdd)->RangeMultiplier(10)->Range(10, 100000);
BENCHMARK(BM_GmpMultiple)->RangeMultiplier(10)->Range(10, 100000);
#endif

void BM_LimbProductOnly(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const auto a = DecimalLimbs::Parse(Digits(n, 1)), b = DecimalLimbs::Parse(Digits(n, 2));
    for (auto _ : state) benchmark::DoNotOptimize(DecimalLimbs::Multiply(a, b).data());
}
BENCHMARK(BM_LimbProductOnly)->RangeMultiplier(10)->Range(10, 100000);
BENCHMARK(BM_MyNumberAdd)->RangeMultiplier(10)->Range(10, 100000);
BENCHMARK(BM_MyNumberMultiple)->RangeMultiplier(10)->Range(10, 100000);

// One frame's score gain as the run computes it: power × rate × frame time, truncated, added
// to the score. Arguments: the score's digits (the rate has 14 fewer, as in a long run).
void BM_EndlessScoreStep(benchmark::State& state) {
    const std::size_t digits = static_cast<std::size_t>(state.range(0));
    MyNumber score(Digits(digits, 3));
    const std::string rate = Digits(digits > 14 ? digits - 14 : 11, 4);
    const float finalPower = 3.375f, dt = 1.f / 60.f;
    for (auto _ : state) {
        MyNumber gain(MyNumber::FactorText(finalPower));
        gain.Multiple(rate);
        gain.Multiple(MyNumber::FactorText(dt));
        score.Add(gain.Value);
        benchmark::DoNotOptimize(score.Value.data());
    }
}
BENCHMARK(BM_EndlessScoreStep)->Arg(11)->Arg(25)->Arg(40)->Arg(100);

// Products of two equal operands (limbs given) with the Karatsuba split at the second argument;
// the fastest threshold is kKaratsubaThreshold.
void BM_KaratsubaThreshold(benchmark::State& state) {
    const std::size_t limbs = static_cast<std::size_t>(state.range(0));
    const auto a = DecimalLimbs::Parse(Digits(limbs * 19, 5)), b = DecimalLimbs::Parse(Digits(limbs * 19, 6));
    const std::size_t threshold = static_cast<std::size_t>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(DecimalLimbs::Multiply(a, b, threshold).data());
}
BENCHMARK(BM_KaratsubaThreshold)->ArgsProduct({{64, 256, 1024}, {8, 16, 24, 32, 40, 48, 64, 96, 100000}});

}  // namespace
}  // namespace fw

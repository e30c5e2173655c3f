/*
 * Checks the float array operations against plain scalar formulas. The opCases table gives each
 * elementwise operation the same call shape, and three tests loop over it to check values, output
 * written over the inputs, and counts of zero or less. Inputs are mostly seeded random vectors,
 * and where stray writes matter the output starts out as canary, so a write past the count shows.
 * Pair power and maximum have other shapes and get their own tests.
 */
#include "dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{

// Every operation seen as dst = f(a, b) so one table covers them all; unary ones ignore b.
struct OpCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything. They can still
    // use scalar because it is a constant at namespace scope.
    void (*run) (const float* a, const float* b, float* dst, int n);
    float (*reference) (float a, float b);
    bool binary;
    // Applies to both inputs. For sqrt it starts at 0, since a negative input would give NaN,
    // which passes no tolerance check.
    float low, high;  // input range
    // The allowed error is tolerance * (|expected| + 1). With 1e-6 that is 1.01e-4 for an expected
    // 100, and 1e-6 for an expected 0, where a purely relative limit would allow nothing.
    double tolerance; // relative, plus the same absolute floor
};

// Negative and not of size 1, so a lost sign or a missing multiplication changes the result.
constexpr float scalar = -1.75f;

const OpCase opCases[] = {
    { "add", [] (const float* a, const float* b, float* d, int n)
      { qor::vec::add (a, b, d, n); },
      [] (float a, float b)
      { return a + b; },
      true, -10.0f, 10.0f, 1.0e-6 },
    { "addThenScale", [] (const float* a, const float* b, float* d, int n)
      { qor::vec::addThenScale (a, b, scalar, d, n); },
      [] (float a, float b)
      { return (a + b) * scalar; },
      true, -10.0f, 10.0f, 1.0e-6 },
    { "mul", [] (const float* a, const float* b, float* d, int n)
      { qor::vec::mul (a, b, d, n); },
      [] (float a, float b)
      { return a * b; },
      true, -10.0f, 10.0f, 1.0e-6 },
    { "subThenScale", [] (const float* a, const float* b, float* d, int n)
      { qor::vec::subThenScale (a, b, scalar, d, n); },
      [] (float a, float b)
      { return (a - b) * scalar; },
      true, -10.0f, 10.0f, 1.0e-6 },
    { "scalarMulAdd", [] (const float* a, const float* b, float* d, int n)
      { qor::vec::scalarMulAdd (a, scalar, b, d, n); },
      [] (float a, float b)
      { return a * scalar + b; },
      true, -10.0f, 10.0f, 1.0e-6 },
    { "scale", [] (const float* a, const float*, float* d, int n)
      { qor::vec::scale (a, scalar, d, n); },
      [] (float a, float)
      { return a * scalar; },
      false, -10.0f, 10.0f, 1.0e-6 },
    { "square", [] (const float* a, const float*, float* d, int n)
      { qor::vec::square (a, d, n); },
      [] (float a, float)
      { return a * a; },
      false, -10.0f, 10.0f, 1.0e-6 },
    { "atan2", [] (const float* y, const float* x, float* d, int n)
      { qor::vec::atan2 (y, x, d, n); },
      [] (float y, float x)
      { return float (std::atan2 (double (y), double (x))); },
      true, -3.0f, 3.0f, 1.0e-6 },
    { "cos", [] (const float* a, const float*, float* d, int n)
      { qor::vec::cos (a, d, n); },
      [] (float a, float)
      { return float (std::cos (double (a))); },
      false, -20.0f, 20.0f, 1.0e-6 },
    { "sin", [] (const float* a, const float*, float* d, int n)
      { qor::vec::sin (a, d, n); },
      [] (float a, float)
      { return float (std::sin (double (a))); },
      false, -20.0f, 20.0f, 1.0e-6 },
    { "sqrt", [] (const float* a, const float*, float* d, int n)
      { qor::vec::sqrt (a, d, n); },
      [] (float a, float)
      { return float (std::sqrt (double (a))); },
      false, 0.0f, 100.0f, 1.0e-6 },
};

// Multiples of four as well as counts with a remainder: 17 is 4 * 4 + 1 and 1023 is 255 * 4 + 3,
// so code that works in blocks has to get its leftover elements right.
const int counts[] = { 0, 1, 3, 4, 17, 1023 };

std::vector<float> randomFloats (size_t count, float low, float high, unsigned seed)
{
    // The seed comes from the caller, so a failing case can be repeated with the same numbers.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (low, high);
    std::vector<float> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

void expectMatches (const OpCase& c, const std::vector<float>& a, const std::vector<float>& b,
                    const std::vector<float>& got, int n)
{
    // Goes by n and not by got.size(), because got may carry a guard element at its end. A failed
    // ASSERT leaves only this function, so the caller still checks the guard.
    for (size_t i = 0; i < size_t (n); ++i)
    {
        const double expected = double (c.reference (a[i], b[i]));
        ASSERT_NEAR (got[i], expected, c.tolerance * (std::fabs (expected) + 1.0)) << "element " << i;
    }
}

// Far above what the operations can yield from these inputs, where the largest result is a pair
// power of about 200.
constexpr float canary = 123456.0f;

TEST (VectorOps, EachOpMatchesItsScalarReference)
{
    for (const auto& c : opCases)
        for (int n : counts)
        {
            SCOPED_TRACE (std::string (c.name) + ", n = " + std::to_string (n));
            const auto a = randomFloats (size_t (n), c.low, c.high, unsigned (n) + 1);
            const auto b = randomFloats (size_t (n), c.low, c.high, unsigned (n) + 1000);
            // The extra element is the guard behind the last valid output, and it is there even
            // for n = 0.
            std::vector<float> dst (size_t (n) + 1, canary);

            c.run (a.data(), b.data(), dst.data(), n);
            expectMatches (c, a, b, dst, n);
            EXPECT_EQ (dst[size_t (n)], canary) << "wrote past the count";
        }
}

TEST (VectorOps, InPlaceMatchesOutOfPlace)
{
    for (const auto& c : opCases)
        for (int n : counts)
        {
            SCOPED_TRACE (std::string (c.name) + ", n = " + std::to_string (n));
            const auto a = randomFloats (size_t (n), c.low, c.high, unsigned (n) + 2);
            const auto b = randomFloats (size_t (n), c.low, c.high, unsigned (n) + 2000);
            std::vector<float> expected (static_cast<size_t> (n));
            c.run (a.data(), b.data(), expected.data(), n);

            // Works on a copy, since a is needed unchanged for the later cases.
            auto intoA = a;
            c.run (intoA.data(), b.data(), intoA.data(), n);
            // Exact equality, with no tolerance: overlapping output must not change even the
            // rounding.
            EXPECT_EQ (intoA, expected) << "output over the first input";

            // Unary operations ignore b, so writing over it would prove nothing.
            if (c.binary)
            {
                auto intoB = b;
                c.run (a.data(), intoB.data(), intoB.data(), n);
                EXPECT_EQ (intoB, expected) << "output over the second input";

                // All three the same array: f(a, a).
                auto all = a;
                std::vector<float> sameInputs (static_cast<size_t> (n));
                c.run (a.data(), a.data(), sameInputs.data(), n);
                c.run (all.data(), all.data(), all.data(), n);
                EXPECT_EQ (all, sameInputs) << "output over both inputs";
            }
        }
}

TEST (VectorOps, NonPositiveCountsWriteNothing)
{
    const std::vector<float> a (4, 2.0f), b (4, 3.0f);
    for (const auto& c : opCases)
        for (int n : { 0, -1, -1000 })
        {
            std::vector<float> dst (4, canary);
            c.run (a.data(), b.data(), dst.data(), n);
            EXPECT_EQ (dst, std::vector<float> (4, canary)) << c.name << ", n = " << n;
        }
}

TEST (VectorOps, PairPowerIsTheSquaredMagnitudeOfEachPair)
{
    for (int n : counts)
    {
        // Each pair is stored as re, im side by side and n counts pairs, so n = 3 reads 6 floats
        // and writes 3.
        const auto pairs = randomFloats (size_t (2 * n), -10.0f, 10.0f, unsigned (n) + 3);
        std::vector<float> dst (size_t (n) + 1, canary);
        qor::vec::pairPower (pairs.data(), dst.data(), n);
        for (size_t i = 0; i < size_t (n); ++i)
        {
            const double re = pairs[2 * i], im = pairs[2 * i + 1];
            ASSERT_NEAR (dst[i], re * re + im * im, 1.0e-6 * (re * re + im * im + 1.0)) << "pair " << i;
        }
        EXPECT_EQ (dst[size_t (n)], canary) << "wrote past the count";
    }
}

TEST (VectorOps, MaximumOfEveryCountAndPosition)
{
    for (int n : counts)
    {
        // max_element on an empty range returns end(), which must not be dereferenced. The empty
        // case is checked separately at the end.
        if (n == 0)
            continue;
        // With only negative values, a search that wrongly began from 0 would return 0 and fail.
        auto a = randomFloats (size_t (n), -10.0f, -1.0f, unsigned (n) + 4);
        EXPECT_EQ (qor::vec::maximum (a.data(), n), *std::max_element (a.begin(), a.end())) << "all negative, n = " << n;
        // Puts the peak first, in the middle and last, so neither the start nor a leftover tail
        // can be missed. For n = 1 all three are the same element.
        for (int at : { 0, n / 2, n - 1 })
        {
            auto b = a;
            b[size_t (at)] = 5.0f;
            EXPECT_EQ (qor::vec::maximum (b.data(), n), 5.0f) << "n = " << n << ", at " << at;
        }
    }
    // The NaN sits before the largest value, so a comparison that got stuck on it would miss the
    // 3.
    const float withNaN[] = { 1.0f, std::nanf (""), 3.0f, 2.0f };
    EXPECT_EQ (qor::vec::maximum (withNaN, 4), 3.0f);
    EXPECT_EQ (qor::vec::maximum (withNaN, 0), 0.0f);
    EXPECT_EQ (qor::vec::maximum (withNaN, -3), 0.0f);
}

} // namespace

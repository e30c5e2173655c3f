/*
 * Runs a formula over whole float arrays. The functions with an element-wise formula put it in a
 * lambda and hand it to unary or binary, which drop empty calls, compare the output pointer with
 * the inputs and pick the loop whose restrict promises hold. pairPower and maximum run loops of
 * their own instead. Nothing is kept between calls.
 */
#include "dsp/VectorOps.h"

#include <cmath>
#include <limits>

namespace qor::vec
{
namespace
{

// The loops see only distinct __restrict pointers, so g++ -O3 vectorises them without runtime
// overlap checks. Exact in-place calls are routed to loops where the output is also the input
// pointer, which keeps restrict truthful.

template <typename Op>
void unaryKernel (const float* __restrict a, float* __restrict dst, int n, Op op) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = op (a[i]);
}

template <typename Op>
void unaryInPlace (float* __restrict d, int n, Op op) noexcept
{
    for (int i = 0; i < n; ++i)
        d[i] = op (d[i]);
}

template <typename Op>
void unary (const float* a, float* dst, int n, Op op) noexcept
{
    if (n <= 0)
        return;
    // Only equal start pointers count as in place; an output shifted by one element would reach
    // unaryKernel and break its restrict promise.
    if (a == dst)
        unaryInPlace (dst, n, op);
    else
        unaryKernel (a, dst, n, op);
}

template <typename Op>
void binaryKernel (const float* __restrict a, const float* __restrict b, float* __restrict dst, int n,
                   Op op) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = op (a[i], b[i]);
}

template <typename Op>
void binaryInPlaceFirst (float* __restrict d, const float* __restrict b, int n, Op op) noexcept
{
    for (int i = 0; i < n; ++i)
        d[i] = op (d[i], b[i]);
}

// The two in-place loops stay apart because op need not commute: with a = 5 and d = 3 subThenScale
// needs 5 - 3, while binaryInPlaceFirst would compute 3 - 5.
template <typename Op>
void binaryInPlaceSecond (const float* __restrict a, float* __restrict d, int n, Op op) noexcept
{
    for (int i = 0; i < n; ++i)
        d[i] = op (a[i], d[i]);
}

template <typename Op>
void binary (const float* a, const float* b, float* dst, int n, Op op) noexcept
{
    if (n <= 0)
        return;
    // The double match is tested first, since either in-place loop would otherwise get the written
    // array through both of its restrict pointers. One read serves both operands: mul on a single
    // array of 3s writes 9s.
    if (dst == a && dst == b)
        unaryInPlace (dst, n, [op] (float v)
                      { return op (v, v); });
    else if (dst == a)
        binaryInPlaceFirst (dst, b, n, op);
    else if (dst == b)
        binaryInPlaceSecond (a, dst, n, op);
    else
        binaryKernel (a, b, dst, n, op); // a == b is fine: neither is written
}

} // namespace

void add (const float* a, const float* b, float* dst, int n) noexcept
{
    binary (a, b, dst, n, [] (float x, float y)
            { return x + y; });
}

void addThenScale (const float* a, const float* b, float scalar, float* dst, int n) noexcept
{
    binary (a, b, dst, n, [scalar] (float x, float y)
            { return (x + y) * scalar; });
}

void mul (const float* a, const float* b, float* dst, int n) noexcept
{
    binary (a, b, dst, n, [] (float x, float y)
            { return x * y; });
}

void subThenScale (const float* a, const float* b, float scalar, float* dst, int n) noexcept
{
    binary (a, b, dst, n, [scalar] (float x, float y)
            { return (x - y) * scalar; });
}

void scalarMulAdd (const float* a, float scalar, const float* b, float* dst, int n) noexcept
{
    binary (a, b, dst, n, [scalar] (float x, float y)
            { return x * scalar + y; });
}

void scale (const float* a, float scalar, float* dst, int n) noexcept
{
    unary (a, dst, n, [scalar] (float x)
           { return x * scalar; });
}

void square (const float* a, float* dst, int n) noexcept
{
    unary (a, dst, n, [] (float x)
           { return x * x; });
}

void atan2 (const float* y, const float* x, float* dst, int n) noexcept
{
    binary (y, x, dst, n, [] (float yv, float xv)
            { return std::atan2 (yv, xv); });
}

void cos (const float* x, float* dst, int n) noexcept
{
    unary (x, dst, n, [] (float v)
           { return std::cos (v); });
}

void sin (const float* x, float* dst, int n) noexcept
{
    unary (x, dst, n, [] (float v)
           { return std::sin (v); });
}

void sqrt (const float* x, float* dst, int n) noexcept
{
    unary (x, dst, n, [] (float v)
           { return std::sqrt (v); });
}

void pairPower (const float* __restrict pairs, float* __restrict dst, int numPairs) noexcept
{
    // Two inputs are consumed per output, so the pair 3, 4 gives 25. There is no in-place route
    // here.
    for (int i = 0; i < numPairs; ++i)
        dst[i] = pairs[2 * i] * pairs[2 * i] + pairs[2 * i + 1] * pairs[2 * i + 1];
}

float maximum (const float* a, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    // Starting at minus infinity lets an all-negative array return its own largest value. A NaN
    // fails the comparison and leaves m alone: -3, NaN, -1 gives -1, and an array of NaNs gives
    // minus infinity.
    float m = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < n; ++i)
        m = a[i] > m ? a[i] : m;
    return m;
}

} // namespace qor::vec

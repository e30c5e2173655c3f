#pragma once

/*  Element-wise float vector operations, one for each Accelerate call the spectral code uses
    (named at each function). Inputs come first and the output last, as in vDSP, with the
    scalar by value. Only unit stride exists: every caller walks its arrays with stride 1.
    A count <= 0 does nothing. The output may be one of the inputs (in place, as Accelerate
    allows); partly overlapping arrays are not supported. Any thread, no allocation.
*/

namespace qor::vec
{

/** dst = a + b (vDSP_vadd) */
void add (const float* a, const float* b, float* dst, int n) noexcept;

/** dst = (a + b) * scalar (vDSP_vasm) */
void addThenScale (const float* a, const float* b, float scalar, float* dst, int n) noexcept;

/** dst = a * b (vDSP_vmul) */
void mul (const float* a, const float* b, float* dst, int n) noexcept;

/** dst = (a - b) * scalar (vDSP_vsbsm) */
void subThenScale (const float* a, const float* b, float scalar, float* dst, int n) noexcept;

/** dst = a * scalar + b (vDSP_vsma) */
void scalarMulAdd (const float* a, float scalar, const float* b, float* dst, int n) noexcept;

/** dst = a * scalar (vDSP_vsmul) */
void scale (const float* a, float scalar, float* dst, int n) noexcept;

/** dst = a * a (vDSP_vsq) */
void square (const float* a, float* dst, int n) noexcept;

/** dst = atan2 (y, x), in (-pi, pi] (vvatan2f, which takes its output first) */
void atan2 (const float* y, const float* x, float* dst, int n) noexcept;

/** dst = cos (x) (vvcosf) */
void cos (const float* x, float* dst, int n) noexcept;

/** dst = sin (x) (vvsinf) */
void sin (const float* x, float* dst, int n) noexcept;

/** dst = sqrt (x) (vvsqrtf) */
void sqrt (const float* x, float* dst, int n) noexcept;

/** dst[i] = pairs[2i]^2 + pairs[2i + 1]^2 for i < numPairs: the squared magnitudes of
    interleaved complex values (vDSP_zvmags on a split pair). dst must not overlap pairs. */
void pairPower (const float* pairs, float* dst, int numPairs) noexcept;

/** The largest of a[0 .. n - 1] (vDSP_maxv); 0 for n <= 0. NaN entries are skipped. */
float maximum (const float* a, int n) noexcept;

} // namespace qor::vec

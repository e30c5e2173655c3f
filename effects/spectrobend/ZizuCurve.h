#pragma once

#include "dsp/Handover.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class enl_interp;

/** One point of the warp curve: positions 0..1 along the editor's axes. The layout is stored in
    program and preset records, so it stays 12 bytes. */
struct PointF
{
    float y = 0.0f;       // output position
    float x = 0.0f;       // input position
    uint8_t selected = 0; // group selection of the curve editor
    uint8_t padding[3] {};
};
static_assert (sizeof (PointF) == 12, "PointF is stored in records");

/** The frequency scale that relates a position on the curve to a normalised frequency
    (frequency / half the sample rate): linear, or logarithmic with base 5 ("log A") or 11
    ("log B"). */
struct ZizuScale
{
    explicit ZizuScale (int scaleIndex) noexcept;

    float positionToFrequency (float p) const noexcept;
    float frequencyToPosition (float x) const noexcept;

    bool linear = true;
    float k = 0.0f; // 2 ln c
    float o = 0.0f; // 1 / (c^2 - 1)
};

/** The warp curve's two tables, read per bin by the phase vocoder:
    - curveTable[i]: the curve's output position at input position i/h, or -1 where undefined;
    - transferTable[j]: the relative frequency change of bin j (target bin / j - 1), or -1.

    The control side (one thread at a time, under the effect's control lock) rebuilds them and
    keeps its own copy for texts and the editor; each build is handed to the audio thread through
    a triple buffer, together with the FFT size it was built for, so that a frame never reads a
    table being written or one of another size.
*/
class ZizuCurve
{
public:
    static constexpr int maxPoints = 32;
    static constexpr int tableSize = 8196;

    struct Tables
    {
        int fftSize = 0; // 0: no build yet
        std::array<float, tableSize> curve {};
        std::array<float, tableSize> transfer {};
    };

    ZizuCurve();
    ~ZizuCurve();

    /** Control side. Rebuilds both tables for FFT size fftSize (h = N/2) and hands them to the
        audio thread. The points must hold 2..32 entries ordered by input position; anything
        else is repaired for the build (clamped, sorted, degenerate neighbours handled) so that
        every entry is finite. */
    void build (const PointF* points, int numPoints, bool spline, int scaleIndex, int fftSize);

    /** Audio thread: the tables of the newest build, unchanged until its next call. */
    const Tables& acquire() noexcept { return handover.read(); }

    struct View
    {
        const float* curve;
        const float* transfer;
    };

    /** Control side: the tables of the last build. */
    View view() const noexcept { return { current.curve.data(), current.transfer.data() }; }
    int builtFftSize() const noexcept { return current.fftSize; }

    /** Control side. Position (scaled to 0..h) to the bin position on the scale and the curve's
        value there, for the frequency texts. */
    void computeXY (float* outX, float* outY, float x, int scaleIndex, int fftSize) const noexcept;

private:
    void buildCurveTable (float* table, const PointF* points, int n, bool spline, int h);
    static void buildTransferTable (float* transfer, const float* curve, int scaleIndex, int h) noexcept;

    Tables current;
    qor::TripleBuffer<Tables> handover;
    std::unique_ptr<enl_interp> spline;
};

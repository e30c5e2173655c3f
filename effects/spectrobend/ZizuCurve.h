#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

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

    Rebuilds are serialised and write into the table set the audio thread is not reading, which is
    then published; the audio thread takes the published set once per frame.
*/
class ZizuCurve
{
public:
    static constexpr int maxPoints = 32;
    static constexpr int tableSize = 8196;

    ZizuCurve();
    ~ZizuCurve();

    /** Any thread but the audio thread. Rebuilds both tables for FFT size fftSize (h = N/2). The
        points must hold 2..32 entries ordered by input position; anything else is repaired for the
        build (clamped, sorted, degenerate neighbours handled) so that every entry is finite. */
    void build (const PointF* points, int numPoints, bool spline, int scaleIndex, int fftSize);

    struct View
    {
        const float* curve;
        const float* transfer;
    };

    /** Any thread: the tables of the last build (the audio thread takes them once per frame). */
    View view() const noexcept
    {
        const auto& t = tables[(size_t) published.load (std::memory_order_acquire)];
        return { t.curve.data(), t.transfer.data() };
    }

    /** Position (scaled to 0..h) to the bin position on the scale and the curve's value there,
        for the frequency texts. */
    void computeXY (float* outX, float* outY, float x, int scaleIndex, int fftSize) const noexcept;

private:
    struct Tables
    {
        std::array<float, tableSize> curve {};
        std::array<float, tableSize> transfer {};
    };

    void buildCurveTable (float* table, const PointF* points, int n, bool spline, int h);
    static void buildTransferTable (float* transfer, const float* curve, int scaleIndex, int h) noexcept;

    std::mutex buildLock;
    std::unique_ptr<Tables[]> tables;
    std::atomic<int> published { 0 };
    std::unique_ptr<enl_interp> spline;
};

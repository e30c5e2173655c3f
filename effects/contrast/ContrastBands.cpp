/*
 * Turns the level knobs into a gain table and applies it to one channel's spectrum, band by band.
 * buildTransferTable prepares the table in advance; for each frame treatChannel measures a band's
 * power, finds its entry through levelIndex and eases the gain of every bin towards it. The
 * remaining functions convert knob values into the numbers FrameSettings carries. The only memory
 * between frames is the caller's gains array, which must be kept per channel.
 */
#include "effects/contrast/ContrastBands.h"

#include "core/Utilities.h"
#include "dsp/BinKernels.h"

#include <algorithm>
#include <cmath>

namespace contrast
{
namespace
{
float held (float v) noexcept
{
    // NaN is tested first because std::clamp would return it unchanged.
    return std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f);
}
} // namespace

void buildTransferTable (float weak, float medium, float strong, float threshold1, float threshold2, float* raw,
                         float* table) noexcept
{
    // With thresholds 0.2 and 0.6 the centres are 0.1, 0.4 and 0.8. The later spans equal t2 / 2
    // and (1 - t1) / 2, so they cannot go negative even if the thresholds are swapped.
    const float w = held (weak), d = held (medium), s = held (strong);
    const float t1 = held (threshold1), t2 = held (threshold2);

    // The centres of the weak, medium and strong regions of input levels.
    const float x1 = t1 / 2.0f, x2 = (t1 + t2) / 2.0f, x3 = (t2 + 1.0f) / 2.0f;
    constexpr float size = float (tableSize);

    int i = 0;
    auto segment = [&] (float span, float from, float to)
    {
        const int count = int (span);
        // A threshold of 0 gives an empty span; leaving here also avoids dividing by it.
        if (count <= 0)
            return;
        const float step = (to - from) / span;
        for (int j = 0; j < count && i < tableSize; ++j)
            raw[i++] = from + float (j) * step;
    };
    segment (size * x1, 0.0f, w);
    segment ((x2 - x1) * size, w, d);
    segment ((x3 - x2) * size, d, s);
    // Strong from x3 up, and in the few entries the truncations above leave at the top.
    while (i < tableSize)
        raw[i++] = s;

    // Level 0.75 at entry 1024 (0.5) gives 10^(0.25 · 4.8), about 15.8 or +24 dB. Zero needs its
    // own case, since the power would give a gain above 0.
    for (int k = 1; k < tableSize; ++k)
        raw[k] = raw[k] == 0.0f ? 0.0f : std::pow (10.0f, (raw[k] + float (k) * (-1.0f / 2048.0f)) * 96.0f / 20.0f);

    float sum = 0.0f;
    for (int k = 1; k < tableSize; ++k)
        sum += raw[k];
    // The exponent compensates only partly: a mean gain of 4 is divided by about 2.3. The small
    // addend keeps the divisor above 0 when all three levels are 0.
    const float norm = float (std::pow (double (sum) / 2048.0, 0.6) + 1e-8);

    table[0] = 0.0f;
    for (int k = 1; k < tableSize; ++k)
        table[k] = raw[k] / norm;
}

int levelIndex (double meanPower) noexcept
{
    // Written as a negation so that NaN also ends here.
    if (! (meanPower > 0.0))
        return 0;
    // A power of 10^-4.8 lands at 1024. Clamping comes before the integer conversion, so an
    // infinite power gives 2047.
    const float position = float ((1.0 + std::log10 (meanPower) / 9.6) * 2048.0);
    return int (std::clamp (position, 0.0f, float (tableSize - 1)));
}

float smoothingCoefficient (float smooth, int order) noexcept
{
    const int m = std::clamp (order, 8, 14);
    // The exponent is about 2.32 at order 8, 1 at 11 and 0.32 at 14. Smooth at 0.5 then gives
    // rates of 0.2, 0.5 and 0.8; at 1 the rate is 0 and the gains stand still.
    const auto exponent = float (std::log (double (m - 8) * 0.1 + 0.2) / -std::log (2.0));
    return std::pow (1.0f - held (smooth), exponent);
}

int bandsIndex (float bands) noexcept
{
    const int b = FloatToIndexPopup (bands, 11);
    return b >= 0 && b <= 10 ? b : -1;
}

int binsPerBand (int index) noexcept
{
    return index >= 0 && index <= 10 ? 1024 >> index : 1024;
}

int rangeBin (float value, int fftSize) noexcept
{
    const float position = std::isnan (value) ? 0.0f : std::clamp (value, 0.0f, 1.0f) * float (fftSize);
    // The value counts floats, two per bin: 0.1 at 2048 points gives 204, hence bin 102.
    const int even = int (position) & ~1;
    return std::clamp (even / 2, 0, fftSize / 2);
}

void treatChannel (const FrameSettings& f, const float* x, float* y, float* inPower, float* outPower, float* gains,
                   float* factors) noexcept
{
    const int bins = f.fftSize / 2;
    if (bins <= 0 || f.table == nullptr)
        return;

    qor::bins::power (inPower, x, bins);

    // Each band's level from its bins' mean power: a band wider than the spectrum counts only
    // the bins there are, over its full width.
    const int width = std::clamp (f.binsPerBand, 1, 1024);
    const double divisor = double (bins) * 60.0;
    const double floats = 2.0 * double (width);
    const double c = double (f.smoothing);
    for (int start = 0; start < bins; start += width)
    {
        const int end = std::min (bins, start + width);
        double sum = 0.0;
        for (int k = start; k < end; ++k)
            sum += double (inPower[k]) / divisor;
        // One target serves the whole band, but gains are stored per bin, so they carry over when
        // the band width changes.
        const float target = f.table[levelIndex (sum / floats)] * f.gainFactor;
        for (int k = start; k < end; ++k)
            gains[k] = float ((double (target) - double (gains[k])) * c + double (gains[k]));
    }

    // The gains apply between Begin and End only, mixed with the dry spectrum.
    const int first = std::clamp (f.firstBin, 0, bins);
    // An end below the start is raised to it, which leaves an empty range and copies the whole
    // spectrum dry.
    const int last = std::clamp (f.endBin, first, bins);
    std::copy (x, x + 2 * first, y);
    std::copy (x + 2 * last, x + 2 * bins, y + 2 * last);
    const float wet = f.mix, dry = 1.0f - f.mix;
    for (int k = first; k < last; ++k)
        factors[k] = gains[k] * wet + dry;
    qor::bins::complexGain (y + 2 * first, x + 2 * first, factors + first, last - first);

    qor::bins::power (outPower, y, bins);
}
} // namespace contrast

#include "effects/equalize/EqualBands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace equalize
{
const std::array<float, numBands> isoTiers { 20.0f, 25.0f, 31.5f, 40.0f, 50.0f, 63.0f, 80.0f, 100.0f, 125.0f, 160.0f, 200.0f,
                                             250.0f, 315.0f, 400.0f, 500.0f, 630.0f, 800.0f, 1000.0f, 1250.0f, 1600.0f,
                                             2000.0f, 2500.0f, 3150.0f, 4000.0f, 5000.0f, 6300.0f, 8000.0f, 10000.0f,
                                             12500.0f, 16000.0f, 20000.0f };

BandEdges computeBandEdges (double sampleRate) noexcept
{
    const float fs = sampleRate > 22000.0 && std::isfinite (sampleRate) ? float (sampleRate) : 44100.0f;
    BandEdges e {};
    for (int k = 0; k + 1 < numBands; ++k)
    {
        // Single precision as the table has always been computed, rounded half up in double.
        const float bin = std::sqrt (isoTiers[(size_t) k] * isoTiers[(size_t) k + 1]) * float (fftSize) / fs;
        e[(size_t) k] = int (std::min (double (bin) + 0.5, double (numBins)));
    }
    e[numBands - 1] = numBins;
    e[0] = 1;
    e[1] = 2;

    // At 176.4 and 192 kHz the low centres fall below bin 2: those bands stay empty instead of
    // reaching back over the bins of the bands below them.
    for (size_t k = 1; k < e.size(); ++k)
        e[k] = std::max (e[k], e[k - 1]);
    return e;
}
} // namespace equalize

#include "dsp/SpectralEngine.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
// Room for a whole frame beside the largest sub-block and what the output ring holds: at most N of
// delay plus a sub-block before the first frame, a hop plus a sub-block after.
unsigned int ringCapacity (int maxOrder, int maxBlock)
{
    return unsigned (2 * (1 << maxOrder) + 2 * maxBlock + 8);
}
} // namespace

SpectralEngine::SpectralEngine (FrameWork& w, int minimumOrder, int maximumOrder, WindowFunction windowFunction, int maximumBlock)
    : work (w),
      minOrder (std::clamp (minimumOrder, 1, 15)),
      maxOrder (std::clamp (maximumOrder, minOrder, 15)),
      maxBlock (std::clamp (maximumBlock, 1, 1 << 16)),
      fftTables (maxOrder),
      inRing (ringCapacity (maxOrder, maxBlock), false),
      outRing (ringCapacity (maxOrder, maxBlock), false)
{
    for (int m = minOrder; m <= maxOrder; ++m)
    {
        const int n = 1 << m;
        std::vector<float> table ((size_t) n);
        double energy = 0.0;
        for (int k = 0; k < n; ++k)
        {
            table[(size_t) k] = float (windowFunction (k, n));
            energy += double (table[(size_t) k]) * double (table[(size_t) k]);
        }
        windows.push_back (std::move (table));
        windowEnergies.push_back (energy);
    }
    for (auto* frames : { &frameIn, &frameOut, &dryFrame })
        for (auto& f : *frames)
            f.assign ((size_t) 1 << maxOrder, 0.0f);
    inRing.SetNumChannels (maxChannels);
    outRing.SetNumChannels (maxChannels);

    // The work is not told: it may still be under construction.
    order = minOrder;
    fftSize = 1 << order;
    hop = fftSize / 2;
    window = windows.front().data();
    overlapGain = windowEnergies.front() / double (hop);
    clear();
}

bool SpectralEngine::configure (int newOrder, int newHop) noexcept
{
    newOrder = std::clamp (newOrder, minOrder, maxOrder);
    const int n = 1 << newOrder;
    newHop = std::clamp (newHop, 1, n);
    if (newOrder == order && newHop == hop)
        return false;

    const bool sizeChanged = newOrder != order;
    order = newOrder;
    fftSize = n;
    hop = newHop;
    window = windows[(size_t) (order - minOrder)].data();
    overlapGain = windowEnergies[(size_t) (order - minOrder)] / double (hop);
    clear();
    work.framingRestarted (sizeChanged);
    return true;
}

void SpectralEngine::setDryLevel (float level) noexcept
{
    dryLevel = std::isfinite (level) ? level : 0.0f;
}

void SpectralEngine::reset() noexcept
{
    clear();
    work.framingRestarted (false);
}

void SpectralEngine::clear() noexcept
{
    const auto overlap = unsigned (fftSize - hop);
    inRing.Reset (0, 0);
    outRing.Reset (0, 0);
    inRing.rewind = overlap;

    // The delay: N samples of silence ahead of the first frame's output.
    outRing.overlap = 0;
    outRing.Put (0.0f, unsigned (fftSize));
    outRing.overlap = overlap;

    for (auto* frames : { &frameIn, &frameOut })
        for (auto& f : *frames)
            std::fill (f.begin(), f.end(), 0.0f);
}

void SpectralEngine::process (float* const* io, int numChannels, int numSamples) noexcept
{
    if (io == nullptr || numSamples <= 0)
        return;

    numChannels = std::clamp (numChannels, 1, maxChannels);
    if (numChannels != channels)
    {
        channels = numChannels;
        reset();
    }

    std::array<float*, maxChannels> subBlock {};
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (maxBlock, numSamples - done);
        for (int c = 0; c < channels; ++c)
            subBlock[(size_t) c] = io[c] != nullptr ? io[c] + done : nullptr;
        processSubBlock (subBlock.data(), n);
        done += n;
    }
}

void SpectralEngine::processSubBlock (float* const* io, int n) noexcept
{
    for (int c = 0; c < channels; ++c)
        if (float* x = io[c])
            for (int i = 0; i < n; ++i)
                if (! (std::abs (x[i]) <= maxInputMagnitude)) // NaN fails every comparison
                    x[i] = 0.0f;

    inRing.Put (io, unsigned (channels), unsigned (n), false);
    while (inRing.AvailForGet() >= unsigned (fftSize))
        processFrame();

    // Never short: the ring holds the delay's silence and every complete hop.
    if (outRing.AvailForGet() < unsigned (n))
    {
        for (int c = 0; c < channels; ++c)
            if (io[c] != nullptr)
                std::fill (io[c], io[c] + n, 0.0f);
        return;
    }
    outRing.Get (io, unsigned (channels), unsigned (n), false);
}

void SpectralEngine::processFrame() noexcept
{
    std::array<float*, maxChannels> in {}, out {};
    for (int c = 0; c < maxChannels; ++c)
    {
        in[(size_t) c] = frameIn[(size_t) c].data();
        out[(size_t) c] = frameOut[(size_t) c].data();
    }

    // The dry share joins the resynthesis before the synthesis window, as a factor on every bin
    // of the spectrum would, but straight from the input: no bin the frame work drops is lost.
    const auto dryScale = float (double (dryLevel) / overlapGain);
    const bool withDry = dryScale != 0.0f;

    inRing.Get (in.data(), unsigned (channels), unsigned (fftSize), false);
    for (int c = 0; c < channels; ++c)
    {
        vec::mul (in[(size_t) c], window, in[(size_t) c], fftSize);
        if (withDry)
            std::copy (in[(size_t) c], in[(size_t) c] + fftSize, dryFrame[(size_t) c].begin());
        rffts (in[(size_t) c], order, 1);
    }

    work.processFrame (in.data(), out.data(), channels);

    for (int c = 0; c < channels; ++c)
    {
        riffts (out[(size_t) c], order, 1);
        if (withDry)
            vec::scalarMulAdd (dryFrame[(size_t) c].data(), dryScale, out[(size_t) c], out[(size_t) c], fftSize);
        vec::mul (out[(size_t) c], window, out[(size_t) c], fftSize);
    }
    outRing.Put (out.data(), unsigned (channels), unsigned (fftSize), false);
}
} // namespace qor

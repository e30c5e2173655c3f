/*
 * Equalises in the frequency domain. Each block goes to the overlapping transform engine, whose
 * frames processFrame scales band by band with the stored gains before measuring the loudest bin
 * of every band. The setters leave gains that the next frame picks up, and the measured peaks
 * travel back through an exchange that takePeaks empties when a display asks for levels. The band
 * edges depend on the sample rate and are rebuilt in prepareEffect.
 */
#include "effects/equalize/EqualBase.h"

#include "core/Utilities.h"
#include "dsp/BinKernels.h"
#include "dsp/VectorOps.h"
#include "effects/equalize/EqualConverters.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The square root of a Hann window shifted by one sample, applied before the transform and
    after the inverse: at a hop of half the frame the two multiply to windows that sum to 1. */
double analysisWindow (int k, int n)
{
    // This equals sin(pi (k + 1) / n). For n = 4096, samples 1023 and 3071, half a frame apart,
    // each have a square of 0.5, which add up to 1.
    return std::sqrt (0.5 * (1.0 - std::cos (2.0 * 3.141592653589793 * double (k + 1) / double (n))));
}

/** A band's loudest bin power as the level the editor draws. */
float levelOfPower (float power) noexcept
{
    // The factor is 1/2048, so a power of 2048 or more gives level 0 and quieter bands give larger
    // values: 2.048 gives about 0.47. Below 1e-9 a fixed ratio stands in, which avoids dividing by
    // zero and holds silence at about 1.41.
    const double c = std::min (1.0, double (power) * 0.00048828125);
    const double r = c < 1.0e-9 ? 1000000028.2819322 : 1.0 / c;
    return float (std::log10 (r) * 15.0 / 96.0);
}
} // namespace

EqualBase::EqualBase (const BusesProperties& buses, const qor::Deliverable& d, int curves)
    : MyEffect (buses, d),
      numCurves (juce::jlimit (1, maxCurves, curves)),
      engine (*this, equalize::fftOrder, equalize::fftOrder, analysisWindow, maxSubBlock),
      edges (equalize::computeBandEdges (44100.0)),
      binPower ((size_t) equalize::numBins, 0.0f)
{
    for (auto& curve : bandGain)
        for (auto& g : curve)
            g = 1.0f;
    for (auto& l : levelGain)
        l = 1.0f;
    // Starts at the level of silence, because 0 would show as the loudest one.
    for (auto& curve : levels)
        curve.fill (levelOfPower (0.0f));

    engine.configure (equalize::fftOrder, equalize::fftSize / 2);
    engine.reset();
    updateLatency (engine.getLatency());
}

//==============================================================================
void EqualBase::CalculCoef (int band, float value) noexcept
{
    // The index runs through the curves one after the other: 33 is band 2 of curve 1. A NaN is
    // dropped and the former gain stays, since it would otherwise spread through the whole frame.
    if (band < 0 || band >= maxCurves * numBands || std::isnan (value))
        return;
    float g = 1.0f;
    FloatToGain (value, &g);
    bandGain[(size_t) (band / numBands)][(size_t) (band % numBands)] = g;
}

void EqualBase::setLevelValue (int curve, float value) noexcept
{
    if (curve < 0 || curve >= maxCurves || std::isnan (value))
        return;
    float g = 1.0f;
    FloatToACGain (value, &g);
    levelGain[(size_t) curve] = g;
}

float EqualBase::getBandGain (int curve, int band) const noexcept
{
    return juce::isPositiveAndBelow (curve, maxCurves) && juce::isPositiveAndBelow (band, numBands)
               ? bandGain[(size_t) curve][(size_t) band].load()
               : 0.0f;
}

float EqualBase::getLevelGain (int curve) const noexcept
{
    return juce::isPositiveAndBelow (curve, maxCurves) ? levelGain[(size_t) curve].load() : 0.0f;
}

//==============================================================================
void EqualBase::prepareEffect (double sampleRate, int)
{
    // The band table follows this instance's own rate; the process-wide rate serves the
    // converters of other effects.
    SetUtilSampleRate (sampleRate > 22000.0 ? long (sampleRate) : 44100);
    // The same frequency falls on another bin at another rate: the edge between the 1000 and 1250
    // Hz bands is bin 104 at 44100 Hz and bin 48 at 96000 Hz.
    edges = equalize::computeBandEdges (sampleRate);
    engine.configure (equalize::fftOrder, equalize::fftSize / 2);
    engine.reset();
    updateLatency (engine.getLatency());
}

void EqualBase::processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    // Two channels are processed only with two curves, a stereo layout and a buffer that has both.
    const int channels = juce::jmin (buffer.getNumChannels(), numCurves > 1 && isStereo() ? 2 : 1);
    if (n <= 0 || channels <= 0)
        return;

    float* io[maxCurves] = { buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr };
    engine.process (io, channels, n);
}

void EqualBase::processFrame (float* const* in, float* const* out, int numChannels) noexcept
{
    // Read once, so that one frame is never half bypassed.
    const bool bypass = isBypassedBlock();
    auto& shown = peaks.write();

    for (int c = 0; c < numChannels; ++c)
    {
        const auto curve = (size_t) juce::jmin (c, numCurves - 1);
        const float level = levelGain[curve].load();
        for (int b = 0; b < numBands; ++b)
        {
            const int start = equalize::bandStart (edges, b), end = equalize::bandEnd (edges, b);
            if (end <= start)
                continue;
            // While bypassed the bands are left alone; the level still applies.
            const float g = bypass ? level : bandGain[curve][(size_t) b].load() * level;
            // Bins are pairs of floats, hence the doubled offset and count: band 1, which is bin
            // 1, covers floats 2 and 3. The bands together span all the bins, so the whole output
            // frame gets written.
            qor::vec::scale (in[c] + 2 * start, g, out[c] + 2 * start, 2 * (end - start));
        }

        // Measured on the output, so the levels include the band and level gains.
        qor::bins::power (binPower.data(), out[c], equalize::numBins);
        for (int b = 0; b < numBands; ++b)
        {
            const int start = equalize::bandStart (edges, b), end = equalize::bandEnd (edges, b);
            shown.power[(size_t) c][(size_t) b] = end > start ? qor::vec::maximum (binPower.data() + start, end - start) : 0.0f;
        }
    }
    // The count is published with the peaks it belongs to, after all of them are filled in.
    shown.frames = ++framesHandedOver;
    peaks.publish();
}

//==============================================================================
void EqualBase::takePeaks()
{
    // Without a new frame the last levels stay as they are.
    if (! peaks.hasNews())
        return;
    const auto& shown = peaks.read();
    levelsFrames = shown.frames;
    for (int c = 0; c < numCurves; ++c)
        for (int b = 0; b < numBands; ++b)
            levels[(size_t) c][(size_t) b] = levelOfPower (shown.power[(size_t) c][(size_t) b]);
}

// The pointer leads into the stored levels, whose contents change when a later call takes new
// peaks.
const float* EqualBase::bandLevels (int curve)
{
    takePeaks();
    return levels[(size_t) juce::jlimit (0, numCurves - 1, curve)].data();
}

int64_t EqualBase::getMeasuredFrameCount() noexcept
{
    takePeaks();
    return levelsFrames;
}

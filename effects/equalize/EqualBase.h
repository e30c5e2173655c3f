#pragma once

#include "core/MyEffect.h"
#include "dsp/Handover.h"
#include "dsp/SpectralEngine.h"
#include "effects/equalize/EqualBands.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** The band processing both equalisers share: frames of 4096 samples at a hop of 2048 through
    the shared spectral engine, every bin multiplied by the gain of its third-octave band and by
    the curve's output level, and the loudest bin of every band measured for the editor.

    Threads: the gains and levels are atomics, one per band and curve, that the control side
    (and a host's automation on the audio thread) writes and the audio thread reads at each
    frame; the band table is written only while no audio runs (construction, preparation). The
    measured band peaks go from the audio thread to the message thread through a triple buffer.
*/
class EqualBase : public MyEffect,
                  private qor::SpectralEngine::FrameWork
{
public:
    static constexpr int numBands = equalize::numBands;
    static constexpr int maxCurves = 2;

    /** Any thread, lock-free: band 0..30 of the first (left or mono) curve, 31..61 of the right
        one, set from a band-gain knob value (ignored outside 0..61, NaN ignored). The new gain
        applies from the next frame on. */
    void CalculCoef (int band, float value) noexcept;
    /** Any thread, lock-free: a curve's output level from its level knob value. */
    void setLevelValue (int curve, float value) noexcept;

    float getBandGain (int curve, int band) const noexcept;
    float getLevelGain (int curve) const noexcept;

    /** The band table in use (the instance's own sample rate at its last preparation). */
    const equalize::BandEdges& getBandEdges() const noexcept { return edges; }
    int getNumCurves() const noexcept { return numCurves; }

    /** Message thread only (one reader): the 31 band levels of a curve from the newest frame
        handed over: the band's loudest bin in decibels below full scale divided by 64 (0 at or
        above full scale, 1.40625 for silence or an empty band). Valid until the next call. */
    const float* bandLevels (int curve);
    /** Frames the audio thread has handed over so far. */
    int64_t getMeasuredFrameCount() noexcept;

    int getFftSize() const noexcept { return equalize::fftSize; }

protected:
    EqualBase (const BusesProperties& buses, const qor::Deliverable& deliverable, int numCurves);

    void prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override;
    void framingRestarted (bool) noexcept override {}
    void takePeaks();

    const int numCurves;
    qor::SpectralEngine engine;
    equalize::BandEdges edges {};

    std::array<std::array<std::atomic<float>, numBands>, maxCurves> bandGain {};
    std::array<std::atomic<float>, maxCurves> levelGain {};

    struct Peaks
    {
        int64_t frames = 0;
        std::array<std::array<float, numBands>, maxCurves> power {};
    };
    qor::TripleBuffer<Peaks> peaks;                               // audio thread to message thread
    int64_t framesHandedOver = 0;                                 // audio thread
    std::vector<float> binPower;                                  // audio thread scratch, one value per bin
    std::array<std::array<float, numBands>, maxCurves> levels {}; // message thread
    int64_t levelsFrames = 0;                                     // message thread
};

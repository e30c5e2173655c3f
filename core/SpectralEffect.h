#pragma once

#include "core/EffectRows.h"
#include "core/ParameterValues.h"
#include "core/Utilities.h"
#include "dsp/Handover.h"
#include "dsp/SpectralEngine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace qor
{
/** Spectra the audio thread hands to the message thread, the newest winning: count spectra of
    size values each, with the FFT size they came from and the number of frames handed over.

    Threads: write() and publish() on the audio thread; takeNews() on the message thread (one
    reader). */
template <size_t size, size_t count>
class SpectrumHandover
{
public:
    struct Spectra
    {
        int fftSize = 0;
        int64_t frames = 0;
        std::array<std::array<float, size>, count> values {};
    };

    /** Audio thread: the spectra to fill before publish(). */
    Spectra& write() noexcept { return buffer.write(); }

    /** Audio thread: hands the filled spectra over, from a frame of fftSize points. */
    void publish (int fftSize) noexcept
    {
        auto& spectra = buffer.write();
        spectra.fftSize = fftSize;
        spectra.frames = ++framesHandedOver;
        buffer.publish();
    }

    /** Message thread: the newest spectra at the first call and whenever new ones arrived since
        the last call, else nullptr. Valid until the next call. */
    const Spectra* takeNews() noexcept
    {
        if (taken && ! buffer.hasNews())
            return nullptr;
        taken = true;
        return &buffer.read();
    }

private:
    TripleBuffer<Spectra> buffer;
    int64_t framesHandedOver = 0; // audio thread
    bool taken = false;           // message thread
};

/** The processor of an effect that works on spectral frames (qor::SpectralEngine): the
    preparation, the block path up to the engine, the reset request and the housekeeping step are
    here; the effect gives its parameter indices (Indices, a qor::EffectParameters), its frames'
    work (processFrame, framingRestarted) and three hooks.

    Threads: followSettings and blockSettings run on the audio thread, or on the one thread that
    constructs or prepares while no block runs; applyPendingSettings on the control side. */
template <typename Effect, typename Desc, typename Indices>
class SpectralEffect : public ParameterValues<Effect, Desc>,
                       public Indices,
                       private SpectralEngine::FrameWork
{
public:
    using Values = ParameterValues<Effect, Desc>;
    /** The shared rows and the table builder the effect's rowTable uses. */
    using Rows = EffectRows<Effect>;
    using Parameter = Indices;
    using Indices::numParameters;
    static_assert (numParameters == Desc::numParameters, "a record field and a sync record per parameter");

    void releaseResources() override {}

    /** The agitator's own parameters: agitation group 1's amplitude and speed. */
    bool isAgitatorParam (int index) override { return index == Indices::pAgitation1Ampl || index == Indices::pAgitation1Speed; }
    /** The preset selection and the super slider move other parameters. */
    bool isMetaIndexedParameter (int index) const override { return index == Indices::pPreset || index == Indices::pSuperSlider; }

    /** Message thread only (one reader): the frames the audio thread had handed over with the
        newest spectra it handed over (the editor tells fresh from stale). */
    int64_t getSpectrumFrameCount() noexcept { return takeSpectra(); }

    /** Any thread: the frames, rings and phases start again at the audio thread's next block. */
    void ResetProcess() noexcept { resetPending = true; }

    /** A glide step, then what it changed that takes more than a value. */
    void interpolTask() override
    {
        if (this->presetMorph().isGliding())
            this->DoInterpolation();
        applyPendingSettings();
    }

protected:
    SpectralEffect (const Deliverable& d, int minOrder, int maxOrder, SpectralEngine::WindowFunction window)
        : Values (MyEffect::sameBusesFor (d), d),
          engine (*this, minOrder, maxOrder, window, MyEffect::maxSubBlock)
    {
    }

    /** The engine follows the FFT size and hop the settings ask for. */
    virtual void followSettings() noexcept = 0;
    /** This block's settings for the frames, after the engine followed and any reset ran. */
    virtual void blockSettings() noexcept = 0;
    /** Control side: settings that a glide or a restored state changed and that take more than
        a value (tables, sizes) take effect. Where a size is set, the effect reports the latency
        it brings (updateLatency) there, on the control side rather than from the audio thread,
        so that a host hears of a new size as soon as it is asked for, once. */
    virtual void applyPendingSettings() {}

    void settleForHost() override { applyPendingSettings(); }
    /** Message thread only: the newest spectra the audio thread handed over (qor::SpectrumHandover),
        when new ones arrived, into the effect's display copies; the frames handed over with the
        spectra now shown. */
    virtual int64_t takeSpectra() = 0;

    /** A random preset's value (slot 14 or 15, qor::ProgramBank::RandomizePreset): at 15 a new
        one, at 14 one that moves at most 0.05 from start; both held to lo..hi. */
    static float randomPresetValue (int slot, float start, float lo = 0.0f, float hi = 1.0f)
    {
        return Clip (lo, hi, slot == 15 ? Rand() : start + 0.1f * RandC());
    }

    /** A parameter a random preset varies, within lo..hi. */
    struct RandomRange
    {
        int index;
        float lo = 0.0f, hi = 1.0f;
    };

    /** The listed parameters' preset fields of target as random values from start's
        (randomPresetValue), drawn in the order given. */
    void randomizeValues (typename Values::Preset& target, const typename Values::Preset& start, int slot, std::initializer_list<RandomRange> ranges)
    {
        for (const auto& r : ranges)
            this->presetFieldOf (target, r.index) = randomPresetValue (slot, this->presetValueOf (start, r.index), r.lo, r.hi);
    }

    /** The agitation settings every effect's morph values end with (qor::records::morphOrder), through
        the setter in the morph order. */
    void setAgitationValues (const typename Values::MorphValues& v) { this->setEach (v, this->morphIndexOf (Indices::pAgitation1Ampl)); }

    /** The end of the effect's construction: nothing processes yet, so this thread stands in for
        the audio thread; then processing starts. */
    void startProcessing()
    {
        followSettings();
        engine.reset();
        this->updateLatency (engine.getLatency());
        this->completeConstruction();
    }

    void prepareEffect (double sampleRate, int) override
    {
        SetUtilSampleRate (sampleRate < 22000.0 ? 44100 : long (sampleRate));

        // No block runs during preparation: this thread acts as the audio thread, so that what a
        // state restored just before asks for, and the latency the host reads next, are what it
        // gets.
        applyPendingSettings();
        followSettings();
        resetPending = false;
        engine.reset();
        this->updateLatency (engine.getLatency());
    }

    void processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const int n = buffer.getNumSamples();
        const int channels = juce::jlimit (0, 2, juce::jmin (buffer.getNumChannels(), this->isStereo() ? 2 : 1));
        if (n <= 0 || channels == 0)
            return;

        followSettings();
        if (resetPending.exchange (false))
            engine.reset();
        blockSettings();

        float* io[2] = { buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr };
        engine.process (io, channels, n);
    }

    SpectralEngine engine;

private:
    std::atomic<bool> resetPending { false };
};

/** A spectral effect whose hop is a fixed fraction of its frame, 1 / hopsPerFrame: the engine follows
    the FFT order the control side asks for (fftOrder) at the audio thread's next block. */
template <typename Effect, typename Desc, typename Indices, int hopsPerFrame>
class FixedHopEffect : public SpectralEffect<Effect, Desc, Indices>
{
public:
    /** The FFT size the settings ask for. */
    int getFftSize() const noexcept { return 1 << fftOrder.load(); }

protected:
    using SpectralEffect<Effect, Desc, Indices>::SpectralEffect;

    void followSettings() noexcept override
    {
        const int order = fftOrder.load();
        this->engine.configure (order, (1 << order) / hopsPerFrame);
    }

    /** Control side: the FFT order the engine takes at the audio thread's next block, and the
        latency it brings. */
    void setFftOrder (int order) noexcept
    {
        fftOrder = order;
        this->updateLatency (1 << order);
    }

    std::atomic<int> fftOrder { 11 };
};
} // namespace qor

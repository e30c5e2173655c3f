#pragma once

#include "core/EffectRows.h"
#include "core/SpectralEffect.h"
#include "effects/slidespec/SlidespecRecords.h"
#include "effects/slidespec/SlidespecShift.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The frequency-shifting effect: cuts the input into frames a quarter of their length apart,
    moves every bin of the spectrum to f·ratio + shift with a phase vocoder, and overlap-adds the
    result.

    Threads: the audio thread runs the frames (the shared spectral engine, the shift) and reads
    only atomics: the FFT size asked for, ratio, shift, mix and the phase-reset request; it hands
    the display spectrum to the message thread through a triple buffer. Everything else
    (programs, presets, recall) belongs to the control side (MyEffect::ScopedControl).
*/
class Slidespec : public qor::FixedHopEffect<Slidespec, SlidespecPrograms, SlidespecParameter, 4>
{
public:
    static constexpr int minFftOrder = 8;
    static constexpr int maxFftOrder = 13;

    explicit Slidespec (const qor::Deliverable& deliverable);
    ~Slidespec() override { stopBeforeMembersGo(); }

    //==============================================================================
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet&, bool idForAudioSuite) const override
    {
        return aaxIdFor (mainInput, idForAudioSuite, "sd M", "sdAm", "sd S", "sdAs");
    }
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Programs (message thread, or wherever the host changes programs).

    // Programs and presets are the shared machinery's (qor::ProgramBank); the values, their
    // getter, setter and texts are the rows' (qor::ParameterValues), NaN taking the default.

    bool isScaleLocked() const noexcept { return scaleLocked.load(); }
    bool isShiftLocked() const noexcept { return shiftLocked.load(); }

    //==============================================================================
    // State chunks: the base's, over the rules in SlidespecState.cpp.
    int getProgramID() override { return int (qor::fourCC ("SlsQ")); }

    //==============================================================================
    // Recall and super slider: the effect's side.

    /** Applies a whole set of values (interpolation steps, super-slider positions, programs). */
    void setAllParameter (const MorphValues& values) override;

    //==============================================================================
    // MIDI notes.

    /** Freq Scale: the value (note - reference) semitones away; any other: note / 127. */
    float convertKeyBoardValue (int index, int note, int referenceNote) override;

    //==============================================================================
    // Names, defaults, steps, texts, fields and actions come from the effect's rows.
    bool getIndexedParameterStat (int index) override { return index == pFreqShift || index == pFreqScale; }

    //==============================================================================
    /** Message thread only (one reader): the newest output power spectrum the audio thread
        handed over, entry 2k for bin k (entry 0 holds 0); numBins receives N/2. Valid until the
        next call. */
    const float* GetSpectrum (long* numBins);

    float getRatio() const noexcept { return ratio.load(); }
    float getShiftHz() const noexcept { return shiftHz.load(); }

private:
    void blockSettings() noexcept override;
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override;
    void framingRestarted (bool sizeChanged) noexcept override;
    int64_t takeSpectra() override;

    void applyProgramExceptions (const SlidespecProgram& program) override;
    /** A set of morph values but Bands, stored as they come, then the agitation settings. */
    void setMorphSet (const MorphValues& values);
    /** Presets 14 and 15: a new Freq Scale and Freq Shift. */
    void RandomizePreset (SlidespecPreset& target, const SlidespecPreset& start, int slot) override;
    /** The state chunks the base runs: this effect's rules and programs (SlidespecState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();

    /** The effect's rows, one per parameter. */
    static const Row* rowTable();
    // Row actions (control side) and the real-time parts (audio thread).
    void bandsSet (int index, float value);
    /** Locked, Freq Shift (Scale) keeps the program's value. */
    void setShift (int index, float value);
    void setScale (int index, float value);
    /** The value into field and the value store, converted into converted, unless locked. */
    void setUnlessLocked (int index, float value, const std::atomic<bool>& lock, float& field, std::atomic<float>& converted,
                          float (*convert) (float) noexcept);
    /** Freq Shift's value in Hz (Freq Scale's as a ratio). */
    static float shiftOf (float value) noexcept;
    static float ratioOf (float value) noexcept;
    void shiftNow (int index, float value) noexcept;
    void scaleNow (int index, float value) noexcept;
    void scaleLockSet (int, float value) { scaleLocked = value > 0.5f; }
    void shiftLockSet (int, float value) { shiftLocked = value > 0.5f; }
    juce::String scaleLockText (int);
    juce::String shiftLockText (int);
    std::atomic<bool> scaleLocked { false }, shiftLocked { false };
    std::atomic<float> ratio { 1.0f }, shiftHz { 0.0f };
    std::atomic<bool> phaseResetPending { false };

    SlidespecShift shifter;
    SlidespecShift::Frame frame {}; // audio thread: this block's settings

    qor::SpectrumHandover<SlidespecShift::maxFftSize, 1> display; // audio thread to message thread
    std::vector<float> shownSpectrum;                             // message thread
    int shownFftSize = 0;
    int64_t shownFrames = 0;
};

inline juce::AudioProcessor* createSlidespec (const qor::Deliverable& deliverable) { return new Slidespec (deliverable); }

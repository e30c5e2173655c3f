#pragma once

#include "core/MyEffect.h"
#include "dsp/Handover.h"
#include "dsp/SpectralEngine.h"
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
class Slidespec : public MyEffect,
                  private qor::SpectralEngine::FrameWork
{
public:
    enum Parameter
    {
        pPreset,
        pSuperSlider,
        pInterSpeed,
        pLoadSpeed,
        pBands,
        pFreqShift,
        pFreqScale,
        pMix,
        pLockScale,
        pLockShift,
        pAgitation1Ampl,
        pAgitation1Speed,
        pAgitation,
        pScaleAgit,
        pShiftAgit,
        pMixAgit,
        pAgitation2Ampl,
        pAgitation3Ampl,
        pAgitation4Ampl,
        pAgitation2Speed,
        pAgitation3Speed,
        pAgitation4Speed,
        numParameters
    };

    static constexpr int minFftOrder = 8;
    static constexpr int maxFftOrder = 13;

    explicit Slidespec (const qor::Deliverable& deliverable);
    ~Slidespec() override;

    //==============================================================================
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet& mainOutput,
                                                bool idForAudioSuite) const override;
    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Programs (message thread, or wherever the host changes programs).

    static constexpr int numPresets = slidespecNumPresets;
    /** The values one interpolation step or super-slider position applies, in this order. */
    static constexpr int numMorphValues = 18;
    using MorphValues = std::array<float, numMorphValues>;
    static const std::array<int, numMorphValues> morphParameters;

    int getNumPrograms() override { return programsPerEffect; }
    int getCurrentProgram() override { return currentProgram.load(); }
    /** Applies every value of program p (0..4; anything else is ignored). */
    void setCurrentProgram (int p) override;
    const juce::String getProgramName (int p) override;
    void changeProgramName (int p, const juce::String& name) override;

    /** Read-only view of a stored program (held to 0..4). */
    const SlidespecProgram& getProgram (int p) const noexcept;
    /** The working copy of preset slot i of the current program (held to 0..15). */
    const SlidespecPreset& getWorkingPreset (int i) const noexcept;
    bool isLoadSpeedOn() const noexcept { return loadSpeed.load(); }
    bool isScaleLocked() const noexcept { return scaleLocked.load(); }
    bool isShiftLocked() const noexcept { return shiftLocked.load(); }

    //==============================================================================
    // State chunks: the base's, over the rules in SlidespecState.cpp.
    int getProgramSize() override { return int (sizeof (stateHeader) + sizeof (SlidespecProgram)); }
    int getProgramID() override { return int (qor::fourCC ("SlsQ")); }

    //==============================================================================
    // Presets, recall and super slider.

    void getPresetStates (int* states) override;
    /** Factory presets in every program and in the working copies. */
    void initPreset() override;
    /** Slot 0..15; actions 0 recall, 1 store, 2 reset, 3 recall and keep varying (14, 15),
        4 nothing, 5 recall a pasted slot. Anything else is ignored. */
    void SetPreset (long index, long action) override;
    bool isPreset (int index) override { return index == pPreset; }
    bool isSuperSlider (int index) override { return index == pSuperSlider; }
    unsigned char* getPresetPointer (int slot) override;
    unsigned char* getPresetPointerAP (int slot) override;
    int getPresetSize() override { return int (sizeof (SlidespecPreset)); }
    bool limitPresetRecord (void* record, int size) override;
    void StopInterpolation() override;

    /** Housekeeping step: one step of a running recall. */
    void DoInterpolation();
    /** Applies the super slider's position: the mix of the presets on the slots around it. */
    void MakeSuperSlider();
    /** Applies a whole set of values (interpolation steps, super-slider positions, programs). */
    void setAllParameter (const MorphValues& values);

    //==============================================================================
    // Agitation, tempo sync and MIDI notes.

    bool isAgitatorParam (int index) override { return index == pAgitation1Ampl || index == pAgitation1Speed; }
    bool SetSyncMode (int index, bool on) override;
    float SearchSyncValue (int index, float value) override;
    /** Freq Scale: the value (note - reference) semitones away; any other: note / 127. */
    float convertKeyBoardValue (int index, int note, int referenceNote) override;

    //==============================================================================
    // Names, defaults, steps, texts and parsing come from the effect's parameter table.
    float getIndexedParameter (int index) override;
    /** Values outside 0..1 are held to it and NaN takes the parameter's default. */
    void setIndexedParameter (int index, float value) override;
    juce::String getIndexedParameterText (int index) override;
    bool getIndexedParameterStat (int index) override { return index == pFreqShift || index == pFreqScale; }
    bool isMetaIndexedParameter (int index) const override { return index == pPreset || index == pSuperSlider; }

    /** The note text when synced, else the time text of value (InterSpeed or an agitation speed). */
    juce::String syncedText (int index, float value, bool synced);

    void interpolTask() override;

    //==============================================================================
    /** Message thread only (one reader): the newest output power spectrum the audio thread
        handed over, entry 2k for bin k (entry 0 holds 0); numBins receives N/2. Valid until the
        next call. */
    const float* GetSpectrum (long* numBins);
    /** Frames the audio thread has handed over so far. */
    int64_t getSpectrumFrameCount() noexcept;

    /** The FFT size the settings ask for; the audio thread follows it at its next block. */
    int getFftSize() const noexcept { return 1 << fftOrder.load(); }
    float getRatio() const noexcept { return ratio.load(); }
    float getShiftHz() const noexcept { return shiftHz.load(); }

    /** Any thread: the frames, rings and phases start again at the audio thread's next block. */
    void ResetProcess() noexcept { resetPending = true; }

    /** Audio thread: the part of a host's value that the frames read. */
    void setRealtimeValue (int index, float value) noexcept override;

private:
    static BusesProperties busesFor (const qor::Deliverable& deliverable);
    void prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processEffectBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override;
    void framingRestarted (bool sizeChanged) noexcept override;
    /** Audio thread (or any thread while no block runs): the engine follows the FFT size asked for. */
    void followSettings() noexcept;
    void takeSpectrum();

    SlidespecProgram& currentRecord() noexcept { return programs[(size_t) currentProgram.load()]; }
    void applyProgram (int p);
    /** The current settings as a preset record (InterSpeed and the live sync table included;
        the state is left as it is). */
    void fillCurrentSettings (SlidespecPreset& record);
    static MorphValues morphValuesOf (const SlidespecPreset& record) noexcept;
    void RandomizePreset (int index);
    void notifyHostOfMorph() noexcept;
    void storeSyncEntry (int index);
    /** A stored sync table into the base's, with the tempo-following parameters kept able. */
    void loadSyncTable (const SyncControl* table);
    /** The state chunks the base runs: this effect's rules and programs (SlidespecState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();

    void setBands (float value);
    void setShift (float value);
    void setScale (float value);
    void setAgitationSpeedParameter (int group, int index, float value);

    std::array<std::atomic<float>, numParameters> values {};
    std::atomic<bool> loadSpeed { false }, scaleLocked { false }, shiftLocked { false };
    std::atomic<float> ratio { 1.0f }, shiftHz { 0.0f };
    std::atomic<int> fftOrder { 11 };
    std::atomic<bool> phaseResetPending { false }, resetPending { false };

    // Programs in host order; the current one is the base's currentProgram.
    std::unique_ptr<SlidespecProgram[]> programs;

    struct PresetRecords
    {
        std::array<SlidespecPreset, numPresets> working; // the current program's presets
        SlidespecPreset start, target;                   // of a recall
    };
    std::unique_ptr<PresetRecords> records;

    SlidespecShift shifter;
    SlidespecShift::Frame frame {}; // audio thread: this block's settings
    qor::SpectralEngine engine;

    struct Display
    {
        int fftSize = 0;
        int64_t frames = 0;
        std::array<float, SlidespecShift::maxFftSize> spectrum {};
    };
    qor::TripleBuffer<Display> display; // audio thread to message thread
    int64_t framesHandedOver = 0;       // audio thread
    std::vector<float> shownSpectrum;   // message thread
    int shownFftSize = 0;
    int64_t shownFrames = 0;
};

juce::AudioProcessor* createSlidespec (const qor::Deliverable& deliverable);

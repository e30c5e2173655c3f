#pragma once

#include "core/MyEffect.h"
#include "dsp/Handover.h"
#include "dsp/SpectralEngine.h"
#include "effects/spectrobend/SpectrobendRecords.h"
#include "effects/spectrobend/ZizuCurve.h"
#include "effects/spectrobend/ZizuVocoder.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The frequency-warping effect: cuts the input into overlapping frames, moves every bin along
    the user's curve with a phase vocoder, and overlap-adds the result.

    Threads: the audio thread runs the frames (the shared spectral engine, the vocoder) and reads
    only atomics and what the handovers give it: the curve tables with their FFT size, and it
    hands the display spectra back the same way. Everything else (programs, presets, the curve's
    points) belongs to the control side (MyEffect::ScopedControl).
*/
class Spectrobend : public MyEffect,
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
        pMix,
        pGain,
        pSmooth,
        pScale,
        pQuality,
        pInterpolation,
        pInputFrequency,
        pOutputFrequency,
        pNotUsed,
        pAgitation1Ampl,
        pAgitation1Speed,
        pAgitation,
        pGainAgit,
        pMixAgit,
        pSmoothAgit,
        pCurveAgit,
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
    static constexpr int maxFftSize = 1 << maxFftOrder;

    explicit Spectrobend (const qor::Deliverable& deliverable);
    ~Spectrobend() override;

    //==============================================================================
    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Programs (message thread, or wherever the host changes programs).

    static constexpr int numPresets = spectrobendNumPresets;
    /** The values one interpolation step or super-slider position applies, in this order. */
    static constexpr int numMorphValues = 19;
    using MorphValues = std::array<float, numMorphValues>;
    static const std::array<int, numMorphValues> morphParameters;

    int getNumPrograms() override { return programsPerEffect; }
    int getCurrentProgram() override { return currentProgram.load(); }
    /** Applies every value of program p (0..4; anything else is ignored). */
    void setCurrentProgram (int p) override;
    const juce::String getProgramName (int p) override;
    void changeProgramName (int p, const juce::String& name) override;

    /** Read-only view of a stored program (0..4, held to that range). */
    const SpectrobendProgram& getProgram (int p) const noexcept;
    /** The working copy of preset slot i of the current program (held to 0..15). */
    const SpectrobendPreset& getWorkingPreset (int i) const noexcept;
    int getSelectedPoint() const noexcept { return selectedPoint; }
    bool isLoadSpeedOn() const noexcept { return loadSpeed.load(); }

    //==============================================================================
    // State chunks: the base's, over the rules in SpectrobendState.cpp.
    int getProgramSize() override { return int (sizeof (stateHeader) + sizeof (SpectrobendProgram)); }
    int getProgramID() override { return int (qor::fourCC ("QoWa")); }

    //==============================================================================
    // Presets, recall and super slider.

    void getPresetStates (int* states) override;
    /** Factory presets in every program and in the working copies. */
    void initPreset() override;
    /** Slot 0..15; actions 0 recall, 1 store, 2 reset, 3 recall and keep varying (14, 15),
        4 nothing, 5 recall a pasted slot. */
    void SetPreset (long index, long action) override;
    bool isPreset (int index) override { return index == pPreset; }
    bool isSuperSlider (int index) override { return index == pSuperSlider; }
    unsigned char* getPresetPointer (int slot) override;
    unsigned char* getPresetPointerAP (int slot) override;
    int getPresetSize() override { return int (sizeof (SpectrobendPreset)); }
    bool limitPresetRecord (void* record, int size) override;
    void StopInterpolation() override;

    /** Housekeeping step: one step of a running recall. */
    void DoInterpolation();
    /** Applies the super slider's position: the mix of the presets on the slots around it. */
    void MakeSuperSlider();
    /** Applies a whole set of values (interpolation steps and super-slider positions). */
    void setAllParameter (const MorphValues& values);
    /** Any thread: the host hears of the values a recall or the super slider set, at the next
        timer tick (agitation, a modulation around the set values, is never reported). */
    void notifyHostOfMorph() noexcept;
    /** The points become the mix of two presets' curves at t (0 from, 1 to). */
    void InterpolPoints (const SpectrobendPreset& from, const SpectrobendPreset& to, float t);

    //==============================================================================
    // Agitation and tempo sync.

    bool isAgitatorParam (int index) override { return index == pAgitation1Ampl || index == pAgitation1Speed; }
    bool doSpecificAgitation (int index, float progress) override;
    bool doSpecificRandomizeAgitation (int index, float amplitude) override;
    void setSpecificAgitationInitialization (int index) override;
    bool SetSyncMode (int index, bool on) override;
    float SearchSyncValue (int index, float value) override;

    //==============================================================================
    // Names, defaults, steps, texts and parsing come from the effect's parameter table.
    float getIndexedParameter (int index) override;
    void setIndexedParameter (int index, float value) override;
    juce::String getIndexedParameterText (int index) override;
    float getIndexedDefaultValue (int index) override;
    bool isMetaIndexedParameter (int index) const override;

    /** The frequency text of a curve position (the selected point's parameters). */
    juce::String frequencyText (float position);
    /** The note text when synced, else the time text of value (InterSpeed or an agitation speed). */
    juce::String syncedText (int index, float value, bool synced);

    void interpolTask() override;

    //==============================================================================
    // The curve.

    /** Control side (the curve editor): the new points. Rebuilds the tables when a point
        changed. */
    void SetPointsGraph (const PointF* newPoints, int count, int selected);
    /** Control side: the curve's points (the editor copies them under its own ScopedControl). */
    int getNumPoints() const noexcept { return numPoints; }
    const PointF* getPoints() const noexcept { return points.data(); }

    /** Rebuilds the curve and transfer tables from the points (BuildCurve and
        ComputeTransfertFunction as one step). */
    void ComputeTransfert();

    /** Position (scaled to 0..h) to the bin position and the curve's value there. */
    virtual void ComputeTransfertXY (float* outX, float* outY, float x);
    /** Frequency text (Hz) to a curve position on the current scale; not clamped. */
    virtual void FreqStrToFloat (const char* text, float* out);
    float getGrid (int type);

    //==============================================================================
    // Display spectra for the editor: message thread only (one reader). The newest spectra the
    // audio thread handed over, on the current scale; valid until the next call.
    const float* GetInputSpectrum (long* count);
    const float* GetOutputSpectrum (long* count);
    /** Frames the audio thread has handed over so far (the editor tells fresh from stale). */
    int64_t getSpectrumFrameCount() noexcept;

    //==============================================================================
    /** The FFT size and overlap count the settings ask for; the audio thread follows them at
        its next block. */
    int getFftSize() const noexcept { return fftSize.load(); }
    int getOverlapCount() const noexcept { return overlapCount.load(); }
    int getScaleIndex() const noexcept { return scaleIndex.load(); }

    /** Any thread: the frames, rings and phases start again at the audio thread's next block. */
    void ResetProcess() noexcept;

    /** Audio thread: the part of a host's value that the frames read. */
    void setRealtimeValue (int index, float value) noexcept override;

private:
    static BusesProperties busesFor (const qor::Deliverable& deliverable);
    void prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processEffectBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    /** Audio thread: the spectral engine follows the newest tables' size and the overlap count. */
    void followSettings (const ZizuCurve::Tables& tables) noexcept;
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override;
    void framingRestarted (bool sizeChanged) noexcept override;
    /** Message thread: the newest handed-over spectra into the display copies. */
    void takeSpectra();

    SpectrobendProgram& currentRecord() noexcept { return programs[(size_t) currentProgram.load()]; }
    void applyProgram (int p);
    /** The current curve (count and points, the rest the default end point) into a record. */
    void copyCurve (SpectrobendPreset& record);
    /** The current settings as a preset record (InterSpeed and state left as they are). */
    void fillCurrentSettings (SpectrobendPreset& record);
    MorphValues morphValuesOf (const SpectrobendPreset& record) const noexcept;
    void RandomizePreset (int index);
    void storeSyncEntry (int index);
    /** A stored sync table into the base's, with the tempo-following parameters kept able. */
    void loadSyncTable (const SyncControl* table);
    /** The state chunks the base runs: this effect's rules and programs (SpectrobendState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();
    void setAgitationSpeedParameter (int group, int index, float value);

    /** Whether the Bands (Quality) value differs from the configuration asked for. */
    bool bandsPending() const noexcept;
    bool qualityPending() const noexcept;
    /** Control side: takes the Bands and Quality values over (tables rebuilt for a new size). */
    void applyFftSettings();

    std::array<std::atomic<float>, numParameters> values {};
    std::atomic<bool> loadSpeed { false };

    // Programs in host order; the current one is the base's currentProgram.
    std::unique_ptr<SpectrobendProgram[]> programs;

    struct PresetRecords
    {
        std::array<SpectrobendPreset, numPresets> working; // the current program's presets
        SpectrobendPreset presetNow, presetTarget;         // start and end of a recall
        SpectrobendPreset agitFrom, agitTo, agitCentre;    // the curve's agitation
    };
    std::unique_ptr<PresetRecords> records;

    std::atomic<int> fftSize { 2048 };
    std::atomic<int> overlapCount { 8 };
    std::atomic<int> scaleIndex { 0 };
    std::atomic<float> linearGain { 1.0f };

    std::array<PointF, ZizuCurve::maxPoints> points {};
    std::atomic<int> numPoints { 2 };
    std::atomic<int> selectedPoint { 0 };
    std::atomic<bool> curveDirty { false };

    ZizuCurve curve;
    ZizuVocoder vocoder;
    ZizuVocoder::Frame frame {}; // audio thread: this block's settings
    qor::SpectralEngine engine;
    std::atomic<bool> resetPending { false };

    struct Spectra
    {
        int fftSize = 0;
        int64_t frames = 0;
        std::array<float, ZizuVocoder::maxBins> input {}, output {};
    };
    qor::TripleBuffer<Spectra> spectra; // audio thread to message thread
    int64_t framesHandedOver = 0;       // audio thread
    // Message thread: the display copies, resampled onto the scale behind the spectrum.
    std::vector<float> inputDisplay, outputDisplay;
    int displayFftSize = 0;
    int64_t displayFrames = 0;
};

juce::AudioProcessor* createSpectrobend (const qor::Deliverable& deliverable);

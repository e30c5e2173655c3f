#pragma once

#include "core/EffectRows.h"
#include "core/SpectralEffect.h"
#include "effects/contrast/ContrastBands.h"
#include "effects/contrast/ContrastRecords.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The spectral-contrast effect: cuts the input into frames half their length apart, measures
    the level of each band of bins, looks it up in a level-to-gain table built from three gains
    (Weak, Medium, Strong) and two thresholds, smooths the resulting gain of every bin over time
    and applies it, mixed with the dry spectrum, to the bins between Begin and End.

    Threads: the audio thread runs the frames (the shared spectral engine) and reads only atomics
    (FFT size, band width, mix, gain, smoothing, range) and the transfer table, which the control
    side builds and hands over through a triple buffer; it hands the display spectra to the
    message thread the same way. Everything else (programs, presets, recall) belongs to the
    control side (MyEffect::ScopedControl).
*/
class Contrast : public qor::FixedHopEffect<Contrast, ContrastPrograms, ContrastParameter, 2>
{
public:
    /** The hidden FFT-size value: not a host parameter, set through setIndexedParameter only.
        Its value v selects the size 2^(h + 7), h = FloatToIndexPopup (v, 8) from 1 to 7 (h = 0
        keeps the size); every program change sets it to 0.5 (2048 points). */
    static constexpr int pFftSize = 66;

    static constexpr int minFftOrder = 8;
    static constexpr int maxFftOrder = 14;
    static constexpr int maxFftSize = 1 << maxFftOrder;
    static constexpr int maxBins = maxFftSize / 2;

    explicit Contrast (const qor::Deliverable& deliverable);
    ~Contrast() override { stopBeforeMembersGo(); }

    //==============================================================================
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet&, bool idForAudioSuite) const override
    {
        return aaxIdFor (mainInput, idForAudioSuite, "ctrM", "ctAm", "ctrS", "ctAs");
    }
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Programs (message thread, or wherever the host changes programs).

    // Programs and presets are the shared machinery's (qor::ProgramBank); the values, their
    // getter, setter and texts are the rows' (qor::ParameterValues), NaN refused.

    //==============================================================================
    // State chunks: the base's, over the rules in ContrastState.cpp.
    int getProgramID() override { return int (qor::fourCC ("ctrQ")); }

    /** The size a window takes from the stored one: the editor's design size when none is
        stored (a state without one, or with one no window should open at). */
    juce::Point<int> getEditorOpeningSize() const noexcept override;

    //==============================================================================
    // Recall and super slider: the effect's side.

    /** Applies a whole set of values (interpolation steps, super-slider positions, programs),
        with the thresholds and the range held apart. */
    void setAllParameter (const MorphValues& values) override;

    //==============================================================================
    // Names, defaults, steps, texts, fields and actions come from the effect's rows; the hidden
    // FFT-size value answers for itself.
    float getIndexedParameter (int index) override;
    /** The FFT-size value held to 0..1 (NaN refused), without an interpolation mark; the rest
        through the rows. */
    void setIndexedParameter (int index, float value) override;
    juce::String getIndexedParameterName (int index) override;
    float getIndexedDefaultValue (int index) override;
    bool getIndexedParameterStat (int index) override;

    //==============================================================================
    // The transfer table and the display spectra.

    /** Control side: rebuilds the transfer table from Weak, Medium, Strong and the thresholds;
        the audio thread takes it at its next block. */
    void ComputeTransfertFunction();
    /** Control side: the table in force (2048 gains). */
    std::array<float, contrast::tableSize> getTransferTable();

    /** Message thread only (one reader): the newest input or output power spectrum the audio
        thread handed over, the power of bin k at entry 2k (channel average in stereo); count
        receives N/2. Valid until the next call. */
    const float* GetInputSpectrum (long* count);
    const float* GetOutputSpectrum (long* count);

    //==============================================================================
    int getBinsPerBand() const noexcept { return bandBins.load(); }
    float getLinearGain() const noexcept { return linearGain.load(); }

private:
    void blockSettings() noexcept override;
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override;
    void framingRestarted (bool sizeChanged) noexcept override;
    /** Audio thread: one channel, or two treated alike and independently. */
    void TraitementMono (float* const* in, float* const* out) noexcept;
    void TraitementStereo (float* const* in, float* const* out) noexcept;
    int64_t takeSpectra() override;
    /** The newest spectra taken, then one of the shown ones with its count. */
    const float* shownSpectrum (const std::vector<float>& display, long* count);

    void applyProgramExceptions (const ContrastProgram& program) override;
    /** Presets 14 and 15: new levels, thresholds, range, Smooth and Bands, the thresholds and
        the range edges kept apart. */
    void RandomizePreset (ContrastPreset& target, const ContrastPreset& start, int slot) override;
    /** The state chunks the base runs: this effect's rules and programs (ContrastState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();

    void setFftSizeValue (float value);
    /** A whole set's Bands (Gain): stored as it comes (storeValue), then the band width (the
        linear gain) the frames read. */
    void setBands (float value);
    void setGain (float value);

    /** The effect's rows, one per parameter. */
    static const Row* rowTable();
    // Row adjustments and actions (control side) and the real-time parts (audio thread).
    void levelSet (int index, float value);
    float threshold1Held (int index, float value);
    float threshold2Held (int index, float value);
    float beginHeld (int index, float value);
    float endHeld (int index, float value);
    void transferChanged (int, float) { ComputeTransfertFunction(); }
    void gainSet (int index, float value);
    void bandsSet (int index, float value);
    void gainNow (int index, float value) noexcept;
    void bandsNow (int index, float value) noexcept;
    void beginNow (int index, float value) noexcept;
    void endNow (int index, float value) noexcept;
    std::atomic<float> fftSizeValue { -1.0f };
    std::atomic<int> bandBins { 32 };
    std::atomic<float> linearGain { 1.0f };

    std::array<float, contrast::tableSize> rawTable {}; // control side
    std::array<float, contrast::tableSize> tableInForce {};
    qor::TripleBuffer<contrast::TransferTable> transfer; // control side to audio thread

    // Audio thread: per channel, each bin's smoothed gain and its powers before and after.
    struct ChannelState
    {
        std::vector<float> gains, inPower, outPower;
    };
    std::array<ChannelState, 2> channelState;
    std::vector<float> factors;
    contrast::FrameSettings frame {}; // this block's settings

    enum Spectrum
    {
        inputSpectrum,
        outputSpectrum
    };
    qor::SpectrumHandover<maxBins, 2> spectra; // audio thread to message thread
    // Message thread: the shown spectra, bin k at 2k.
    std::vector<float> inputDisplay, outputDisplay;
    int displayFftSize = 0;
    int64_t displayFrames = 0;
};

inline juce::AudioProcessor* createContrast (const qor::Deliverable& deliverable) { return new Contrast (deliverable); }

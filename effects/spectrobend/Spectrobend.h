#pragma once

#include "core/EffectRows.h"
#include "core/SpectralEffect.h"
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
class Spectrobend : public qor::SpectralEffect<Spectrobend, SpectrobendPrograms, SpectrobendParameter>
{
public:
    static constexpr int minFftOrder = 8;
    static constexpr int maxFftOrder = 13;
    static constexpr int maxFftSize = 1 << maxFftOrder;

    explicit Spectrobend (const qor::Deliverable& deliverable);
    ~Spectrobend() override { stopBeforeMembersGo(); }

    //==============================================================================
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Programs (message thread, or wherever the host changes programs).

    // Programs and presets are the shared machinery's (qor::ProgramBank); the values, their
    // getter, setter and texts are the rows' (qor::ParameterValues).

    int getSelectedPoint() const noexcept { return selectedPoint; }

    //==============================================================================
    // State chunks: the base's, over the rules in SpectrobendState.cpp.
    int getProgramID() override { return int (qor::fourCC ("QoWa")); }

    //==============================================================================
    // Recall and super slider: the effect's side.

    /** Applies a whole set of values (interpolation steps and super-slider positions). */
    void setAllParameter (const MorphValues& values) override;
    /** The points become the mix of two presets' curves at t (0 from, 1 to). */
    void InterpolPoints (const SpectrobendPreset& from, const SpectrobendPreset& to, float t);

    //==============================================================================
    // Agitation and tempo sync.

    bool doSpecificAgitation (int index, float progress) override;
    bool doSpecificRandomizeAgitation (int index, float amplitude) override;
    void setSpecificAgitationInitialization (int index) override;

    //==============================================================================
    // Names, defaults, steps, texts, fields and actions come from the effect's rows.
    float getIndexedDefaultValue (int index) override;
    bool isMetaIndexedParameter (int index) const override;

    /** The frequency text of a curve position (the selected point's parameters). */
    juce::String frequencyText (float position);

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

    //==============================================================================
    /** The FFT size and overlap count the settings ask for; the audio thread follows them at
        its next block. */
    int getFftSize() const noexcept { return fftSize.load(); }
    int getOverlapCount() const noexcept { return overlapCount.load(); }
    int getScaleIndex() const noexcept { return scaleIndex.load(); }

private:
    /** The spectral engine follows the newest tables' size and the overlap count. */
    void followSettings() noexcept override;
    void blockSettings() noexcept override;
    /** Bands, Quality and the curve as a glide or a restored state left them. */
    void applyPendingSettings() override;
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override;
    void framingRestarted (bool sizeChanged) noexcept override;
    int64_t takeSpectra() override;

    /** The program's curve; its selected point's frequencies are not set as rows. */
    void applyProgramExceptions (const SpectrobendProgram& program) override;
    /** The current curve (count and points, the rest the default end point) into a record. */
    void copyCurve (SpectrobendPreset& record);
    /** The current settings as a preset record (the state left as it is). */
    void fillCurrentSettings (SpectrobendPreset& record) override;
    /** Presets 14 and 15: a new curve (and Smooth), the points' input positions kept. */
    void RandomizePreset (SpectrobendPreset& target, const SpectrobendPreset& start, int slot) override;
    void morphBeside (const SpectrobendPreset& from, const SpectrobendPreset& to, float t) override { InterpolPoints (from, to, t); }
    /** The state chunks the base runs: this effect's rules and programs (SpectrobendState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();
    /** The effect's rows, one per parameter. */
    static const Row* rowTable();
    // Row actions (control side) and the gain's real-time part (audio thread).
    void fftSettingChanged (int, float) { applyFftSettings(); }
    void gainSet (int index, float value);
    void gainNow (int index, float value) noexcept;
    void scaleSet (int index, float value);
    /** The linear gain the frames read (the scale the display and the curve use) from a Gain
        (Scale) value. */
    void setLinearGain (float value) noexcept;
    void setScaleIndex (float value) noexcept;
    void curveChanged (int, float) { curveDirty = true; }
    /** The selected point's positions: the input one stays strictly between its neighbours. */
    void setInputFrequency (int index, float value);
    void setOutputFrequency (int index, float value);

    /** Whether the Bands (Quality) value differs from the configuration asked for. */
    bool bandsPending() const noexcept;
    bool qualityPending() const noexcept;
    /** Control side: takes the Bands and Quality values over (tables rebuilt for a new size). */
    void applyFftSettings();

    struct CurveAgitation
    {
        SpectrobendPreset from, to, centre;
    };
    std::unique_ptr<CurveAgitation> curveAgitation { new CurveAgitation() };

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
    // Audio thread: this block's tables and settings.
    const ZizuCurve::Tables* blockTables = nullptr;
    ZizuVocoder::Frame frame {};

    enum Spectrum
    {
        inputSpectrum,
        outputSpectrum
    };
    qor::SpectrumHandover<ZizuVocoder::maxBins, 2> spectra; // audio thread to message thread
    // Message thread: the display copies, resampled onto the scale behind the spectrum.
    std::vector<float> inputDisplay, outputDisplay;
    int displayFftSize = 0;
    int64_t displayFrames = 0;
};

inline juce::AudioProcessor* createSpectrobend (const qor::Deliverable& deliverable) { return new Spectrobend (deliverable); }

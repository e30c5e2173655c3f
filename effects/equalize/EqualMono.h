#pragma once

#include "effects/equalize/EqualProcessor.h"

#include <array>

class EqualMono;

/** The mono equaliser's records and the vector its glides, super slider and programs apply:
    the level, the band gains, the agitation amplitudes, speeds and switch, the two modes. */
struct EqualMonoLayout
{
    using Program = EqualMonoProgram;
    using Preset = EqualMonoPreset;
    using OldProgram = EqualMonoOldProgram;
    using Effect = EqualMono;

    static constexpr int numParameters = equalMonoParameters;
    static constexpr int numCurves = 1;
    static constexpr int vectorSize = 43;
    static constexpr int firstModeEntry = 41;
    static constexpr int numModeEntries = 2;
    static constexpr int linkEntry = -1;
    static constexpr bool superSliderEndsGlide = false;

    static constexpr int agitationSwitch = 41;
    static constexpr int amplitudeParameters[4] = { 39, 44, 45, 46 };
    static constexpr int speedParameters[4] = { 40, 47, 48, 49 };
    static constexpr int syncedParameters[5] = { 2, 40, 47, 48, 49 };
    static constexpr uint32_t stateCodes[3] = { qor::fourCC ("Eq Q"), qor::fourCC ("QEMO"), qor::fourCC ("EquM") };
    static constexpr uint32_t programID = qor::fourCC ("eq M");

    static const std::array<int, vectorSize> vectorParameters;

    static std::array<float, vectorSize> vectorOf (const Preset& preset) noexcept;
    static std::array<float, vectorSize> vectorOf (const Program& program) noexcept;
    static void setVector (Preset& preset, const std::array<float, vectorSize>& values) noexcept;
    static float& fftSizeField (Program& program) noexcept { return program.fftSizeParameter; }
    static float& bandField (Program& p, int band) noexcept { return p.bands[band]; }
    static bool sameSound (const Program& a, const Program& b) noexcept;
};

/** The mono equaliser: one curve of 31 third-octave band gains and an output level.

    Threads: as EqualProcessor; a host's automation of a band, the gain or the level reaches the
    frames at once (setRealtimeValue).
*/
// Built once, in EqualProcessor.cpp.
extern template class EqualProcessor<EqualMonoLayout>;

class EqualMono : public EqualProcessor<EqualMonoLayout>
{
public:
    enum Parameter
    {
        pGain = pFftSize + 1,
        pLevel,
        pBand,
        pBand1,
        pGainsAgit = firstSelector,
        pLevelAgit
    };
    static_assert (pBand1 + numBands == pAgitation1Ampl && pLevelAgit + 1 == pAgitation2Ampl && pAgitation1Ampl == 39,
                   "the parameter table");

    explicit EqualMono (const qor::Deliverable& deliverable);
    ~EqualMono() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Names, defaults, steps, texts, fields and actions come from the rows (rowTable); a host's
    // automation of a band, the gain or the level reaches the frames at once through its row's
    // real-time part.
    bool isMetaIndexedParameter (int index) const override;

    void setAllParameter (const Vector& values) override;

    int getSelectedBand() const noexcept { return selectedBand.load(); }

    /** Band levels of the output (message thread). */
    const float* GetSignal() { return bandLevels (0); }

private:
    void applyProgramValues (const EqualMonoProgram& program) override;
    bool getStepFunctions (int index, bool up, void (*&step) (char*, bool), void (*&parse) (char*, float*)) override;
    void setBandValue (int band, float value);

    /** The effect's rows, one per parameter; a band row's target is its band. */
    static const Row* rowTable();
    // Row actions and getters (control side) and the real-time parts (audio thread).
    void gainSet (int, float value) { setBandValue (selectedBand.load(), value); }
    float selectedGain (int) { return values[(size_t) (pBand1 + selectedBand.load())].load(); }
    void gainNow (int index, float value) noexcept;
    void levelSet (int index, float value);
    void levelNow (int index, float value) noexcept;
    void bandSelected (int, float value);
    float selectedBandValue (int) { return float (selectedBand.load() + 1) / 31.0f; }
    juce::String selectedBandText (int);
    void bandSet (int index, float value);
    void bandNow (int index, float value) noexcept;
    /** The mode is the value written; every band follows it. */
    void gainsModeSet (int index, float value);

    std::atomic<int> selectedBand { 0 };
};

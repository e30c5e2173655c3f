#pragma once

#include "effects/equalize/EqualProcessor.h"

#include <array>

class Equal;

/** The stereo equaliser's records and the vector of values its glides, super slider and
    programs apply: both levels, the left and right band gains, the agitation amplitudes,
    speeds and switch, the four agitation modes and Link. */
struct EqualStereoLayout
{
    using Program = EqualProgram;
    using Preset = EqualPreset;
    using OldProgram = EqualOldProgram;
    using Effect = Equal;

    static constexpr int numParameters = equalStereoParameters;
    static constexpr int numCurves = 2;
    static constexpr int vectorSize = 78;
    static constexpr int firstModeEntry = 73;
    static constexpr int numModeEntries = 4;
    static constexpr int linkEntry = 77;
    /** Moving the super slider during a glide ends the glide. */
    static constexpr bool superSliderEndsGlide = true;

    static constexpr int agitationSwitch = 79;
    static constexpr int amplitudeParameters[4] = { 77, 84, 85, 86 };
    static constexpr int speedParameters[4] = { 78, 87, 88, 89 };
    static constexpr int syncedParameters[5] = { 2, 78, 87, 88, 89 };
    static constexpr uint32_t stateCodes[3] = { qor::fourCC ("EGAL"), qor::fourCC ("EquS"), qor::fourCC ("Eq Q") };
    static constexpr uint32_t programID = qor::fourCC ("eq S");

    /** The parameter of each vector entry. */
    static const std::array<int, vectorSize> vectorParameters;

    static std::array<float, vectorSize> vectorOf (const Preset& preset) noexcept;
    static std::array<float, vectorSize> vectorOf (const Program& program) noexcept;
    static void setVector (Preset& preset, const std::array<float, vectorSize>& values) noexcept;
    static float& fftSizeField (Program& program) noexcept { return program.reservedParameter; }
    /** Band coefficient c: curve x 31 + band. */
    static float& bandField (Program& p, int c) noexcept { return (c < equalNumBands ? p.bandsLeft : p.bandsRight)[c % equalNumBands]; }
    /** Equal in what a program sounds like: levels, band gains and the hidden value. */
    static bool sameSound (const Program& a, const Program& b) noexcept;
};

/** The stereo equaliser: a curve of 31 third-octave band gains and an output level per channel,
    with Link (each write mirrored to the other curve), Copy L->R, Copy R->L and Flip.

    Threads: as EqualProcessor; a host's automation of a band, gain or level reaches the frames
    at once (setRealtimeValue), mirrored when linked.
*/
// Built once, in EqualProcessor.cpp.
extern template class EqualProcessor<EqualStereoLayout>;

class Equal : public EqualProcessor<EqualStereoLayout>
{
public:
    enum Parameter
    {
        pCopyLeftToRight = pFftSize + 1,
        pCopyRightToLeft,
        pFlip,
        pLink,
        pLeftGain,
        pRightGain,
        pLeftLevel,
        pRightLevel,
        pLeftBand,
        pRightBand,
        pLeftBand1,
        pRightBand1 = pLeftBand1 + numBands,
        pLeftGainsAgit = firstSelector,
        pRightGainsAgit,
        pLeftLevelAgit,
        pRightLevelAgit
    };
    static_assert (pRightBand1 + numBands == pAgitation1Ampl && pRightLevelAgit + 1 == pAgitation2Ampl && pAgitation1Ampl == 77,
                   "the parameter table");

    /** acceptMono: the describing instance of a build that offers both layouts (AAX) also
        accepts mono in and out; other builds accept stereo only. */
    Equal (const qor::Deliverable& deliverable, bool acceptMono);
    ~Equal() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Names, defaults, steps, texts, fields and actions come from the rows (rowTable); a host's
    // automation of a band, gain or level reaches the frames at once through its row's
    // real-time part, mirrored when linked.
    bool isMetaIndexedParameter (int index) const override;
    bool getIndexedParameterStat (int index) override { return index >= pLeftBand1 && index < pAgitation1Ampl; }
    /** Copy and Flip are triggers: undo restores the curves they changed, not the trigger. */
    bool noUndoRedo (int index) override { return index == pCopyLeftToRight || index == pCopyRightToLeft || index == pFlip; }

    void setAllParameter (const Vector& values) override;

    /** The selected band of a curve (0 left, 1 right), 0..30. */
    int getSelectedBand (int curve) const noexcept { return selectedBand[(size_t) juce::jlimit (0, 1, curve)].load(); }
    bool isLinked() const noexcept { return link.load(); }
    bool acceptsMono() const noexcept { return acceptMono; }

    /** Band levels of the left and right output (message thread). */
    const float* GetSignal0() { return bandLevels (0); }
    const float* GetSignal1() { return bandLevels (1); }

private:
    void applyProgramValues (const EqualProgram& program) override;
    bool getStepFunctions (int index, bool up, void (*&step) (char*, bool), void (*&parse) (char*, float*)) override;

    /** Applies a vector; linkCopiesLeft: while linked, the right curve takes the left one. */
    void applyVector (const Vector& values, bool linkCopiesLeft);
    /** Band k of a curve (0 left, 1 right): value, program field and gain. */
    void setBandValue (int curve, int band, float value);
    /** Writes of linked controls end by setting the other curve's same control. */
    void mirror (int index, float value);
    void copyCurve (bool leftToRight);

    /** The effect's rows, one per parameter. A band row's target is its coefficient (curve x 31
        + band), a gain, level or band-selection row's its curve. */
    static const Row* rowTable();
    // Row actions and getters (control side) and the real-time parts (audio thread).
    void copySet (int index, float value);
    float copyValue (int index);
    void flipSet (int index, float value);
    float flipValue (int) { return flip.load() ? 1.0f : 0.0f; }
    void linkSet (int index, float value);
    float linkValue (int) { return link.load() ? 1.0f : 0.0f; }
    juce::String linkText (int) { return link.load() ? "linked" : "unlinked"; }
    void gainSet (int index, float value);
    float selectedGain (int index);
    void gainNow (int index, float value) noexcept;
    void levelSet (int index, float value);
    void levelNow (int index, float value) noexcept;
    void bandSelected (int index, float value);
    float selectedBandValue (int index);
    juce::String selectedBandText (int index);
    void bandSet (int index, float value);
    void bandNow (int index, float value) noexcept;
    /** A gains selector's other bands follow the first one's mode. */
    void otherBandsFollow (int index, float value);

    const bool acceptMono;
    std::array<std::atomic<int>, 2> selectedBand {};
    std::atomic<bool> link { false };
    bool linkGuard = true; // control side: false while a mirrored write runs
    std::atomic<bool> copyLeftToRight { false }, copyRightToLeft { false }, flip { false };
};

#pragma once

#include "effects/equalize/EqualProcessor.h"

#include <array>

class Equal;

/** The stereo equaliser's row: two curves with Link, four agitation modes (left gains, right
    gains, left level, right level). */
struct EqualStereoLayout : EqualLayout<EqualStereoParameter, equalize::fields::stereo::list, EqualProgram, EqualPreset, EqualOldProgram, Equal, 2, true>
{
    static constexpr const char* curveNames[2] = { "Left ", "Right " };
    static constexpr const char* fftSizeName = "reserved";
    static constexpr bool presetDiscrete = true;
    /** Moving the super slider during a glide ends the glide. */
    static constexpr bool superSliderEndsGlide = true;
    static constexpr uint32_t stateCodes[3] = { qor::fourCC ("EGAL"), qor::fourCC ("EquS"), qor::fourCC ("Eq Q") };
    static constexpr uint32_t programID = qor::fourCC ("eq S");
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
    static_assert (pAgitation1Ampl == 77, "the parameter table");
    static_assert (pLeftGain == EqualStereoLayout::firstGain && pLeftLevel == EqualStereoLayout::firstLevel
                       && pLeftBand == EqualStereoLayout::firstBandChoice && pLeftBand1 == EqualStereoLayout::firstBand
                       && pLink == EqualStereoLayout::linkParameter,
                   "the curves' controls");

    /** acceptMono: the describing instance of a build that offers both layouts (AAX) also
        accepts mono in and out; other builds accept stereo only. */
    Equal (const qor::Deliverable& deliverable, bool acceptMono);
    ~Equal() override { stopBeforeMembersGo(); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // Names, defaults, steps, texts, fields and actions come from the rows (EqualProcessor's and
    // ownRows); a host's automation of a band, gain or level reaches the frames at once through
    // its row's real-time part, mirrored when linked.
    bool getIndexedParameterStat (int index) override { return index >= pLeftBand1 && index < pAgitation1Ampl; }
    /** Copy and Flip are triggers: undo restores the curves they changed, not the trigger. */
    bool noUndoRedo (int index) override { return index == pCopyLeftToRight || index == pCopyRightToLeft || index == pFlip; }

    bool acceptsMono() const noexcept { return acceptMono; }

    /** Band levels of the left and right output (message thread). */
    const float* GetSignal0() { return bandLevels (0); }
    const float* GetSignal1() { return bandLevels (1); }

private:
    friend class EqualProcessor<EqualStereoLayout>;

    void applyProgramExceptions (const EqualProgram& program) override;
    void copyCurve (bool leftToRight);

    /** The rows only the stereo equaliser has: Copy, Flip, Link and the gains selectors. */
    static void ownRows (Row* rows);
    // Row actions and getters (control side).
    void copySet (int index, float value);
    float copyValue (int index);
    void flipSet (int index, float value);
    float flipValue (int) { return flip.load() ? 1.0f : 0.0f; }
    void linkSet (int index, float value);
    float linkValue (int) { return link.load() ? 1.0f : 0.0f; }
    juce::String linkText (int) { return link.load() ? "linked" : "unlinked"; }
    /** A gains selector's other bands follow the first one's mode. */
    void otherBandsFollow (int index, float value);

    const bool acceptMono;
    std::atomic<bool> copyLeftToRight { false }, copyRightToLeft { false }, flip { false };
};

#pragma once

#include "effects/equalize/EqualProcessor.h"

#include <array>

class EqualMono;

/** The mono equaliser's row: one curve, two agitation modes (gains, level). */
struct EqualMonoLayout : EqualLayout<EqualMonoParameter, equalize::fields::mono::list, EqualMonoProgram, EqualMonoPreset, EqualMonoOldProgram, EqualMono, 1, false>
{
    static constexpr const char* curveNames[1] = { "" };
    static constexpr const char* fftSizeName = "FFT Size";
    static constexpr bool presetDiscrete = false;
    static constexpr bool superSliderEndsGlide = false;
    static constexpr uint32_t stateCodes[3] = { qor::fourCC ("Eq Q"), qor::fourCC ("QEMO"), qor::fourCC ("EquM") };
    static constexpr uint32_t programID = qor::fourCC ("eq M");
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
    static_assert (pGain == EqualMonoLayout::firstGain && pLevel == EqualMonoLayout::firstLevel && pBand == EqualMonoLayout::firstBandChoice
                       && pBand1 == EqualMonoLayout::firstBand && pAgitation1Ampl == 39,
                   "the parameter table");

    explicit EqualMono (const qor::Deliverable& deliverable);
    ~EqualMono() override { stopBeforeMembersGo(); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorEditor* createEditor() override;

    /** Band levels of the output (message thread). */
    const float* GetSignal() { return bandLevels (0); }

private:
    friend class EqualProcessor<EqualMonoLayout>;

    /** The row only the mono equaliser has: its gains selector, whose mode every band follows. */
    static void ownRows (Row* rows);
    void gainsModeSet (int index, float value);
};

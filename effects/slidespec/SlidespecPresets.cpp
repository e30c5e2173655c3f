// Slidespec's side of programs and presets: what a program applies, what a preset holds, the
// random presets and how a whole set of morph values is applied.

#include "effects/slidespec/Slidespec.h"

#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"

namespace
{
static_assert (SlidespecPrograms::numParameters == Slidespec::numParameters && SlidespecPrograms::syncedParameters[1] == Slidespec::pAgitation1Speed, "a sync record per parameter; the first agitation speed follows the tempo");

// Where Bands is among the morph values; the values after it are set one by one.
constexpr size_t bandsValue = 5;
} // namespace

const std::array<int, SlidespecPrograms::numMorphValues> SlidespecPrograms::morphParameters {
    Slidespec::pMix, Slidespec::pFreqScale, Slidespec::pFreqShift, Slidespec::pLockScale, Slidespec::pLockShift, Slidespec::pBands,
    Slidespec::pAgitation1Ampl, Slidespec::pAgitation2Ampl, Slidespec::pAgitation3Ampl, Slidespec::pAgitation4Ampl,
    Slidespec::pAgitation1Speed, Slidespec::pAgitation2Speed, Slidespec::pAgitation3Speed, Slidespec::pAgitation4Speed,
    Slidespec::pAgitation, Slidespec::pScaleAgit, Slidespec::pShiftAgit, Slidespec::pMixAgit
};

std::array<float, SlidespecPrograms::numMorphValues> SlidespecPrograms::morphValuesOf (const SlidespecPreset& r) noexcept
{
    return { r.mix, r.scale, r.shift, r.lockScale, r.lockShift, r.bands,
             r.agitAmpl1, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4,
             r.agitSpeed1, r.agitSpeed2, r.agitSpeed3, r.agitSpeed4,
             r.agitation, r.scaleAgit, r.shiftAgit, r.mixAgit };
}

//==============================================================================
void Slidespec::applyProgramValues (const SlidespecProgram& program)
{
    // Bands is set even where the morph set left it unchanged: a program restarts the phases.
    applyMorphProgram (program, [this, &program]
                       { setIndexedParameter (pBands, program.bands); });
}

void Slidespec::RandomizePreset (SlidespecPreset& target, const SlidespecPreset& start, int index)
{
    if (index != 14 && index != 15)
        return;
    target.scale = randomPresetValue (index, start.scale);
    target.shift = randomPresetValue (index, start.shift);
}

void Slidespec::setAllParameter (const MorphValues& v)
{
    const ScopedControl control (*this);
    const SettingAll all (*this);
    auto& program = currentRecord();

    // Straight into the values: recall and the super slider move locked values too, and reset
    // neither agitation nor the output phases.
    program.mix = values[pMix] = v[0];
    program.scale = values[pFreqScale] = v[1];
    program.shift = values[pFreqShift] = v[2];
    program.lockScale = values[pLockScale] = v[3];
    program.lockShift = values[pLockShift] = v[4];

    if (! (v[bandsValue] == values[pBands].load()))
        setIndexedParameter (pBands, v[bandsValue]);

    setEach (v, bandsValue + 1);

    float r = 1.0f, hz = 0.0f;
    FloatToScaleT (values[pFreqScale], &r);
    FloatToShift (values[pFreqShift], &hz);
    ratio = r;
    shiftHz = hz;
    scaleLocked = values[pLockScale] > 0.5f;
    shiftLocked = values[pLockShift] > 0.5f;
}

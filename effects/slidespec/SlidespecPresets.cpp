// Slidespec's side of programs and presets: what a program applies, what a preset holds, the
// random presets and how a whole set of morph values is applied.

#include "effects/slidespec/Slidespec.h"

#include "core/Utilities.h"

namespace
{
static_assert (SlidespecPrograms::numParameters == Slidespec::numParameters && SlidespecPrograms::syncedParameters[1] == Slidespec::pAgitation1Speed, "a sync record per parameter; the first agitation speed follows the tempo");
} // namespace

//==============================================================================
void Slidespec::applyProgramValues (const SlidespecProgram& program)
{
    // Bands is set even where the morph set left it unchanged: a program restarts the phases.
    applyMorphProgram (program, [this, &program]
                       { applyFields (program, { pBands }); });
}

void Slidespec::RandomizePreset (SlidespecPreset& target, const SlidespecPreset& start, int slot)
{
    randomizeValues (target, start, slot, { { pFreqScale }, { pFreqShift } });
}

void Slidespec::setAllParameter (const MorphValues& v)
{
    const ScopedControl control (*this);
    const SettingAll all (*this);

    // Straight into the values: recall and the super slider move locked values too, and reset
    // neither agitation nor the output phases.
    storeMorphValues (v, morphIndexOf (pBands));

    if (const float bands = morphValue (v, pBands); ! (bands == values[pBands].load()))
        setIndexedParameter (pBands, bands);

    setAgitationValues (v);

    ratio = ratioOf (values[pFreqScale]);
    shiftHz = shiftOf (values[pFreqShift]);
    scaleLocked = values[pLockScale] > 0.5f;
    shiftLocked = values[pLockShift] > 0.5f;
}

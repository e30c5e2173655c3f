// Slidespec's side of programs and presets: what a program applies, what a preset holds, the
// random presets and how a whole set of morph values is applied.

#include "effects/slidespec/Slidespec.h"

#include "core/Utilities.h"

namespace
{
static_assert (SlidespecPrograms::numParameters == Slidespec::numParameters && SlidespecPrograms::syncedParameters[1] == Slidespec::pAgitation1Speed, "a sync record per parameter; the first agitation speed follows the tempo");
} // namespace

//==============================================================================
void Slidespec::applyProgramExceptions (const SlidespecProgram& program)
{
    // A program moves locked values too, as a glide does. Bands follows in the program order,
    // set even where it is unchanged: a program restarts the phases.
    const SettingAll all (*this);
    setMorphSet (morphValuesOfProgram (program));
}

void Slidespec::RandomizePreset (SlidespecPreset& target, const SlidespecPreset& start, int slot)
{
    randomizeValues (target, start, slot, { { pFreqScale }, { pFreqShift } });
}

void Slidespec::setAllParameter (const MorphValues& v)
{
    const ScopedControl control (*this);
    const SettingAll all (*this);
    setMorphSet (v);
    if (const float bands = morphValue (v, pBands); ! (bands == values[pBands].load()))
        setIndexedParameter (pBands, bands);
}

void Slidespec::setMorphSet (const MorphValues& v)
{
    // Straight into the values: recall, the super slider and programs move locked values too,
    // and reset neither agitation nor the output phases.
    storeOwnMorphValues (v, { pBands });
    setAgitationValues (v);

    ratio = ratioOf (values[pFreqScale]);
    shiftHz = shiftOf (values[pFreqShift]);
    scaleLocked = values[pLockScale] > 0.5f;
    shiftLocked = values[pLockShift] > 0.5f;
}

// Contrast's side of programs and presets: what a program applies, what a preset holds, the
// random presets and how a whole set of morph values is applied, thresholds and range kept apart.

#include "effects/contrast/Contrast.h"

#include "core/Utilities.h"

namespace
{
static_assert (ContrastPrograms::numParameters == Contrast::numParameters && ContrastPrograms::syncedParameters[1] == Contrast::pAgitation1Speed, "a sync record per parameter; the first agitation speed follows the tempo");
constexpr float minimumGap = 0.01f;
constexpr float highestThreshold1 = 1.0f - minimumGap;
constexpr float highestRangeEdge = 0.999f;
} // namespace

//==============================================================================
void Contrast::applyProgramExceptions (const ContrastProgram& program)
{
    // The thresholds and the range edges are held against each other, so the morph set goes in
    // as a whole; and every program starts the hidden FFT-size value at 2048 points.
    setAllParameter (morphValuesOfProgram (program));
    setIndexedParameter (pFftSize, 0.5f);
}

void Contrast::RandomizePreset (ContrastPreset& t, const ContrastPreset& s, int slot)
{
    // Threshold1 stays below 0.99 so that Threshold2 keeps its distance within the range.
    randomizeValues (t, s, slot, { { pWeak }, { pMedium }, { pStrong }, { pSmooth }, { pBands }, { pThreshold1, 0.0f, highestThreshold1 } });
    if (slot == 15)
    {
        const double low = double (t.threshold1) + double (minimumGap);
        t.threshold2 = Clip (float (low), 1.0f, float (low + (1.0 - low) * double (Rand())));
    }
    else
    {
        t.threshold2 = Clip (t.threshold1 + minimumGap, 1.0f, s.threshold2 + 0.1f * RandC());
    }
    randomizeValues (t, s, slot, { { pBegin, 0.0f, 0.3f }, { pEnd, 0.5f, highestRangeEdge } });
}

void Contrast::setAllParameter (const MorphValues& v)
{
    const ScopedControl control (*this);
    const SettingAll all (*this);
    auto& midi = midiLearn();
    const int current = midi.currentParameter.load();

    // Weak, Medium, Strong, Smooth and Mix as they come.
    storeOwnMorphValues (v, { pThreshold1, pThreshold2, pGain, pBegin, pEnd, pBands });
    // The thresholds and the range edges keep their order and distance within 0..1, the new
    // End bounding the new Begin (not the End in force before).
    const float t1 = juce::jmin (morphValue (v, pThreshold1), highestThreshold1);
    storeValue (pThreshold1, t1);
    storeValue (pThreshold2, juce::jmin (juce::jmax (morphValue (v, pThreshold2), t1 + minimumGap), 1.0f));
    setGain (morphValue (v, pGain));
    const float end = juce::jmin (morphValue (v, pEnd), highestRangeEdge);
    const float begin = juce::jlimit (0.0f, highestRangeEdge, juce::jmin (morphValue (v, pBegin), end - minimumGap));
    storeValue (pBegin, begin);
    storeValue (pEnd, juce::jmin (juce::jmax (end, begin + minimumGap), highestRangeEdge));
    setBands (morphValue (v, pBands));

    setAgitationValues (v);

    ComputeTransfertFunction();
    auto& agitation = agitationEngine();
    agitation.agitationOn = agitation.agitationSwitch.load() > 0.5f;

    midi.currentParameter = current;
}

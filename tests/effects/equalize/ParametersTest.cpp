// What only the equalisers' parameters do (their table, texts and what setting each stores are
// the shared parameter table's): current texts, parsing, band selection, Link, Copy and Flip,
// the preset parameter and the value labels' steps.
#include "EqualizeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eqtest;
using S = Equal;
using M = EqualMono;

TEST (EqualParameters, Texts)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    // Current texts (the texts of chosen values: the shared parameter table).
    EXPECT_EQ (effect.getIndexedParameterText (S::pFftSize), "4096");
    effect.setIndexedParameter (S::pFftSize, 0.1f);
    EXPECT_EQ (effect.getIndexedParameterText (S::pFftSize), "4096");
    EXPECT_EQ (effect.getIndexedParameterText (S::pLeftBand), " 1:   20");
    effect.setIndexedParameter (S::pLeftBand, 18.0f / 31.0f);
    EXPECT_EQ (effect.getIndexedParameterText (S::pLeftBand), "18: 1000");
    effect.setIndexedParameter (S::pRightBand, 1.0f);
    EXPECT_EQ (effect.getIndexedParameterText (S::pRightBand), "31:20000");
    EXPECT_EQ (effect.getIndexedParameterText (S::pLink), "unlinked");
    EXPECT_EQ (effect.getIndexedParameterText (S::pCopyRightToLeft), " ");
    EXPECT_EQ (effect.getIndexedParameterText (S::pLeftGain), "  0");

    EqualMono mono (qor::deliverables::vstEqualize);
    EXPECT_EQ (mono.getIndexedParameterText (M::pFftSize), "4096");
    mono.setIndexedParameter (M::pBand, 1.0f);
    EXPECT_EQ (mono.getIndexedParameterText (M::pBand), "31:20000");
    EXPECT_EQ (mono.getIndexedParameterText (M::pLevel), "   0");
}

TEST (EqualParameters, Parsing)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    const struct
    {
        int index;
        const char* text;
        float value;
    } cases[] = {
        { S::pPreset, "6", 5.0f / 15.0f },
        { S::pFftSize, "0.3", 0.3f },
        { S::pLeftGain, "0", 0.7102459f },
        { S::pRightBand1, "30", 1.0f },
        { S::pLeftLevel, "-96", 0.0f },
        { S::pLeftLevel, "0", 0.8888889f },
        { S::pLeftBand, "1", 0.5f / 31.0f },
        { S::pRightBand, "31", 30.5f / 31.0f },
        { S::pRightBand, "0", 0.0f },
        { S::pLink, "linked", 1.0f },
        { S::pLoadSpeed, "off", 0.0f },
        { S::pAgitation1Ampl, "100 %", 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (effect.getIndexedParameterValueFromText (c.index, c.text), c.value) << c.index << " \"" << c.text << "\"";

    // A band number read back selects that band.
    for (int n = 1; n <= 31; ++n)
    {
        effect.setIndexedParameter (S::pLeftBand, effect.getIndexedParameterValueFromText (S::pLeftBand, juce::String (n)));
        EXPECT_EQ (effect.getSelectedBand (0), n - 1) << n;
    }
}

TEST (EqualParameters, BandSelection)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    const struct
    {
        float value;
        int band;
    } cases[] = { { 0.0f, 0 }, { 1.0f / 31.0f, 0 }, { 2.0f / 31.0f, 1 }, { 1.0f, 30 }, { 17.6f / 31.0f, 17 }, { 5.0f, 30 }, { -2.0f, 0 } };
    for (const auto& c : cases)
    {
        effect.setIndexedParameter (S::pLeftBand, c.value);
        EXPECT_EQ (effect.getSelectedBand (0), c.band) << c.value;
        // Read back, the value selects the same band.
        const float back = effect.getIndexedParameter (S::pLeftBand);
        EXPECT_FLOAT_EQ (back, float (c.band + 1) / 31.0f);
        effect.setIndexedParameter (S::pLeftBand, back);
        EXPECT_EQ (effect.getSelectedBand (0), c.band) << c.value;
    }

    // A gain write goes to the selected band; a band write selects its band.
    effect.setIndexedParameter (S::pLeftBand, 4.0f / 31.0f);
    effect.setIndexedParameter (S::pLeftGain, 0.3f);
    EXPECT_EQ (effect.getIndexedParameter (S::pLeftBand1 + 3), 0.3f);
    EXPECT_EQ (effect.getProgram (0).bandsLeft[3], 0.3f);
    effect.setIndexedParameter (S::pRightBand1 + 12, 0.4f);
    EXPECT_EQ (effect.getSelectedBand (1), 12);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightGain), 0.4f);
    EXPECT_EQ (effect.getBandGain (1, 12), bandFactor (0.4f));

    // Values from outside are held to the range before anything is indexed; NaN changes nothing.
    effect.setIndexedParameter (S::pRightBand, 7.5f);
    EXPECT_EQ (effect.getSelectedBand (1), 30);
    effect.setIndexedParameter (S::pRightGain, std::nanf (""));
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 30), 0.7102459f);
    effect.setIndexedParameter (S::pRightGain, 4.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 30), 1.0f);
}

TEST (EqualParameters, LinkMirrorsEveryCurveControl)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    // Switching Link on does not make the curves equal.
    effect.setIndexedParameter (S::pLeftBand1 + 2, 0.1f);
    effect.setIndexedParameter (S::pLink, 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 2), 0.7102459f);
    EXPECT_EQ (effect.getProgram (0).link, 1);

    effect.setIndexedParameter (S::pLeftBand1 + 9, 0.2f);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 9), 0.2f);
    EXPECT_EQ (effect.getSelectedBand (0), 9);
    EXPECT_EQ (effect.getSelectedBand (1), 9);
    EXPECT_EQ (effect.getBandGain (1, 9), bandFactor (0.2f));

    effect.setIndexedParameter (S::pRightLevel, 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pLeftLevel), 1.0f);
    EXPECT_EQ (effect.getLevelGain (0), levelFactor (1.0f));

    // The gain of the selected band takes the other curve's selection along.
    effect.setIndexedParameter (S::pLeftBand, 4.0f / 31.0f);
    effect.setIndexedParameter (S::pRightBand, 8.0f / 31.0f);
    effect.setIndexedParameter (S::pLeftGain, 0.6f);
    EXPECT_EQ (effect.getSelectedBand (1), 3);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 3), 0.6f);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 7), 0.7102459f);

    // Unlinked: each curve on its own.
    effect.setIndexedParameter (S::pLink, 0.0f);
    effect.setIndexedParameter (S::pRightBand1 + 20, 0.9f);
    EXPECT_EQ (effect.getIndexedParameter (S::pLeftBand1 + 20), 0.7102459f);
}

namespace
{
/** What a host hears of each parameter: "+i" a gesture begins, "i" a value, "-i" it ends. */
struct HeardByHost : juce::AudioProcessorParameter::Listener
{
    explicit HeardByHost (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~HeardByHost() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }
    void parameterValueChanged (int index, float) override { events.add (juce::String (index)); }
    void parameterGestureChanged (int index, bool starting) override { events.add ((starting ? "+" : "-") + juce::String (index)); }

    juce::String heard() const { return events.joinIntoString (" "); }

    juce::AudioProcessor& processor;
    juce::StringArray events;
};
} // namespace

TEST (EqualParameters, LinkTellsTheHostOfTheMirroredControlInsideTheSameGesture)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    effect.setIndexedParameter (S::pLink, 1.0f);
    HeardByHost host (effect);
    const juce::String left (S::pLeftBand1 + 9), right (S::pRightBand1 + 9);

    // The editor's drag on left band 10 holds right band 10's gesture for as long.
    effect.beginParameterChangeGesture (S::pLeftBand1 + 9);
    effect.setParameterNotifyingHost (S::pLeftBand1 + 9, 0.2f);
    effect.setParameterNotifyingHost (S::pLeftBand1 + 9, 0.3f);
    effect.endParameterChangeGesture (S::pLeftBand1 + 9);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 9), 0.3f);
    EXPECT_EQ (host.heard(), "+" + left + " +" + right + " " + left + " " + right + " " + left + " " + right + " -" + left + " -" + right);

    // A host automating Right Level hears Left Level follow, inside a gesture of its own.
    host.events.clear();
    effect.getParameters()[S::pRightLevel]->setValue (1.0f);
    {
        const MyEffect::ScopedControl control (effect);
    }
    EXPECT_EQ (effect.getIndexedParameter (S::pLeftLevel), 1.0f);
    effect.timerCallback();
    const juce::String leftLevel (S::pLeftLevel);
    EXPECT_EQ (host.heard(), "+" + leftLevel + " " + leftLevel + " -" + leftLevel);

    // Unlinked, nothing is mirrored nor told.
    host.events.clear();
    effect.setIndexedParameter (S::pLink, 0.0f);
    effect.getParameters()[S::pRightLevel]->setValue (0.5f);
    {
        const MyEffect::ScopedControl control (effect);
    }
    effect.timerCallback();
    EXPECT_TRUE (host.events.isEmpty()) << host.heard();
}

TEST (EqualParameters, CopyAndFlip)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    for (int k = 0; k < 31; ++k)
    {
        effect.setIndexedParameter (S::pLeftBand1 + k, float (k) / 31.0f);
        effect.setIndexedParameter (S::pRightBand1 + k, 1.0f - float (k) / 62.0f);
    }
    const auto left = [&] (int k)
    { return effect.getIndexedParameter (S::pLeftBand1 + k); };
    const auto right = [&] (int k)
    { return effect.getIndexedParameter (S::pRightBand1 + k); };

    // Flip exchanges the curves on each rise above 0.5: written 1, 1, 0, 1 it exchanges twice.
    effect.setIndexedParameter (S::pFlip, 1.0f);
    EXPECT_EQ (left (5), 1.0f - 5.0f / 62.0f);
    EXPECT_EQ (right (5), 5.0f / 31.0f);
    EXPECT_EQ (effect.getBandGain (0, 5), bandFactor (1.0f - 5.0f / 62.0f));
    effect.setIndexedParameter (S::pFlip, 1.0f);
    EXPECT_EQ (left (5), 1.0f - 5.0f / 62.0f);
    effect.setIndexedParameter (S::pFlip, 0.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pFlip), 0.0f);
    effect.setIndexedParameter (S::pFlip, 1.0f);
    EXPECT_EQ (left (5), 5.0f / 31.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pFlip), 1.0f);
    // Exactly 0.5 sets the state without exchanging.
    effect.setIndexedParameter (S::pFlip, 0.0f);
    effect.setIndexedParameter (S::pFlip, 0.5f);
    EXPECT_EQ (left (5), 5.0f / 31.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pFlip), 1.0f);

    // Copy L->R on every write of 0.5 or more; 0.4 does nothing and reads 0.
    effect.setIndexedParameter (S::pCopyLeftToRight, 0.4f);
    EXPECT_EQ (right (7), 1.0f - 7.0f / 62.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pCopyLeftToRight), 0.0f);
    effect.setIndexedParameter (S::pCopyLeftToRight, 1.0f);
    for (int k = 0; k < 31; ++k)
        EXPECT_EQ (right (k), left (k)) << k;
    EXPECT_EQ (effect.getSelectedBand (1), 30);
    EXPECT_EQ (effect.getProgram (0).bandsRight[7], 7.0f / 31.0f);

    effect.setIndexedParameter (S::pRightBand1 + 7, 0.05f);
    effect.setIndexedParameter (S::pCopyRightToLeft, 1.0f);
    EXPECT_EQ (left (7), 0.05f);
    EXPECT_EQ (effect.getSelectedBand (0), 30);

    // Linked, a flip leaves both curves holding the former left one.
    effect.setIndexedParameter (S::pRightBand1 + 1, 0.9f);
    effect.setIndexedParameter (S::pLink, 1.0f);
    effect.setIndexedParameter (S::pFlip, 0.0f);
    const float formerLeft = left (1);
    effect.setIndexedParameter (S::pFlip, 1.0f);
    EXPECT_EQ (left (1), formerLeft);
    EXPECT_EQ (right (1), formerLeft);
}

TEST (EqualParameters, PresetParameterRecallsThePresetItsTextShows)
{
    ClockedEqual effect;
    for (int k = 0; k < 16; ++k)
    {
        // k / 15 as a host computes it may fall just short of k.
        const float v = float (k) * (1.0f / 15.0f);
        effect.setIndexedParameter (S::pPreset, v);
        EXPECT_EQ (effect.getRecalledPreset(), k) << k;
        EXPECT_EQ (effect.getIndexedParameterText (S::pPreset).getIntValue(), k + 1) << k;
        EXPECT_TRUE (effect.getUpdatePresetStatus());
    }
    effect.setIndexedParameter (S::pPreset, 0.33f); // shown as 6
    EXPECT_EQ (effect.getRecalledPreset(), 5);
}

TEST (EqualParameters, LabelStepsReachEveryQuantity)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    // Level: the large step is 6 dB up as well as down.
    effect.setIndexedParameter (S::pLeftLevel, levelKnob ("-6"));
    EXPECT_TRUE (effect.stepParameterText (S::pLeftLevel, true, true));
    EXPECT_EQ (effect.getIndexedParameterText (S::pLeftLevel), "   0");
    EXPECT_TRUE (effect.stepParameterText (S::pLeftLevel, false, false));
    EXPECT_EQ (effect.getIndexedParameterText (S::pLeftLevel), "  -1");

    // Band gain: 3 dB with the large step.
    effect.setIndexedParameter (S::pRightBand1 + 4, bandKnob ("-1"));
    EXPECT_TRUE (effect.stepParameterText (S::pRightGain, true, true));
    EXPECT_NEAR (GainDecibels (effect.getIndexedParameter (S::pRightBand1 + 4)), 2.0, 1e-3);

    // Band number.
    effect.setIndexedParameter (S::pLeftBand, 30.0f / 31.0f);
    EXPECT_TRUE (effect.stepParameterText (S::pLeftBand, true, true));
    EXPECT_EQ (effect.getSelectedBand (0), 30);
    EXPECT_TRUE (effect.stepParameterText (S::pLeftBand, false, false));
    EXPECT_EQ (effect.getSelectedBand (0), 29);

    // Every agitation group's amplitude and speed steps, not the first group's alone.
    for (int index : { int (S::pAgitation1Ampl), int (S::pAgitation2Ampl), int (S::pAgitation3Ampl), int (S::pAgitation4Ampl) })
    {
        EXPECT_TRUE (effect.stepParameterText (index, true, true)) << index;
        EXPECT_EQ (effect.getIndexedParameterText (index), "1.0 %") << index;
    }
    for (int index : { int (S::pAgitation1Speed), int (S::pAgitation2Speed), int (S::pAgitation3Speed), int (S::pAgitation4Speed) })
    {
        EXPECT_TRUE (effect.stepParameterText (index, true, true)) << index;
        EXPECT_EQ (effect.getIndexedParameterText (index), "1.00 s") << index;
    }

    // A synced speed steps its note value.
    ASSERT_TRUE (effect.SetSyncMode (S::pAgitation3Speed, true));
    ASSERT_TRUE (effect.GetSyncMode (S::pAgitation3Speed));
    const int note = effect.GetSyncNote (S::pAgitation3Speed), count = effect.GetSyncNombre (S::pAgitation3Speed);
    EXPECT_TRUE (effect.stepParameterText (S::pAgitation3Speed, true, false));
    EXPECT_TRUE (effect.GetSyncNote (S::pAgitation3Speed) != note || effect.GetSyncNombre (S::pAgitation3Speed) != count);

    // Nothing to step.
    EXPECT_FALSE (effect.stepParameterText (S::pFlip, true, false));
    EXPECT_FALSE (effect.stepParameterText (S::pLeftBand1, true, false));
    EXPECT_FALSE (effect.stepParameterText (90, true, false));

    EqualMono mono (qor::deliverables::vstEqualize);
    for (int index : { int (M::pAgitation2Ampl), int (M::pAgitation4Speed), int (M::pLevel), int (M::pGain), int (M::pBand), int (M::pInterSpeed) })
        EXPECT_TRUE (mono.stepParameterText (index, true, false)) << index;
    EXPECT_EQ (mono.getIndexedParameterText (M::pLevel), "   1");
    EXPECT_EQ (mono.getIndexedParameterText (M::pAgitation2Ampl), "0.1 %");
}

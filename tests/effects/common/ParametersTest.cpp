// The parameters every effect shares, as a table over the effects: names, identifiers, steps and
// defaults, indices outside the table, every text read back, the switches' current texts, what
// setting each one stores, and synced times.
#include "EffectTraits.h"

#include "core/Utilities.h"
#include "tests/support/ParameterShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

using namespace effecttest;

// Runs each test body below once per effect in AllEffects, checking an effect's parameters against
// tables of expected values. The effect's traits T supply the instance and the facts shared with
// other tests, while ParameterRows<T> holds the columns used from NamesIdentifiersStepsAndDefaults
// on. Each test builds its own effect from T::deliverable(), so instance state does not pass
// between tests. Within a test the rows run in order on one instance, and
// SettingStoresIntoTheCurrentProgram relies on that: its rows leave the values that afterSetting
// then examines.
template <typename T>
using Parameters = EffectCase<T>;
// The suite has to be bound to its type list before the first TYPED_TEST. EffectName supplies the
// suffix that tells the instantiations apart in the test names.
TYPED_TEST_SUITE (Parameters, AllEffects, EffectName);

// Pins the neutral answer of each accessor for an index beyond either end: empty or blank text,
// zero values, 1024 steps, not discrete. The setter has nothing to return, so it is judged by its
// side effects instead.
TYPED_TEST (Parameters, IndicesOutsideTheTableAreIgnored)
{
    using T = TypeParam;
    typename T::Effect effect (T::deliverable());
    for (int outside : T::outsideIndices())
    {
        SCOPED_TRACE (outside);
        EXPECT_EQ (effect.getIndexedParameterName (outside), "");
        EXPECT_EQ (effect.getIndexedParameterText (outside), " ");
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (outside, 0.5f, 64), " ");
        EXPECT_EQ (effect.getIndexedParameterValueFromText (outside, "12"), 0.0f);
        EXPECT_EQ (effect.getIndexedParameter (outside), 0.0f);
        EXPECT_EQ (effect.getIndexedParameterNumSteps (outside), 1024);
        EXPECT_FALSE (effect.getIndexedParameterDiscrete (outside));
        EXPECT_EQ (effect.getIndexedDefaultValue (outside), 0.0f);
        // A snapshot of the values is taken around the write, so a bad index that landed in some
        // other parameter would show as a difference.
        const auto before = T::parameterValues (effect);
        effect.setIndexedParameter (outside, 0.7f);
        EXPECT_EQ (T::parameterValues (effect), before);
    }
}

// Goes from value to text, from the text to a value, and from that value to text again. Comparing
// texts rather than values allows for rounding: several values can share one text, so the parsed
// value need not equal c.value.
TYPED_TEST (Parameters, TextsForChosenValuesAndParsingBack)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    SetUtilSampleRate (44100); // the frequencies' texts
    Effect effect (T::deliverable());
    // How a text reads back: the shared parameters to the same text, the switches as the effect
    // reads them, its own parameters as it reads them.
    const auto readBackOf = [] (int index)
    {
        // Both switches follow one trait per effect: either "on" and "off" parse back to the same
        // text, or they do not parse at all.
        if (index == Effect::pLoadSpeed || index == Effect::pAgitation)
            return T::switchTextsParse ? ReadBack::sameText : ReadBack::notParsed;
        // The effect's own parameters lie in two half-open ranges: from firstOwn up to group 1's
        // depth, and from firstSelector up to group 2's depth. Moving a parameter across one of
        // these borders changes which read-back rule applies to it.
        const bool own = (index >= Effect::firstOwn && index < Effect::pAgitation1Ampl) || (index >= Effect::firstSelector && index < Effect::pAgitation2Ampl);
        return own ? T::readBack (index) : ReadBack::sameText;
    };

    for (const auto& c : T::texts())
    {
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, c.value, 64), juce::String (c.text)) << c.index << " at " << c.value;
        // The super slider shows a preset number but reads a position: below.
        if (c.index == Effect::pSuperSlider)
            continue;
        const float parsed = effect.getIndexedParameterValueFromText (c.index, c.text);
        const auto readBack = readBackOf (c.index);
        // A text that does not parse must give exactly 0, and there is then no round trip to
        // check.
        if (readBack == ReadBack::notParsed)
        {
            EXPECT_EQ (parsed, 0.0f) << c.index;
            continue;
        }
        // The parsed value has to be a normalised position before it is turned back into text.
        EXPECT_GE (parsed, 0.0f);
        EXPECT_LE (parsed, 1.0f);
        const auto back = effect.getIndexedParameterTextFromValue (c.index, parsed, 64);
        // Here only padding may differ: leading and trailing blanks are dropped on both sides,
        // while the characters between still have to match.
        if (readBack == ReadBack::sameTrimmedText)
            EXPECT_EQ (back.trim(), juce::String (c.text).trim()) << c.index << " " << c.text;
        else
            EXPECT_EQ (back, juce::String (c.text)) << c.index << " " << c.text;
    }

    // Positions outside the travel are held to it before they index anything.
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pPreset, "40"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pPreset, "-3"), 0.0f);
    // The super slider's text is taken as a position from 0 to 1, not as a preset number: "3" is
    // held to 1, and "0.25" comes back unchanged.
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pSuperSlider, "3"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pSuperSlider, "0.25"), 0.25f);
}

namespace
{
/** What storing a value into the current program writes: a parameter, a value, and where it is
    stored. */
template <typename Program>
struct FieldCase
{
    int index;
    float value;
    // Reads the stored value from a program as a float. Being a std::function, it takes both a
    // plain member through field() and a lambda that picks an array element.
    std::function<float (const Program&)> field;
};

/** A program field, as a row of the cases below names it. */
template <typename Program, typename Field>
std::function<float (const Program&)> field (Field Program::*member)
{
    // The conversion to float lets an integer member be compared with the value that was set, in
    // the same way as a float member.
    return [member] (const Program& p)
    { return float (p.*member); };
}

/** The lists one after the other. */
template <typename Row>
std::vector<Row> joined (std::initializer_list<std::vector<Row>> lists)
{
    // Row order is kept, within the lists and between them, and it is also the order in which the
    // cases are applied to the effect.
    std::vector<Row> all;
    for (const auto& list : lists)
        all.insert (all.end(), list.begin(), list.end());
    return all;
}

/** The recall's fields, set to values of their own. */
template <typename P, typename Program>
std::vector<FieldCase<Program>> recallFields()
{
    // Load speed uses 1.0 because a value between the ends would not come back as given: the
    // switch tests show 0.9 held as 1. The other two keep what they are given.
    return {
        { P::pSuperSlider, 0.3f, field (&Program::superSlider) },
        { P::pInterSpeed, 0.4f, field (&Program::interSpeed) },
        { P::pLoadSpeed, 1.0f, field (&Program::loadSpeed) },
    };
}

/** The agitation groups' depths and speeds, each at a value of its own, and the switch on. */
template <typename P, typename Program>
std::vector<FieldCase<Program>> agitationFields()
{
    // The values differ from row to row, so a parameter wired to another group's field cannot pass
    // on a number an earlier row left there. 0.15 in agitAmpl1, for example, can only have come
    // from its own row.
    return {
        { P::pAgitation1Ampl, 0.15f, field (&Program::agitAmpl1) },
        { P::pAgitation1Speed, 0.25f, field (&Program::agitSpeed1) },
        { P::pAgitation2Ampl, 0.35f, field (&Program::agitAmpl2) },
        { P::pAgitation3Ampl, 0.45f, field (&Program::agitAmpl3) },
        { P::pAgitation4Ampl, 0.55f, field (&Program::agitAmpl4) },
        { P::pAgitation2Speed, 0.65f, field (&Program::agitSpeed2) },
        { P::pAgitation3Speed, 0.75f, field (&Program::agitSpeed3) },
        { P::pAgitation4Speed, 0.85f, field (&Program::agitSpeed4) },
        { P::pAgitation, 1.0f, field (&Program::agitation) },
    };
}

/** A switch set to a value, the text it shows then, and the value it holds (not checked where
    not a number). */
struct SwitchText
{
    int index;
    float value;
    const char* text;
    float held;
};

// NaN cannot be mistaken for a value a switch might hold. It also compares unequal to itself, so
// the test has to ask std::isnan rather than compare with this constant.
constexpr float notChecked = std::numeric_limits<float>::quiet_NaN();

/** Each effect's columns of the parameter cases below. */
template <typename T>
struct ParameterRows;

// The primary template is declared but not defined, so an effect added to AllEffects without a
// specialisation stops the build instead of going untested. Each specialisation has to offer the
// same set of static members, because the test bodies are shared.
template <>
struct ParameterRows<SpectrobendTraits>
{
    using P = Spectrobend;
    static std::vector<ParameterShape> shapes()
    {
        // Columns are index, name, whether discrete, number of steps and default. The first list
        // holds the effect's own parameters, the second its agitation selectors. The result must
        // have one row per parameter, each at the position of its index, or
        // NamesIdentifiersStepsAndDefaults stops.
        return effectShapes<P> (
            {
                { P::pBands, "Bands", true, 6, 0.1f },
                { P::pMix, "Mix", false, 1024, 1.0f },
                { P::pGain, "Gain", false, 1024, 96.0f / 108.0f },
                { P::pSmooth, "Smooth", false, 1024, 0.0f },
                { P::pScale, "Scale", true, 3, 0.0f },
                { P::pQuality, "Quality", true, 2, 1.0f },
                { P::pInterpolation, "Interpolation", true, 2, 0.0f },
                { P::pInputFrequency, "Input Frequency", false, 1024, 0.0f },   // its current value
                { P::pOutputFrequency, "Output Frequency", false, 1024, 0.0f }, // its current value
                { P::pNotUsed, "Not Used", false, 1024, 0.0f },
            },
            {
                agitationChoice (P::pGainAgit, "Gain Agit"),
                agitationChoice (P::pMixAgit, "Mix Agit"),
                agitationChoice (P::pSmoothAgit, "Smooth Agit"),
                agitationChoice (P::pCurveAgit, "Curve Agit"),
            });
    }
    /** The frequencies of the selected point default to their current value. */
    static bool defaultsToItsValue (int index) { return index == P::pInputFrequency || index == P::pOutputFrequency; }
    /** A new instance is not at every default (Bands stands at 1024 points). */
    static bool startsAtItsDefault (int) { return false; }
    static float startValue (const ParameterShape& s) { return s.defaultValue; }
    static void checkShapes (P&) {}

    // False leaves only the EXPECT_FLOAT_EQ comparisons, which accept a difference of up to 4
    // units in the last place. True adds exact equality on top.
    static constexpr bool storedExactly = false;
    static std::vector<FieldCase<SpectrobendProgram>> fieldCases()
    {
        using Program = SpectrobendProgram;
        // The output frequency has no member of its own: it is stored as the y of point 0, which a
        // member pointer cannot name, hence the lambda.
        const std::vector<FieldCase<Program>> own = {
            { P::pBands, 0.2f, field (&Program::bands) },
            { P::pMix, 0.35f, field (&Program::mix) },
            { P::pGain, 0.6f, field (&Program::gain) },
            { P::pSmooth, 0.45f, field (&Program::smooth) },
            { P::pScale, 0.5f, field (&Program::scale) },
            { P::pQuality, 0.0f, field (&Program::quality) },
            { P::pInterpolation, 1.0f, field (&Program::interpolation) },
            { P::pOutputFrequency, 0.25f, [] (const Program& p)
              { return p.points[0].y; } },
        };
        // The four selectors fill agitSelect in the order gain, mix, smooth, curve. Each takes a
        // different seventh, so two swapped slots would be noticed.
        const std::vector<FieldCase<Program>> choices = {
            { P::pGainAgit, 1.0f, [] (const Program& p)
              { return p.agitSelect[0]; } },
            { P::pMixAgit, 6.0f / 7.0f, [] (const Program& p)
              { return p.agitSelect[1]; } },
            { P::pSmoothAgit, 5.0f / 7.0f, [] (const Program& p)
              { return p.agitSelect[2]; } },
            { P::pCurveAgit, 4.0f / 7.0f, [] (const Program& p)
              { return p.agitSelect[3]; } },
        };
        return joined ({ recallFields<P, Program>(), own, agitationFields<P, Program>(), choices });
    }
    static void afterSetting (P&) {}
    // The agitation speed that SyncedTimesShowTheirNote sets to 0.5 and then syncs. It must accept
    // sync, since that test asserts that the request succeeds.
    static constexpr int syncedSpeed = P::pAgitation2Speed;
    // The two switches store differently: agitation shows "on" at 0.7 and keeps 0.7, while load
    // speed shows "on" at 0.9 and is held as 1.
    static std::vector<SwitchText> switchTexts() { return { { P::pAgitation, 0.7f, "on", 0.7f }, { P::pLoadSpeed, 0.9f, "on", 1.0f } }; }
};

template <>
struct ParameterRows<SlidespecTraits>
{
    using P = Slidespec;
    static std::vector<ParameterShape> shapes()
    {
        return effectShapes<P> (
            {
                { P::pBands, "Bands", false, 1024, 0.5f },
                { P::pFreqShift, "Freq Shift", false, 1024, 0.5f },
                { P::pFreqScale, "Freq Scale", false, 1024, 0.5f },
                { P::pMix, "Mix", false, 1024, 1.0f },
                { P::pLockScale, "Lock Scale", true, 2, 0.0f },
                { P::pLockShift, "Lock Shift", true, 2, 0.0f },
            },
            {
                agitationChoice (P::pScaleAgit, "Scale Agit"),
                agitationChoice (P::pShiftAgit, "Shift Agit"),
                agitationChoice (P::pMixAgit, "Mix Agit"),
            });
    }
    static bool defaultsToItsValue (int) { return false; }
    static bool startsAtItsDefault (int) { return true; }
    static float startValue (const ParameterShape& s) { return s.defaultValue; }
    static void checkShapes (P& effect)
    {
        // The shift and the scale are marked as statistics; the mix serves as the counterexample.
        EXPECT_TRUE (effect.getIndexedParameterStat (P::pFreqShift) && effect.getIndexedParameterStat (P::pFreqScale));
        EXPECT_FALSE (effect.getIndexedParameterStat (P::pMix));
    }

    static constexpr bool storedExactly = false;
    static std::vector<FieldCase<SlidespecProgram>> fieldCases()
    {
        using Program = SlidespecProgram;
        // Lock Shift has two steps, yet 0.75 is stored and read back as 0.75. Unlike load speed, a
        // lock is not rounded to 0 or 1.
        const std::vector<FieldCase<Program>> own = {
            { P::pBands, 0.2f, field (&Program::bands) },
            { P::pFreqShift, 0.35f, field (&Program::shift) },
            { P::pFreqScale, 0.65f, field (&Program::scale) },
            { P::pMix, 0.45f, field (&Program::mix) },
            { P::pLockScale, 1.0f, field (&Program::lockScale) },
            { P::pLockShift, 0.75f, field (&Program::lockShift) },
        };
        const std::vector<FieldCase<Program>> choices = {
            { P::pScaleAgit, 1.0f, field (&Program::scaleAgit) },
            { P::pShiftAgit, 6.0f / 7.0f, field (&Program::shiftAgit) },
            { P::pMixAgit, 5.0f / 7.0f, field (&Program::mixAgit) },
        };
        return joined ({ recallFields<P, Program>(), own, agitationFields<P, Program>(), choices });
    }
    static void afterSetting (P&) {}
    // Group 3's speed here, where the other effects use group 2's, so syncing is tried on more
    // than one group.
    static constexpr int syncedSpeed = P::pAgitation3Speed;
    static std::vector<SwitchText> switchTexts()
    {
        // The load speed rows sit on either side of the threshold: 0.5 already counts as on and is
        // held as 1, while 0.49 is off and held as 0. Agitation at 0.3 reads "off" but still holds
        // 0.3.
        return {
            { P::pLoadSpeed, 0.5f, "on", 1.0f },
            { P::pLoadSpeed, 0.49f, "off", 0.0f },
            { P::pAgitation, 0.3f, "off", 0.3f },
            { P::pAgitation, 0.7f, "on", notChecked },
        };
    }
};

template <>
struct ParameterRows<ContrastTraits>
{
    using P = Contrast;
    static std::vector<ParameterShape> shapes()
    {
        // The Gain default of 96/108 is the position of 0 dB. The gain checked in afterSetting is
        // 10^(-4.8 + 5.4 v), or -96 + 108 v decibels, which is 0 at v = 96/108.
        return effectShapes<P> (
            {
                { P::pWeak, "Weak", false, 1024, 0.1f },
                { P::pMedium, "Medium", false, 1024, 0.5f },
                { P::pStrong, "Strong", false, 1024, 0.9f },
                { P::pThreshold1, "Threshold1", false, 1024, 0.33f },
                { P::pThreshold2, "Threshold2", false, 1024, 0.66f },
                { P::pSmooth, "Smooth", false, 1024, 0.0f },
                { P::pGain, "Gain", false, 1024, 96.0f / 108.0f },
                { P::pMix, "Mix", false, 1024, 1.0f },
                { P::pBands, "Bands", false, 1024, 0.5f },
                { P::pBegin, "Begin", false, 1024, 0.0f },
                { P::pEnd, "End", false, 1024, 1.0f },
            },
            {
                agitationChoice (P::pWeakAgit, "Weak Agit"),
                agitationChoice (P::pMediumAgit, "Medium Agit"),
                agitationChoice (P::pStrongAgit, "Strong Agit"),
                agitationChoice (P::pSmoothAgit, "Smooth Agit"),
                agitationChoice (P::pMixAgit, "Mix Agit"),
                agitationChoice (P::pGainAgit, "Gain Agit"),
            });
    }
    static bool defaultsToItsValue (int) { return false; }
    /** End applies as 0.999. */
    static bool startsAtItsDefault (int) { return true; }
    // The declared default of End stays 1, as in its row, but a new instance reads 0.999, so the
    // start value and the default have to be kept apart for this one parameter.
    static float startValue (const ParameterShape& s) { return s.index == P::pEnd ? 0.999f : s.defaultValue; }
    static void checkShapes (P& effect)
    {
        // The statistics are the run from Weak to Smooth plus Begin and End. The first part is a
        // range test, so a parameter inserted between Weak and Smooth would be expected to be a
        // statistic too.
        for (int i = 0; i < P::numParameters; ++i)
            EXPECT_EQ (effect.getIndexedParameterStat (i), (i >= P::pWeak && i <= P::pSmooth) || i == P::pBegin || i == P::pEnd) << i;
        // Compared exactly, so the gain a new instance reads has to be the very float
        // zeroDecibelGain returns, not merely one close to 0 dB.
        EXPECT_EQ (effect.getIndexedParameter (P::pGain), contrast::zeroDecibelGain());
    }

    static constexpr bool storedExactly = true;
    static std::vector<FieldCase<ContrastProgram>> fieldCases()
    {
        // Gain 0.7 and Bands 0.9 are used again: afterSetting checks the linear gain and the bins
        // per band that follow from them, so changing either here means changing the expectation
        // there. Load speed and the super slider have no row, as afterSetting sets them itself.
        return {
            { P::pInterSpeed, 0.25f, field (&ContrastProgram::interSpeed) },
            { P::pWeak, 0.2f, field (&ContrastProgram::weak) },
            { P::pMedium, 0.3f, field (&ContrastProgram::medium) },
            { P::pStrong, 0.4f, field (&ContrastProgram::strong) },
            { P::pThreshold1, 0.1f, field (&ContrastProgram::threshold1) },
            { P::pThreshold2, 0.8f, field (&ContrastProgram::threshold2) },
            { P::pSmooth, 0.6f, field (&ContrastProgram::smooth) },
            { P::pGain, 0.7f, field (&ContrastProgram::gain) },
            { P::pMix, 0.8f, field (&ContrastProgram::mix) },
            { P::pBands, 0.9f, field (&ContrastProgram::bands) },
            { P::pBegin, 0.05f, field (&ContrastProgram::begin) },
            { P::pEnd, 0.6f, field (&ContrastProgram::end) },
            { P::pAgitation1Ampl, 0.15f, field (&ContrastProgram::agitAmpl1) },
            { P::pAgitation3Ampl, 0.35f, field (&ContrastProgram::agitAmpl3) },
            { P::pAgitation1Speed, 0.45f, field (&ContrastProgram::agitSpeed1) },
            { P::pAgitation4Speed, 0.55f, field (&ContrastProgram::agitSpeed4) },
            { P::pAgitation, 0.65f, field (&ContrastProgram::agitation) },
        };
    }
    static void afterSetting (P& effect)
    {
        // The six selectors have to be consecutive from pWeakAgit and in the same order as
        // agitChoice, since k counts through both.
        for (int k = 0; k < 6; ++k)
        {
            // The values run down in sevenths: k = 0 gives 1, k = 1 gives 6/7, and k = 5 gives
            // 2/7. Each selector thus gets a value of its own, and the stored value is the given
            // one, not a group number.
            const float v = float (7 - k) / 7.0f; // on, groups 0..3, then off
            effect.setIndexedParameter (P::pWeakAgit + k, v);
            EXPECT_EQ (effect.getProgram (3).agitChoice[k], v);
            EXPECT_EQ (effect.getIndexedParameter (P::pWeakAgit + k), v);
        }
        // The text of program 3 is what changes here because the calling test made it the current
        // program. The switch arrives there as 1.
        effect.setIndexedParameter (P::pLoadSpeed, 1.0f);
        EXPECT_EQ (effect.getProgram (3).loadSpeed, 1);

        // The derived values the frames read.
        EXPECT_NEAR (effect.getLinearGain(), std::pow (10.0, -4.8 + 5.4 * 0.7), 1e-6);
        // Still at Bands 0.9 from the rows, which gives 2 bins per band. At 0 the bands are at
        // their widest tested, 1024 bins, so a lower value means fewer and wider bands.
        EXPECT_EQ (effect.getBinsPerBand(), 2);
        effect.setIndexedParameter (P::pBands, 0.0f);
        EXPECT_EQ (effect.getBinsPerBand(), 1024);

        effect.setIndexedParameter (P::pSuperSlider, 0.5f);
        EXPECT_EQ (effect.getProgram (3).superSlider, 0.5f);
    }
    static constexpr int syncedSpeed = P::pAgitation2Speed;
    static std::vector<SwitchText> switchTexts() { return { { P::pAgitation, 0.3f, "off", notChecked }, { P::pLoadSpeed, 0.7f, "on", 1.0f } }; }
};

/** A name put together here, kept for as long as the tests run (a shape holds its name as text). */
const char* keptName (std::string name)
{
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid. In a vector, growth would move the strings, and a short one stored inside its
    // string object would leave its pointer dangling. Each call adds an entry, even for a name
    // already kept.
    static std::deque<std::string> names;
    return names.emplace_back (std::move (name)).c_str();
}

/** The equalisers' columns: each curve's controls after the hidden FFT size (stereo: Copy, Flip
    and Link first), and its agitation selectors. */
template <bool stereo>
struct ParameterRows<EqualizeTraits<stereo>>
{
    using T = EqualizeTraits<stereo>;
    using P = typename T::Effect;
    using Program = typename T::Program;
    using Records = typename T::Records;
    // flatBand is the default of each curve's Gain and of each band; zeroDecibelLevel, 96/108
    // rounded, is that of the Level. Both are compared exactly, so shortening the digits could
    // yield another float and fail the tests.
    static constexpr float flatBand = 0.7102459f, zeroDecibelLevel = 0.8888889f;

    static std::vector<ParameterShape> shapes()
    {
        // The single mono curve has an empty prefix, so its controls read "Gain" and "Level" where
        // the stereo ones read "Left Gain" and "Right Gain".
        const char* const curveNames[] = { stereo ? "Left " : "", "Right " };
        std::vector<ParameterShape> own { { P::pFftSize, stereo ? "reserved" : "FFT Size", false, 1024, 0.6f } };
        if constexpr (stereo)
            own.insert (own.end(), { { Equal::pCopyLeftToRight, "Copy L->R", true, 2, 0.0f },
                                     { Equal::pCopyRightToLeft, "Copy R->L", true, 2, 0.0f },
                                     { Equal::pFlip, "Flip", true, 2, 0.0f },
                                     { Equal::pLink, "Link", true, 2, 0.0f } });
        // Adds one row per curve for a control, at consecutive indices. In stereo the curves
        // therefore alternate: Left Gain, Right Gain, Left Level, Right Level.
        const auto eachCurve = [&] (const char* control, int first, float defaultValue)
        {
            for (int c = 0; c < T::curves; ++c)
                own.push_back ({ first + c, keptName (std::string (curveNames[c]) + control), false, 1024, defaultValue });
        };
        eachCurve ("Gain", T::firstGain, flatBand);
        eachCurve ("Level", T::firstLevel, zeroDecibelLevel);
        eachCurve ("Band", T::firstBandChoice, 0.0f);
        // The bands are laid out the other way round from the controls above: all bands of the
        // first curve, then all of the second.
        for (int c = 0; c < T::curves; ++c)
            for (int k = 0; k < P::numBands; ++k)
            {
                // Numbers count from 1 and are padded to two places. k = 0 gives "Band", two
                // blanks and "1"; k = 9 gives "Band 10" with a single blank.
                const auto number = std::to_string (k + 1);
                const auto name = std::string (curveNames[c]) + "Band " + (k < 9 ? " " : "") + number;
                own.push_back ({ T::firstBand + c * P::numBands + k, keptName (name), false, 1024, flatBand });
            }

        std::vector<ParameterShape> choices;
        if constexpr (stereo)
            choices = { agitationChoice (Equal::pLeftGainsAgit, "Left Gains Agit"), agitationChoice (Equal::pRightGainsAgit, "Right Gains Agit"),
                        agitationChoice (Equal::pLeftLevelAgit, "Left Level Agit"), agitationChoice (Equal::pRightLevelAgit, "Right Level Agit") };
        else
            choices = { agitationChoice (EqualMono::pGainsAgit, "Gains Agit"), agitationChoice (EqualMono::pLevelAgit, "Level Agit") };

        // The rows have to be in index order already at this point, because the Preset row is
        // reached by using its index as the position.
        auto rows = effectShapes<P> (own, choices);
        // The mono Preset row, unlike the stereo one's, is not discrete.
        rows[P::pPreset].discrete = stereo;
        return rows;
    }
    static bool defaultsToItsValue (int) { return false; }
    /** A band selection reads as the selected band's number, not its default. */
    static bool startsAtItsDefault (int index) { return index < T::firstBandChoice || index >= T::firstBandChoice + T::curves; }
    static float startValue (const ParameterShape& s) { return s.defaultValue; }
    /** The bands of the stereo curves are its statistics; group 1's depth and speed alone are the
        agitator's. A fresh instance reads its own defaults, but for the band selections. */
    static void checkShapes (P& effect)
    {
        for (int i = 0; i < P::numParameters; ++i)
        {
            // The bands end directly before group 1's depth, which gives the range its upper
            // border. For mono the condition is false at each index.
            EXPECT_EQ (effect.getIndexedParameterStat (i), stereo && i >= T::firstBand && i < P::pAgitation1Ampl) << i;
            EXPECT_EQ (effect.isAgitatorParam (i), i == P::pAgitation1Ampl || i == P::pAgitation1Speed) << i;
            if (startsAtItsDefault (i))
            {
                EXPECT_EQ (effect.getIndexedParameter (i), effect.getIndexedDefaultValue (i)) << i;
            }
        }
    }

    static constexpr bool storedExactly = true;
    /** The last curve's level and a band of each, the hidden FFT size, agitation groups 1 to 3,
        and the last level's agitation selector (mono: the gains' too). */
    static std::vector<FieldCase<Program>> fieldCases()
    {
        // Band fields are counted through all curves, so band 12 of the last curve is at (curves -
        // 1) * numBands + 12. Group 1 has members of its own, which shifts the arrays: agitAmpl[1]
        // belongs to group 3 and agitSpeed[0] to group 2.
        std::vector<FieldCase<Program>> own = {
            { T::lastLevel, 0.25f, [] (const Program& p)
              { return Records::levelField (p, T::curves - 1); } },
            { T::firstBand + 3, 0.3f, [] (const Program& p)
              { return Records::bandField (p, 3); } },
            { T::lastBand + 12, 0.4f, [] (const Program& p)
              { return Records::bandField (p, (T::curves - 1) * P::numBands + 12); } },
            { P::pFftSize, 0.3f, [] (const Program& p)
              { return Records::fftSizeField (p); } },
            { P::pAgitation1Ampl, 0.15f, field (&Program::agitAmpl1) },
            { P::pAgitation1Speed, 0.25f, field (&Program::agitSpeed1) },
            { P::pAgitation3Ampl, 0.4f, [] (const Program& p)
              { return p.agitAmpl[1]; } },
            { P::pAgitation2Speed, 0.5f, [] (const Program& p)
              { return p.agitSpeed[0]; } },
            { P::pAgitation, 1.0f, field (&Program::agitation) },
        };
        // On, group 1 for the last level; the mono gains on too, the mono level in group 2.
        constexpr int lastSelector = P::pAgitation2Ampl - 1;
        // The selectors end just before group 2's depth, so the last one is pAgitation2Ampl - 1.
        // Subtracting firstSelector turns it into its slot among the mode fields: 3 with the four
        // stereo selectors, 1 with the two mono ones.
        own.push_back ({ lastSelector, stereo ? 1.0f : 6.0f / 7.0f, [] (const Program& p)
                         { return Records::modeField (p, lastSelector - P::firstSelector); } });
        if constexpr (! stereo)
            own.push_back ({ EqualMono::pGainsAgit, 1.0f, [] (const Program& p)
                             { return Records::modeField (p, 0); } });
        return joined ({ recallFields<P, Program>(), own });
    }
    /** The gains the frames apply follow; the other curve keeps its level; a selector takes its
        curve's level or every band of its curve into its group. */
    static void afterSetting (P& effect)
    {
        // The expected factors come from the values set by fieldCases, 0.25 for the last level and
        // 0.3 for band 3, so these numbers have to change together with those rows.
        EXPECT_EQ (effect.getLevelGain (T::curves - 1), eqtest::levelFactor (0.25f));
        EXPECT_EQ (effect.getBandGain (0, 3), eqtest::bandFactor (0.3f));
        if constexpr (stereo)
        {
            EXPECT_EQ (effect.getIndexedParameter (Equal::pLeftLevel), zeroDecibelLevel);
            // Groups are numbered from 0 here and -1 means none. The right level's selector was
            // left at 1.0 by the rows, which is the first group.
            EXPECT_EQ (effect.getAgitationForParameter (Equal::pRightLevel), 0);
            // 5/7 selects the third group, reported as 2. The loop covers the whole left curve,
            // and the right curve's first band then shows that the selector stops at its own side.
            effect.setIndexedParameter (Equal::pLeftGainsAgit, 5.0f / 7.0f); // on, group 3
            for (int k = 0; k < P::numBands; ++k)
                EXPECT_EQ (effect.getAgitationForParameter (Equal::pLeftBand1 + k), 2) << k;
            EXPECT_EQ (effect.getAgitationForParameter (Equal::pRightBand1), -1);
            // Switching off has to release the bands again. One from the middle of the curve
            // stands for the rest.
            effect.setIndexedParameter (Equal::pLeftGainsAgit, 2.0f / 7.0f); // off
            EXPECT_EQ (effect.getAgitationForParameter (Equal::pLeftBand1 + 30), -1);
        }
        else
        {
            // Mono uses what the rows left behind: the gains selector at 1.0 puts each band in
            // group 0, and the level selector at 6/7 puts the level in group 1.
            for (int k = 0; k < P::numBands; ++k)
                EXPECT_EQ (effect.getAgitationForParameter (EqualMono::pBand1 + k), 0) << k;
            EXPECT_EQ (effect.getAgitationForParameter (EqualMono::pLevel), 1);
        }
    }
    static constexpr int syncedSpeed = P::pAgitation2Speed;
    /** Link shows which way it stands. */
    static std::vector<SwitchText> switchTexts()
    {
        // The load speed rows go off first and then on, so the second text has to come from a real
        // change of state. Agitation's held value is left open.
        std::vector<SwitchText> rows { { P::pAgitation, 0.6f, "on", notChecked }, { P::pLoadSpeed, 0.4f, "off", 0.0f }, { P::pLoadSpeed, 0.9f, "on", 1.0f } };
        if constexpr (stereo)
            rows.insert (rows.end(), { { Equal::pLink, 0.7f, "linked", 1.0f }, { Equal::pLink, 0.3f, "unlinked", 0.0f } });
        return rows;
    }
};
} // namespace

// Compares each parameter object, as a host sees it, with its row of the table, then checks the
// special roles and whatever the effect adds in checkShapes.
TYPED_TEST (Parameters, NamesIdentifiersStepsAndDefaults)
{
    using T = TypeParam;
    using R = ParameterRows<T>;
    using Effect = typename T::Effect;
    Effect effect (T::deliverable());
    const auto shapes = R::shapes();
    const auto meta = T::metaParameters();
    ASSERT_EQ (effect.getParameters().size(), Effect::numParameters);
    // An assertion that stops the test, because the loop reads shapes by parameter index and a
    // short table would be read past its end.
    ASSERT_EQ ((int) shapes.size(), Effect::numParameters) << "one row per parameter";

    for (int i = 0; i < Effect::numParameters; ++i)
    {
        const auto& s = shapes[(size_t) i];
        // A row out of place would make each later comparison meaningless, so this also stops the
        // test.
        ASSERT_EQ (s.index, i);
        auto* parameter = effect.getParameters()[i];
        EXPECT_EQ (parameter->getName (64), juce::String (s.name)) << i;
        // The identifier is the index in decimal: "0", "1" and so on. Inserting a parameter
        // anywhere but at the end would therefore change the identifier of each one after it.
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID, juce::String (i));
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_EQ (parameter->isDiscrete(), s.discrete) << s.name;
        EXPECT_EQ (parameter->getNumSteps(), s.steps) << s.name;
        EXPECT_EQ (parameter->isMetaParameter(), std::find (meta.begin(), meta.end(), i) != meta.end()) << s.name;
        EXPECT_TRUE (parameter->isAutomatable()) << s.name;
        // For these the default follows the live value, so the table's default column does not
        // apply and the start value needs no separate check.
        if (R::defaultsToItsValue (i))
        {
            EXPECT_EQ (parameter->getDefaultValue(), effect.getIndexedParameter (i)) << s.name;
            continue;
        }
        // Exact equality: a default written as a quotient, such as 96.0f / 108.0f, has to round to
        // the same float as the effect's own.
        EXPECT_EQ (parameter->getDefaultValue(), s.defaultValue) << s.name;
        // A new instance stands at the defaults.
        if (R::startsAtItsDefault (i))
        {
            EXPECT_EQ (effect.getIndexedParameter (i), R::startValue (s)) << s.name;
        }
    }
    EXPECT_TRUE (effect.isPreset (Effect::pPreset));
    EXPECT_TRUE (effect.isSuperSlider (Effect::pSuperSlider));
    EXPECT_TRUE (effect.isAgitatorParam (Effect::pAgitation1Ampl) && effect.isAgitatorParam (Effect::pAgitation1Speed));
    // Group 2's depth is the counterexample: group 1's depth and speed are the agitator's, this
    // one is not.
    EXPECT_FALSE (effect.isAgitatorParam (Effect::pAgitation2Ampl));
    R::checkShapes (effect);
}

// Writes through the parameter and reads both the parameter and the program record. Program 3 is
// made current so that program 0 can serve as the untouched control.
TYPED_TEST (Parameters, SettingStoresIntoTheCurrentProgram)
{
    using T = TypeParam;
    using R = ParameterRows<T>;
    typename T::Effect effect (T::deliverable());
    effect.setCurrentProgram (3);
    for (const auto& c : R::fieldCases())
    {
        effect.setIndexedParameter (c.index, c.value);
        // The exact checks come in addition to the tolerant ones below, which run for each effect.
        if (R::storedExactly)
        {
            EXPECT_EQ (effect.getIndexedParameter (c.index), c.value) << c.index;
            EXPECT_EQ (c.field (effect.getProgram (3)), c.value) << c.index;
        }
        EXPECT_FLOAT_EQ (c.field (effect.getProgram (3)), c.value) << c.index;
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (c.index), c.value) << c.index;
        // This holds only if program 0 does not already contain the value, so a new row needs a
        // number that differs from program 0's.
        EXPECT_NE (c.field (effect.getProgram (0)), c.value) << "program 0 untouched, " << c.index;
    }
    // Must come after the loop and on the same instance, since it examines gains and groups that
    // result from the rows.
    R::afterSetting (effect);
}

TYPED_TEST (Parameters, TheSwitchesCurrentTextsShowWhatTheyDo)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    Effect effect (T::deliverable());
    for (const auto& c : ParameterRows<T>::switchTexts())
    {
        SCOPED_TRACE (juce::String (c.index) + " at " + juce::String (c.value));
        effect.setIndexedParameter (c.index, c.value);
        EXPECT_EQ (effect.getIndexedParameterText (c.index), juce::String (c.text));
        // The text for a given value has to agree with the text of the current state, even where
        // the switch holds a rounded value: for 0.9 as for the 1 it is stored as.
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, c.value, 64), juce::String (c.text));
        if (! std::isnan (c.held))
        {
            EXPECT_EQ (effect.getIndexedParameter (c.index), c.held);
        }
        if (c.index == Effect::pLoadSpeed)
        {
            // Load speed rows need a real number as their held value: with notChecked the right
            // side would be false whatever the switch does.
            EXPECT_EQ (effect.isLoadSpeedOn(), c.held == 1.0f);
        }
    }
}

// Syncing changes the text shown, and the setting is kept in the current program, which is program
// 0 here as no other is selected.
TYPED_TEST (Parameters, SyncedTimesShowTheirNote)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    constexpr int speed = ParameterRows<T>::syncedSpeed;
    Effect effect (T::deliverable());

    // Synced without a host tempo (a whole note of 4 s): the 1.3 s shown snap to a quarter note.
    EXPECT_EQ (effect.getIndexedParameterText (Effect::pInterSpeed), "1.3 s");
    ASSERT_TRUE (effect.SetSyncMode (Effect::pInterSpeed, true));
    EXPECT_EQ (effect.getIndexedParameterText (Effect::pInterSpeed), "1/4");
    // For pInterSpeed the text from a value turns into the note as well, unlike the agitation
    // speed's further down, which stays a time.
    EXPECT_EQ (effect.getIndexedParameterTextFromValue (Effect::pInterSpeed, 0.5f, 64), "1/4");
    // The sync table is indexed by parameter, and each entry holds the switch and the note as
    // separate numbers.
    EXPECT_EQ (effect.getProgram (0).sync[Effect::pInterSpeed].on, 1);
    EXPECT_EQ (effect.getProgram (0).sync[Effect::pInterSpeed].note, 8);

    // The value is set before syncing so that the time behind the note is known: 0.5 stands for
    // the 2.85 s expected below.
    effect.setIndexedParameter (speed, 0.5f);
    ASSERT_TRUE (effect.SetSyncMode (speed, true));
    EXPECT_EQ (effect.getIndexedParameterText (speed), "T/1");
    EXPECT_EQ (effect.getIndexedParameterTextFromValue (speed, 0.5f, 64), "2.85 s"); // always the time
    EXPECT_EQ (effect.getProgram (0).sync[speed].on, 1);

    // Not sync-able: the request is refused, the text stays the value's.
    EXPECT_TRUE (effect.SetSyncMode (T::unsyncedParameter, true));
    // The return value does not reveal the refusal, as SetSyncMode answers true for this parameter
    // too. Only GetSyncMode shows that sync stayed off.
    EXPECT_FALSE (effect.GetSyncMode (T::unsyncedParameter));
}

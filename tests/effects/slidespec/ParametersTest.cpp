// Slidespec's own parameters as hosts see them: texts, parsing, the locks, and values from
// outside the range. Names, steps, defaults, what setting stores and synced times are tested for
// every effect in tests/effects/common/ParametersTest.cpp.
#include "SlidespecTestSupport.h"

#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"
#include "tests/support/PresetSlots.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace sstest;
using P = Slidespec;

TEST (SlidespecParameters, TextsOutsideTheTravelAreHeldToIt)
{
    Slidespec effect (qor::deliverables::vst3Shift);
    // Positions outside the travel are held to it before they index anything.
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "100000"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "-5"), 0.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pFreqShift, "100000"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pFreqScale, "nan"), 0.5f);
}

TEST (SlidespecParameters, CurrentTextsShowWhatTheProcessorDoes)
{
    Slidespec effect (qor::deliverables::vst3Shift);
    struct Case
    {
        int index;
        float value;
        const char* text;
        std::function<bool (Slidespec&)> acting;
    };
    const Case cases[] = {
        { P::pLockScale, 0.5f, "U", [] (Slidespec& e)
          { return ! e.isScaleLocked(); } },
        { P::pLockScale, 0.6f, "L", [] (Slidespec& e)
          { return e.isScaleLocked(); } },
        { P::pLockShift, 0.6f, "L", [] (Slidespec& e)
          { return e.isShiftLocked(); } },
    };
    for (const auto& c : cases)
    {
        effect.setIndexedParameter (c.index, c.value);
        EXPECT_EQ (effect.getIndexedParameterText (c.index), juce::String (c.text)) << c.index << " at " << c.value;
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, c.value, 64), juce::String (c.text)) << c.index;
        EXPECT_TRUE (c.acting (effect)) << c.index << " at " << c.value;
        EXPECT_EQ (effect.getIndexedParameter (c.index), c.value);
    }
}

TEST (SlidespecParameters, ShiftScaleAndBandsReachTheProcessing)
{
    Slidespec effect (qor::deliverables::vst3Shift);
    EXPECT_EQ (effect.getFftSize(), 2048);
    EXPECT_EQ (effect.getRatio(), 1.0f);
    EXPECT_EQ (effect.getShiftHz(), 0.0f);

    effect.setIndexedParameter (P::pFreqShift, 0.75f);
    EXPECT_NEAR (effect.getShiftHz(), 476.8f, 0.05f);
    effect.setIndexedParameter (P::pFreqScale, 1.0f);
    EXPECT_NEAR (effect.getRatio(), 2.0f, 1e-6f);

    const std::pair<float, int> sizes[] = { { 0.0f, 256 }, { 0.1f, 512 }, { 0.3f, 1024 }, { 0.5f, 2048 }, { 0.7f, 4096 }, { 1.0f, 8192 } };
    for (const auto& [value, size] : sizes)
    {
        effect.setIndexedParameter (P::pBands, value);
        EXPECT_EQ (effect.getFftSize(), size) << value;
    }

    // A note sets the scale it is away from the reference, in semitones.
    EXPECT_FLOAT_EQ (effect.convertKeyBoardValue (P::pFreqScale, 67, 60), 0.5f + 7.0f / 24.0f);
    EXPECT_FLOAT_EQ (effect.convertKeyBoardValue (P::pFreqScale, 30, 60), 0.0f);
    EXPECT_FLOAT_EQ (effect.convertKeyBoardValue (P::pMix, 127, 60), 1.0f);
}

TEST (SlidespecParameters, LocksHoldAgainstEverySingleSetButNotAgainstRecall)
{
    ClockedSlidespec effect;
    presettest::setValues (effect, { { P::pFreqShift, 0.7f }, { P::pFreqScale, 0.6f }, { P::pLockShift, 1.0f }, { P::pLockScale, 1.0f } });
    const float hz = effect.getShiftHz(), ratio = effect.getRatio();

    // The editor, a host's automation, a text.
    effect.setIndexedParameter (P::pFreqShift, 0.1f);
    effect.setIndexedParameter (P::pFreqScale, 0.9f);
    effect.setParameterNotifyingHost (P::pFreqShift, 0.2f);
    effect.getParameters()[P::pFreqShift]->setValue (0.3f);
    effect.getParameters()[P::pFreqScale]->setValue (0.3f);
    EXPECT_EQ (effect.getShiftHz(), hz); // the audio thread's part holds too
    EXPECT_EQ (effect.getRatio(), ratio);
    effect.step (3.0); // the parked values are applied
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.7f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqScale), 0.6f);
    EXPECT_EQ (effect.getProgram (0).shift, 0.7f);
    EXPECT_EQ (effect.getShiftHz(), hz);
    EXPECT_EQ (effect.getRatio(), ratio);

    // Agitation moves locked values no more than the user does.
    presettest::setValues (effect, { { P::pAgitation1Ampl, 1.0f }, { P::pAgitation, 1.0f }, { P::pShiftAgit, 1.0f }, { P::pScaleAgit, 1.0f } });
    for (int i = 0; i < 10; ++i)
        effect.step (3.0);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.7f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqScale), 0.6f);
    effect.setIndexedParameter (P::pAgitation, 0.0f);

    // A preset recall moves them, the locks with them (the factory preset is unlocked).
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    effect.setIndexedParameter (P::pPreset, 2.0f / 15.0f);
    effect.step (3.0);
    EXPECT_FALSE (effect.isShiftLocked());
    EXPECT_FALSE (effect.isScaleLocked());
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqScale), effect.getWorkingPreset (2).scale);
    EXPECT_NEAR (effect.getRatio(), 2.0f, 1e-5f);
}

TEST (SlidespecParameters, AHostsValueAndLockInOneBlockAreTakenInTurn)
{
    // A host automating the shift, then its lock, before the control side applies them: the
    // shift is taken (it came unlocked), the lock holds from then on, and both sides agree.
    Slidespec effect (qor::deliverables::vst3Shift);
    effect.getParameters()[P::pFreqShift]->setValue (0.7f);
    effect.getParameters()[P::pLockShift]->setValue (1.0f);
    const float hz = effect.getShiftHz();
    {
        const MyEffect::ScopedControl control (effect);
    }
    EXPECT_TRUE (effect.isShiftLocked());
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.7f);
    EXPECT_EQ (effect.getProgram (0).shift, 0.7f);
    EXPECT_EQ (effect.getShiftHz(), hz);

    // Locked: the audio thread keeps the program's shift, and so does the control side.
    effect.getParameters()[P::pFreqShift]->setValue (0.1f);
    EXPECT_EQ (effect.getShiftHz(), hz);
    {
        const MyEffect::ScopedControl control (effect);
    }
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.7f);
    EXPECT_EQ (effect.getProgram (0).shift, 0.7f);
    EXPECT_EQ (effect.getShiftHz(), hz);
}

TEST (SlidespecParameters, ValuesFromOutsideTheRange)
{
    ClockedSlidespec effect;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // A negative preset recalls the first one, a preset above 1 the last.
    effect.setIndexedParameter (P::pPreset, -3.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 0);
    EXPECT_EQ (effect.getIndexedParameter (P::pPreset), 0.0f);
    effect.setIndexedParameter (P::pPreset, 9.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 15);
    effect.StopInterpolation();

    // A super slider above 1 stands on the last slot.
    effect.setIndexedParameter (P::pSuperSlider, 4.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pSuperSlider), 1.0f);

    // NaN takes the default.
    effect.setIndexedParameter (P::pBands, 0.0f);
    ASSERT_EQ (effect.getFftSize(), 256);
    effect.setIndexedParameter (P::pBands, nan);
    EXPECT_EQ (effect.getIndexedParameter (P::pBands), 0.5f);
    EXPECT_EQ (effect.getFftSize(), 2048);
    effect.setIndexedParameter (P::pMix, 0.3f);
    effect.setIndexedParameter (P::pMix, nan);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 1.0f);
    effect.setIndexedParameter (P::pFreqShift, nan);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.5f);
    effect.setIndexedParameter (P::pFreqShift, -2.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.0f);
    EXPECT_NEAR (effect.getShiftHz(), -4000.0f, 0.01f);

    // Hosts: NaN is refused, values are held to the range before anything uses them.
    effect.getParameters()[P::pMix]->setValue (nan);
    effect.getParameters()[P::pFreqScale]->setValue (3.0f);
    EXPECT_FLOAT_EQ (effect.getRatio(), 2.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqScale), 1.0f);

    // An interpolation time of 0 makes recalls immediate.
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    EXPECT_EQ (effect.getAlfaStep(), 1.0f);
}

TEST (SlidespecParameters, HostAutomationReachesTheAudioThreadAtOnce)
{
    Slidespec effect (qor::deliverables::vst3Shift);
    effect.getParameters()[P::pFreqShift]->setValue (0.75f);
    effect.getParameters()[P::pFreqScale]->setValue (0.25f);
    effect.getParameters()[P::pMix]->setValue (0.4f);
    // Before any holder of the control lock applied them.
    EXPECT_NEAR (effect.getShiftHz(), 476.8f, 0.05f);
    EXPECT_NEAR (effect.getRatio(), std::pow (2.0f, -0.5f), 1e-6f);
    EXPECT_EQ (effect.getParameters()[P::pMix]->getValue(), 0.4f);
    EXPECT_EQ (effect.getProgram (0).mix, 1.0f);
    {
        const MyEffect::ScopedControl control (effect);
        EXPECT_EQ (effect.getProgram (0).mix, 0.4f);
        EXPECT_EQ (effect.getProgram (0).shift, 0.75f);
    }
}

// A restore keeps what the state holds, whatever ran before it: a value the host parked, a
// glide on its way, a program handed back. What every effect's state shares is tested in
// tests/effects/common/StateTest.cpp.
#include "SlidespecTestSupport.h"

#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace sstest;
using recordtest::fullState;
using P = Slidespec;

namespace
{
constexpr size_t programBlock = 4 + 12 + 4; // where the program records start
constexpr size_t programSize = 8640;
} // namespace

TEST (SlidespecState, ARestoreKeepsWhatItHoldsWhateverRanBefore)
{
    // The state: Mix 0.3 in every program.
    Slidespec source (qor::deliverables::vst3Shift);
    for (int k = 0; k < P::programsPerEffect; ++k)
    {
        source.setCurrentProgram (k);
        source.setIndexedParameter (P::pMix, 0.3f);
    }
    source.setCurrentProgram (2);
    const auto state = fullState (source);
    const size_t mixInCurrentRecord = programBlock + 2 * programSize + 16;

    struct Case
    {
        const char* name;
        std::function<void (ClockedSlidespec&)> before, after;
        // A VST3 host hears a program's values one by one, and may hand each back later.
        juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined;
    };
    const Case cases[] = {
        { "a value the host parked", [] (auto& e)
          { e.getParameters()[P::pMix]->setValue (0.9f); },
          [] (auto&) {} },
        { "a glide on its way", [] (auto& e)
          {
              e.setIndexedParameter (P::pInterSpeed, 0.3f);
              e.setIndexedParameter (P::pMix, 0.9f);
              e.SetPreset (5, qor::PresetAction::store);
              e.setIndexedParameter (P::pMix, 1.0f);
              e.setIndexedParameter (P::pPreset, 5.0f / 15.0f);
              e.step (30.0);
              ASSERT_LT (e.getAlfa(), 1.0f); },
          [] (auto&) {} },
        { "a program the host was told of, handed back", [] (auto& e)
          {
              e.setCurrentProgram (2);
              e.timerCallback(); },
          [] (auto& e)
          { e.getParameters()[P::pMix]->setValue (1.0f); },
          juce::AudioProcessor::wrapperType_VST3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        ClockedSlidespec effect;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (effect.wrapperType, c.wrapper);
        c.before (effect);
        effect.setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (effect.wasLastStateAccepted());
        c.after (effect);
        for (int i = 0; i < 10; ++i)
            effect.step (30.0);

        EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.3f);
        const auto stored = fullState (effect);
        uint32_t bits = 0;
        std::memcpy (&bits, static_cast<const uint8_t*> (stored.getData()) + mixInCurrentRecord, 4);
        float mix = 0.0f;
        bits = qor::SwapLongToHost (bits);
        std::memcpy (&mix, &bits, 4);
        EXPECT_EQ (mix, 0.3f);
    }
}

// Slidespec's own stored formats as hosts hand them over through JUCE's VST3 and VST2 hosting:
// records of the previous format, and values a host tells back after a restore. What every
// effect's deliverables store alike is tested once, in StateHostTest.cpp.
#include "HostedEffects.h"
#include "StateHostSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
using namespace qorhost;

constexpr size_t oldProgramSize = 7744;
constexpr size_t numPrograms = EffectStates::numPrograms;

/** Five records of the previous format, as older builds stored them (big-endian). */
juce::MemoryBlock previousFormat (size_t records)
{
    juce::MemoryBlock data (records * oldProgramSize, true);
    for (size_t k = 0; k < records; ++k)
    {
        const size_t at = k * oldProgramSize;
        const auto bits = [] (float f)
        {
            uint32_t b;
            std::memcpy (&b, &f, 4);
            return b;
        };
        putBigEndian (data, at + 4, bits (0.0f));                      // InterSpeed
        putBigEndian (data, at + 8, bits (0.5f));                      // Bands
        putBigEndian (data, at + 12, bits (0.1f * float (k + 1)));     // Mix
        putBigEndian (data, at + 20, bits (0.5f));                     // Scale
        putBigEndian (data, at + 24, bits (0.6f + 0.05f * float (k))); // Shift
        for (int s = 0; s < 8; ++s)
            putBigEndian (data, at + 36 + 4 * size_t (s), uint32_t (s));
        for (int i = 0; i < 35; ++i)
        {
            putBigEndian (data, at + 68 + 12 * size_t (i) + 4, 1);
            putBigEndian (data, at + 68 + 12 * size_t (i) + 8, 4);
        }
        for (int p = 0; p < 16; ++p)
        {
            const size_t preset = at + 488 + 452 * size_t (p);
            putBigEndian (data, preset, 2);
            putBigEndian (data, preset + 8, bits (1.0f));
            putBigEndian (data, preset + 12, bits (0.5f));
            putBigEndian (data, preset + 16, bits (0.5f));
            for (int i = 0; i < 35; ++i)
            {
                putBigEndian (data, preset + 32 + 12 * size_t (i) + 4, 1);
                putBigEndian (data, preset + 32 + 12 * size_t (i) + 8, 4);
            }
        }
    }
    return data;
}

//==============================================================================
class SlidespecState : public HostedInstanceTest<StateDeliverable>
{
protected:
    SlidespecState() : HostedInstanceTest (slidespecStates.numParameters, hostRate) {}
};

//==============================================================================
TEST_P (SlidespecState, RecordsOfThePreviousFormatAreConverted)
{
    const auto& d = GetParam();
    plugin->setCurrentProgram (2);
    dispatchPendingMessages();
    loadEffectFullState (d, *plugin, previousFormat (numPrograms));

    // Each program from its own record; the current one plays.
    EXPECT_NEAR (plugin->getParameters()[slidespec::mix]->getValue(), 0.3f, 1e-6f);
    EXPECT_NEAR (plugin->getParameters()[slidespec::shift]->getValue(), 0.7f, 1e-6f);
    const auto state = effectFullState (d.format, *plugin);
    ASSERT_TRUE (isEffectState (d, state, numPrograms));
    for (size_t k = 0; k < numPrograms; ++k)
    {
        const auto at = programBlockOffset + k * slidespecStates.programSize;
        EXPECT_FLOAT_EQ (bigEndianFloatAt (state, at + 16), 0.1f * float (k + 1)) << "program " << k;
        // The name the record does not carry is kept.
        EXPECT_STREQ (static_cast<const char*> (state.getData()) + at + 8608, "Init Slidespec") << "program " << k;
    }
}

TEST_P (SlidespecState, ValuesToldBeforeARestoreDoNotComeBackAfterIt)
{
    // A recalled preset's values are told to the host as its glide ends. Hosts hand such values
    // back to the processor later (a VST3 host with a later block, JUCE's hosting at its next
    // flush): a project restored meanwhile keeps what it holds.
    const auto& d = GetParam();
    struct Told : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override
        {
            value = v;
            ++count;
        }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> count { 0 };
        std::atomic<float> value { -1.0f };
    } told;
    auto& mix = *plugin->getParameters()[slidespec::mix];
    mix.addListener (&told);
    prepare (512); // a host processes while it waits

    setHostedParameter (*plugin, slidespec::interSpeed, 0.0f); // no glide time
    setHostedParameter (*plugin, slidespec::preset, 1.0f / 15.0f);
    ASSERT_TRUE (processUntil ([&]
                               { return told.count.load() > 0; },
                               2000))
        << "the recalled values never reached the host";
    const float toldBefore = told.value.load();
    constexpr float restored = 0.1f; // program 0 of the previous-format records
    ASSERT_GT (std::abs (toldBefore - restored), 0.01f);

    loadEffectFullState (d, *plugin, previousFormat (numPrograms));
    mix.setValue (toldBefore);
    dispatchPendingMessages();

    const auto state = effectFullState (d.format, *plugin);
    ASSERT_TRUE (isEffectState (d, state, numPrograms));
    EXPECT_FLOAT_EQ (bigEndianFloatAt (state, programBlockOffset + 16), restored);
    // The host, which held the old value, is told the restored one.
    EXPECT_TRUE (processUntil ([&]
                               { return std::abs (mix.getValue() - restored) < 1e-6f; },
                               2000))
        << mix.getValue();
    mix.removeListener (&told);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, SlidespecState, ::testing::ValuesIn (slidespecStates.deliverables), rowName);
} // namespace

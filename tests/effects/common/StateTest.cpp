// State chunks of the spectral effects, as a table over them: a state of any build loads into
// every other, the versions of the header, refused chunks leave the instance unchanged, and the
// readers leave the host's buffer alone.
#include "EffectTraits.h"

#include "core/StateFrame.h"

#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace effecttest;
using recordtest::fullState;
using recordtest::programState;
using recordtest::writeHostWord;
using recordtest::writeWord;

namespace
{
void load (juce::AudioProcessor& e, const juce::MemoryBlock& chunk, bool all)
{
    if (all)
        e.setStateInformation (chunk.getData(), (int) chunk.getSize());
    else
        e.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
}
} // namespace

template <typename T>
class State : public ::testing::Test
{
};
TYPED_TEST_SUITE (State, SpectralEffects, EffectName);

TYPED_TEST (State, AStateOfAnyBuildLoadsIntoEveryOther)
{
    // Each deliverable writes its own code; the codes of the other builds are read as well.
    using T = TypeParam;
    using Effect = typename T::Effect;
    auto codes = T::stateCodes();
    for (const auto* writer : T::deliverables())
        for (size_t k = 0; k < juce::jmax ((size_t) 1, codes.size()); ++k)
        {
            Effect source (*writer);
            source.setIndexedParameter (T::loadedParameter, 0.42f);
            auto full = fullState (source);
            auto one = programState (source);
            juce::String code = writer->identifier;
            if (! codes.empty())
            {
                writeWord (full, 8, codes[k]);
                writeWord (one, 8, codes[k]);
                code = qor::fourCCToString (codes[k]);
            }
            for (const auto* reader : T::deliverables())
            {
                Effect target (*reader);
                target.setStateInformation (full.getData(), (int) full.getSize());
                EXPECT_TRUE (target.wasLastStateAccepted()) << code << " into " << reader->identifier;
                EXPECT_EQ (target.getIndexedParameter (T::loadedParameter), 0.42f);

                Effect other (*reader);
                other.setCurrentProgramStateInformation (one.getData(), (int) one.getSize());
                EXPECT_TRUE (other.wasLastStateAccepted()) << code << " into " << reader->identifier;
                EXPECT_EQ (other.getIndexedParameter (T::loadedParameter), 0.42f);
            }
        }
}

TYPED_TEST (State, VersionsOfTheHeader)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    Effect source (T::deliverable());
    source.setIndexedParameter (Effect::pAgitation2Ampl, 0.5f);
    source.setIndexedParameter (Effect::pAgitation4Speed, 0.5f);
    T::prepareVersionSource (source);
    const auto full = fullState (source);
    const auto one = programState (source);

    for (const auto& c : T::versionRows())
        for (bool all : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "version " << c.version << (all ? ", all programs" : ", one program"));
            auto chunk = all ? full : one;
            writeWord (chunk, 4 + 8, c.version);
            Effect target (T::deliverable());
            load (target, chunk, all);
            ASSERT_EQ (target.wasLastStateAccepted(), all ? c.fullAccepted : c.programAccepted);
            if (! target.wasLastStateAccepted())
                continue;
            const auto& p = target.getProgram (0);
            EXPECT_EQ (p.agitAmpl2, c.upgraded ? 0.0f : 0.5f);
            EXPECT_EQ (p.agitSpeed4, c.upgraded ? 0.0f : 0.5f);
            T::checkVersion (p, c.upgraded);
        }
}

TYPED_TEST (State, RefusedChunksLeaveTheInstanceUnchanged)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    constexpr auto layout = T::layout;
    const size_t programBlock = layout.programBlock();
    const size_t programSize = layout.programSize;
    const size_t fullStateSize = layout.fullStateSize (5);
    const size_t programStateSize = layout.fullStateSize (1);

    Effect source (T::deliverable());
    source.setIndexedParameter (Effect::pMix, 0.2f);
    const auto full = fullState (source);
    const auto one = programState (source);
    ASSERT_EQ (full.getSize(), fullStateSize);
    ASSERT_EQ (one.getSize(), programStateSize);

    using Edit = std::function<void (juce::MemoryBlock&)>;
    struct Case
    {
        std::string name;
        bool all;
        Edit edit;
    };
    std::vector<Case> cases = {
        { "empty", true, [] (auto& m)
          { m.setSize (0); } },
        { "header only", true, [] (auto& m)
          { m.setSize (16); } },
        { "cut in the program block", true, [=] (auto& m)
          { m.setSize (fullStateSize / 2); } },
        { "cut in the MIDI block", true, [=] (auto& m)
          { m.setSize (fullStateSize - 3); } },
        { "cut by one byte, one program", false, [=] (auto& m)
          { m.setSize (programStateSize - 1); } },
        { "block length beyond the end", true, [] (auto& m)
          { writeHostWord (m, 16, 0x7fffff00); } },
        { "block length beyond the end, big-endian", true, [] (auto& m)
          { writeWord (m, 16, 0xffffff7f); } },
        { "negative block length", true, [] (auto& m)
          { writeHostWord (m, 16, 0xfffffff0); } },
        { "negative block length, big-endian", true, [] (auto& m)
          { writeWord (m, 16, 0xfffffff0); } },
        { "a header of 8 bytes", false, [] (auto& m)
          { writeHostWord (m, 0, 8); } },
        { "foreign maker", true, [] (auto& m)
          { writeWord (m, 4, qor::fourCC ("Abcd")); } },
        { "another effect's code " + qor::fourCCToString (T::foreignFullCode).toStdString(), true, [] (auto& m)
          { writeWord (m, 8, T::foreignFullCode); } },
        { "four programs in the block", true, [=] (auto& m)
          {
              writeHostWord (m, 16, uint32_t (4 * programSize));
              m.removeSection (programBlock + 4 * programSize, programSize); } },
        { "a program and a byte", false, [=] (auto& m)
          {
              writeHostWord (m, 16, uint32_t (programSize + 1));
              m.insert ("x", 1, programBlock + programSize); } },
        { "one program given to the full reader", true, [&] (auto& m)
          { m = one; } },
        { "all programs given to the program reader", false, [&] (auto& m)
          { m = full; } },
        { "a value that is not a number", true, [=] (auto& m)
          { writeWord (m, programBlock + 3 * programSize + T::valueOffset, 0x7fc00000); } },
        { "a preset value that is not a number", false, [=] (auto& m)
          { writeWord (m, programBlock + layout.presetStart + 9 * layout.presetSize + T::presetValueOffset, 0xffc00001); } },
        { "MIDI records cut", true, [=] (auto& m)
          {
              writeHostWord (m, programBlock + 5 * programSize, uint32_t ((layout.midiRecords - 1) * 20 + 7));
              m.setSize (fullStateSize - 13); } },
        { "previous format one byte short", false, [] (auto& m)
          { m.setSize (T::oldProgramSize - 1); } },
        { "previous format, five records and a byte", true, [] (auto& m)
          { m.setSize (5 * T::oldProgramSize + 1); } },
    };
    if (T::refusesTheSuitesOtherMaker)
        cases.push_back ({ "the other maker of the suite", true, [] (auto& m)
                           { writeWord (m, 4, qor::fourCC ("aQOR")); } });
    if (T::foreignProgramCode != 0)
        cases.push_back ({ "another effect's code " + qor::fourCCToString (T::foreignProgramCode).toStdString(), false, [] (auto& m)
                           { writeWord (m, 8, T::foreignProgramCode); } });
    if (T::agitationOffset != 0)
        cases.push_back ({ "an agitation value that is not a number", false, [=] (auto& m)
                           { writeWord (m, programBlock + T::agitationOffset, 0x7fc00000); } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Effect target (T::refusingDeliverable());
        target.setCurrentProgram (1);
        target.setIndexedParameter (T::heldParameter, 0.6f);
        target.setMidiBinding (2, MidiBinding { 1, 5, 7, 60, 0 });
        if (T::refusalKeepsTheEditorSize)
            target.setEditorSize (600, 400);
        const auto before = fullState (target);
        const auto values = T::parameterValues (target);
        const auto derived = T::derivedState (target);

        auto chunk = c.all ? full : one;
        c.edit (chunk);
        load (target, chunk, c.all);
        EXPECT_FALSE (target.wasLastStateAccepted());
        EXPECT_EQ (fullState (target), before);
        EXPECT_EQ (T::parameterValues (target), values);
        EXPECT_EQ (T::derivedState (target), derived);
        EXPECT_EQ (target.getCurrentProgram(), 1);
        if (T::refusalKeepsTheEditorSize)
        {
            EXPECT_EQ (target.getEditorWidth(), 600);
        }
    }

    Effect target (T::deliverable());
    const auto before = fullState (target);
    target.setStateInformation (nullptr, 100);
    target.setCurrentProgramStateInformation (full.getData(), -5);
    EXPECT_EQ (fullState (target), before);
}

TYPED_TEST (State, TheReadersLeaveTheHostsBufferAlone)
{
    using T = TypeParam;
    typename T::Effect source (T::deliverable());
    const auto full = fullState (source);
    auto copy = full;
    typename T::Effect target (T::deliverable());
    target.setStateInformation (copy.getData(), (int) copy.getSize());
    ASSERT_TRUE (target.wasLastStateAccepted());
    EXPECT_EQ (copy, full);
}

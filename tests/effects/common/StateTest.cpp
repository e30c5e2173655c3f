// State chunks of the spectral effects, as a table over them: a state of any build loads into
// every other, the versions of the header, refused chunks leave the instance unchanged, and the
// readers leave the host's buffer alone.
#include "EffectTraits.h"

#include "core/StateFrame.h"

#include "tests/support/OldRecordWords.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

using namespace effecttest;
using recordtest::bigEndianWordAt;
using recordtest::bytesOf;
using recordtest::fullState;
using recordtest::programState;
using recordtest::writeHostWord;
using recordtest::writeWord;

namespace
{
// The first word holds the header's length, then come maker, effect code and version at 4, 8 and
// 12, then the program block's length at 16, so record 0 begins at byte 20. The edits below write
// to these offsets.
constexpr size_t recordsStart = 4 + 12 + 4; // where the program records start

void load (juce::AudioProcessor& e, const juce::MemoryBlock& chunk, bool all)
{
    // The flag chooses the reader alone. The caller must pass a chunk of the matching kind, unless
    // the mismatch is what it tests.
    if (all)
        e.setStateInformation (chunk.getData(), (int) chunk.getSize());
    else
        e.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
}

/** Names every program and sizes the editor: a previous-format record keeps both. */
template <typename Effect>
void keepNamesAndSize (Effect& e)
{
    // This size and the names "Kept 0" to "Kept 4" are looked for again after a previous-format
    // load, so the numbers here and in the checkOldRecord and checkOwnRecord functions must change
    // together.
    e.setEditorSize (700, 500);
    for (int k = 0; k < 5; ++k)
        e.changeProgramName (k, "Kept " + juce::String (k));
}

/** Neither agitation, nor the presets, nor InterSpeed are compared. */
template <typename Effect>
void changeAgitationPresetsAndInterSpeed (Effect& e)
{
    // None of these three edits may make compareStateInformation report a difference. An effect
    // that does compare one of them needs its own changeUncompared.
    e.setIndexedParameter (Effect::pAgitation2Ampl, 0.9f);
    e.setIndexedParameter (Effect::pInterSpeed, 0.9f);
    e.SetPreset (4, qor::PresetAction::store);
}

/** What a previous-format record's common fields (oldrecord::fillCommonFields) became in
    program 0. */
template <typename Program>
void expectTheCommonOldFields (const Program& p)
{
    // Exact comparison is meant: converting an old record only reorders the bytes of its floats,
    // so no rounding may appear.
    EXPECT_EQ (p.interSpeed, 0.4f);
    EXPECT_EQ (p.loadSpeed, 1);
    EXPECT_EQ (p.superState[0], 7);
    EXPECT_EQ (p.sync[2].count, 2);
    EXPECT_EQ (p.sync[2].note, 8);
    // The state word is read through slotStateOf, so the check is on its meaning and not on the
    // raw number in the record.
    EXPECT_EQ (qor::slotStateOf (p.presets[5].state), qor::SlotState::storedByUser);
}

/** The values a state carries: every parameter's but those the effect keeps out of it. */
template <typename T>
std::vector<float> storedValues (typename T::Effect& e)
{
    auto values = T::parameterValues (e);
    // The left-out values are set to zero rather than removed, so that an index into the vector
    // stays the parameter's number and two vectors can be compared directly.
    for (int i : T::unstoredParameters())
        values[(size_t) i] = 0.0f;
    return values;
}

/** Agitation group 2's amplitude and group 4's speed, where each record keeps them. */
template <typename Program>
float groupTwoAmplitude (const Program& p)
{
    // The general form is for records with a named field per group. The overloads below are not
    // templates, so overload resolution prefers them for the two equaliser records.
    return p.agitAmpl2;
}
template <typename Program>
float groupFourSpeed (const Program& p)
{
    return p.agitSpeed4;
}
// The equaliser records hold these groups in arrays that start with group 2, so the index is the
// group less 2: group 2 is at [0] and group 4 at [2].
float groupTwoAmplitude (const EqualProgram& p) { return p.agitAmpl[0]; }
float groupTwoAmplitude (const EqualMonoProgram& p) { return p.agitAmpl[0]; }
float groupFourSpeed (const EqualProgram& p) { return p.agitSpeed[2]; }
float groupFourSpeed (const EqualMonoProgram& p) { return p.agitSpeed[2]; }
} // namespace

// The alias gives the shared fixture the suite name State, under which the tests below are
// registered once for each entry of AllEffects.
template <typename T>
using State = EffectCase<T>;
TYPED_TEST_SUITE (State, AllEffects, EffectName);

TYPED_TEST (State, AStateOfAnyBuildLoadsIntoEveryOther)
{
    // Each deliverable writes its own code; the codes of the other builds are read as well.
    using T = TypeParam;
    using Effect = typename T::Effect;
    // An empty list means that there are no other codes to try. The jmax below still gives one
    // pass then, with the code the writer put in itself.
    auto codes = T::stateCodes();
    for (const auto* writer : T::deliverables())
        for (size_t k = 0; k < juce::jmax ((size_t) 1, codes.size()); ++k)
        {
            Effect source (*writer);
            // The value 0.42 marks the chunk: a reader that accepts it without applying it would
            // still show its own value.
            source.setIndexedParameter (T::loadedParameter, 0.42f);
            auto full = fullState (source);
            auto one = programState (source);
            juce::String code = writer->identifier;
            if (! codes.empty())
            {
                // Only the code at byte 8 is replaced. Everything else stays as this build wrote
                // it, so a refusal can only come from the code.
                writeWord (full, 8, codes[k]);
                writeWord (one, 8, codes[k]);
                code = qor::fourCCToString (codes[k]);
            }
            for (const auto* reader : T::deliverables())
            {
                // Each read gets a new instance. With a shared one, the 0.42 of an earlier load
                // would hide a later load that did nothing.
                Effect target (*reader);
                target.setStateInformation (full.getData(), (int) full.getSize());
                EXPECT_TRUE (target.wasLastStateAccepted()) << code << " into " << reader->identifier;
                EXPECT_EQ (target.getIndexedParameter (T::loadedParameter), 0.42f);

                // The same check through the program reader, which takes a chunk with one record.
                Effect other (*reader);
                other.setCurrentProgramStateInformation (one.getData(), (int) one.getSize());
                EXPECT_TRUE (other.wasLastStateAccepted()) << code << " into " << reader->identifier;
                EXPECT_EQ (other.getIndexedParameter (T::loadedParameter), 0.42f);

                // The header's words in host order read the same.
                auto hostOrder = one;
                // Maker, code and version are read as big-endian words and written back in host
                // order, which on a little-endian machine reverses their bytes. The words at 0 and
                // 16 are not touched, and neither is the record.
                for (size_t at : { size_t (4), size_t (8), size_t (12) })
                    writeHostWord (hostOrder, at, bigEndianWordAt (bytesOf (one.getData(), one.getSize()), at));
                Effect third (*reader);
                third.setCurrentProgramStateInformation (hostOrder.getData(), (int) hostOrder.getSize());
                EXPECT_TRUE (third.wasLastStateAccepted()) << code << " in host order into " << reader->identifier;
                EXPECT_EQ (third.getIndexedParameter (T::loadedParameter), 0.42f);
            }
        }
}

TYPED_TEST (State, VersionsOfTheHeader)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    Effect source (T::deliverable());
    // One amplitude and one speed from different groups are set to 0.5, so that a reader which
    // clears the later groups can be told from one which keeps them.
    source.setIndexedParameter (Effect::pAgitation2Ampl, 0.5f);
    source.setIndexedParameter (Effect::pAgitation4Speed, 0.5f);
    // Lets an effect set whatever its checkVersion looks at. It must run before the two chunks are
    // taken.
    T::prepareVersionSource (source);
    const auto full = fullState (source);
    const auto one = programState (source);

    // Each row gives a version number, whether each of the two readers accepts it, and whether the
    // load upgrades the record. Both readers are tried, since a row may have them differ.
    for (const auto& c : T::versionRows())
        for (bool all : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "version " << c.version << (all ? ", all programs" : ", one program"));
            // A copy, because the same two source chunks serve every row.
            auto chunk = all ? full : one;
            // 4 + 8 = 12, the version word: past the length word, the maker and the code.
            writeWord (chunk, 4 + 8, c.version);
            Effect target (T::deliverable());
            load (target, chunk, all);
            ASSERT_EQ (target.wasLastStateAccepted(), all ? c.fullAccepted : c.programAccepted);
            // A refused chunk has loaded nothing, so there are no values to look at.
            if (! target.wasLastStateAccepted())
                continue;
            const auto& p = target.getProgram (0);
            // An upgraded record comes out with groups 2 to 4 at zero even though its bytes say
            // 0.5; the others keep the 0.5.
            EXPECT_EQ (groupTwoAmplitude (p), c.upgraded ? 0.0f : 0.5f);
            EXPECT_EQ (groupFourSpeed (p), c.upgraded ? 0.0f : 0.5f);
            // The checks above read the stored program, this one the live parameter. A load has to
            // bring both to the same value.
            EXPECT_EQ (target.getIndexedParameter (Effect::pAgitation2Ampl), c.upgraded ? 0.0f : 0.5f);
            T::checkVersion (p, c.upgraded);
            if (c.upgraded)
            {
                // All six amplitudes and speeds of groups 2 to 4 must be zero, not just the two
                // that the source had set.
                for (int i : { Effect::pAgitation2Ampl, Effect::pAgitation3Ampl, Effect::pAgitation4Ampl, Effect::pAgitation2Speed, Effect::pAgitation3Speed, Effect::pAgitation4Speed })
                    EXPECT_EQ (target.getIndexedParameter (i), 0.0f) << i;
            }
        }
}

TYPED_TEST (State, RefusedChunksLeaveTheInstanceUnchanged)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    constexpr auto layout = T::layout;
    // The offset of record 0 in a chunk. Record k starts at programBlock + k * programSize, and in
    // a full state the MIDI block's length word follows record 4.
    const size_t programBlock = layout.programBlock();
    const size_t programSize = layout.programSize;
    const size_t fullStateSize = layout.fullStateSize (5);
    const size_t programStateSize = layout.fullStateSize (1);

    Effect source (T::deliverable());
    source.setIndexedParameter (T::refusedSourceParameter, 0.2f);
    const auto full = fullState (source);
    const auto one = programState (source);
    // The edits below work with offsets computed from the layout. If the real chunks had another
    // size, those edits would hit other fields and the refusals would prove nothing, so the test
    // stops here.
    ASSERT_EQ (full.getSize(), fullStateSize);
    ASSERT_EQ (one.getSize(), programStateSize);

    using Edit = std::function<void (juce::MemoryBlock&)>;
    // A chunk that must be refused. The edit receives its own copy and may overwrite, shorten or
    // replace it.
    struct Case
    {
        std::string name;
        // Chooses both the chunk the edit starts from and the reader that gets the result: all
        // programs, or one.
        bool all;
        Edit edit;
    };
    // Most edits damage one thing and leave the rest valid, so that a refusal points to one check.
    // Lengths are tried in both byte orders: 0xffffff7f written big-endian has the bytes ff ff ff
    // 7f, which a little-endian host reads as 0x7fffffff. 0xfffffff0 is -16 as a signed number.
    // 0x7fc00000 and 0xffc00001 are both NaNs as floats, the second with its sign bit set.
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
        { "foreign maker, in host order", false, [] (auto& m)
          { writeHostWord (m, 4, qor::fourCC ("Abcd")); } },
        { "another effect's code " + qor::fourCCToString (T::foreignFullCode).toStdString(), true, [] (auto& m)
          { writeWord (m, 8, T::foreignFullCode); } },
        { "four programs in the block", true, [=] (auto& m)
          {
              // The length word is lowered to four records and the fifth record is taken out, so
              // length and contents agree and the MIDI block still follows directly. Only the
              // number of programs is wrong.
              writeHostWord (m, 16, uint32_t (4 * programSize));
              m.removeSection (programBlock + 4 * programSize, programSize); } },
        { "a program and a byte", false, [=] (auto& m)
          {
              // A byte is inserted after the record and the length is raised to match, so the
              // block is consistent but is not a whole number of records.
              writeHostWord (m, 16, uint32_t (programSize + 1));
              m.insert ("x", 1, programBlock + programSize); } },
        { "one program given to the full reader", true, [&] (auto& m)
          { m = one; } },
        { "a value that is not a number", true, [=] (auto& m)
          { writeWord (m, programBlock + 3 * programSize + T::valueOffset, 0x7fc00000); } },
        { "a preset value that is not a number", false, [=] (auto& m)
          { writeWord (m, programBlock + layout.presetStart + 9 * layout.presetSize + T::presetValueOffset, 0xffc00001); } },
        { "MIDI records cut", true, [=] (auto& m)
          {
              // A MIDI record has 20 bytes. The length word now claims all but one of them plus 7
              // bytes, and the chunk loses 20 - 7 = 13 bytes, so the length fits the data and only
              // the last record is incomplete.
              writeHostWord (m, programBlock + 5 * programSize, uint32_t ((layout.midiRecords - 1) * 20 + 7));
              m.setSize (fullStateSize - 13); } },
        { "previous format one byte short", false, [] (auto& m)
          { m.setSize (T::oldProgramSize - 1); } },
        { "previous format, five records and a byte", true, [] (auto& m)
          { m.setSize (5 * T::oldProgramSize + 1); } },
    };
    // More damage for the program reader. The header length of 11 is one byte less than its three
    // words need, and the block of programSize - 1 is shortened in its length word only, with the
    // bytes left in place.
    const std::vector<Case> oneProgram = {
        { "a header of 11 bytes", false, [] (auto& m)
          { writeHostWord (m, 0, 11); } },
        { "block one byte short of a program", false, [=] (auto& m)
          { writeHostWord (m, 16, uint32_t (programSize - 1)); } },
        { "block length beyond the end, one program", false, [] (auto& m)
          { writeHostWord (m, 16, 0x7fffffff); } },
        { "negative block length, one program", false, [] (auto& m)
          { writeHostWord (m, 16, 0xffffff00); } },
        { "cut in the MIDI block, one program", false, [=] (auto& m)
          { m.setSize (programStateSize - 7); } },
    };
    cases.insert (cases.end(), oneProgram.begin(), oneProgram.end());
    // Cut anywhere: in the header, its block's length, the records, the MIDI block's length.
    for (size_t size : { size_t (0), size_t (3), size_t (12), size_t (16), size_t (19), size_t (20), size_t (1000), programBlock + programSize - 1,
                         fullStateSize / 2, fullStateSize - layout.midiRecords * 20 - 4 - 1 })
    {
        // The last size in the list takes off the MIDI records, their length word of 4 bytes and
        // one more byte, so the program block is one byte short. A cut exactly at the end of that
        // block would be a valid state, since the MIDI block is optional.
        cases.push_back ({ "cut at " + std::to_string (size), true, [=] (auto& m)
                           { m.setSize (size); } });
        // setSize would enlarge a one-program chunk when the size lies beyond its end. The limit
        // keeps each case a real cut: sizes that are too large all become one byte short.
        cases.push_back ({ "one program cut at " + std::to_string (size), false, [=] (auto& m)
                           { m.setSize (juce::jmin (size, programStateSize - 1)); } });
    }
    // Where the program reader does accept a full state, the case would not be a refusal; that
    // behaviour is checked after the loop.
    if (! T::aFullStateServesAsOneProgram)
        cases.push_back ({ "all programs given to the program reader", false, [&] (auto& m)
                           { m = full; } });
    // Only some effects refuse this maker code. For the others it may not be listed as a refusal.
    if (T::refusesTheSuitesOtherMaker)
        cases.push_back ({ "the other maker of the suite", true, [] (auto& m)
                           { writeWord (m, 4, qor::fourCC ("aQOR")); } });
    // A code of 0 means that the effect has no foreign code for this case.
    if (T::foreignProgramCode != 0)
        cases.push_back ({ "another effect's code " + qor::fourCCToString (T::foreignProgramCode).toStdString(), false, [] (auto& m)
                           { writeWord (m, 8, T::foreignProgramCode); } });
    // An offset of 0 means that the effect names no agitation value to spoil. It could not be a
    // real offset of one here, as it would point at the start of the record.
    if (T::agitationOffset != 0)
        cases.push_back ({ "an agitation value that is not a number", false, [=] (auto& m)
                           { writeWord (m, programBlock + T::agitationOffset, 0x7fc00000); } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Effect target (T::refusingDeliverable());
        // The target is moved away from a new instance's state in several places: current program,
        // a value, a MIDI binding and, where it applies, the editor's size. A reader that resets
        // something before it refuses the chunk would otherwise go unnoticed.
        target.setCurrentProgram (1);
        target.setIndexedParameter (T::heldParameter, 0.6f);
        target.setMidiBinding (2, MidiBinding { 1, 5, 7, 60, 0 });
        if (T::refusalKeepsTheEditorSize)
            target.setEditorSize (600, 400);
        // Three views are taken before the load: the saved bytes, the live parameter values and
        // what the effect derives from them. A refused load could restore one and still have
        // disturbed another.
        const auto before = fullState (target);
        const auto values = T::parameterValues (target);
        const auto derived = T::derivedState (target);

        // The edit works on a copy, so damage from one case does not reach the next.
        auto chunk = c.all ? full : one;
        c.edit (chunk);
        // For a chunk of no bytes, the data pointer may be null as well, so the empty cases also
        // try that.
        load (target, chunk, c.all);
        EXPECT_FALSE (target.wasLastStateAccepted());
        // Byte equality covers all the programs, presets, names and bindings that a full state
        // holds.
        EXPECT_EQ (fullState (target), before);
        EXPECT_EQ (T::parameterValues (target), values);
        EXPECT_EQ (T::derivedState (target), derived);
        EXPECT_EQ (target.getCurrentProgram(), 1);
        if (T::refusalKeepsTheEditorSize)
        {
            // Checked under the same condition as it was set, with the width given to the target
            // above.
            EXPECT_EQ (target.getEditorWidth(), 600);
        }
    }

    Effect target (T::deliverable());
    const auto before = fullState (target);
    // A null pointer with a positive size: the length alone must not lead the reader to the data.
    target.setStateInformation (nullptr, 100);
    EXPECT_FALSE (target.wasLastStateAccepted());
    // The data is valid here and the size is negative. Turned into an unsigned size without a
    // check, -5 would become a huge length.
    target.setCurrentProgramStateInformation (full.getData(), -5);
    EXPECT_FALSE (target.wasLastStateAccepted());
    EXPECT_EQ (fullState (target), before);

    if (T::aFullStateServesAsOneProgram)
    {
        // This reader takes the first record of the full state. The program it then writes must
        // equal the source's own one-program chunk, byte for byte.
        Effect reader (T::deliverable());
        reader.setCurrentProgramStateInformation (full.getData(), (int) full.getSize());
        EXPECT_TRUE (reader.wasLastStateAccepted());
        EXPECT_EQ (programState (reader), one);
    }
}

TYPED_TEST (State, TheMidiBlockIsOptionalAndItsAbsenceLeavesTheBindings)
{
    using T = TypeParam;
    typename T::Effect source (T::deliverable());
    source.setIndexedParameter (T::loadedParameter, 0.42f);
    const auto one = programState (source);
    // The chunk loses the MIDI records and their length word of 4 bytes, so it ends exactly with
    // the program record. This is the one shortened length that is accepted; one byte less is
    // refused above.
    const juce::MemoryBlock noMidi (one.getData(), one.getSize() - 4 - T::layout.midiRecords * 20);

    typename T::Effect target (T::deliverable());
    // The third member is the number that is read back below. The 3 must survive a load that
    // brings no bindings of its own.
    target.setMidiBinding (7, MidiBinding { 1, 2, 3, 60, 0 });
    target.setCurrentProgramStateInformation (noMidi.getData(), (int) noMidi.getSize());
    EXPECT_TRUE (target.wasLastStateAccepted());
    EXPECT_EQ (target.getIndexedParameter (T::loadedParameter), 0.42f);
    EXPECT_EQ (target.getMidiBinding (7)->number, 3);
}

TYPED_TEST (State, TheReadersLeaveTheHostsBufferAlone)
{
    using T = TypeParam;
    typename T::Effect source (T::deliverable());
    const auto full = fullState (source);
    // The copy plays the host's buffer. A reader that turned the words to host order in place
    // would leave it different from the untouched chunk.
    auto copy = full;
    typename T::Effect target (T::deliverable());
    target.setStateInformation (copy.getData(), (int) copy.getSize());
    // Required before the comparison: a reader that refused the chunk might have stopped before
    // converting anything, and the buffer would then match for the wrong reason.
    ASSERT_TRUE (target.wasLastStateAccepted());
    EXPECT_EQ (copy, full);
}

namespace
{
/** A case of a stored value out of its range: how the record is edited, and what the reader
    makes of it. */
template <typename Effect>
struct HeldCase
{
    // Shown with a failure, as the loop over these cases uses no trace.
    const char* name;
    // Works on a chunk with one program, so offsets count from the single record at recordsStart.
    std::function<void (juce::MemoryBlock&)> edit;
    // Runs after the load was accepted. The value must have been brought into range, not refused.
    std::function<void (Effect&)> check;
};

/** Where a program record keeps the fields the shared held cases write. */
struct HeldLayout
{
    // Byte offsets from the start of a program record, not of the chunk.
    size_t superState, value, name, sync;
    // syncedParameter is the index of an entry in the sync table and valueParameter the parameter
    // whose float lies at the value offset. The two need not be the same parameter.
    int syncedParameter, valueParameter; // a value whose range is 0..1, and its parameter
};

/** The held cases every effect shares: slots, a value, the name and a sync note out of range. */
template <typename Effect>
std::vector<HeldCase<Effect>> sharedHeldCases (const HeldLayout& at)
{
    const size_t record = recordsStart;
    // Copied into locals so that the lambdas capture plain numbers; they run long after this
    // function has returned.
    const int synced = at.syncedParameter, valued = at.valueParameter;
    // Super-slider slots are words of 4 bytes, so slot 2 is at +8 and slot 3 at +12. Both 16 and
    // -9 (0xfffffff7) become -1. 0x40e00000 is 7.0 and is held to 1.0. A sync entry has 12 bytes
    // with its note at +8, and note 40 becomes 5. The name has 24 bytes including its end, so 24
    // letters come back as 23. The byte 0xe9 alone is not valid UTF-8 and is read as Latin-1.
    return {
        { "super-slider slot 16", [=] (auto& m)
          { writeWord (m, record + at.superState + 8, 16); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (2), -1); } },
        { "super-slider slot -9", [=] (auto& m)
          { writeWord (m, record + at.superState + 12, 0xfffffff7); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (3), -1); } },
        { "value 7", [=] (auto& m)
          { writeWord (m, record + at.value, 0x40e00000); },
          [=] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (valued), 1.0f); } },
        { "name without its end", [=] (auto& m)
          { std::memset (static_cast<char*> (m.getData()) + record + at.name, 'x', 24); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String::repeatedString ("x", 23)); } },
        { "name cut inside a character", [=] (auto& m)
          {
              // 22 letters and a character of two bytes fill all 24 bytes. The last byte has to
              // become the end of the string, which would leave 0xc3 alone as half a character.
              // The reader must drop it too, so 22 letters remain.
              auto* name = static_cast<char*> (m.getData()) + record + at.name;
              std::memset (name, 'y', 22);
              name[22] = char (0xc3); // an e acute that does not fit
              name[23] = char (0xa9); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String::repeatedString ("y", 22)); } },
        { "name in Latin-1", [=] (auto& m)
          { std::memcpy (static_cast<char*> (m.getData()) + record + at.name, "Caf\xe9", 5); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String ("Caf") + juce::String::charToString (0xe9)); } },
        { "sync note 40", [=] (auto& m)
          { writeWord (m, record + at.sync + size_t (synced) * 12 + 8, 40); },
          [=] (auto& e)
          { EXPECT_EQ (e.getProgram (0).sync[synced].note, 5); } },
    };
}

/** A value stored as minus infinity: held to the bottom of its range. */
template <typename Effect>
HeldCase<Effect> minusInfinity (const char* name, size_t offset, int parameter)
{
    // 0xff800000 is minus infinity as a float. Unlike a NaN, which refuses the whole chunk
    // elsewhere, it has a place in the order of numbers and can be held to 0.
    return { name, [=] (auto& m)
             { writeWord (m, recordsStart + offset, 0xff800000); },
             [=] (auto& e)
             { EXPECT_EQ (e.getIndexedParameter (parameter), 0.0f); } };
}

/** Where a record keeps what Slidespec's and Contrast's held cases below write: the presets, the
    load speed's byte, the sync table and a synced parameter, and a preset's sync table. */
struct PresetsLayout
{
    // presets, loadSpeed and sync count from the start of the record. The initialisers below list
    // the members in this order without names, so a change of order here must be made there as
    // well.
    size_t presets, presetSize, loadSpeed, sync;
    int syncedParameter;
    // Counts from the start of a preset, so preset 0's table is at presets + presetSync.
    size_t presetSync;
};

/** Held cases of the fields Slidespec's and Contrast's records keep alike: a preset's state, the
    load speed's byte, a sync count and a preset's sync flag out of range. */
template <typename Effect>
std::vector<HeldCase<Effect>> presetHeldCases (const PresetsLayout& at)
{
    const size_t record = recordsStart;
    // Parameter whose entry in the program's sync table gets the negative count. The preset case
    // uses entry 2 instead.
    const int synced = at.syncedParameter;
    // A preset begins with its state word, so preset 2's is at two preset sizes, and 9 becomes
    // repeating. In a sync entry the flag is the byte at +1 and the count the word at +4: a flag
    // of 9 becomes 1, and a count of -3 (0xfffffffd) becomes 0. The load speed and the flag are
    // single bytes and have no byte order.
    return {
        { "preset state 9", [=] (auto& m)
          { writeWord (m, record + at.presets + 2 * at.presetSize, 9); },
          [] (auto& e)
          {
              EXPECT_EQ (qor::slotStateOf (e.getWorkingPreset (2).state), qor::SlotState::repeating);
          } },
        { "LoadSpeed byte 7", [=] (auto& m)
          { static_cast<uint8_t*> (m.getData())[record + at.loadSpeed] = 7; },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).loadSpeed, 1); EXPECT_TRUE (e.isLoadSpeedOn()); } },
        { "sync count -3", [=] (auto& m)
          { writeWord (m, record + at.sync + size_t (synced) * 12 + 4, 0xfffffffd); },
          [=] (auto& e)
          { EXPECT_EQ (e.getProgram (0).sync[synced].count, 0); } },
        { "preset sync flag 9", [=] (auto& m)
          { static_cast<uint8_t*> (m.getData())[record + at.presets + at.presetSync + 2 * 12 + 1] = 9; },
          [] (auto& e)
          { EXPECT_EQ (e.getWorkingPreset (0).sync[2].on, 1); } },
    };
}

/** The state columns where Slidespec and Contrast agree: the suite's maker code, nothing to
    settle, program names and an editor size a previous-format record keeps, and what a comparison
    leaves out. */
template <typename Effect, typename Preset>
struct SuiteStateRows
{
    // The deliverable is ignored: every build of these two effects must write this maker code,
    // whatever its own description says.
    static uint32_t maker (const qor::Deliverable&) { return qor::fourCC ("Qor "); }
    static void settle (Effect&) {}
    /** The editor's size and the working preset 3 come back as they were stored. */
    static void checkRestored (Effect& restored, Effect& original)
    {
        // The size that changeEverything sets in the rows built on this one. The numbers must be
        // changed together.
        EXPECT_EQ (restored.getEditorWidth(), 640);
        EXPECT_EQ (restored.getEditorHeight(), 400);
        // The presets are compared as raw memory, so fields without an accessor count as well.
        EXPECT_EQ (std::memcmp (&restored.getWorkingPreset (3), &original.getWorkingPreset (3), sizeof (Preset)), 0);
    }
    static void beforeOldRecords (Effect& e) { keepNamesAndSize (e); }
    static void changeUncompared (Effect& e) { changeAgitationPresetsAndInterSpeed (e); }
};

/** Each spectral effect's columns of the state cases below. */
template <typename T>
struct StateRows;

template <>
struct StateRows<SpectrobendTraits>
{
    using P = Spectrobend;
    // Here the code depends on the build, so it is taken from the deliverable.
    static uint32_t maker (const qor::Deliverable& d) { return d.makerCode; }
    static void checkSizes (P&, const qor::Deliverable&) {}

    static constexpr const char* changedName = "Bent";
    // The round trip reads this parameter from a third instance after loading the current program
    // alone. thirdValue must be the value that changeEverything gives it.
    static constexpr int thirdParameter = P::pMix;
    static constexpr float thirdValue = 0.7f;
    /** Sets every parameter of the current program away from its default, and a curve. */
    static void changeEverything (P& e)
    {
        // Four points with the third one selected. checkRestored expects selection 2 after the
        // load.
        const PointF curve[] = { { 0.1f, 0.0f, 0, {} }, { 0.8f, 0.3f, 1, {} }, { 0.2f, 0.6f, 0, {} }, { 0.9f, 1.0f, 0, {} } };
        e.SetPointsGraph (curve, 4, 2);
        presettest::changeProgramValues (e,
                                         { { P::pBands, 0.2f }, { P::pMix, 0.7f }, { P::pGain, 0.6f }, { P::pSmooth, 0.35f }, { P::pScale, 0.5f }, { P::pQuality, 0.0f }, { P::pInterpolation, 1.0f } },
                                         { { P::pMixAgit, 5.0f / 7.0f }, { P::pOutputFrequency, 0.55f } });
    }
    /** The curve's interpolation runs off the audio thread: the test runs it. */
    static void settle (P& e) { e.interpolTask(); }
    static void checkRestored (P& restored, P& original)
    {
        // Selection and FFT size are compared with fixed numbers, so that two instances which
        // agree on a wrong value still fail. The latency only has to match the original's.
        EXPECT_EQ (restored.getSelectedPoint(), 2);
        EXPECT_EQ (restored.getFftSize(), 512);
        EXPECT_EQ (restored.getLatencySamples(), original.getLatencySamples());
    }
    static void checkPrepared (P&) {}
    static void checkSound (const std::vector<std::vector<float>>&) {}

    // The previous program format.
    static const qor::Deliverable& oldFormatDeliverable() { return qor::deliverables::vstSpectrobend; }
    static SpectrobendOldProgram oldRecord (float mix) { return sbtest::oldRecord (mix); }
    // Only program 0 is named here, as the later check of all five programs looks at the mix
    // alone.
    static void beforeOldRecords (P& e) { e.changeProgramName (0, "Kept"); }
    static void checkOldRecord (P& effect)
    {
        // The record for program 0 first, then the live values further down: a conversion must
        // reach both. The preset values use the comparison with a small tolerance, the plain
        // fields an exact one.
        const auto& p = effect.getProgram (0);
        expectTheCommonOldFields (p);
        EXPECT_EQ (p.mix, 0.3f);
        EXPECT_EQ (p.numPoints, 3);
        EXPECT_EQ (p.points[1].x, 0.4f);
        EXPECT_EQ (p.points[1].y, 0.6f);
        EXPECT_EQ (p.sync[20].count, 1);
        EXPECT_FLOAT_EQ (p.presets[7].smooth, 0.35f);
        EXPECT_EQ (p.presets[7].agitSelect[2], 0.0f);
        // The test sets 0.6 before the load. This effect keeps it, where the other effects' rows
        // expect 0 after the same load.
        EXPECT_EQ (p.agitAmpl3, 0.6f); // not in the old format: kept
        EXPECT_STREQ (p.name, "Kept");
        // Applied at once.
        EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.3f);
        EXPECT_EQ (effect.getIndexedParameter (P::pAgitation3Ampl), 0.6f);
        EXPECT_EQ (effect.getNumPoints(), 3);
    }
    // Nothing to mark: the five records already differ in their mix.
    static void markOldRecord (SpectrobendOldProgram&, int) {}
    // Record k was made with 0.1 * (k + 1), so program 2 must show 0.3. One record spread over all
    // programs would fail from the second on.
    static void checkOwnRecord (P& effect, int k) { EXPECT_FLOAT_EQ (effect.getProgram (k).mix, 0.1f * float (k + 1)); }
    // Old records keep their floats big-endian, so the NaN is swapped as well and is a NaN again
    // once the reader has converted it. It sits in a preset, yet the whole record must be refused.
    static void spoilOldRecord (SpectrobendOldProgram& old) { old.presets[3].gain = qor::SwapFloatToBig (std::numeric_limits<float>::quiet_NaN()); }

    // In the order superState, value, name, sync, then the two parameters. The sync note's case
    // thus writes at 0x23C + 15 * 12 + 8 = 760. The name's 24 bytes end at 0x49D4, where the
    // editor's width begins, so a longer fill would spoil the width.
    static constexpr HeldLayout held { 0x2C, 0x18, 0x49BC, 0x23C, 15, P::pMix };
    static std::vector<HeldCase<P>> heldCases()
    {
        const size_t record = recordsStart;
        // Point counts are held to 2..32: 0 and -7 give 2, and 40 gives 32. A width of 100000
        // becomes 8192 while the valid height of 500 stays. The selected point is written in host
        // order, unlike the other words here. Points have 12 bytes each, so point 20 starts at
        // 0x50 + 240; a NaN in a point beyond the count is replaced and does not refuse the chunk.
        return {
            { "point count 0", [=] (auto& m)
              { writeWord (m, record + 0x4C, 0); },
              [] (auto& e)
              { EXPECT_EQ (e.getNumPoints(), 2); } },
            { "point count 40", [=] (auto& m)
              { writeWord (m, record + 0x4C, 40); },
              [] (auto& e)
              { EXPECT_EQ (e.getNumPoints(), 32); } },
            { "preset point count -7", [=] (auto& m)
              { writeWord (m, record + 0x47C + 0x1A4, 0xfffffff9); },
              [] (auto& e)
              { EXPECT_EQ (e.getWorkingPreset (0).numPoints, 2); } },
            minusInfinity<P> ("gain -inf", 0x14, P::pGain),
            { "editor 100000 wide", [=] (auto& m)
              { writeWord (m, record + 0x49D4, 100000); writeWord (m, record + 0x49D8, 500); },
              [] (auto& e)
              { EXPECT_EQ (e.getEditorWidth(), 8192); EXPECT_EQ (e.getEditorHeight(), 500); } },
            { "selected point 99", [=] (auto& m)
              { const float v = 99.0f; std::memcpy (static_cast<char*> (m.getData()) + record + 0x214, &v, 4); },
              [] (auto& e)
              { EXPECT_EQ (e.getSelectedPoint(), 1); } },
            { "unused point not a number", [=] (auto& m)
              { writeWord (m, record + 0x50 + 20 * 12, 0x7fc00000); },
              [] (auto& e)
              { EXPECT_EQ (e.getProgram (0).points[20].y, 1.0f); } },
        };
    }

    // The comparison with the current program.
    static constexpr int comparedBase = P::pGain;
    // The other rows also change an agitation amplitude and a preset here. For this effect only
    // InterSpeed is checked as left out.
    static void changeUncompared (P& e) { e.setIndexedParameter (P::pInterSpeed, 0.9f); }
    // Each entry must differ from what the stored program holds, or the comparison would rightly
    // find no difference and the test would fail.
    static std::vector<std::pair<int, float>> comparedChanges() { return { { P::pOutputFrequency, 0.4f } }; }
    static constexpr float comparedOldRecord = 1.0f;
    static constexpr int hostOrderParameter = P::pGain;
};

template <>
struct StateRows<SlidespecTraits> : SuiteStateRows<Slidespec, SlidespecPreset>
{
    using P = Slidespec;
    static void checkSizes (P& effect, const qor::Deliverable&)
    {
        // The sizes as the host interface reports them. They agree with the offsets used below: 16
        // presets of 504 bytes from 544 on end at 8608, where the name starts.
        EXPECT_EQ (effect.getProgramSize(), 8652);
        EXPECT_EQ (effect.getProgramID(), int (qor::fourCC ("SlsQ")));
        EXPECT_EQ (effect.getPresetSize(), 504);
        // The codes are compared with literals, as saved sessions hold them: a changed code in the
        // table would leave the writer and the common header check in agreement.
        EXPECT_EQ (qor::deliverables::vst3Shift.effectCode, qor::fourCC ("SlsQ"));
        EXPECT_EQ (qor::deliverables::vstSlidespecStereo.effectCode, qor::fourCC ("QoSs"));
    }

    static constexpr const char* changedName = "Shifted";
    static constexpr int thirdParameter = P::pMix;
    static constexpr float thirdValue = 0.6f;
    static void changeEverything (P& e)
    {
        // The mix of 0.6 is thirdValue, and the lock is what checkRestored asks for.
        presettest::changeProgramValues (e,
                                         { { P::pBands, 0.2f }, { P::pFreqShift, 0.7f }, { P::pFreqScale, 0.35f }, { P::pMix, 0.6f }, { P::pLockShift, 1.0f } },
                                         { { P::pMixAgit, 5.0f / 7.0f } });
        e.setEditorSize (640, 400);
    }
    static void checkRestored (P& restored, P& original)
    {
        // This function hides the one in the base, so the base has to be called by name. Without
        // the call, the editor's size and preset 3 would no longer be checked.
        SuiteStateRows::checkRestored (restored, original);
        EXPECT_EQ (restored.getFftSize(), 512);
        EXPECT_TRUE (restored.isShiftLocked());
    }
    // Called after prepareToPlay, so the latency belongs to the restored settings and not to those
    // from before the load.
    static void checkPrepared (P& restored) { EXPECT_EQ (restored.getLatencySamples(), 512); }
    static void checkSound (const std::vector<std::vector<float>>&) {}

    // The previous program format.
    static const qor::Deliverable& oldFormatDeliverable() { return qor::deliverables::vstSlidespecStereo; }
    static SlidespecOldProgram oldRecord (float mix) { return sstest::oldRecord (mix); }
    static void checkOldRecord (P& effect)
    {
        // Fields of program 0, then of preset 7, which the old record gives its own values, then
        // what the old format lacks.
        const auto& p = effect.getProgram (0);
        expectTheCommonOldFields (p);
        EXPECT_EQ (p.mix, 0.3f);
        EXPECT_EQ (p.bands, 0.2f);
        EXPECT_EQ (p.scale, 0.75f);
        EXPECT_EQ (p.shift, 0.6f);
        EXPECT_EQ (p.lockScale, 1.0f);
        EXPECT_EQ (p.sync[15].count, 1);
        EXPECT_FLOAT_EQ (p.presets[7].scale, 0.35f);
        EXPECT_EQ (p.presets[7].interSpeed, 0.1f);
        EXPECT_EQ (p.presets[7].agitAmpl2, 0.0f);
        // The test had set 0.6 before the load. Here the missing field is cleared, not kept.
        EXPECT_EQ (p.agitAmpl3, 0.0f); // the old format has no agitation
        // The converted record carries no editor size; 0 stands for none. The name is kept from
        // before the load.
        EXPECT_EQ (p.editorWidth, 0);
        EXPECT_EQ (effect.getProgramName (0), "Kept 0");
        // Applied at once.
        EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.3f);
        // The live values and the locks follow the converted program without a further call.
        EXPECT_EQ (effect.getIndexedParameter (P::pAgitation3Ampl), 0.0f);
        EXPECT_TRUE (effect.isScaleLocked());
        EXPECT_EQ (effect.getFftSize(), 512);
    }
    // A second mark inside a preset: record k gets 0.01 * k there, so the presets too can be
    // traced to the record they came from.
    static void markOldRecord (SlidespecOldProgram& old, int k) { old.presets[2].scale = qor::SwapFloatToBig (0.01f * float (k)); }
    static void checkOwnRecord (P& effect, int k)
    {
        // Program 3, for example, must have a mix of 0.4, a preset value of 0.03 and the name
        // "Kept 3", which is not from the record.
        EXPECT_FLOAT_EQ (effect.getProgram (k).mix, 0.1f * float (k + 1)) << k;
        EXPECT_FLOAT_EQ (effect.getProgram (k).presets[2].scale, 0.01f * float (k)) << k;
        EXPECT_EQ (effect.getProgramName (k), "Kept " + juce::String (k));
    }
    static void spoilOldRecord (SlidespecOldProgram& old) { old.presets[3].shift = qor::SwapFloatToBig (std::numeric_limits<float>::quiet_NaN()); }

    // The sync note's case writes at 160 + 11 * 12 + 8 = 300 in the record.
    static constexpr HeldLayout held { 128, 16, 8608, 160, 11, P::pMix };
    static std::vector<HeldCase<P>> heldCases()
    {
        const size_t record = recordsStart;
        const std::vector<HeldCase<P>> own = {
            minusInfinity<P> ("shift -inf", 28, P::pFreqShift),
            { "editor 100000 wide", [=] (auto& m)
              { writeWord (m, record + 8632, 100000); writeWord (m, record + 8636, 500); },
              [] (auto& e)
              { EXPECT_EQ (e.getEditorWidth(), 8192); EXPECT_EQ (e.getEditorHeight(), 500); } },
        };
        // The offsets in the order of PresetsLayout. The sync count's case writes at 160 + 19 * 12
        // + 4 = 392, and the preset flag's at 544 + 120 + 2 * 12 + 1 = 689.
        auto cases = presetHeldCases<P> ({ 544, 504, 20, 160, 19, 120 });
        cases.insert (cases.end(), own.begin(), own.end());
        return cases;
    }

    // The comparison with the current program.
    static constexpr int comparedBase = P::pFreqScale;
    // Each change is tried alone on a new instance, so every listed parameter has to make a
    // difference by itself. The lock is among them.
    static std::vector<std::pair<int, float>> comparedChanges() { return { { P::pFreqShift, 0.4f }, { P::pMix, 0.2f }, { P::pBands, 0.0f }, { P::pLockScale, 1.0f } }; }
    static constexpr float comparedOldRecord = 1.0f;
    static constexpr int hostOrderParameter = P::pFreqShift;
};

template <>
struct StateRows<ContrastTraits> : SuiteStateRows<Contrast, ContrastPreset>
{
    using P = Contrast;
    static void checkSizes (P& effect, const qor::Deliverable& d)
    {
        // Looks at the raw bytes rather than at parsed words, so the byte order is pinned as well:
        // version 103 must lie there as 00 00 00 67.
        const auto full = fullState (effect);
        const auto* bytes = static_cast<const uint8_t*> (full.getData());
        EXPECT_EQ (std::memcmp (bytes + 4, "Qor ", 4), 0);
        // The build is recognised by the address of its description, so the caller has to pass the
        // object from the table itself and not a copy.
        EXPECT_EQ (std::memcmp (bytes + 8, &d == &qor::deliverables::aaxContrast ? "ctrQ" : "QoCS", 4), 0);
        const uint8_t version[] = { 0, 0, 0, 0x67 };
        EXPECT_EQ (std::memcmp (bytes + 12, version, 4), 0);
    }

    static constexpr const char* changedName = "Contrasted";
    static constexpr int thirdParameter = P::pWeak;
    static constexpr float thirdValue = 0.7f;
    static void changeEverything (P& e)
    {
        // The first threshold lies below the second and the start below the end, since the reader
        // moves crossed pairs apart and the round trip would then not give back the same bytes.
        presettest::changeProgramValues (e,
                                         { { P::pWeak, 0.7f }, { P::pMedium, 0.2f }, { P::pStrong, 0.35f }, { P::pThreshold1, 0.2f }, { P::pThreshold2, 0.8f }, { P::pSmooth, 0.4f }, { P::pGain, 0.6f }, { P::pMix, 0.9f }, { P::pBands, 0.8f }, { P::pBegin, 0.05f }, { P::pEnd, 0.7f } },
                                         { { P::pMediumAgit, 5.0f / 7.0f } });
        e.setEditorSize (640, 400);
    }
    static void checkRestored (P& restored, P& original)
    {
        // The table is worked out from the parameters and compared besides them, so a load that
        // sets the values without building the table again fails.
        EXPECT_EQ (restored.getTransferTable(), original.getTransferTable());
        SuiteStateRows::checkRestored (restored, original);
    }
    static void checkPrepared (P&) {}
    // Two silent outputs would be equal as well. A minimum level makes the comparison of the sound
    // mean something.
    static void checkSound (const std::vector<std::vector<float>>& out) { EXPECT_GT (cttest::rms (out[0], 8192, 8192), 0.01); }

    // The previous program format.
    static const qor::Deliverable& oldFormatDeliverable() { return qor::deliverables::vstContrastStereo; }
    static ContrastOldProgram oldRecord (float weak) { return cttest::oldRecord (weak); }
    static void checkOldRecord (P& effect)
    {
        // The size in the traits is also used to cut old records short, so it must be that of the
        // real structure.
        static_assert (sizeof (ContrastOldProgram) == ContrastTraits::oldProgramSize, "the previous format");
        const auto& p = effect.getProgram (0);
        expectTheCommonOldFields (p);
        EXPECT_EQ (p.superSlider, 0.25f);
        EXPECT_EQ (p.weak, 0.3f);
        EXPECT_EQ (p.medium, 0.45f);
        EXPECT_EQ (p.strong, 0.8f);
        EXPECT_EQ (p.threshold1, 0.2f);
        EXPECT_EQ (p.threshold2, 0.7f);
        EXPECT_EQ (p.smooth, 0.3f);
        EXPECT_EQ (p.gain, 0.75f);
        EXPECT_EQ (p.mix, 0.6f);
        EXPECT_EQ (p.bands, 0.3f);
        EXPECT_EQ (p.begin, 0.05f);
        EXPECT_EQ (p.end, 0.9f);
        // Entries of the sync table far from the start show that the table was carried over to the
        // right places.
        EXPECT_EQ (p.sync[14].count, 1);
        EXPECT_EQ (p.sync[20].count, 1);
        EXPECT_EQ (p.sync[20].note, 4);
        EXPECT_FLOAT_EQ (p.presets[7].weak, 0.35f);
        EXPECT_EQ (p.presets[7].interSpeed, 0.1f);
        EXPECT_EQ (p.presets[7].end, 1.0f);
        EXPECT_EQ (p.presets[7].agitAmpl2, 0.0f);
        EXPECT_EQ (p.agitAmpl3, 0.0f); // the old format has no agitation
        EXPECT_EQ (effect.getProgramName (0), "Kept 0");
        // The editor keeps its size; the live values follow the program.
        EXPECT_EQ (effect.getEditorWidth(), 700);
        EXPECT_EQ (effect.getIndexedParameter (P::pWeak), 0.3f);
        EXPECT_EQ (effect.getIndexedParameter (P::pAgitation3Ampl), 0.0f);
        // The common check saw loadSpeed as 1 in the record; this is the live switch that follows
        // from it.
        EXPECT_TRUE (effect.isLoadSpeedOn());
    }
    // The same kind of mark as in Slidespec's rows, in this effect's strong value of preset 2.
    static void markOldRecord (ContrastOldProgram& old, int k) { old.presets[2].strong = qor::SwapFloatToBig (0.01f * float (k)); }
    static void checkOwnRecord (P& effect, int k)
    {
        EXPECT_FLOAT_EQ (effect.getProgram (k).weak, 0.1f * float (k + 1)) << k;
        EXPECT_FLOAT_EQ (effect.getProgram (k).presets[2].strong, 0.01f * float (k)) << k;
        EXPECT_EQ (effect.getProgramName (k), "Kept " + juce::String (k));
    }
    static void spoilOldRecord (ContrastOldProgram& old) { old.presets[3].mix = qor::SwapFloatToBig (std::numeric_limits<float>::quiet_NaN()); }

    // The sync note's case writes at 260 + 16 * 12 + 8 = 460. The name at 16836 ends after 24
    // bytes at 16860, where the editor's width begins.
    static constexpr HeldLayout held { 228, 40, 16836, 260, 16, P::pMix };
    static std::vector<HeldCase<P>> heldCases()
    {
        const size_t record = recordsStart;
        const size_t presetSize = ContrastTraits::layout.presetSize;
        // 0x3f800000 is 1.0. Thresholds of 1 and 0 become 0.99 and 1.0, so the first stays high,
        // while a range from 1 to 0 becomes 0.0 to 0.01, following its end. Both pairs keep a gap
        // of 0.01. An editor size with either side out of range is dropped as a whole to 0 by 0,
        // so the window opens at 540 by 380; nothing is held to a limit as in the other effects.
        const std::vector<HeldCase<P>> own = {
            minusInfinity<P> ("weak -inf", 12, P::pWeak),
            { "thresholds crossed", [=] (auto& m)
              { writeWord (m, record + 24, 0x3f800000); writeWord (m, record + 28, 0); },
              [] (auto& e)
              { EXPECT_EQ (e.getIndexedParameter (P::pThreshold1), 0.99f); EXPECT_EQ (e.getIndexedParameter (P::pThreshold2), 1.0f); } },
            { "range crossed", [=] (auto& m)
              { writeWord (m, record + 48, 0x3f800000); writeWord (m, record + 52, 0); },
              [] (auto& e)
              { EXPECT_EQ (e.getIndexedParameter (P::pBegin), 0.0f); EXPECT_EQ (e.getIndexedParameter (P::pEnd), 0.01f); } },
            { "FFT-size field not a number", [=] (auto& m)
              { writeWord (m, record + 56, 0x7fc00000); },
              [] (auto& e)
              { EXPECT_EQ (e.getProgram (0).fftSize, 0.0f); EXPECT_EQ (e.getFftSize(), 2048); } },
            { "editor 100000 wide", [=] (auto& m)
              { writeWord (m, record + 16860, 100000); writeWord (m, record + 16864, 500); },
              [] (auto& e)
              { EXPECT_EQ (e.getEditorWidth(), 0); EXPECT_EQ (e.getEditorHeight(), 0); EXPECT_EQ (e.getEditorOpeningSize(), juce::Point<int> (540, 380)); } },
            { "editor 20000 high", [=] (auto& m)
              { writeWord (m, record + 16860, 700); writeWord (m, record + 16864, 20000); },
              [] (auto& e)
              { EXPECT_EQ (e.getEditorWidth(), 0); EXPECT_EQ (e.getEditorHeight(), 0); EXPECT_EQ (e.getEditorOpeningSize(), juce::Point<int> (540, 380)); } },
            { "editor -4 high", [=] (auto& m)
              { writeWord (m, record + 16860, 700); writeWord (m, record + 16864, 0xfffffffc); },
              [] (auto& e)
              { EXPECT_EQ (e.getEditorWidth(), 0); EXPECT_EQ (e.getEditorHeight(), 0); EXPECT_EQ (e.getEditorOpeningSize(), juce::Point<int> (540, 380)); } },
            { "a reserved preset value that is not a number travels", [=] (auto& m)
              { writeWord (m, record + 1028 + 36, 0x7fc00000); },
              [] (auto& e)
              { EXPECT_TRUE (std::isnan (e.getWorkingPreset (0).reserved0)); } },
        };
        // The sync count's case writes at 260 + 27 * 12 + 4 = 588 in the record.
        auto cases = presetHeldCases<P> ({ 1028, presetSize, 60, 260, 27, 220 });
        cases.insert (cases.end(), own.begin(), own.end());
        return cases;
    }

    // The comparison with the current program.
    static constexpr int comparedBase = P::pMedium;
    static std::vector<std::pair<int, float>> comparedChanges()
    {
        // All eleven values that shape the sound are listed, each with a value other than its
        // stored one. The medium value was stored as 0.3, so 0.4 differs from it.
        std::vector<std::pair<int, float>> changes;
        for (int index : { P::pWeak, P::pMedium, P::pStrong, P::pThreshold1, P::pThreshold2, P::pSmooth, P::pGain, P::pMix, P::pBands, P::pBegin, P::pEnd })
            changes.push_back ({ index, index == P::pMedium ? 0.4f : 0.2f });
        return changes;
    }
    static constexpr float comparedOldRecord = 0.1f;
    static constexpr int hostOrderParameter = P::pStrong;
};
/** The equalisers' columns of the state cases below; stereo and mono differ in their records'
    fields and where they keep them. */
template <bool stereo>
struct StateRows<EqualizeTraits<stereo>>
{
    using T = EqualizeTraits<stereo>;
    using P = typename T::Effect;
    using Old = typename T::OldProgram;
    // In mono both level names stand for the same parameter, so the checks on the last level serve
    // both forms.
    static constexpr int firstBand = T::firstBand, firstLevel = T::firstLevel, lastLevel = T::lastLevel;

    static uint32_t maker (const qor::Deliverable& d) { return d.makerCode; }
    /** Program and preset sizes, and the codes each build writes; the format word stays in host
        order. */
    static void checkSizes (P& effect, const qor::Deliverable& d)
    {
        // The offsets used below fit these sizes: 16 presets of 1700 bytes from 1736 end at 28936
        // in stereo, and 16 of 1248 from 1292 end at 21260 in mono. The names start there.
        EXPECT_EQ (effect.getProgramSize(), stereo ? 28980 : 21304);
        EXPECT_EQ (uint32_t (effect.getProgramID()), qor::fourCC (stereo ? "eq S" : "eq M"));
        EXPECT_EQ (effect.getPresetSize(), stereo ? 1700 : 1248);
        EXPECT_TRUE (effect.areMonoAndStereoChunkDifferents());
        const auto one = programState (effect);
        const auto* bytes = static_cast<const uint8_t*> (one.getData());
        EXPECT_EQ (std::memcmp (bytes + 4, &d == &qor::deliverables::aaxEqual ? "Qor " : "aQOR", 4), 0);
        // The AAX build has one code, whatever the channel form. The two Audio Unit builds share a
        // pair of codes, and the remaining builds use another pair, each picked by stereo or mono.
        const char* code = &d == &qor::deliverables::aaxEqual                                             ? "Eq Q"
                           : (&d == &qor::deliverables::auEqual || &d == &qor::deliverables::auEqualMono) ? (stereo ? "EquS" : "EquM")
                                                                                                          : (stereo ? "EGAL" : "QEMO");
        EXPECT_EQ (std::memcmp (bytes + 8, code, 4), 0);
        // The word is 1 with its low byte first, as a little-endian host keeps it, although the
        // values around it are written big-endian.
        EXPECT_EQ (std::memcmp (bytes + recordsStart, "\x01\x00\x00\x00", 4), 0);
    }

    static constexpr const char* changedName = stereo ? "Bent" : "Mono";
    // After a load this must read thirdValue: 0.95 is the right level set in stereo, 0.4 the
    // single level set in mono.
    static constexpr int thirdParameter = lastLevel;
    static constexpr float thirdValue = stereo ? 0.95f : 0.4f;
    /** Every band of every curve, the levels, the FFT size, the agitation modes and Link. */
    static void changeEverything (P& e)
    {
        if constexpr (stereo)
        {
            // The left bands rise from 0 to 30 / 40 = 0.75 and the right ones fall from 1 to 1 -
            // 30 / 50 = 0.4. Every band of a curve has its own value, so a shifted band or
            // exchanged channels would show.
            for (int k = 0; k < 31; ++k)
            {
                e.setIndexedParameter (Equal::pLeftBand1 + k, float (k) / 40.0f);
                e.setIndexedParameter (Equal::pRightBand1 + k, 1.0f - float (k) / 50.0f);
            }
            presettest::changeProgramValues (e, { { Equal::pFftSize, 0.2f }, { Equal::pLeftLevel, 0.4f }, { Equal::pRightLevel, 0.95f } },
                                             { { Equal::pRightGainsAgit, 5.0f / 7.0f }, { Equal::pLeftLevelAgit, 1.0f }, { Equal::pLink, 1.0f } });
        }
        else
        {
            for (int k = 0; k < 31; ++k)
                e.setIndexedParameter (EqualMono::pBand1 + k, float (k) / 33.0f);
            presettest::changeProgramValues (e, { { EqualMono::pFftSize, 0.2f }, { EqualMono::pLevel, 0.4f } },
                                             { { EqualMono::pGainsAgit, 1.0f }, { EqualMono::pLevelAgit, 6.0f / 7.0f } });
        }
        // checkRestored expects this size.
        e.setEditorSize (700, 572);
    }
    static void settle (P&) {}
    /** The gains the frames apply, the agitation modes, Link, the editor's size and the working
        preset 3 come back as they were stored. */
    static void checkRestored (P& restored, P& original)
    {
        EXPECT_EQ (T::derivedState (restored), T::derivedState (original));
        EXPECT_EQ (restored.getEditorWidth(), 700);
        EXPECT_EQ (restored.getEditorHeight(), 572);
        // The size is taken from the expression, as the preset's type differs between stereo and
        // mono.
        EXPECT_EQ (std::memcmp (&restored.getWorkingPreset (3), &original.getWorkingPreset (3), sizeof (restored.getWorkingPreset (3))), 0);
        if constexpr (stereo)
        {
            EXPECT_TRUE (restored.isLinked());
            EXPECT_EQ (restored.getAgitationForParameter (Equal::pRightLevel), original.getAgitationForParameter (Equal::pRightLevel));
        }
        else
        {
            EXPECT_EQ (restored.getAgitationForParameter (EqualMono::pLevel), 1);
        }
    }
    static void checkPrepared (P& restored) { EXPECT_EQ (restored.getLatencySamples(), eqtest::latency); }
    static void checkSound (const std::vector<std::vector<float>>& out)
    {
        float peak = 0.0f;
        // The start of the output is passed over, so that the peak comes from sound that has had
        // time to run through the effect. It only has to rule out silence.
        for (size_t i = 8192; i < out[0].size(); ++i)
            peak = std::max (peak, std::abs (out[0][i]));
        EXPECT_GT (peak, 1e-5f); // the bands around the tone lower it a lot
    }

    // The previous program format: the levels, the bands, and preset 7's first level.
    static const qor::Deliverable& oldFormatDeliverable() { return T::deliverable(); }
    static Old oldRecord (float level)
    {
        using oldrecord::big;
        Old old;
        // Clears every field that is not set below. Left-over memory could hold a NaN, and the
        // reader would refuse the record for it.
        std::memset (static_cast<void*> (&old), 0, sizeof (old));
        // The function is called for each preset with its index k. Preset 7 gets 0.35 and the
        // others a common value, so the check of preset 7 also proves that the right preset was
        // read.
        oldrecord::fillCommonFields (old, [] (auto& p, int k)
                                     {
                                         // Both levels get the same value. The stored type is
                                         // converted back to float before the second assignment,
                                         // which writes it big-endian again.
                                         if constexpr (stereo)
                                             p.levelLeft = float (p.levelRight = big (k == 7 ? 0.35f : 0.8888889f));
                                         else
                                             p.level = big (k == 7 ? 0.35f : 0.8888889f); });
        if constexpr (stereo)
        {
            // Only the left level follows the argument; the right one is fixed at 0.6, so the
            // check can tell the channels apart. The bands differ between the channels for the
            // same reason.
            old.levelLeft = big (level);
            old.levelRight = big (0.6f);
            for (int b = 0; b < 31; ++b)
            {
                old.bandsLeft[b] = big (0.5f);
                old.bandsRight[b] = big (0.25f);
            }
        }
        else
        {
            old.level = big (level);
            for (auto& band : old.bands)
                band = big (0.5f);
        }
        return old;
    }
    /** Agitation group 1 set: the previous format has none. */
    static void beforeOldRecords (P& e)
    {
        keepNamesAndSize (e);
        // Must come out as 0 after the load, like group 3, which the test itself sets.
        e.setIndexedParameter (P::pAgitation1Ampl, 0.5f);
    }
    static void checkOldRecord (P& effect)
    {
        const auto& p = effect.getProgram (0);
        expectTheCommonOldFields (p);
        EXPECT_EQ (p.superSlider, 0.25f);
        EXPECT_EQ (effect.getIndexedParameter (firstLevel), 0.3f);
        // Stereo reads the right level, 0.6. In mono the last level is the first one, so the 0.3
        // is read again.
        EXPECT_EQ (effect.getIndexedParameter (lastLevel), stereo ? 0.6f : 0.3f);
        EXPECT_EQ (effect.getIndexedParameter (firstBand + 4), 0.5f);
        // The gain that the sound uses must follow at once as well. The arguments are the channel
        // and the band.
        EXPECT_EQ (effect.getBandGain (0, 4), eqtest::bandFactor (0.5f));
        if constexpr (stereo)
        {
            EXPECT_EQ (effect.getIndexedParameter (Equal::pRightBand1 + 4), 0.25f);
            EXPECT_EQ (effect.getBandGain (1, 4), eqtest::bandFactor (0.25f));
            EXPECT_FLOAT_EQ (p.presets[7].levelLeft, 0.35f);
        }
        else
        {
            EXPECT_FLOAT_EQ (p.presets[7].level, 0.35f);
        }
        // The old format has no agitation, and the editor's size goes.
        EXPECT_EQ (effect.getIndexedParameter (P::pAgitation1Ampl), 0.0f);
        EXPECT_EQ (effect.getIndexedParameter (P::pAgitation3Ampl), 0.0f);
        EXPECT_EQ (p.editorWidth, 0);
        EXPECT_EQ (effect.getProgramName (0), "Kept 0");
    }
    static void markOldRecord (Old& old, int k)
    {
        // The right level is marked in stereo, as the left one of the program already carries the
        // record's own value.
        if constexpr (stereo)
            old.presets[2].levelRight = oldrecord::big (0.01f * float (k));
        else
            old.presets[2].level = oldrecord::big (0.01f * float (k));
    }
    static void checkOwnRecord (P& effect, int k)
    {
        const auto& p = effect.getProgram (k);
        if constexpr (stereo)
        {
            // Program k must hold both marks of record k: its level 0.1 * (k + 1) and, in preset
            // 2, 0.01 * k.
            EXPECT_FLOAT_EQ (p.levelLeft, 0.1f * float (k + 1)) << k;
            EXPECT_FLOAT_EQ (p.presets[2].levelRight, 0.01f * float (k)) << k;
        }
        else
        {
            EXPECT_FLOAT_EQ (p.level, 0.1f * float (k + 1)) << k;
            EXPECT_FLOAT_EQ (p.presets[2].level, 0.01f * float (k)) << k;
        }
        EXPECT_EQ (effect.getProgramName (k), "Kept " + juce::String (k));
    }
    static void spoilOldRecord (Old& old)
    {
        // The NaN is put in a band of the program itself, where the other effects' rows spoil a
        // preset. Either must refuse the whole record.
        if constexpr (stereo)
            old.bandsLeft[2] = oldrecord::big (std::numeric_limits<float>::quiet_NaN());
        else
            old.bands[2] = oldrecord::big (std::numeric_limits<float>::quiet_NaN());
    }

    // Only the offsets differ between the two forms. The value case uses the first level, which
    // lies at 16 in both.
    static constexpr HeldLayout held = stereo ? HeldLayout { 384, 16, 28936, 416, P::pAgitation1Speed, firstLevel }
                                              : HeldLayout { 300, 16, 21260, 332, P::pAgitation1Speed, firstLevel };
    static std::vector<HeldCase<P>> heldCases()
    {
        // The preset tables start at different places and the presets have different sizes, but
        // the load speed's byte is at 24 in both. The first band follows at 28 and is used for the
        // infinity case.
        auto cases = presetHeldCases<P> (stereo ? PresetsLayout { 1736, 1700, 24, 416, P::pAgitation1Speed, 380 }
                                                : PresetsLayout { 1292, 1248, 24, 332, P::pAgitation1Speed, 288 });
        cases.push_back (minusInfinity<P> ("band -inf", 28, firstBand));
        return cases;
    }

    // The comparison with the current program: the sound's values, the bands, the levels and
    // the FFT size.
    static constexpr int comparedBase = firstBand + 9;
    static void changeUncompared (P& e) { changeAgitationPresetsAndInterSpeed (e); }
    static std::vector<std::pair<int, float>> comparedChanges()
    {
        // The first, the last and one middle band stand for the curve, the middle one being the
        // band stored as 0.3. Stereo adds the right curve's last band and the right level.
        std::vector<std::pair<int, float>> changes { { firstBand + 9, 0.4f }, { firstBand, 0.2f }, { firstBand + 30, 0.2f }, { firstLevel, 0.2f }, { P::pFftSize, 0.2f } };
        if constexpr (stereo)
        {
            changes.push_back ({ Equal::pRightBand1 + 30, 0.2f });
            changes.push_back ({ Equal::pRightLevel, 0.2f });
        }
        return changes;
    }
    static constexpr float comparedOldRecord = 0.1f;
    static constexpr int hostOrderParameter = lastLevel;
};
} // namespace

TYPED_TEST (State, SizesAndTheHeaderOfEachDeliverable)
{
    using T = TypeParam;
    using R = StateRows<T>;
    for (const auto* d : T::deliverables())
    {
        typename T::Effect effect (*d);
        const auto full = fullState (effect);
        const auto one = programState (effect);
        EXPECT_EQ (full.getSize(), T::layout.fullStateSize (5)) << d->identifier;
        EXPECT_EQ (one.getSize(), T::layout.fullStateSize (1)) << d->identifier;

        // Takes the chunk apart into header and blocks. The ASSERT is needed because the blocks
        // hold nothing useful when the split fails.
        qor::StateBlocks blocks;
        ASSERT_TRUE (qor::splitState (full.getData(), full.getSize(), blocks));
        EXPECT_EQ (blocks.header.maker, R::maker (*d));
        EXPECT_EQ (blocks.header.plugin, d->effectCode);
        EXPECT_EQ (blocks.header.version, 103u);
        // This is the length of the whole block, five records, and not that of one record.
        EXPECT_EQ (blocks.programSize, 5 * T::layout.programSize);
        // The MIDI block's size counts its records of 20 bytes, without the length word in front
        // of them.
        EXPECT_EQ (blocks.midiSize, T::layout.midiRecords * 20u);
        R::checkSizes (effect, *d);
    }
}

TYPED_TEST (State, RoundTripGivesBackTheBytesTheValuesAndTheSound)
{
    using T = TypeParam;
    using R = StateRows<T>;
    using Effect = typename T::Effect;
    auto original = T::prepared (T::deliverable(), 2, 512);
    // A program other than the first, so that a state which carried only program 0 correctly would
    // not pass.
    original->setCurrentProgram (2);
    R::changeEverything (*original);
    // Stored after the changes, so preset 3 holds them; checkRestored compares this preset byte
    // for byte.
    original->SetPreset (3, qor::PresetAction::store);
    original->setSuperState (6, -1);
    // 1.41 s snaps to a half-note triplet (1.33 s), which shows as "1.3 s": reloading must not
    // snap it again from that text.
    original->setIndexedParameter (Effect::pInterSpeed, 0.07f);
    // The value has to be set first: switching the sync on is what snaps it to a note length.
    original->SetSyncMode (Effect::pInterSpeed, true);
    original->changeProgramName (original->getCurrentProgram(), R::changedName);
    original->setMidiBinding (4, MidiBinding { 1, 3, 21, 60, 0 });
    // Work that an effect leaves to another thread must be done before the states are taken, and
    // again after the load, before anything derived is compared.
    R::settle (*original);
    const auto full = fullState (*original);
    const auto one = programState (*original);

    auto restored = T::prepared (T::deliverable(), 2, 512);
    // Set before the load, so that both instances have the same current program when their
    // parameters and chunks are compared.
    restored->setCurrentProgram (2);
    restored->setStateInformation (full.getData(), (int) full.getSize());
    ASSERT_TRUE (restored->wasLastStateAccepted());
    R::settle (*restored);

    // Saving what was just loaded must give the same bytes. This catches values that are rounded
    // or snapped once more on the way in.
    EXPECT_EQ (fullState (*restored), full);
    EXPECT_EQ (programState (*restored), one);
    EXPECT_EQ (storedValues<T> (*restored), storedValues<T> (*original));
    EXPECT_EQ (restored->getProgramName (2), R::changedName);
    // The text proves that the value and its sync mode both came back: it shows the note and not
    // the seconds.
    EXPECT_EQ (restored->getIndexedParameterText (Effect::pInterSpeed), "T/2");
    EXPECT_EQ (restored->getSuperState (6), -1);
    EXPECT_EQ (restored->getMidiBinding (4)->number, 21);
    R::checkRestored (*restored, *original);

    // Both from their start: the same input gives the same output.
    original->prepareToPlay (44100.0, 512);
    restored->prepareToPlay (44100.0, 512);
    R::checkPrepared (*restored);
    const auto in = blocktest::sine (32768, 1234.0, 44100.0);
    const auto a = T::process (*original, in, 512).out;
    // The samples must be identical, not just close.
    EXPECT_EQ (a, T::process (*restored, in, 512).out);
    R::checkSound (a);

    // The current program alone, into another program of a third instance.
    Effect third (T::deliverable());
    // Another program than the one the chunk was saved from. The record must go into the
    // receiver's current program.
    third.setCurrentProgram (4);
    third.setCurrentProgramStateInformation (one.getData(), (int) one.getSize());
    ASSERT_TRUE (third.wasLastStateAccepted());
    EXPECT_EQ (third.getCurrentProgram(), 4);
    EXPECT_EQ (programState (third), one);
    EXPECT_EQ (T::derivedState (third), T::derivedState (*original));
    EXPECT_EQ (third.getIndexedParameter (R::thirdParameter), R::thirdValue);
    EXPECT_EQ (third.getProgramName (4), R::changedName);
    // Program 2, from which the chunk came in the original, must be untouched in this instance.
    EXPECT_EQ (third.getProgramName (2), T::initialProgramName);
}

TYPED_TEST (State, PreviousProgramFormatIsConvertedEachProgramFromItsOwnRecord)
{
    using T = TypeParam;
    using R = StateRows<T>;
    typename T::Effect effect (R::oldFormatDeliverable());
    // The old format holds no bindings, so this number 33 must survive both loads below.
    effect.setMidiBinding (1, MidiBinding { 1, 2, 33, 60, 0 });
    // What becomes of this depends on the effect: Spectrobend's rows expect it kept, the others
    // expect 0.
    effect.setIndexedParameter (T::Effect::pAgitation3Ampl, 0.6f);
    R::beforeOldRecords (effect);

    const auto old = R::oldRecord (0.3f);
    // The object is handed to the reader as the whole chunk, with no header around it, so its size
    // in memory must be exactly the record's.
    static_assert (sizeof (old) == T::oldProgramSize, "the previous format");
    // One record goes into the current program, through the program reader.
    effect.setCurrentProgramStateInformation (&old, (int) sizeof (old));
    ASSERT_TRUE (effect.wasLastStateAccepted());
    R::checkOldRecord (effect);
    EXPECT_EQ (effect.getMidiBinding (1)->number, 33); // the bindings stay

    // Five records for all programs: each program from its own record.
    std::vector<std::remove_const_t<decltype (old)>> five;
    for (int k = 0; k < 5; ++k)
    {
        // The records get 0.1 to 0.5 as their main value and a second mark from markOldRecord, so
        // each is recognisable by itself.
        five.push_back (R::oldRecord (0.1f * float (k + 1)));
        R::markOldRecord (five.back(), k);
    }
    // The five records lie one after the other without anything between them, as a vector stores
    // them.
    effect.setStateInformation (five.data(), (int) (five.size() * sizeof (old)));
    ASSERT_TRUE (effect.wasLastStateAccepted());
    for (int k = 0; k < 5; ++k)
        R::checkOwnRecord (effect, k);
    EXPECT_EQ (effect.getMidiBinding (1)->number, 33);

    // A value that is not a number refuses the record.
    auto bad = R::oldRecord (0.9f);
    R::spoilOldRecord (bad);
    const auto before = fullState (effect);
    effect.setCurrentProgramStateInformation (&bad, (int) sizeof (bad));
    EXPECT_FALSE (effect.wasLastStateAccepted());
    EXPECT_EQ (fullState (effect), before);
}

TYPED_TEST (State, StoredValuesAreHeldToTheirRanges)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    Effect source (T::deliverable());
    const auto one = programState (source);

    // The shared cases run first, with this effect's offsets, then its own. All start from the
    // same untouched one-program chunk.
    auto cases = sharedHeldCases<Effect> (StateRows<T>::held);
    for (auto& c : StateRows<T>::heldCases())
        cases.push_back (std::move (c));
    for (const auto& c : cases)
    {
        Effect target (T::deliverable());
        auto chunk = one;
        c.edit (chunk);
        target.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        // Accepted, unlike the chunks with a NaN in a value: a number out of range is corrected
        // and the rest of the program is used.
        ASSERT_TRUE (target.wasLastStateAccepted()) << c.name;
        c.check (target);
        // Every parameter is looked at, since one bad field could upset others. A NaN fails this
        // too, because both comparisons are false for it.
        for (int i = 0; i < Effect::numParameters; ++i)
            EXPECT_TRUE (target.getIndexedParameter (i) >= 0.0f && target.getIndexedParameter (i) <= 1.0f) << c.name << " " << i;

        // What was held to its range reads back as it was written.
        const auto written = programState (target);
        Effect again (T::deliverable());
        again.setCurrentProgramStateInformation (written.getData(), (int) written.getSize());
        EXPECT_EQ (programState (again), written) << c.name;
    }
}

TYPED_TEST (State, ARecordAlreadyInHostOrderIsReadAsItIs)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    constexpr int parameter = StateRows<T>::hostOrderParameter;
    Effect source (T::deliverable());
    source.setIndexedParameter (parameter, 0.3f);
    source.setIndexedParameter (Effect::pAgitation2Speed, 0.8f);
    source.setSuperState (4, 11);
    auto chunk = programState (source);

    // The record as a host-order writer leaves it: width 1..9999 read in host order.
    auto record = source.getProgram (0);
    // The width tells the reader the byte order, so it must be set. 520 is 0x208; taken as
    // big-endian on a little-endian machine it would be 0x08020000, or 134348800, far outside
    // 1..9999.
    record.editorWidth = 520;
    record.editorHeight = 380;
    // Only the record is replaced. The header, the block's length and the MIDI block stay as they
    // were written.
    std::memcpy (static_cast<uint8_t*> (chunk.getData()) + recordsStart, &record, sizeof (record));

    Effect target (T::deliverable());
    target.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_TRUE (target.wasLastStateAccepted());
    // A float, an agitation value, an integer slot and the width: each would come out wrong if the
    // record's bytes were swapped once more.
    EXPECT_EQ (target.getIndexedParameter (parameter), 0.3f);
    EXPECT_EQ (target.getIndexedParameter (Effect::pAgitation2Speed), 0.8f);
    EXPECT_EQ (target.getSuperState (4), 11);
    EXPECT_EQ (target.getEditorWidth(), 520);
}

TYPED_TEST (State, ComparesAStoredProgramWithTheCurrentOne)
{
    using T = TypeParam;
    using R = StateRows<T>;
    using Effect = typename T::Effect;
    Effect effect (T::deliverable());
    // Set before the chunk is taken, so that the stored program holds 0.3 here and the changes
    // below can differ from it.
    effect.setIndexedParameter (R::comparedBase, 0.3f);
    const auto one = programState (effect);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    R::changeUncompared (effect);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    for (auto [index, value] : R::comparedChanges())
    {
        // A new instance for each change, so that the difference found belongs to this parameter
        // alone and not to one changed before it.
        Effect other (T::deliverable());
        other.setIndexedParameter (R::comparedBase, 0.3f);
        R::changeUncompared (other);
        // Proves that the instance still matches before the change, so the result after it can
        // only come from the parameter.
        EXPECT_TRUE (other.compareStateInformation (one.getData(), (int) one.getSize()));
        other.setIndexedParameter (index, value);
        EXPECT_FALSE (other.compareStateInformation (one.getData(), (int) one.getSize())) << index;
    }

    // A full state: its first record, where it serves as one program.
    const auto full = fullState (effect);
    EXPECT_EQ (effect.compareStateInformation (full.getData(), (int) full.getSize()), T::aFullStateServesAsOneProgram);
    // 40 bytes end inside the record and 10 bytes inside the header. Both are too short to compare
    // and must count as different.
    EXPECT_FALSE (effect.compareStateInformation (one.getData(), 40));
    EXPECT_FALSE (effect.compareStateInformation (one.getData(), 10));
    // Comparing changes nothing.
    const auto compared = fullState (effect);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));
    EXPECT_EQ (fullState (effect), compared);

    // A record of the previous format compares too, and nothing changes.
    const auto old = R::oldRecord (R::comparedOldRecord);
    // The old record differs from the current program in its values, so the answer is no. The
    // bytes before and after show that converting it for the comparison leaves the instance alone.
    const auto before = fullState (effect);
    EXPECT_FALSE (effect.compareStateInformation (&old, (int) sizeof (old)));
    EXPECT_EQ (fullState (effect), before);
}

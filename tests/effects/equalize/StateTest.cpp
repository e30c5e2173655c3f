// What only the equalisers' states have (the shared state table holds the rest): saving touches
// only the program's slots and editor size, each equaliser refuses the other one's codes, chunks
// and previous format, neither compares equal with the other's program, and preset files.
#include "EqualizeTestSupport.h"

#include "tests/support/OldRecordWords.h"
#include "tests/support/PresetSlots.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace eqtest;
using recordtest::fullState;
using recordtest::programState;
using S = Equal;
using M = EqualMono;

namespace
{
// Packs the first four characters with the first one in the top byte, so "QEMO" gives 0x51454D4F.
// The cast to uint8_t comes first because a negative char would otherwise spread its sign over the
// higher bytes. The text needs at least four characters.
uint32_t code (const char* text)
{
    return (uint32_t (uint8_t (text[0])) << 24) | (uint32_t (uint8_t (text[1])) << 16) | (uint32_t (uint8_t (text[2])) << 8)
           | uint32_t (uint8_t (text[3]));
}

// Builds the value by shifts, so the result is the same whatever the byte order of the machine.
// Nothing checks the bounds: offset + 4 must lie within the block.
uint32_t readBig (const juce::MemoryBlock& m, size_t offset)
{
    const auto* b = static_cast<const uint8_t*> (m.getData()) + offset;
    return (uint32_t (b[0]) << 24) | (uint32_t (b[1]) << 16) | (uint32_t (b[2]) << 8) | uint32_t (b[3]);
}

void writeBig (juce::MemoryBlock& m, size_t offset, uint32_t v)
{
    const uint8_t b[] = { uint8_t (v >> 24), uint8_t (v >> 16), uint8_t (v >> 8), uint8_t (v) };
    std::memcpy (static_cast<uint8_t*> (m.getData()) + offset, b, 4);
}

// Copies the value's bytes as they lie in memory. On a little-endian machine that is the reverse
// of what writeBig stores; on a big-endian one both give the same bytes.
void writeHost (juce::MemoryBlock& m, size_t offset, uint32_t v)
{
    std::memcpy (static_cast<uint8_t*> (m.getData()) + offset, &v, 4);
}

/** Changes every parameter of the current program and more that a state carries. */
void changeEverything (Equal& e)
{
    // The left bands rise from 0 to 0.75 while the right ones fall from 1.0 to 0.4, so a state
    // that swapped channels or shifted bands would not compare equal.
    for (int k = 0; k < 31; ++k)
    {
        e.setIndexedParameter (S::pLeftBand1 + k, float (k) / 40.0f);
        e.setIndexedParameter (S::pRightBand1 + k, 1.0f - float (k) / 50.0f);
    }
    presettest::changeProgramValues (e, { { S::pFftSize, 0.2f }, { S::pLeftLevel, 0.4f }, { S::pRightLevel, 0.95f } },
                                     { { S::pRightGainsAgit, 5.0f / 7.0f }, { S::pLeftLevelAgit, 1.0f }, { S::pLink, 1.0f } });
    e.SetPreset (3, qor::PresetAction::store);
    e.setSuperState (6, -1);
    // 1.41 s snaps to a note; reloading must not snap it again from its text.
    e.setIndexedParameter (S::pInterSpeed, 0.07f);
    // Comes after the value is set, since it is the switch to sync that has a time to snap.
    e.SetSyncMode (S::pInterSpeed, true);
    e.changeProgramName (e.getCurrentProgram(), "Bent");
    e.setMidiBinding (4, MidiBinding { 1, 3, 21, 60, 0 });
    e.setEditorSize (700, 572);
}

void changeEverything (EqualMono& e)
{
    for (int k = 0; k < 31; ++k)
        e.setIndexedParameter (M::pBand1 + k, float (k) / 33.0f);
    presettest::changeProgramValues (e, { { M::pFftSize, 0.2f }, { M::pLevel, 0.4f } }, { { M::pGainsAgit, 1.0f }, { M::pLevelAgit, 6.0f / 7.0f } });
    e.SetPreset (12, qor::PresetAction::store);
    e.changeProgramName (e.getCurrentProgram(), "Mono");
    e.setMidiBinding (9, MidiBinding { 2, 5, 0, 61, 0 });
}

/** Everything a refused chunk must leave as it was. */
struct Snapshot
{
    // The members are filled in this order, so the state is saved before the values and the
    // program number are read. Both snapshots of a comparison are taken the same way, so what
    // saving itself writes into the program does not count as a difference.
    juce::MemoryBlock state;
    std::vector<float> values;
    int program;

    explicit Snapshot (MyEffect& e) : state (fullState (e)), values (parameterValues (e)), program (e.getCurrentProgram()) {}
    bool operator== (const Snapshot& o) const { return state == o.state && values == o.values && program == o.program; }
};

template <typename Effect>
void expectRefused (Effect& e, const juce::MemoryBlock& chunk, bool full, const char* what)
{
    // Taken before the load. The flag alone would not do: a chunk could be reported as refused
    // after part of it had already been applied, and only the second snapshot shows that.
    const Snapshot before (e);
    if (full)
        e.setStateInformation (chunk.getData(), int (chunk.getSize()));
    else
        e.setCurrentProgramStateInformation (chunk.getData(), int (chunk.getSize()));
    EXPECT_FALSE (e.wasLastStateAccepted()) << what;
    EXPECT_TRUE (Snapshot (e) == before) << what;
}

/** The codes an equaliser refuses though the record's size would fit: the other equaliser's
    own, and another effect's. */
template <typename Effect>
void expectOtherCodesRefused (Effect& source, const qor::Deliverable& reader, const std::vector<std::pair<const char*, const char*>>& refused)
{
    // One valid chunk serves as the base for each pair. Only the two code words are replaced, so
    // the size and the contents still fit and a refusal has to come from the codes.
    const auto chunk = programState (source);
    for (const auto& [maker, effectCode] : refused)
    {
        SCOPED_TRACE (std::string (maker) + effectCode);
        auto patched = chunk;
        writeBig (patched, 4, code (maker));
        writeBig (patched, 8, code (effectCode));
        // A new target holds its initial values while the source was changed beforehand, so a
        // chunk taken by mistake would show in the snapshot.
        Effect target (reader);
        expectRefused (target, patched, false, "big-endian header");

        // The header in host order is refused alike.
        auto hostOrder = patched;
        // The words are read from patched, not from the copy being rewritten. The word at 12 keeps
        // its value and changes only its byte order, so that the header is consistently in host
        // order from offset 4 on.
        writeHost (hostOrder, 4, readBig (patched, 4));
        writeHost (hostOrder, 8, readBig (patched, 8));
        writeHost (hostOrder, 12, readBig (patched, 12));
        expectRefused (target, hostOrder, false, "host-order header");
    }
}

// Gives Equal a constructor with one argument, which expectOtherCodesRefused needs to build its
// target in the same way for both equalisers.
struct StereoEqual : Equal
{
    explicit StereoEqual (const qor::Deliverable& d) : Equal (d, false) {}
};
} // namespace

TEST (EqualState, SavingChangesOnlyTheSlotsAndEditorSizeOfTheProgram)
{
    Equal e (qor::deliverables::vstEqualizeStereo, false);
    // A copy, unlike the reference taken after saving: it has to keep the record as it was while
    // the program itself is written to.
    const auto before = e.getProgram (0);
    e.setSuperState (2, -1);
    e.setEditorSize (600, 500);
    // The returned chunk is dropped. The call is made for its side effect, which is to write the
    // slots and the editor size into the current program.
    fullState (e);
    const auto& after = e.getProgram (0);
    EXPECT_EQ (after.superState[2], -1);
    EXPECT_EQ (after.editorWidth, 600);
    // Starts from the old record and changes three fields only. The comparison then covers the
    // whole record byte by byte, so a write to any other field fails the test too.
    auto expected = before;
    expected.superState[2] = -1;
    expected.editorWidth = 600;
    expected.editorHeight = 500;
    EXPECT_EQ (std::memcmp (&expected, &after, sizeof (EqualProgram)), 0);
}

TEST (EqualState, EachEqualiserRefusesTheOtherOnesCodesInEitherByteOrder)
{
    StereoEqual stereo (qor::deliverables::vstEqualizeStereo);
    changeEverything (stereo);
    expectOtherCodesRefused (stereo, qor::deliverables::vstEqualizeStereo, { { "aQOR", "QEMO" }, { "Qor ", "EquM" }, { "Qor ", "QoWa" } });

    EqualMono mono (qor::deliverables::vstEqualize);
    changeEverything (mono);
    // The source saves as vstEqualize and the target reads as aaxEqual. That does not disturb the
    // test, because both code words are overwritten before the target sees them.
    expectOtherCodesRefused (mono, qor::deliverables::aaxEqual, { { "aQOR", "EGAL" }, { "aQOR", "EquS" }, { "Qor ", "QoWa" } });
}

TEST (EqualState, TheOtherEqualisersChunksAreRefusedWhateverTheirCodes)
{
    // The AAX build writes "Eq Q" for both: only the records' size tells them apart.
    Equal stereoSource (qor::deliverables::aaxEqual, false);
    EqualMono monoSource (qor::deliverables::aaxEqual);
    changeEverything (stereoSource);
    changeEverything (monoSource);

    Equal stereo (qor::deliverables::aaxEqual, false);
    EqualMono mono (qor::deliverables::aaxEqual);
    expectRefused (stereo, programState (monoSource), false, "mono program into stereo");
    expectRefused (stereo, fullState (monoSource), true, "mono state into stereo");
    expectRefused (mono, programState (stereoSource), false, "stereo program into mono");
    expectRefused (mono, fullState (stereoSource), true, "stereo state into mono");

    // Nor does a record of the other one's previous format fit.
    auto monoOld = std::make_unique<EqualMonoOldProgram>();
    // Clears the whole record, so the fields not set below reach the reader as zeros rather than
    // as leftover memory.
    std::memset (static_cast<void*> (monoOld.get()), 0, sizeof (EqualMonoOldProgram));
    monoOld->level = oldrecord::big (0.7f);
    for (auto& s : monoOld->sync)
        s = oldrecord::bigSync (0, 1, 4);
    // Proves first that the mono equaliser takes this record. Without that, the stereo one might
    // be refusing it merely for being malformed.
    EqualMono oldReader (qor::deliverables::vstEqualize);
    oldReader.setCurrentProgramStateInformation (monoOld.get(), int (sizeof (EqualMonoOldProgram)));
    ASSERT_TRUE (oldReader.wasLastStateAccepted());
    expectRefused (stereo, juce::MemoryBlock (monoOld.get(), sizeof (EqualMonoOldProgram)), false, "old mono into stereo");
}

TEST (EqualState, NeitherComparesEqualWithTheOtherOnesProgram)
{
    Equal e (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (e);
    const auto chunk = programState (e);
    EXPECT_TRUE (e.compareStateInformation (chunk.getData(), int (chunk.getSize())));
    auto foreign = chunk;
    // The contents still match the program exactly; only the effect's code differs, so the code
    // alone must make the comparison fail.
    writeBig (foreign, 8, qor::fourCC ("QEMO"));
    EXPECT_FALSE (e.compareStateInformation (foreign.getData(), int (foreign.getSize())));

    EqualMono m (qor::deliverables::vstEqualize);
    const auto monoChunk = programState (m);
    EXPECT_FALSE (e.compareStateInformation (monoChunk.getData(), int (monoChunk.getSize())));
    // Comparing changes nothing.
    const Snapshot before (e);
    e.compareStateInformation (monoChunk.getData(), int (monoChunk.getSize()));
    EXPECT_TRUE (Snapshot (e) == before);
}

TEST (EqualState, PresetFiles)
{
    Equal e (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (e);
    const auto file = juce::File::createTempFile ("equal-preset");
    {
        // The inner scope closes the stream, and so flushes it, before the file is opened for
        // reading.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (e.saveSelf (&out));
    }
    Equal f (qor::deliverables::vstEqualizeStereo, false);
    {
        juce::FileInputStream in (file);
        ASSERT_TRUE (f.loadSelf (&in));
    }
    // Compares the chunks of the current program, not the full states of all programs. As f
    // started from its initial values, they can agree only if the file carried the changes.
    EXPECT_EQ (programState (f), programState (e));
    file.deleteFile();
}

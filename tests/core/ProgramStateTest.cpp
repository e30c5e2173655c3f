// The state chunks of an effect whose state is its programs, over a fake of what they reach of
// the effect: no effect behind them.
#include "core/ProgramState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t ownCode = qor::fourCC ("QoSt");

// The members are all four bytes wide, so a record is 44 bytes without padding, and five of them
// make a 220-byte program block.
struct TestProgram
{
    float value;
    int32_t superState[8];
    int32_t editorWidth, editorHeight;

    void SwapToBig() noexcept { swap (true); }
    void SwapToHost() noexcept { swap (false); }

private:
    // Both directions share one body, so a new field is added in one place. A field left out here
    // would keep host order in a stored state. The casts carry the signed sizes through the
    // unsigned swap functions with their bits intact.
    void swap (bool toBig) noexcept
    {
        value = toBig ? qor::SwapFloatToBig (value) : qor::SwapFloatToHost (value);
        for (auto* word : { &editorWidth, &editorHeight })
            *word = int32_t (toBig ? qor::SwapLongToBig (uint32_t (*word)) : qor::SwapLongToHost (uint32_t (*word)));
        if (toBig)
            qor::SwapSuperConfigToBig (superState);
        else
            qor::SwapSuperConfigToHost (superState);
    }
};

// The unused floats bring the record to 64 bytes, a different size from the 44 of TestProgram.
struct OldProgram
{
    float value;
    float unused[15];
};

qor::StateRules<TestProgram, OldProgram> makeRules()
{
    return qor::StateRules<TestProgram, OldProgram> {}
        .codes (ownCode, ownCode, ownCode)
        .limit ([] (TestProgram& p) noexcept
                {
                    // NaN has to be caught before the clamp: comparisons with it are false, so
                    // jlimit would hand it through. Returning false makes the restore refuse the
                    // whole state, even when just one of five records is affected.
                    if (std::isnan (p.value))
                        return false;
                    p.value = juce::jlimit (0.0f, 1.0f, p.value);
                    return true; })
        .upgradeFrom102 ([] (TestProgram&) noexcept {})
        .convertOld ([] (TestProgram& p, const OldProgram& old, const qor::EditorSizes& sizes) noexcept
                     {
                         // The old record has no editor size, so the size comes from the open
                         // editor, 800 by 500 in the fake.
                         p.value = old.value;
                         p.editorWidth = sizes.openWidth;
                         p.editorHeight = sizes.openHeight; })
        .sameSound ([] (const TestProgram& a, const TestProgram& b) noexcept
                    { return a.value == b.value; });
}

/** Logs what a restore does to the effect, in order; checks the control lock is held. */
class FakeStateHost final : public qor::ProgramStateHost
{
public:
    // A counter rather than a flag, so nested acquires work. It has to be back at zero once a
    // restore ends, whether the state was taken or refused.
    void acquireControl() override { ++depth; }
    void releaseControl() override { --depth; }
    int currentProgram() override { return current; }
    // Slot 7 answers 17, a number no record holds at the start, so a test can tell that the live
    // slots were copied.
    int32_t superState (int slot) override { return 10 + slot; }
    qor::EditorSize editorSize() override { return stored; }
    qor::EditorSize openEditorSize() override { return open; }

    void writeStateBlocks (juce::MemoryBlock& dest, const void* programData, size_t programSize) override
    {
        // The header is swapped here but the program data is appended as it comes, so the caller
        // must already have put it in big-endian order. Each appendBlock puts a length word before
        // its bytes.
        EXPECT_GT (depth, 0);
        stateHeader header { qor::makerQor, code, qor::stateVersion };
        qor::SwapHeaderToBig (header);
        myMemoryBlock writer;
        writer.out = &dest;
        writer.appendBlock (&header, sizeof (header));
        writer.appendBlock (programData, programSize);
        writer.appendBlock (midi.data(), midi.size() * sizeof (MidiBinding));
    }

    bool readStateBlocks (const void* data, int size, qor::StateBlocks& blocks, std::vector<MidiBinding>& table) override
    {
        EXPECT_GT (depth, 0);
        // The sign is tested before the cast, since a negative size would turn into a huge
        // unsigned one.
        if (size <= 0 || ! qor::splitState (data, (size_t) size, blocks))
            return false;
        // The table has its three default entries before decoding. A state without a MIDI block
        // counts as read and leaves them at that.
        table.assign (midi.size(), MidiBinding {});
        return blocks.midi == nullptr || qor::decodeMidiBlock (blocks.midi, blocks.midiSize, table);
    }

    void stopInterpolation() override { note ("stop"); }
    void restoreEditorSize (int width, int height) override { note ("size " + std::to_string (width) + "x" + std::to_string (height)); }
    void applyMidiBindings (std::vector<MidiBinding> table) override { note ("midi " + std::to_string (table.size())); }
    void valuesReplacedByState() override { note ("replaced"); }

    void note (const std::string& what)
    {
        // Each logged step passes through here, so a callback made without the control lock fails
        // under its own name.
        EXPECT_GT (depth, 0) << what;
        log.push_back (what);
    }

    int depth = 0, current = 2;
    uint32_t code = ownCode;
    // The two sizes differ so that a result shows which of them was used.
    qor::EditorSize stored { 700, 400 }, open { 800, 500 };
    std::vector<MidiBinding> midi = std::vector<MidiBinding> (3);
    std::vector<std::string> log;
};

struct ProgramStateCase : public ::testing::Test
{
    ProgramStateCase()
    {
        // The values run from 0 to 0.4, one per program, so a record restored to the wrong place
        // shows up.
        for (int k = 0; k < MyEffect::programsPerEffect; ++k)
            records[k] = TestProgram { 0.1f * float (k), {}, 0, 0 };
        qor::ProgramAccess<TestProgram> access;
        access.records = records;
        // Applying a program goes into the host's log, which puts it in one sequence with the
        // host's own callbacks.
        access.applyProgram = [this] (int p)
        { host.note ("apply " + std::to_string (p)); };
        state = qor::makeProgramState (host, rules, std::move (access));
    }

    juce::MemoryBlock written (bool allPrograms)
    {
        juce::MemoryBlock block;
        state->write (block, allPrograms);
        return block;
    }

    // Members are destroyed in reverse order, so state goes before the host, rules and records it
    // was built over. Keep it declared last.
    FakeStateHost host;
    const qor::StateRules<TestProgram, OldProgram> rules = makeRules();
    TestProgram records[MyEffect::programsPerEffect] {};
    std::unique_ptr<qor::StateChunks> state;
};
} // namespace

TEST_F (ProgramStateCase, AWholeStateRoundTripsAndARestoreAppliesTheCurrentProgramLast)
{
    const auto block = written (true);
    // Writing also updates the current record in place: slot 7 becomes 10 + 7.
    EXPECT_EQ (records[2].superState[7], 17) << "the current program takes the live slots";
    EXPECT_EQ (records[2].editorWidth, 700);
    EXPECT_EQ (records[1].editorWidth, 0) << "only the current one";

    for (auto& r : records)
        r.value = 0.9f;
    // With the host's size changed after writing, the 700x400 in the log can only come from the
    // state.
    host.stored = { 300, 200 };
    ASSERT_TRUE (state->read (block.getData(), (int) block.getSize(), true));
    for (int k = 0; k < MyEffect::programsPerEffect; ++k)
        EXPECT_FLOAT_EQ (records[k].value, 0.1f * float (k)) << k;
    // Interpolation stops before anything is replaced, and the program is applied after size and
    // bindings are in place. The closing notification comes when the new values are complete.
    EXPECT_EQ (host.log, (std::vector<std::string> { "stop", "size 700x400", "midi 3", "apply 2", "replaced" }));
    EXPECT_EQ (host.depth, 0);
}

TEST_F (ProgramStateCase, ARefusedStateChangesAndAppliesNothing)
{
    // Writing doesn't apply the limits, so a NaN reaches the stored block and it is the reader
    // that must refuse it.
    records[4].value = std::numeric_limits<float>::quiet_NaN();
    const auto withNaN = written (true);
    records[4].value = 0.4f;
    const auto good = written (true);
    host.code = qor::fourCC ("Othr");
    const auto foreign = written (true);
    host.code = ownCode;

    for (auto& r : records)
        r.value = 0.5f;
    EXPECT_FALSE (state->read (withNaN.getData(), (int) withNaN.getSize(), true));
    EXPECT_FALSE (state->read (foreign.getData(), (int) foreign.getSize(), true));
    // One missing byte leaves the last block shorter than its length word says.
    EXPECT_FALSE (state->read (good.getData(), (int) good.getSize() - 1, true)) << "cut short";
    EXPECT_FALSE (state->read (good.getData(), 0, true));
    EXPECT_FALSE (state->read (nullptr, 100, true));
    EXPECT_FALSE (state->read (good.getData(), (int) good.getSize(), false)) << "five records where one belongs";
    // Checking all five records shows that the valid ones ahead of a bad one weren't copied
    // either.
    for (const auto& r : records)
        EXPECT_EQ (r.value, 0.5f);
    EXPECT_TRUE (host.log.empty());
    EXPECT_EQ (host.depth, 0);
}

TEST_F (ProgramStateCase, APreviousFormatRecordReplacesTheCurrentProgramWithTheOpenEditorsSize)
{
    OldProgram old {};
    old.value = 0.75f;
    // The record is passed raw, with no header or length words around it.
    ASSERT_TRUE (state->read (&old, (int) sizeof (old), false));
    EXPECT_EQ (records[2].value, 0.75f);
    EXPECT_EQ (records[2].editorWidth, 800);
    EXPECT_EQ (records[1].value, 0.1f);
    // This format brings no bindings, so the table handed over is empty, where a current state
    // gives three.
    EXPECT_EQ (host.log, (std::vector<std::string> { "stop", "size 800x500", "midi 0", "apply 2", "replaced" }));
}

TEST_F (ProgramStateCase, ComparingReadsTheSoundOnlyAndChangesNothing)
{
    // Only the current program is stored, with value 0.2. The rules' sameSound looks at the value
    // alone, so changing it to 0.55 is what makes the comparison fail.
    const auto block = written (false);
    EXPECT_TRUE (state->compare (block.getData(), (int) block.getSize()));
    records[2].value = 0.55f;
    EXPECT_FALSE (state->compare (block.getData(), (int) block.getSize()));
    EXPECT_EQ (records[2].value, 0.55f);
    EXPECT_TRUE (host.log.empty());
}

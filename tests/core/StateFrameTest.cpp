/*
 * Pins the stored state format down to its bytes and checks how damaged or out-of-range states are
 * handled. A state is a header, a program block and a MIDI block, each behind a little-endian
 * length word. Hand-written byte writers build the expected states, while fill puts the same
 * content into an effect, so the two can be compared in both directions. Both sides draw on the
 * same small value functions and must change together. The later tests take the swap helpers and
 * the block reader on their own.
 */
#include "ProgramEffect.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Bytes = std::vector<uint8_t>;

// Writers of the stored layouts, byte by byte, independent of the code under test.
void le32 (Bytes& b, uint32_t v)
{
    // The lowest byte goes first: 12 is stored as 0c 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        b.push_back (uint8_t (v >> shift));
}

void be32 (Bytes& b, uint32_t v)
{
    // The highest byte goes first: 103 is stored as 00 00 00 67.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back (uint8_t (v >> shift));
}

void beFloat (Bytes& b, float f)
{
    uint32_t bits;
    // Copying the bytes reads the float's bits without breaking the aliasing rules. 1.0 gives 3f
    // 80 00 00.
    std::memcpy (&bits, &f, 4);
    be32 (b, bits);
}

void chars (Bytes& b, const char* text, size_t count)
{
    // The count is explicit, so zero padding inside a name is copied as well.
    b.insert (b.end(), text, text + count);
}

Bytes toBytes (const juce::MemoryBlock& m)
{
    const auto* p = static_cast<const uint8_t*> (m.getData());
    return Bytes (p, p + m.getSize());
}

// Content of program k and its presets, as the tests fill them.
float programValue (int k, int i) { return float (k * 4 + i) / 32.0f; }
// Small integers over a power of two are exact in a float and stay below 1: program 4, index 3
// gives 19/32, and preset 15, index 3 gives 18/64. Clamping on load leaves them alone, so tests
// can compare for equality.
float presetValue (int s, int i) { return float (s + i) / 64.0f; }
// The -1 in slot 1 has the same bytes in either order, which makes it a useful case for the
// byte-order handling.
int32_t superSlot (int k, int s) { return s == 0 ? k : s == 1 ? -1
                                                              : s; }

void fill (ProgramEffect& e)
{
    for (int k = 0; k < 5; ++k)
    {
        auto& p = e.programs[(size_t) k];
        for (int i = 0; i < 4; ++i)
        {
            p.values[i] = programValue (k, i);
            // Index 3 gets count 4 and note 7. These must stay within the accepted ranges, or a
            // state would not write back unchanged after loading.
            p.sync[i] = SyncControl { uint8_t (i % 2), uint8_t (i == 1), { 0, 0 }, i + 1, 4 + i };
        }
        for (int s = 0; s < 8; ++s)
            p.superConfig[s] = superSlot (k, s);
        // The width differs per program, so records that change places are noticed.
        p.editorWidth = 600 + k;
        p.editorHeight = 400;
        for (int s = 0; s < 16; ++s)
        {
            // States run from 0 to 3, which is the highest a load lets through.
            p.presets[s].state = s % 4;
            for (int i = 0; i < 4; ++i)
                p.presets[s].values[i] = presetValue (s, i);
        }
    }
    e.setMidiBinding (1, MidiBinding { 1, 3, 64, 60, 0 });
}

// A record is 440 bytes: name 16, values 16, super slots 32, editor size 8, sync 4 * 12 = 48 and
// presets 16 * 20 = 320.
void appendProgram (Bytes& b, int k)
{
    // The rest of the array is zero-filled. As fill sets no names, these must equal the effect's
    // default ones, "Program 1" for k = 0.
    char name[16] { 'P', 'r', 'o', 'g', 'r', 'a', 'm', ' ', char ('1' + k) };
    chars (b, name, sizeof (name));
    for (int i = 0; i < 4; ++i)
        beFloat (b, programValue (k, i));
    for (int s = 0; s < 8; ++s)
        be32 (b, uint32_t (superSlot (k, s)));
    be32 (b, uint32_t (600 + k));
    be32 (b, 400);
    for (int i = 0; i < 4; ++i)
    {
        // Single bytes have no order to swap; only the count and note after them are stored
        // big-endian.
        b.push_back (uint8_t (i % 2));
        b.push_back (uint8_t (i == 1));
        b.push_back (0);
        b.push_back (0);
        be32 (b, uint32_t (i + 1));
        be32 (b, uint32_t (4 + i));
    }
    for (int s = 0; s < 16; ++s)
    {
        be32 (b, uint32_t (s % 4));
        for (int i = 0; i < 4; ++i)
            beFloat (b, presetValue (s, i));
    }
}

/** The state the filled effect must write: header, big-endian programs, host-order MIDI. */
Bytes expectedState (const char* maker, const char* code, std::vector<int> programsWritten)
{
    Bytes b;
    le32 (b, 12);
    chars (b, maker, 4);
    chars (b, code, 4);
    be32 (b, 103);
    // Length words are little-endian even around big-endian data. Five programs give 2200, stored
    // as 98 08 00 00.
    le32 (b, uint32_t (programsWritten.size() * 440));
    for (int k : programsWritten)
        appendProgram (b, k);
    le32 (b, 4 * 20);
    for (int i = 0; i < 4; ++i)
    {
        // Only binding 1 was set by fill, so the other three must carry the values of an unbound
        // record.
        const bool bound = i == 1;
        le32 (b, bound ? 1 : 0);  // kind
        le32 (b, bound ? 3 : 1);  // channel
        le32 (b, bound ? 64 : 1); // number
        le32 (b, 60);             // note
        le32 (b, 0);
    }
    return b;
}

Bytes fullState (ProgramEffect& e)
{
    juce::MemoryBlock m;
    e.getStateInformation (m);
    return toBytes (m);
}

Bytes programState (ProgramEffect& e)
{
    juce::MemoryBlock m;
    e.getCurrentProgramStateInformation (m);
    return toBytes (m);
}

// The last argument says whether five programs or one are expected.
bool load (ProgramEffect& e, const Bytes& b, bool full)
{
    return e.loadState (b.data(), int (b.size()), full);
}

// Offsets in a full state and in a program record.
constexpr size_t programData = 20;
constexpr size_t programBytes = 440;
// Each offset adds the size of what comes before it: 16 bytes of name, 16 of values, 32 of slots,
// 8 of editor size, then 48 of sync to reach 120.
constexpr size_t valuesAt = 16, superAt = 32, widthAt = 64, syncAt = 72, presetsAt = 120;

void put32 (Bytes& b, size_t at, uint32_t v, bool bigEndian = true)
{
    // Access through at() throws when an offset lies outside the state, so a wrong constant fails
    // the test instead of writing past the vector.
    for (size_t i = 0; i < 4; ++i)
        b.at (at + i) = uint8_t (bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
}

void putFloat (Bytes& b, size_t at, float f)
{
    uint32_t bits;
    std::memcpy (&bits, &f, 4);
    put32 (b, at, bits);
}
} // namespace

//==============================================================================
TEST (StateFrame, FullStateIsByteExact)
{
    ProgramEffect e;
    fill (e);
    const auto state = fullState (e);

    const Bytes head { 0x0c, 0, 0, 0, 'Q', 'o', 'r', ' ', 'Q', 'o', 'P', 'r', 0, 0, 0, 0x67, 0x98, 0x08, 0, 0 };
    // The head is copied out by iterator next, so a shorter state has to stop the test here.
    ASSERT_GE (state.size(), head.size());
    EXPECT_EQ (Bytes (state.begin(), state.begin() + (long) head.size()), head);
    // That is header, five records and four bindings of 20 bytes, plus three length words: 2304 in
    // all.
    EXPECT_EQ (state.size(), 12u + 5 * 440 + 80 + 3 * 4);
    EXPECT_EQ (state, expectedState ("Qor ", "QoPr", { 0, 1, 2, 3, 4 }));
}

TEST (StateFrame, ProgramStateIsByteExact)
{
    ProgramEffect e;
    fill (e);
    e.setCurrentProgram (2);
    EXPECT_EQ (programState (e), expectedState ("Qor ", "QoPr", { 2 }));
}

TEST (StateFrame, FixtureLoadsAndWritesBackUnchanged)
{
    const auto full = expectedState ("Qor ", "QoPr", { 0, 1, 2, 3, 4 });
    ProgramEffect e;
    ASSERT_TRUE (load (e, full, true));
    EXPECT_EQ (fullState (e), full);
    EXPECT_EQ (e.getMidiBinding (1)->channel, 3);
    // Program 0 is current in a new effect, and its stored width is 600.
    EXPECT_EQ (e.getEditorWidth(), 600);

    const auto one = expectedState ("Qor ", "QoPr", { 3 });
    ProgramEffect f;
    f.setCurrentProgram (1);
    ASSERT_TRUE (load (f, one, false));
    // The record of program 3 went into slot 1 and comes back whole, with its own name and slot
    // values rather than those of its new place.
    EXPECT_EQ (programState (f), expectedState ("Qor ", "QoPr", { 3 }));
    EXPECT_EQ (f.programs[1].values[2], programValue (3, 2));
    EXPECT_EQ (f.programs[0].values[2], 0.0f) << "other programs stay";
}

TEST (StateFrame, StatesOfEveryDeliverableLoad)
{
    for (const auto* d : qor::deliverables::all)
    {
        SCOPED_TRACE (d->identifier);
        ProgramEffect writer (*d);
        fill (writer);
        const auto state = fullState (writer);
        const auto maker = qor::fourCCToString (d->makerCode).toStdString();
        const auto code = qor::fourCCToString (d->effectCode).toStdString();
        EXPECT_EQ (state, expectedState (maker.c_str(), code.c_str(), { 0, 1, 2, 3, 4 }));

        // One fixed deliverable reads what each of the others wrote, so maker and effect codes
        // must be accepted across the whole set.
        ProgramEffect reader (qor::deliverables::vst3Warp);
        ASSERT_TRUE (load (reader, state, true));
        ASSERT_TRUE (load (reader, programState (writer), false));
        // Comparing raw memory covers the whole of the five records, including names, which a
        // check by field could miss.
        EXPECT_EQ (0, std::memcmp (reader.programs.data(), writer.programs.data(), sizeof (writer.programs)));
    }
}

TEST (StateFrame, VersionLimitsFollowTheReader)
{
    auto full = expectedState ("Qor ", "QoPr", { 0, 1, 2, 3, 4 });
    auto one = expectedState ("aQOR", "QoPr", { 0 });
    ProgramEffect e;
    // The version sits at byte 12, behind the length word, maker and effect code. A full state is
    // accepted from 101 on, a single program only from 102 on.
    put32 (full, 12, 101);
    put32 (one, 12, 102);
    EXPECT_TRUE (load (e, full, true));
    EXPECT_TRUE (load (e, one, false));
    put32 (full, 12, 100);
    put32 (one, 12, 101);
    EXPECT_FALSE (load (e, full, true));
    EXPECT_FALSE (load (e, one, false));
}

TEST (StateFrame, BadStatesAreRefusedAndChangeNothing)
{
    const auto good = expectedState ("Qor ", "QoPr", { 0, 1, 2, 3, 4 });
    // The MIDI length word follows the last program, at 20 + 2200 = 2220.
    const size_t midiLength = programData + 5 * programBytes;

    struct Case
    {
        const char* what;
        std::function<void (Bytes&)> spoil;
    };
    // Each case breaks one thing and keeps the rest consistent. The 11-byte header also loses a
    // byte, so later blocks stay aligned and only its size is wrong. The same goes for 79 bytes of
    // MIDI: the length fits the data but isn't a multiple of 20. A length of 84, in contrast,
    // claims four bytes more than are there. Length words are patched with bigEndian false.
    const Case cases[] {
        { "empty", [] (Bytes& b)
          { b.clear(); } },
        { "header of 11 bytes", [] (Bytes& b)
          { put32 (b, 0, 11, false); b.erase (b.begin() + 15); } },
        { "header of 13 bytes", [] (Bytes& b)
          { put32 (b, 0, 13, false); b.insert (b.begin() + 16, 0); } },
        { "negative program length", [] (Bytes& b)
          { put32 (b, 16, 0xffffffff, false); } },
        { "program longer than the data", [] (Bytes& b)
          { put32 (b, 16, 0x7fffffff, false); } },
        { "one program missing", [] (Bytes& b)
          { put32 (b, 16, 4 * programBytes, false); b.erase (b.begin() + long (programData), b.begin() + long (programData + programBytes)); } },
        { "unknown maker", [] (Bytes& b)
          { b[4] = 'X'; } },
        { "unknown effect", [] (Bytes& b)
          { b[11] = 'X'; } },
        { "NaN value", [] (Bytes& b)
          { putFloat (b, programData + 2 * programBytes + valuesAt, std::numeric_limits<float>::quiet_NaN()); } },
        { "NaN preset value", [] (Bytes& b)
          { putFloat (b, programData + presetsAt + 15 * 20 + 4, std::numeric_limits<float>::quiet_NaN()); } },
        { "MIDI block not whole records", [=] (Bytes& b)
          { put32 (b, midiLength, 79, false); b.pop_back(); } },
        { "MIDI block length longer than the data", [=] (Bytes& b)
          { put32 (b, midiLength, 84, false); } },
        { "MIDI length word cut short", [=] (Bytes& b)
          { b.resize (midiLength + 2); } },
    };

    ProgramEffect e;
    // The effect starts from values that differ from the good state and from the defaults, so a
    // partial load and a reset would both show.
    e.setMidiBinding (0, MidiBinding { 2, 9, 0, 61, 0 });
    e.programs[4].values[0] = 0.25f;
    const auto before = fullState (e);
    for (const auto& c : cases)
    {
        auto bad = good;
        c.spoil (bad);
        EXPECT_FALSE (load (e, bad, true)) << c.what;
        // The whole state is compared after each refusal, because the same effect goes on to the
        // next case.
        EXPECT_EQ (fullState (e), before) << c.what;
    }
    EXPECT_FALSE (e.loadState (nullptr, 100, true));
    EXPECT_EQ (fullState (e), before);
}

TEST (StateFrame, EveryTruncationIsRefusedButAStateWithoutMidiLoads)
{
    const auto good = expectedState ("Qor ", "QoPr", { 0 });
    const size_t withoutMidi = programData + programBytes;
    ProgramEffect e;
    e.setMidiBinding (3, MidiBinding { 4, 2, 0, 60, 0 });
    const auto before = programState (e);

    // Of the lengths 0 to 543 only 460 may load: there the program block is complete and no MIDI
    // length word has begun.
    for (size_t length = 0; length < good.size(); ++length)
    {
        const Bytes cut (good.begin(), good.begin() + (long) length);
        // A new effect for each length keeps the one successful load from affecting the lengths
        // after it.
        ProgramEffect target;
        target.setMidiBinding (3, MidiBinding { 4, 2, 0, 60, 0 });
        EXPECT_EQ (load (target, cut, false), length == withoutMidi) << length;
        if (length != withoutMidi)
        {
            EXPECT_EQ (programState (target), before) << length;
        }
    }

    ProgramEffect target;
    target.setMidiBinding (3, MidiBinding { 4, 2, 0, 60, 0 });
    ASSERT_TRUE (load (target, Bytes (good.begin(), good.begin() + (long) withoutMidi), false));
    EXPECT_EQ (target.getMidiBinding (3)->kind, 4) << "no MIDI block: the bindings stay";
}

TEST (StateFrame, LoadedFieldsAreHeldToTheirRanges)
{
    auto state = expectedState ("Qor ", "QoPr", { 0 });
    const size_t p = programData;
    putFloat (state, p + valuesAt, 2.0f);
    putFloat (state, p + valuesAt + 4, -1.0f);
    // Slots range from -1 to 15, so 99 becomes 15 and -7 becomes -1.
    put32 (state, p + superAt, 99);
    put32 (state, p + superAt + 4, uint32_t (-7));
    put32 (state, p + widthAt, 100000);
    // This field is one byte and can be set directly; the words around it go through put32.
    state[p + syncAt] = 7;              // able
    put32 (state, p + syncAt + 4, 500); // count
    put32 (state, p + syncAt + 8, 40);  // note
    put32 (state, p + presetsAt, 9);    // preset state
    putFloat (state, p + presetsAt + 4, 1.5f);

    ProgramEffect e;
    ASSERT_TRUE (load (e, state, false));
    const auto& r = e.programs[0];
    EXPECT_EQ (r.values[0], 1.0f);
    EXPECT_EQ (r.values[1], 0.0f);
    EXPECT_EQ (r.superConfig[0], 15);
    EXPECT_EQ (r.superConfig[1], -1);
    EXPECT_EQ (r.editorWidth, 8192);
    EXPECT_EQ (r.sync[0].able, 1);
    // Count and note aren't clamped to a nearest limit. A count of 500 falls back to 0, and a note
    // of 40 to 5, although notes up to 7 load unchanged elsewhere.
    EXPECT_EQ (r.sync[0].count, 0);
    EXPECT_EQ (r.sync[0].note, 5);
    EXPECT_EQ (r.presets[0].state, 3);
    EXPECT_EQ (r.presets[0].values[0], 1.0f);
}

TEST (StateFrame, MidiBlockReplacesTheRecordsItHolds)
{
    struct Case
    {
        const char* what;
        std::vector<MidiBinding> block;
        std::vector<MidiBinding> expected; // kind, channel, number, note of the 4 records after loading
    };
    const MidiBinding kept { 3, 7, 0, 60, 0 };
    // A kind outside 0 to 4 clears the record to kind 0, channel 1 and zeros. A record that
    // already has kind 0 keeps its other fields. A channel outside 1 to 16 becomes 1, so 17
    // doesn't turn into 16. The number and note are clamped instead: 300 becomes 127 and -4
    // becomes 0.
    const Case cases[] {
        { "two records: the others stay", { { 1, 2, 7, 60, 0 }, { 2, 16, 0, 64, 0 } }, { { 1, 2, 7, 60, 0 }, { 2, 16, 0, 64, 0 }, kept, kept } },
        { "six records: the first four", { { 1, 1, 1, 60, 0 }, { 1, 1, 2, 60, 0 }, { 1, 1, 3, 60, 0 }, { 1, 1, 4, 60, 0 }, { 1, 1, 5, 60, 0 }, { 1, 1, 6, 60, 0 } }, { { 1, 1, 1, 60, 0 }, { 1, 1, 2, 60, 0 }, { 1, 1, 3, 60, 0 }, { 1, 1, 4, 60, 0 } } },
        { "kind 6 unbinds, channel 0 becomes 1", { { 6, 3, 9, 61, 0 }, { 1, 0, 9, 61, 0 }, { 0, 5, 5, 5, 0 }, { 2, 17, 300, -4, 0 } }, { { 0, 1, 0, 0, 0 }, { 1, 1, 9, 61, 0 }, { 0, 5, 5, 5, 0 }, { 2, 1, 127, 0, 0 } } },
        { "garbage kinds unbind", { { -1, 3, 9, 61, 0 }, { 99, 3, 9, 61, 0 }, { 5, 3, 9, 61, 0 }, { 0, 0, 200, 61, 0 } }, { { 0, 1, 0, 0, 0 }, { 0, 1, 0, 0, 0 }, { 0, 1, 0, 0, 0 }, { 0, 1, 127, 61, 0 } } },
        { "empty block", {}, { kept, kept, kept, kept } },
    };
    for (const auto& c : cases)
    {
        ProgramEffect e;
        // All four records start bound, so one the block doesn't reach can be seen to stay.
        for (int i = 0; i < 4; ++i)
            e.setMidiBinding (i, kept);
        // An empty block succeeds and changes nothing; it doesn't clear the bindings.
        ASSERT_TRUE (e.setMidiInformation (c.block.data(), c.block.size() * sizeof (MidiBinding))) << c.what;
        for (int i = 0; i < 4; ++i)
        {
            const auto b = *e.getMidiBinding (i);
            const auto& x = c.expected[(size_t) i];
            EXPECT_EQ (std::vector<int> ({ b.kind, b.channel, b.number, b.note }), std::vector<int> ({ x.kind, x.channel, x.number, x.note }))
                << c.what << ", record " << i;
        }
    }

    ProgramEffect e;
    e.setMidiBinding (0, kept);
    // Thirty bytes are one and a half records. The whole block is refused, so even the complete
    // first record isn't applied.
    const uint8_t partial[30] {};
    EXPECT_FALSE (e.setMidiInformation (partial, sizeof (partial)));
    EXPECT_EQ (e.getMidiBinding (0)->kind, kept.kind);
}

//==============================================================================
TEST (StateFrame, HeaderIsStoredAsFourCharacterCodes)
{
    stateHeader h { qor::fourCC ("Qor "), qor::fourCC ("Sb Q"), 103 };
    MyEffect::SwapHeaderToBig (&h);
    uint8_t stored[12];
    // Copying to bytes shows the order as it would lie in a stored state, which comparing integers
    // would hide.
    std::memcpy (stored, &h, 12);
    const uint8_t expected[12] { 'Q', 'o', 'r', ' ', 'S', 'b', ' ', 'Q', 0, 0, 0, 0x67 };
    EXPECT_EQ (0, std::memcmp (stored, expected, 12));
}

TEST (StateFrame, HeaderToHostSwapsUnlessTheMakerReadsQor)
{
    // Builds a header as read from storage on a little-endian host: the maker's letters are copied
    // in stored order, and the other two words are swapped to match.
    auto stored = [] (const char* maker)
    {
        stateHeader h { qor::fourCC ("Qor "), qor::fourCC ("QoWa"), 103 };
        std::memcpy (&h.maker, maker, 4);
        h.plugin = juce::ByteOrder::swap (h.plugin);
        h.version = juce::ByteOrder::swap (h.version);
        return h;
    };

    // The maker doesn't read as "Qor " in host order, so the header counts as stored and all three
    // words are swapped.
    auto aqor = stored ("aQOR");
    MyEffect::SwapHeaderToHost (&aqor);
    EXPECT_EQ (aqor.maker, qor::fourCC ("aQOR"));
    EXPECT_EQ (aqor.version, 103u);

    auto qorStored = stored ("Qor ");
    MyEffect::SwapHeaderToHost (&qorStored);
    EXPECT_EQ (qorStored.maker, qor::fourCC ("Qor "));
    EXPECT_EQ (qorStored.plugin, qor::fourCC ("QoWa"));

    // Here the maker already reads correctly, so the call must leave the header alone.
    stateHeader host { qor::fourCC ("Qor "), qor::fourCC ("QoWa"), 103 };
    MyEffect::SwapHeaderToHost (&host);
    EXPECT_EQ (host.version, 103u);

    stateHeader hostAQor { qor::fourCC ("aQOR"), 1, 103 };
    MyEffect::SwapHeaderToHost (&hostAQor);
    EXPECT_NE (hostAQor.maker, qor::fourCC ("aQOR")) << "the base's rule knows \"Qor \" only";
    stateHeader anyMaker { qor::fourCC ("aQOR"), 1, 103 };
    // This variant also recognises "aQOR" in host order, so it can be called on a header that was
    // already converted.
    qor::SwapHeaderToHostAnyMaker (anyMaker);
    EXPECT_EQ (anyMaker.version, 103u);
}

TEST (StateFrame, SuperConfigAndSyncSwapBackOnlyWhenStoredBigEndian)
{
    int32_t slots[8] { 0, 1, 2, 3, 4, 5, 6, 7 };
    // Small slot numbers already in host order must come through unchanged.
    MyEffect::SwapSuperConfigToHost (slots);
    EXPECT_EQ (slots[7], 7);
    MyEffect::SwapSuperConfigToBig (slots);
    EXPECT_EQ (slots[1], 0x01000000);
    MyEffect::SwapSuperConfigToHost (slots);
    EXPECT_EQ (slots[1], 1);

    // Any host-order slots that contain -1 get swapped by this call, so it belongs on stored data
    // only.
    int32_t withEmpty[8] { 0, -1, 2, 3, 4, 5, 6, 7 };
    MyEffect::SwapSuperConfigToHost (withEmpty);
    EXPECT_EQ (withEmpty[2], 0x02000000) << "-1 reads as 0xffffffff: the heuristic swaps";

    SyncControl sync[2] { { 1, 0, { 0, 0 }, 1, 4 }, { 0, 1, { 0, 0 }, 7, 9 } };
    MyEffect::SwapSyncControlToHost (sync, 2);
    // These records are in host order already and must be left as they are.
    EXPECT_EQ (sync[1].count, 7);
    MyEffect::SwapSyncControlToBig (sync, 2);
    EXPECT_EQ (sync[0].count, 0x01000000);
    // The flags are single bytes, so they keep their value while count and note are swapped.
    EXPECT_EQ (sync[0].able, 1);
    MyEffect::SwapSyncControlToHost (sync, 2);
    EXPECT_EQ (sync[1].note, 9);
    MyEffect::SwapSyncControlToHost (sync, 0);
}

TEST (StateFrame, FloatsAndLongsReverseTheirBytes)
{
    EXPECT_EQ (MyEffect::SwapLongToBig (0x11223344u), 0x44332211u);
    // The swapped float may be any bit pattern, so it has to be carried without change for the
    // round trip to be exact.
    EXPECT_EQ (MyEffect::SwapFloatToHost (MyEffect::SwapFloatToBig (0.7f)), 0.7f);
    const float one = MyEffect::SwapFloatToBig (1.0f);
    uint8_t bytes[4];
    std::memcpy (bytes, &one, 4);
    EXPECT_EQ (bytes[0], 0x3f);
    EXPECT_EQ (bytes[1], 0x80);
    EXPECT_EQ (MyEffect::SwapDoubleToHost (MyEffect::SwapDoubleToBig (0.3)), 0.3);
}

TEST (StateFrame, ReaderStopsAtTheEndOfItsData)
{
    juce::MemoryBlock m;
    myMemoryBlock w;
    w.out = &m;
    w.appendBlock ("abc", 3);
    // An empty block still writes its length word, which gives 7 + 4 + 6 = 17 bytes.
    w.appendBlock (nullptr, 0);
    w.appendBlock ("xy", 2);
    EXPECT_EQ (m.getSize(), 17u);

    myMemoryBlock r;
    r.setDataBlock (m.getData(), m.getSize());
    ASSERT_NE (r.getNextBlock(), nullptr);
    EXPECT_EQ (r.getBlockLength(), 3u);
    // An empty block returns a pointer, not null, so null can mean the end of the data.
    ASSERT_NE (r.getNextBlock(), nullptr);
    EXPECT_EQ (r.getBlockLength(), 0u);
    const auto* last = r.getNextBlock();
    ASSERT_NE (last, nullptr);
    // Blocks carry no terminator, so the string needs its length given.
    EXPECT_EQ (std::string ((const char*) last, 2), "xy");
    EXPECT_EQ (r.getRemaining(), 0u);
    EXPECT_EQ (r.getNextBlock(), nullptr);

    myMemoryBlock cut;
    // Six bytes hold the length word and two of the three bytes it announces. The reader gives
    // null and a length of 0 instead of a partial block.
    cut.setDataBlock (m.getData(), 6);
    EXPECT_EQ (cut.getNextBlock(), nullptr) << "3 bytes announced, 2 present";
    EXPECT_EQ (cut.getBlockLength(), 0u);

    myMemoryBlock none;
    EXPECT_EQ (none.getNextBlock(), nullptr);
}

TEST (StateFrame, ChunkDefaultsAndCompareValue)
{
    ProbeEffect e;
    EXPECT_EQ (e.getNumChunk(), 1);
    EXPECT_FALSE (e.areMonoAndStereoChunkDifferents());
    EXPECT_TRUE (e.isChunkTypeValid (1, 2));
    // Without an override, comparing reports a match even for null data.
    EXPECT_TRUE (e.compareStateInformation (nullptr, 0));
    // The third argument is the tolerance: a gap of 0.0001 lies within 0.001, one of 0.1 does not.
    EXPECT_TRUE (MyEffect::compareValue (0.5f, 0.5001f, 0.001f));
    EXPECT_FALSE (MyEffect::compareValue (0.5f, 0.6f, 0.001f));
}

TEST (StateFrame, TestEffectStateCarriesItsValuesAndBindings)
{
    TestEffect a (testDeliverables::vst3, 0);
    a.setIndexedParameter (TestEffect::gain, 0.3f);
    a.setIndexedParameter (TestEffect::mode, 1.0f);
    a.setMidiBinding (0, MidiBinding { 1, 2, 7, 60, 0 });
    juce::MemoryBlock state;
    a.getStateInformation (state);
    // The program block is 16 bytes, so the total with header, four bindings and three length
    // words is 120.
    EXPECT_EQ (state.getSize(), 12u + 16 + 80 + 12);

    TestEffect b (testDeliverables::vst2, 0);
    b.setStateInformation (state.getData(), int (state.getSize()));
    EXPECT_EQ (b.getIndexedParameter (TestEffect::gain), 0.3f);
    EXPECT_EQ (b.getIndexedParameter (TestEffect::mode), 1.0f);
    EXPECT_EQ (b.getMidiBinding (0)->number, 7);

    auto bytes = toBytes (state);
    // Byte 24 is four bytes into the program block. Only this value is spoiled.
    putFloat (bytes, programData + 4, std::numeric_limits<float>::quiet_NaN());
    TestEffect c (testDeliverables::vst3, 0);
    c.setStateInformation (bytes.data(), int (bytes.size()));
    EXPECT_EQ (c.getIndexedParameter (TestEffect::gain), 0.5f) << "refused: defaults stay";
    // The MIDI block was intact, but its binding must not be taken over when the program values
    // are refused.
    EXPECT_EQ (c.getMidiBinding (0)->kind, 0);
}

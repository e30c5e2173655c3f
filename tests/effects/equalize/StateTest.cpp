// State chunks: sizes and layout, byte-exact round trips that sound the same, the codes of every
// build, the other equaliser's chunks, the previous format, the version upgrade, refused chunks
// and the comparison with the current program.
#include "EqualizeTestSupport.h"

#include "tests/support/OldRecordWords.h"
#include "tests/support/PresetSlots.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace eqtest;
using recordtest::fullState;
using recordtest::programState;
using S = Equal;
using M = EqualMono;

namespace
{
constexpr size_t headerBlock = 4 + 12;
constexpr size_t programStart = headerBlock + 4; // where the program records start

uint32_t code (const char* text)
{
    return (uint32_t (uint8_t (text[0])) << 24) | (uint32_t (uint8_t (text[1])) << 16) | (uint32_t (uint8_t (text[2])) << 8)
           | uint32_t (uint8_t (text[3]));
}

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

void writeHost (juce::MemoryBlock& m, size_t offset, uint32_t v)
{
    std::memcpy (static_cast<uint8_t*> (m.getData()) + offset, &v, 4);
}

/** Changes every parameter of the current program and more that a state carries. */
void changeEverything (Equal& e)
{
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

/** Every parameter but those of the selected band, which a state does not carry. */
void expectSameValues (MyEffect& loaded, MyEffect& saved)
{
    const bool stereo = saved.getMyNumParameters() == 90;
    for (int i = 0; i < saved.getMyNumParameters(); ++i)
    {
        const bool selection = stereo ? (i == S::pLeftGain || i == S::pRightGain || i == S::pLeftBand || i == S::pRightBand)
                                      : (i == M::pGain || i == M::pBand);
        if (! selection)
        {
            EXPECT_EQ (loaded.getIndexedParameter (i), saved.getIndexedParameter (i)) << i;
        }
    }
}

/** Everything a refused chunk must leave as it was. */
struct Snapshot
{
    juce::MemoryBlock state;
    std::vector<float> values;
    int program;

    explicit Snapshot (MyEffect& e) : state (fullState (e)), values (parameterValues (e)), program (e.getCurrentProgram()) {}
    bool operator== (const Snapshot& o) const { return state == o.state && values == o.values && program == o.program; }
};

template <typename Effect>
void expectRefused (Effect& e, const juce::MemoryBlock& chunk, bool full, const char* what)
{
    const Snapshot before (e);
    if (full)
        e.setStateInformation (chunk.getData(), int (chunk.getSize()));
    else
        e.setCurrentProgramStateInformation (chunk.getData(), int (chunk.getSize()));
    EXPECT_FALSE (e.wasLastStateAccepted()) << what;
    EXPECT_TRUE (Snapshot (e) == before) << what;
}
} // namespace

TEST (EqualState, SizesAndLayout)
{
    Equal stereo (qor::deliverables::vstEqualizeStereo, false);
    EqualMono mono (qor::deliverables::vstEqualize);
    const auto full = fullState (stereo), one = programState (stereo);
    EXPECT_EQ (full.getSize(), 146664u);
    EXPECT_EQ (one.getSize(), 30792u);
    EXPECT_EQ (fullState (mono).getSize(), 107484u);
    EXPECT_EQ (programState (mono).getSize(), 22316u);

    EXPECT_EQ (readBig (one, 4), qor::fourCC ("aQOR"));
    EXPECT_EQ (readBig (one, 8), qor::fourCC ("EGAL"));
    EXPECT_EQ (readBig (one, 12), 103u);
    EXPECT_EQ (readBig (programState (mono), 8), qor::fourCC ("QEMO"));
    // The program's format word stays in host order.
    EXPECT_EQ (std::memcmp (static_cast<const uint8_t*> (one.getData()) + programStart, "\x01\x00\x00\x00", 4), 0);

    EXPECT_EQ (stereo.getProgramSize(), 28980);
    EXPECT_EQ (mono.getProgramSize(), 21304);
    EXPECT_EQ (uint32_t (stereo.getProgramID()), qor::fourCC ("eq S"));
    EXPECT_EQ (uint32_t (mono.getProgramID()), qor::fourCC ("eq M"));
    EXPECT_TRUE (stereo.areMonoAndStereoChunkDifferents());
    EXPECT_EQ (stereo.getPresetSize(), 1700);
    EXPECT_EQ (mono.getPresetSize(), 1248);

    // The AAX build writes its own codes.
    Equal aax (qor::deliverables::aaxEqual, false);
    EXPECT_EQ (readBig (programState (aax), 4), qor::fourCC ("Qor "));
    EXPECT_EQ (readBig (programState (aax), 8), qor::fourCC ("Eq Q"));
}

TEST (EqualState, RoundTripsAreByteExactAndSoundTheSame)
{
    Equal a (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (a);
    a.setCurrentProgram (2);
    changeEverything (a);
    a.setCurrentProgram (0);
    const auto full = fullState (a);

    Equal b (qor::deliverables::vstEqualizeStereo, false);
    b.setStateInformation (full.getData(), int (full.getSize()));
    ASSERT_TRUE (b.wasLastStateAccepted());
    EXPECT_EQ (fullState (b), full);
    expectSameValues (b, a);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (b.getLevelGain (c), a.getLevelGain (c));
        for (int k = 0; k < 31; ++k)
            EXPECT_EQ (b.getBandGain (c, k), a.getBandGain (c, k)) << c << " " << k;
    }
    EXPECT_EQ (b.getProgramName (2), "Bent");
    EXPECT_EQ (b.getMidiBinding (4)->number, 21);
    EXPECT_EQ (b.getEditorWidth(), 700);

    // The current program alone, into another program slot.
    a.setCurrentProgram (2);
    const auto one = programState (a);
    b.setCurrentProgram (4);
    b.setCurrentProgramStateInformation (one.getData(), int (one.getSize()));
    ASSERT_TRUE (b.wasLastStateAccepted());
    EXPECT_EQ (programState (b), one);
    EXPECT_EQ (b.getCurrentProgram(), 4);
    EXPECT_TRUE (b.isLinked());
    EXPECT_EQ (b.getBandGain (1, 30), a.getBandGain (1, 30));
    EXPECT_TRUE (b.GetSyncMode (S::pInterSpeed));

    EqualMono m (qor::deliverables::vstEqualize);
    changeEverything (m);
    const auto monoFull = fullState (m);
    EqualMono n (qor::deliverables::vstEqualize);
    n.setStateInformation (monoFull.getData(), int (monoFull.getSize()));
    ASSERT_TRUE (n.wasLastStateAccepted());
    EXPECT_EQ (fullState (n), monoFull);
    expectSameValues (n, m);
    EXPECT_EQ (n.getBandGain (0, 17), m.getBandGain (0, 17));
    EXPECT_EQ (n.getAgitationForParameter (M::pLevel), 1);
}

TEST (EqualState, SavingChangesOnlyTheSlotsAndEditorSizeOfTheProgram)
{
    Equal e (qor::deliverables::vstEqualizeStereo, false);
    const auto before = e.getProgram (0);
    e.setSuperState (2, -1);
    e.setEditorSize (600, 500);
    fullState (e);
    const auto& after = e.getProgram (0);
    EXPECT_EQ (after.superState[2], -1);
    EXPECT_EQ (after.editorWidth, 600);
    auto expected = before;
    expected.superState[2] = -1;
    expected.editorWidth = 600;
    expected.editorHeight = 500;
    EXPECT_EQ (std::memcmp (&expected, &after, sizeof (EqualProgram)), 0);
}

TEST (EqualState, EveryBuildsCodesAndBothByteOrdersOfTheHeader)
{
    Equal source (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (source);
    const auto chunk = programState (source);

    const struct
    {
        const char* maker;
        const char* code;
        bool stereo, mono;
    } codes[] = {
        { "Qor ", "Eq Q", true, true },
        { "aQOR", "EGAL", true, false },
        { "aQOR", "EquS", true, false },
        { "aQOR", "QEMO", false, true },
        { "Qor ", "EquM", false, true },
        { "Qor ", "QoWa", false, false },
        { "XXXX", "EGAL", false, false },
    };
    for (const auto& c : codes)
    {
        SCOPED_TRACE (std::string (c.maker) + c.code);
        auto patched = chunk;
        writeBig (patched, 4, code (c.maker));
        writeBig (patched, 8, code (c.code));
        Equal stereo (qor::deliverables::vstEqualizeStereo, false);
        stereo.setCurrentProgramStateInformation (patched.getData(), int (patched.getSize()));
        EXPECT_EQ (stereo.wasLastStateAccepted(), c.stereo);
        if (c.stereo)
        {
            EXPECT_EQ (stereo.getIndexedParameter (S::pRightLevel), 0.95f);
        }

        // The header in host order reads the same.
        auto hostOrder = patched;
        writeHost (hostOrder, 4, readBig (patched, 4));
        writeHost (hostOrder, 8, readBig (patched, 8));
        writeHost (hostOrder, 12, readBig (patched, 12));
        Equal again (qor::deliverables::vstEqualizeStereo, false);
        again.setCurrentProgramStateInformation (hostOrder.getData(), int (hostOrder.getSize()));
        EXPECT_EQ (again.wasLastStateAccepted(), c.stereo);
    }

    EqualMono source2 (qor::deliverables::vstEqualize);
    changeEverything (source2);
    auto monoChunk = programState (source2);
    for (const auto& c : codes)
    {
        SCOPED_TRACE (std::string ("mono ") + c.maker + c.code);
        auto patched = monoChunk;
        writeBig (patched, 4, code (c.maker));
        writeBig (patched, 8, code (c.code));
        EqualMono mono (qor::deliverables::aaxEqual);
        mono.setCurrentProgramStateInformation (patched.getData(), int (patched.getSize()));
        EXPECT_EQ (mono.wasLastStateAccepted(), c.mono);
    }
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
    // A program chunk does not make a full state.
    expectRefused (stereo, programState (stereoSource), true, "one program as a full state");

    // A full state's first record serves as one program.
    const auto full = fullState (stereoSource);
    stereo.setCurrentProgramStateInformation (full.getData(), int (full.getSize()));
    EXPECT_TRUE (stereo.wasLastStateAccepted());
}

TEST (EqualState, MalformedChunksChangeNothing)
{
    Equal source (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (source);
    const auto full = fullState (source), one = programState (source);

    Equal e (qor::deliverables::vstEqualizeStereo, false);
    const std::pair<const char*, std::function<void (juce::MemoryBlock&)>> damages[] = {
        { "version 101", [] (juce::MemoryBlock& m)
          { writeBig (m, 12, 101); } },
        { "header block of 11 bytes", [] (juce::MemoryBlock& m)
          { writeHost (m, 0, 11); } },
        { "program block one byte short", [] (juce::MemoryBlock& m)
          { writeHost (m, headerBlock, 28968 - 1); } },
        { "program block longer than the chunk", [] (juce::MemoryBlock& m)
          { writeHost (m, headerBlock, 0x7fffffff); } },
        { "negative program block", [] (juce::MemoryBlock& m)
          { writeHost (m, headerBlock, 0xffffff00u); } },
        { "MIDI block cut", [] (juce::MemoryBlock& m)
          { m.setSize (m.getSize() - 7); } },
        { "MIDI block not whole records", [] (juce::MemoryBlock& m)
          { writeHost (m, programStart + 28968, 1799); m.setSize (m.getSize() - 1); } },
        { "not a number in a band", [] (juce::MemoryBlock& m)
          { writeBig (m, programStart + 28 + 4 * 3, 0x7fc00000u); } },
        { "not a number in a preset", [] (juce::MemoryBlock& m)
          { writeBig (m, programStart + 1736 + 1700 * 5 + 16, 0xffc00001u); } },
    };
    for (const auto& [what, damage] : damages)
    {
        auto chunk = one;
        damage (chunk);
        expectRefused (e, chunk, false, what);
    }

    // Cut anywhere.
    for (size_t size : { size_t (0), size_t (3), size_t (12), size_t (16), size_t (19), size_t (20), size_t (1000),
                         size_t (20 + 28967), full.getSize() / 2, full.getSize() - 1800 - 4 - 1 })
    {
        juce::MemoryBlock cut (full.getData(), size);
        expectRefused (e, cut, true, ("full state cut at " + std::to_string (size)).c_str());
        juce::MemoryBlock cutOne (one.getData(), juce::jmin (size, one.getSize() - 1));
        expectRefused (e, cutOne, false, ("program state cut at " + std::to_string (size)).c_str());
    }
    e.setStateInformation (nullptr, 100);
    EXPECT_FALSE (e.wasLastStateAccepted());

    // Without the optional MIDI block it loads, and leaves the bindings alone.
    e.setMidiBinding (7, MidiBinding { 1, 2, 3, 60, 0 });
    juce::MemoryBlock noMidi (one.getData(), one.getSize() - 4 - 1800);
    e.setCurrentProgramStateInformation (noMidi.getData(), int (noMidi.getSize()));
    EXPECT_TRUE (e.wasLastStateAccepted());
    EXPECT_EQ (e.getMidiBinding (7)->number, 3);
}

TEST (EqualState, Version102IsUpgraded)
{
    Equal source (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (source);
    auto chunk = fullState (source);
    writeBig (chunk, 12, 102);
    Equal e (qor::deliverables::vstEqualizeStereo, false);
    e.setStateInformation (chunk.getData(), int (chunk.getSize()));
    ASSERT_TRUE (e.wasLastStateAccepted());
    const auto& p = e.getProgram (0);
    for (int g = 0; g < 3; ++g)
    {
        EXPECT_EQ (p.agitAmpl[g], 0.0f);
        EXPECT_EQ (p.agitSpeed[g], 0.0f);
        EXPECT_EQ (p.presets[3].agitAmpl[g], 0.0f);
    }
    EXPECT_EQ (p.agitAmpl1, 0.1f);
    for (int i : { 87, 88, 89, 78 })
        EXPECT_EQ (p.sync[i].able, 1) << i;
    EXPECT_EQ (p.sync[84].able, 0);
    EXPECT_EQ (e.getIndexedParameter (S::pAgitation3Ampl), 0.0f);

    EqualMono monoSource (qor::deliverables::vstEqualize);
    changeEverything (monoSource);
    auto monoChunk = programState (monoSource);
    writeBig (monoChunk, 12, 102);
    EqualMono mono (qor::deliverables::vstEqualize);
    mono.setCurrentProgramStateInformation (monoChunk.getData(), int (monoChunk.getSize()));
    ASSERT_TRUE (mono.wasLastStateAccepted());
    EXPECT_EQ (mono.getProgram (0).agitSpeed[2], 0.0f);
    EXPECT_EQ (mono.getProgram (0).sync[47].able, 1);
    EXPECT_EQ (mono.getProgram (0).agitAmpl1, 0.1f);

    // Later versions read as the present one.
    writeBig (chunk, 12, 250);
    e.setStateInformation (chunk.getData(), int (chunk.getSize()));
    EXPECT_TRUE (e.wasLastStateAccepted());
}

TEST (EqualState, PreviousFormatLoads)
{
    auto old = std::make_unique<EqualOldProgram>();
    std::memset (static_cast<void*> (old.get()), 0, sizeof (EqualOldProgram));
    using oldrecord::big;
    using oldrecord::bigInt;
    using oldrecord::bigSync;
    old->interSpeed = big (0.2f);
    old->levelLeft = big (0.3f);
    old->levelRight = big (0.6f);
    for (int b = 0; b < 31; ++b)
    {
        old->bandsLeft[b] = big (0.5f);
        old->bandsRight[b] = big (0.25f);
    }
    for (int s = 0; s < 8; ++s)
        old->superState[s] = bigInt (s);
    for (auto& s : old->sync)
        s = bigSync (0, 1, 4);
    for (auto& p : old->presets)
    {
        p.state = bigInt (2);
        p.levelLeft = p.levelRight = big (0.8888889f);
        p.interSpeed = big (0.1f);
        for (auto& s : p.sync)
            s = bigSync (0, 1, 4);
    }

    Equal e (qor::deliverables::vstEqualizeStereo, false);
    e.setIndexedParameter (S::pAgitation1Ampl, 0.5f);
    e.setEditorSize (640, 500);
    e.setMidiBinding (3, MidiBinding { 1, 1, 9, 60, 0 });
    e.changeProgramName (0, "Kept");
    e.setCurrentProgramStateInformation (old.get(), int (sizeof (EqualOldProgram)));
    ASSERT_TRUE (e.wasLastStateAccepted());
    EXPECT_EQ (e.getIndexedParameter (S::pLeftLevel), 0.3f);
    EXPECT_EQ (e.getIndexedParameter (S::pRightBand1 + 4), 0.25f);
    EXPECT_EQ (e.getBandGain (0, 4), bandFactor (0.5f));
    EXPECT_EQ (e.getIndexedParameter (S::pAgitation1Ampl), 0.0f);
    EXPECT_EQ (e.getProgram (0).editorWidth, 0);
    EXPECT_EQ (e.getProgramName (0), "Kept");
    EXPECT_EQ (e.getMidiBinding (3)->number, 9);

    // Five of them as a full state.
    juce::MemoryBlock five;
    for (int k = 0; k < 5; ++k)
    {
        old->levelLeft = big (0.1f * float (k));
        five.append (old.get(), sizeof (EqualOldProgram));
    }
    EXPECT_EQ (five.getSize(), 108060u);
    e.setStateInformation (five.getData(), int (five.getSize()));
    ASSERT_TRUE (e.wasLastStateAccepted());
    EXPECT_EQ (e.getProgram (3).levelLeft, 0.3f);
    EXPECT_EQ (e.getProgramName (0), "Kept");

    // The mono format, and not into the other equaliser.
    auto monoOld = std::make_unique<EqualMonoOldProgram>();
    std::memset (static_cast<void*> (monoOld.get()), 0, sizeof (EqualMonoOldProgram));
    monoOld->level = big (0.7f);
    for (auto& s : monoOld->sync)
        s = bigSync (0, 1, 4);
    EqualMono mono (qor::deliverables::vstEqualize);
    mono.setCurrentProgramStateInformation (monoOld.get(), int (sizeof (EqualMonoOldProgram)));
    ASSERT_TRUE (mono.wasLastStateAccepted());
    EXPECT_EQ (mono.getIndexedParameter (M::pLevel), 0.7f);
    expectRefused (e, juce::MemoryBlock (monoOld.get(), sizeof (EqualMonoOldProgram)), false, "old mono into stereo");

    juce::MemoryBlock monoFive;
    for (int k = 0; k < 5; ++k)
        monoFive.append (monoOld.get(), sizeof (EqualMonoOldProgram));
    mono.setStateInformation (monoFive.getData(), int (monoFive.getSize()));
    EXPECT_TRUE (mono.wasLastStateAccepted());

    // A NaN in an old record refuses it.
    old->bandsLeft[2] = big (std::nanf (""));
    expectRefused (e, juce::MemoryBlock (old.get(), sizeof (EqualOldProgram)), false, "old record with NaN");
}

TEST (EqualState, ComparisonWithTheCurrentProgram)
{
    Equal e (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (e);
    const auto chunk = programState (e);
    EXPECT_TRUE (e.compareStateInformation (chunk.getData(), int (chunk.getSize())));
    e.setIndexedParameter (S::pInterSpeed, 0.9f);
    EXPECT_TRUE (e.compareStateInformation (chunk.getData(), int (chunk.getSize())));
    e.setIndexedParameter (S::pLeftBand1 + 9, 0.33f);
    EXPECT_FALSE (e.compareStateInformation (chunk.getData(), int (chunk.getSize())));

    auto foreign = chunk;
    writeBig (foreign, 8, qor::fourCC ("QEMO"));
    EXPECT_FALSE (e.compareStateInformation (foreign.getData(), int (foreign.getSize())));
    EXPECT_FALSE (e.compareStateInformation (chunk.getData(), 10));

    EqualMono m (qor::deliverables::vstEqualize);
    const auto monoChunk = programState (m);
    EXPECT_TRUE (m.compareStateInformation (monoChunk.getData(), int (monoChunk.getSize())));
    EXPECT_FALSE (e.compareStateInformation (monoChunk.getData(), int (monoChunk.getSize())));
    // Comparing changes nothing.
    const Snapshot before (e);
    e.compareStateInformation (chunk.getData(), int (chunk.getSize()));
    EXPECT_TRUE (Snapshot (e) == before);
}

TEST (EqualState, PresetFiles)
{
    Equal e (qor::deliverables::vstEqualizeStereo, false);
    changeEverything (e);
    const auto file = juce::File::createTempFile ("equal-preset");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (e.saveSelf (&out));
    }
    Equal f (qor::deliverables::vstEqualizeStereo, false);
    {
        juce::FileInputStream in (file);
        ASSERT_TRUE (f.loadSelf (&in));
    }
    EXPECT_EQ (programState (f), programState (e));
    file.deleteFile();
}

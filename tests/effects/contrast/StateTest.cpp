// State chunks: sizes and header, round trips in bytes, values and sound, the codes of every
// build, the previous program format, the version upgrade, refused and limited chunks, and the
// comparison with the current program.
#include "ContrastTestSupport.h"

#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace cttest;
using recordtest::fullState;
using recordtest::programState;
using recordtest::writeWord;
using P = Contrast;

namespace
{
// The header test tells the two apart by address and expects the code QoCS from whatever is not
// aaxContrast, so a third entry here needs its own code in that comparison.
const qor::Deliverable* const contrastDeliverables[] = { &qor::deliverables::vstContrastStereo, &qor::deliverables::aaxContrast };

// The sizes are written out as numbers rather than taken from sizeof, so a change to the record's
// layout fails the tests instead of moving the expected values with it. Chunks already saved
// depend on these numbers.
constexpr size_t programSize = 16868;
constexpr size_t presetSize = 988;
// Worked out: 20 bytes ahead of the programs, 5 x 16868 = 84340 for the programs, 4 more bytes,
// then 30 x 20 = 600 for the MIDI bindings, which makes 84964.
constexpr size_t fullStateSize = 84964;
constexpr size_t programStateSize = 17492;
// Four bytes, then the three four-byte fields at 4, 8 and 12 that the header test reads, then four
// more: the first record starts at byte 20. Both kinds of chunk share this start.
constexpr size_t programBlock = 4 + 12 + 4; // where the program records start
constexpr size_t oldProgramSize = 8152;
static_assert (fullStateSize == 4 + 12 + 4 + 5 * programSize + 4 + 30 * 20, "the full state's layout");
static_assert (programStateSize == 4 + 12 + 4 + programSize + 4 + 30 * 20, "the program state's layout");

/** Sets every value of the current program away from its default. */
void changeEverything (Contrast& e)
{
    // The round-trip test expects some of these as literals, such as weak at 0.7, so a value
    // changed here has to change there too. InterSpeed's 0.3 does not last: it is set again below.
    const std::pair<int, float> values[] = {
        { P::pInterSpeed, 0.3f },
        { P::pLoadSpeed, 1.0f },
        { P::pWeak, 0.7f },
        { P::pMedium, 0.2f },
        { P::pStrong, 0.35f },
        { P::pThreshold1, 0.2f },
        { P::pThreshold2, 0.8f },
        { P::pSmooth, 0.4f },
        { P::pGain, 0.6f },
        { P::pMix, 0.9f },
        { P::pBands, 0.8f },
        { P::pBegin, 0.05f },
        { P::pEnd, 0.7f },
        { P::pAgitation1Ampl, 0.1f },
        { P::pAgitation1Speed, 0.2f },
        { P::pAgitation2Ampl, 0.3f },
        { P::pAgitation3Ampl, 0.4f },
        { P::pAgitation4Ampl, 0.5f },
        { P::pAgitation2Speed, 0.6f },
        { P::pAgitation3Speed, 0.7f },
        { P::pAgitation4Speed, 0.8f },
        { P::pMediumAgit, 5.0f / 7.0f },
    };
    for (const auto& [index, value] : values)
        e.setIndexedParameter (index, value);
    e.SetPreset (3, 1);
    e.setSuperState (6, -1);
    // 1.41 s snaps to a half-note triplet (1.33 s), which shows as "1.3 s": reloading must not
    // snap it again from that text.
    e.setIndexedParameter (P::pInterSpeed, 0.07f);
    // Sync goes on after the value is set, so that it is 0.07 that gets snapped. The round trip
    // then expects the text "T/2" from the restored effect.
    e.SetSyncMode (P::pInterSpeed, true);
    // The name, binding 4's number 21, the size 640 x 400 and super slot 6 at -1 are all read back
    // as literals by the round-trip test.
    e.changeProgramName (e.getCurrentProgram(), "Contrasted");
    e.setMidiBinding (4, MidiBinding { 1, 3, 21, 60, 0 });
    e.setEditorSize (640, 400);
}
} // namespace

// Both deliverables must write chunks of the same length and layout; the four-character code at
// byte 8 is the one header field expected to differ between them.
TEST (ContrastState, SizesAndTheHeaderOfEachDeliverable)
{
    for (const auto* d : contrastDeliverables)
    {
        Contrast effect (*d);
        const auto full = fullState (effect);
        const auto one = programState (effect);
        EXPECT_EQ (full.getSize(), fullStateSize) << d->identifier;
        EXPECT_EQ (one.getSize(), programStateSize) << d->identifier;

        const auto* bytes = static_cast<const uint8_t*> (full.getData());
        EXPECT_EQ (std::memcmp (bytes + 4, "Qor ", 4), 0);
        EXPECT_EQ (std::memcmp (bytes + 8, d == &qor::deliverables::aaxContrast ? "ctrQ" : "QoCS", 4), 0);
        // The version is stored with its most significant byte first, so 0x67 is the last of the
        // four bytes whatever the host's byte order.
        const uint8_t version[] = { 0, 0, 0, 0x67 };
        EXPECT_EQ (std::memcmp (bytes + 12, version, 4), 0);

        qor::StateBlocks blocks;
        // Asserted, not just expected, because the block sizes below mean nothing if the split
        // fails. They then check that splitState finds the same boundaries as the layout sums at
        // the top.
        ASSERT_TRUE (qor::splitState (full.getData(), full.getSize(), blocks));
        EXPECT_EQ (blocks.programSize, 5 * programSize);
        EXPECT_EQ (blocks.midiSize, 30u * 20u);
    }
}

TEST (ContrastState, RoundTripGivesBackTheBytesTheValuesAndTheSound)
{
    auto original = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    original->setCurrentProgram (2);
    changeEverything (*original);
    const auto full = fullState (*original);
    const auto one = programState (*original);

    auto restored = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    // The single-program chunk, the live values and the transfer table belong to the current
    // program, so both effects have to be on program 2, the one that was changed, for the
    // comparisons to look at the same thing.
    restored->setCurrentProgram (2);
    restored->setStateInformation (full.getData(), (int) full.getSize());
    ASSERT_TRUE (restored->wasLastStateAccepted());

    EXPECT_EQ (fullState (*restored), full);
    EXPECT_EQ (programState (*restored), one);
    EXPECT_EQ (parameterValues (*restored), parameterValues (*original));
    EXPECT_EQ (restored->getTransferTable(), original->getTransferTable());
    EXPECT_EQ (restored->getProgramName (2), "Contrasted");
    EXPECT_EQ (restored->getIndexedParameterText (P::pInterSpeed), "T/2");
    EXPECT_EQ (restored->getSuperState (6), -1);
    EXPECT_EQ (restored->getMidiBinding (4)->number, 21);
    EXPECT_EQ (restored->getEditorWidth(), 640);
    EXPECT_EQ (restored->getEditorHeight(), 400);
    // Compared as raw bytes, so that every field of the preset counts, reserved ones included, and
    // so that a NaN in one of them would still equal itself, which a float comparison would deny.
    EXPECT_EQ (std::memcmp (&restored->getWorkingPreset (3), &original->getWorkingPreset (3), sizeof (ContrastPreset)), 0);

    // Both from their start: the same input gives the same output.
    original->prepareToPlay (44100.0, 512);
    restored->prepareToPlay (44100.0, 512);
    const auto in = sine (32768, 1234.0, 44100.0);
    const auto a = process (*original, in, 2, 512).out;
    const auto b = process (*restored, in, 2, 512).out;
    // Exact equality of every sample, with no tolerance: a restored value that is off by its last
    // bit and reaches the sound may already show here.
    EXPECT_EQ (a, b);
    // Two silent outputs would be equal as well, so the level shows that the comparison above was
    // made on real sound.
    EXPECT_GT (rms (a[0], 8192, 8192), 0.01);

    // The current program alone, into another program of a third instance.
    Contrast third (qor::deliverables::vstContrastStereo);
    // The chunk was written from program 2 but is loaded while program 4 is current. It has to
    // land in 4, and program 2 has to keep its initial name: the chunk does not choose its own
    // destination.
    third.setCurrentProgram (4);
    third.setCurrentProgramStateInformation (one.getData(), (int) one.getSize());
    ASSERT_TRUE (third.wasLastStateAccepted());
    EXPECT_EQ (third.getIndexedParameter (P::pWeak), 0.7f);
    EXPECT_EQ (third.getProgramName (4), "Contrasted");
    EXPECT_EQ (third.getProgramName (2), "Init Contrast");
}

TEST (ContrastState, PreviousProgramFormatIsConvertedEachProgramFromItsOwnRecord)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    // These are markers for what a conversion may touch. The binding, the editor size and the
    // program names must survive it, while the agitation amplitude of 0.6 must be replaced.
    effect.setMidiBinding (1, MidiBinding { 1, 2, 33, 60, 0 });
    effect.setIndexedParameter (P::pAgitation3Ampl, 0.6f);
    effect.setEditorSize (700, 500);
    for (int k = 0; k < 5; ++k)
        effect.changeProgramName (k, "Kept " + juce::String (k));

    const auto old = oldRecord (0.3f);
    static_assert (sizeof (old) == oldProgramSize, "the previous format");
    // The old record is handed over bare, without the header of today's chunks: 8152 bytes for one
    // program here, and 5 x 8152 = 40760 for all of them further down.
    effect.setCurrentProgramStateInformation (&old, (int) sizeof (old));
    ASSERT_TRUE (effect.wasLastStateAccepted());

    const auto& p = effect.getProgram (0);
    EXPECT_EQ (p.superSlider, 0.25f);
    EXPECT_EQ (p.interSpeed, 0.4f);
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
    EXPECT_EQ (p.loadSpeed, 1);
    EXPECT_EQ (p.superState[0], 7);
    EXPECT_EQ (p.sync[2].count, 2);
    EXPECT_EQ (p.sync[2].note, 8);
    EXPECT_EQ (p.sync[14].count, 1);
    EXPECT_EQ (p.sync[20].count, 1);
    EXPECT_EQ (p.sync[20].note, 4);
    EXPECT_EQ (p.presets[5].state, 1u);
    EXPECT_FLOAT_EQ (p.presets[7].weak, 0.35f);
    EXPECT_EQ (p.presets[7].interSpeed, 0.1f);
    EXPECT_EQ (p.presets[7].end, 1.0f);
    EXPECT_EQ (p.presets[7].agitAmpl2, 0.0f);
    EXPECT_EQ (p.agitAmpl3, 0.0f); // the old format has no agitation
    EXPECT_EQ (effect.getProgramName (0), "Kept 0");
    // The editor keeps its size; the live values follow the program; the bindings stay.
    EXPECT_EQ (effect.getEditorWidth(), 700);
    EXPECT_EQ (effect.getIndexedParameter (P::pWeak), 0.3f);
    // It was 0.6 before the load, so zero shows that a value the old format lacks is reset along
    // with the rest of the program, not left over from before.
    EXPECT_EQ (effect.getIndexedParameter (P::pAgitation3Ampl), 0.0f);
    EXPECT_TRUE (effect.isLoadSpeedOn());
    EXPECT_EQ (effect.getMidiBinding (1)->number, 33);

    // Five records for all programs: each program from its own record, each keeping its name.
    std::vector<ContrastOldProgram> five;
    for (int k = 0; k < 5; ++k)
    {
        // Two fields depend on k, one in the program and one inside a preset, so a record
        // converted into the wrong program shows up. For k = 3, weak is 0.4 and preset 2's strong
        // is 0.03.
        five.push_back (oldRecord (0.1f * float (k + 1)));
        // Written straight into the finished record, so it has to be swapped here to the
        // big-endian order in which the old format is stored.
        five.back().presets[2].strong = qor::SwapFloatToBig (0.01f * float (k));
    }
    effect.setStateInformation (five.data(), (int) (five.size() * sizeof (ContrastOldProgram)));
    ASSERT_TRUE (effect.wasLastStateAccepted());
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_FLOAT_EQ (effect.getProgram (k).weak, 0.1f * float (k + 1)) << k;
        EXPECT_FLOAT_EQ (effect.getProgram (k).presets[2].strong, 0.01f * float (k)) << k;
        EXPECT_EQ (effect.getProgramName (k), "Kept " + juce::String (k));
    }
    EXPECT_EQ (effect.getMidiBinding (1)->number, 33);

    // A value that is not a number refuses the record.
    auto bad = oldRecord (0.9f);
    // One bad number deep inside a preset is enough to refuse the whole record. Weak at 0.9 is
    // valid and differs from the program's value, so a partial load would change the bytes
    // compared below.
    bad.presets[3].mix = qor::SwapFloatToBig (std::numeric_limits<float>::quiet_NaN());
    const auto before = fullState (effect);
    effect.setCurrentProgramStateInformation (&bad, (int) sizeof (bad));
    EXPECT_FALSE (effect.wasLastStateAccepted());
    EXPECT_EQ (fullState (effect), before);
}

TEST (ContrastState, StoredValuesAreHeldToTheirRanges)
{
    // Each case damages its own copy of this one valid chunk, so whatever its check finds comes
    // from that edit alone.
    Contrast source (qor::deliverables::vstContrastStereo);
    const auto one = programState (source);

    using Edit = std::function<void (juce::MemoryBlock&)>;
    using Check = std::function<void (Contrast&)>;
    struct Case
    {
        const char* name;
        Edit edit;
        // Correction is not always to the nearest limit. A bad super slot becomes -1, and one bad
        // editor dimension drops both. Crossed pairs keep a gap of 0.01 but give way differently:
        // thresholds 1 and 0 become 0.99 and 1.0, keeping the first high, while Begin 1 and End 0
        // become 0.0 and 0.01, keeping End low.
        Check check;
    };
    // Edits write raw 32-bit patterns: 0x40e00000 is 7.0f, 0x3f800000 is 1.0f, 0xff800000 is minus
    // infinity, 0x7fc00000 is a NaN, and 0xfffffff7 is -9 in two's complement.
    const size_t record = programBlock;
    // Offsets count from the record's start: super slots from 228 at 4 bytes each, sync entries
    // from 260 at 12 bytes each with count at 4 and note at 8, presets from 1028, the name at
    // 16836, the editor's width and height at 16860 and 16864. They add up: 1028 + 16 x 988 =
    // 16836, then 24 + 8 gives 16868. If a field moves, these must follow.
    const Case cases[] = {
        { "super-slider slot 16", [&] (auto& m)
          { writeWord (m, record + 228 + 8, 16); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (2), -1); } },
        { "super-slider slot -9", [&] (auto& m)
          { writeWord (m, record + 228 + 12, 0xfffffff7); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (3), -1); } },
        { "mix 7", [&] (auto& m)
          { writeWord (m, record + 40, 0x40e00000); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pMix), 1.0f); } },
        { "weak -inf", [&] (auto& m)
          { writeWord (m, record + 12, 0xff800000); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pWeak), 0.0f); } },
        { "thresholds crossed", [&] (auto& m)
          { writeWord (m, record + 24, 0x3f800000); writeWord (m, record + 28, 0); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pThreshold1), 0.99f); EXPECT_EQ (e.getIndexedParameter (P::pThreshold2), 1.0f); } },
        { "range crossed", [&] (auto& m)
          { writeWord (m, record + 48, 0x3f800000); writeWord (m, record + 52, 0); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pBegin), 0.0f); EXPECT_EQ (e.getIndexedParameter (P::pEnd), 0.01f); } },
        { "FFT-size field not a number", [&] (auto& m)
          { writeWord (m, record + 56, 0x7fc00000); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).fftSize, 0.0f); EXPECT_EQ (e.getFftSize(), 2048); } },
        { "preset state 9", [&] (auto& m)
          { writeWord (m, record + 1028 + 2 * presetSize, 9); },
          [] (auto& e)
          { EXPECT_EQ (e.getWorkingPreset (2).state, 3u); } },
        { "LoadSpeed byte 7", [&] (auto& m)
          { static_cast<uint8_t*> (m.getData())[record + 60] = 7; },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).loadSpeed, 1); EXPECT_TRUE (e.isLoadSpeedOn()); } },
        { "editor 100000 wide", [&] (auto& m)
          { writeWord (m, record + 16860, 100000); writeWord (m, record + 16864, 500); },
          [] (auto& e)
          { EXPECT_EQ (e.getEditorWidth(), 0); EXPECT_EQ (e.getEditorHeight(), 0); EXPECT_EQ (e.getEditorOpeningSize(), juce::Point<int> (540, 380)); } },
        { "editor 20000 high", [&] (auto& m)
          { writeWord (m, record + 16860, 700); writeWord (m, record + 16864, 20000); },
          [] (auto& e)
          { EXPECT_EQ (e.getEditorWidth(), 0); EXPECT_EQ (e.getEditorHeight(), 0); EXPECT_EQ (e.getEditorOpeningSize(), juce::Point<int> (540, 380)); } },
        { "editor -4 high", [&] (auto& m)
          { writeWord (m, record + 16860, 700); writeWord (m, record + 16864, 0xfffffffc); },
          [] (auto& e)
          { EXPECT_EQ (e.getEditorWidth(), 0); EXPECT_EQ (e.getEditorHeight(), 0); EXPECT_EQ (e.getEditorOpeningSize(), juce::Point<int> (540, 380)); } },
        { "name without its end", [&] (auto& m)
          { std::memset (static_cast<char*> (m.getData()) + record + 16836, 'x', 24); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String::repeatedString ("x", 23)); } },
        { "sync note 40", [&] (auto& m)
          { writeWord (m, record + 260 + 16 * 12 + 8, 40); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).sync[16].note, 5); } },
        { "sync count -3", [&] (auto& m)
          { writeWord (m, record + 260 + 27 * 12 + 4, 0xfffffffd); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).sync[27].count, 0); } },
        { "preset sync flag 9", [&] (auto& m)
          { static_cast<uint8_t*> (m.getData())[record + 1028 + 220 + 2 * 12 + 1] = 9; },
          [] (auto& e)
          { EXPECT_EQ (e.getWorkingPreset (0).sync[2].on, 1); } },
        { "a reserved preset value that is not a number travels", [&] (auto& m)
          { writeWord (m, record + 1028 + 36, 0x7fc00000); },
          [] (auto& e)
          { EXPECT_TRUE (std::isnan (e.getWorkingPreset (0).reserved0)); } },
    };

    for (const auto& c : cases)
    {
        Contrast target (qor::deliverables::vstContrastStereo);
        auto chunk = one;
        c.edit (chunk);
        target.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        // Out-of-range values are corrected, not refused. A refusal ends the whole test here, so
        // the later cases do not run.
        ASSERT_TRUE (target.wasLastStateAccepted()) << c.name;
        c.check (target);
        // Every parameter is checked, not just the edited one, since a correction could disturb a
        // neighbour. A NaN fails too, because both comparisons are false for it.
        for (int i = 0; i < P::numParameters; ++i)
            EXPECT_TRUE (target.getIndexedParameter (i) >= 0.0f && target.getIndexedParameter (i) <= 1.0f) << c.name << " " << i;

        // What was held to its range reads back as it was written.
        const auto written = programState (target);
        Contrast again (qor::deliverables::vstContrastStereo);
        again.setCurrentProgramStateInformation (written.getData(), (int) written.getSize());
        // Comparing bytes makes this hold for the reserved NaN as well, and shows that correcting
        // an already corrected record changes nothing more.
        EXPECT_EQ (programState (again), written) << c.name;
    }
}

TEST (ContrastState, ARecordAlreadyInHostOrderIsReadAsItIs)
{
    Contrast source (qor::deliverables::vstContrastStereo);
    source.setIndexedParameter (P::pStrong, 0.3f);
    source.setIndexedParameter (P::pAgitation2Speed, 0.8f);
    source.setSuperState (4, 11);
    auto chunk = programState (source);

    // The record as a host-order writer leaves it: width 1..9999 read in host order.
    ContrastProgram record = source.getProgram (0);
    // The width is what gives the byte order away, so it must not be left at zero, which reads the
    // same both ways. 520 is 0x00000208; with its bytes reversed it would be 0x08020000, or
    // 134348800, far outside 1..9999.
    record.editorWidth = 520;
    record.editorHeight = 380;
    // Only the program record is replaced; the header and the bindings around it stay as
    // programState wrote them. The copy relies on ContrastProgram having exactly the record's
    // layout in memory.
    std::memcpy (static_cast<uint8_t*> (chunk.getData()) + programBlock, &record, sizeof (record));

    Contrast target (qor::deliverables::vstContrastStereo);
    target.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_TRUE (target.wasLastStateAccepted());
    EXPECT_EQ (target.getIndexedParameter (P::pStrong), 0.3f);
    EXPECT_EQ (target.getIndexedParameter (P::pAgitation2Speed), 0.8f);
    EXPECT_EQ (target.getSuperState (4), 11);
    EXPECT_EQ (target.getEditorWidth(), 520);
}

TEST (ContrastState, ComparesAStoredProgramWithTheCurrentOne)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    effect.setIndexedParameter (P::pMedium, 0.3f);
    const auto one = programState (effect);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    // Neither agitation, nor the presets, nor InterSpeed are compared.
    effect.setIndexedParameter (P::pAgitation2Ampl, 0.9f);
    effect.setIndexedParameter (P::pInterSpeed, 0.9f);
    effect.SetPreset (4, 1);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    // These are the eleven values that count in a comparison. A parameter that starts to count, or
    // stops, has to be moved between this list and the changes made above it.
    for (int index : { P::pWeak, P::pMedium, P::pStrong, P::pThreshold1, P::pThreshold2, P::pSmooth, P::pGain, P::pMix, P::pBands, P::pBegin, P::pEnd })
    {
        Contrast other (qor::deliverables::vstContrastStereo);
        other.setIndexedParameter (P::pMedium, 0.3f);
        // Without this match first, the mismatch below could come from some other difference and
        // would prove nothing about the parameter under test.
        EXPECT_TRUE (other.compareStateInformation (one.getData(), (int) one.getSize()));
        // The new value has to differ from the stored one: 0.4 against 0.3 for medium, and 0.2
        // against the default for the others.
        other.setIndexedParameter (index, index == P::pMedium ? 0.4f : 0.2f);
        EXPECT_FALSE (other.compareStateInformation (one.getData(), (int) one.getSize())) << index;
    }

    // The effect still matches the single-program chunk here, so the two refusals come from the
    // data's form: a chunk of five programs, and one cut off after 40 bytes.
    const auto full = fullState (effect);
    EXPECT_FALSE (effect.compareStateInformation (full.getData(), (int) full.getSize()));
    EXPECT_FALSE (effect.compareStateInformation (one.getData(), 40));

    // A record of the previous format compares too, and nothing changes.
    const auto old = oldRecord (0.1f);
    const auto before = fullState (effect);
    EXPECT_FALSE (effect.compareStateInformation (&old, (int) sizeof (old)));
    // The full state covers all five programs and the bindings, so a comparison that converted the
    // old record in place would be noticed in any of them.
    EXPECT_EQ (fullState (effect), before);
}

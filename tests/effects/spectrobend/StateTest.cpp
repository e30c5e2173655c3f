// State chunks: round trips, the codes of every deliverable, the previous program format, the
// version upgrade, refused and limited chunks, and the comparison with a stored program.
#include "SpectrobendTestSupport.h"

#include "core/StateFrame.h"

#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace sbtest;
using recordtest::fullState;
using recordtest::programState;
using recordtest::writeWord;
using P = Spectrobend;

namespace
{
const qor::Deliverable* const spectrobendDeliverables[] = { &qor::deliverables::vst3Warp, &qor::deliverables::vstSpectrobend,
                                                            &qor::deliverables::vstSpectrobendStereo };

// A full state holds five program records of 18908 bytes, a program state one. All other terms are
// the same, so the two sizes differ by exactly four records, 75632 bytes.
constexpr size_t fullStateSize = 12 + 5 * 18908 + 27 * 20 + 3 * 4;
constexpr size_t programStateSize = 12 + 18908 + 27 * 20 + 3 * 4;
constexpr size_t programBlock = 4 + 12 + 4; // where the program records start

/** Sets every parameter of the current program away from its default, and a curve. */
void changeEverything (Spectrobend& e)
{
    // PointF takes y before x, so the positions here are 0, 0.3, 0.6 and 1, in rising order. The
    // last argument below selects point 2, which the round trip reads back.
    const PointF curve[] = { { 0.1f, 0.0f, 0, {} }, { 0.8f, 0.3f, 1, {} }, { 0.2f, 0.6f, 0, {} }, { 0.9f, 1.0f, 0, {} } };
    e.SetPointsGraph (curve, 4, 2);
    const std::pair<int, float> values[] = {
        { P::pInterSpeed, 0.3f },
        { P::pLoadSpeed, 1.0f },
        { P::pBands, 0.2f },
        { P::pMix, 0.7f },
        { P::pGain, 0.6f },
        { P::pSmooth, 0.35f },
        { P::pScale, 0.5f },
        { P::pQuality, 0.0f },
        { P::pInterpolation, 1.0f },
        { P::pAgitation1Ampl, 0.1f },
        { P::pAgitation1Speed, 0.2f },
        { P::pAgitation2Ampl, 0.3f },
        { P::pAgitation3Ampl, 0.4f },
        { P::pAgitation4Ampl, 0.5f },
        { P::pAgitation2Speed, 0.6f },
        { P::pAgitation3Speed, 0.7f },
        { P::pAgitation4Speed, 0.8f },
        { P::pMixAgit, 5.0f / 7.0f },
        { P::pOutputFrequency, 0.55f },
    };
    for (const auto& [index, value] : values)
        e.setIndexedParameter (index, value);
    // Presets, super-slider slots, sync, name and bindings have setters of their own, so the loop
    // above does not cover them.
    e.SetPreset (3, 1);
    e.setSuperState (6, -1);
    // 1.41 s snaps to a half-note triplet (1.33 s), which shows as "1.3 s": reloading must
    // not snap it again from that text.
    e.setIndexedParameter (P::pInterSpeed, 0.07f);
    e.SetSyncMode (P::pInterSpeed, true);
    e.changeProgramName (e.getCurrentProgram(), "Bent");
    e.setMidiBinding (4, MidiBinding { 1, 3, 21, 60, 0 });
}
} // namespace

TEST (SpectrobendState, SizesAndTheHeaderOfThisDeliverable)
{
    // The three deliverables share the same sizes and version 103, while the maker and effect
    // codes in the header have to be those of the deliverable that wrote the state.
    for (const auto* d : spectrobendDeliverables)
    {
        Spectrobend effect (*d);
        const auto full = fullState (effect);
        const auto one = programState (effect);
        EXPECT_EQ (full.getSize(), fullStateSize) << d->identifier;
        EXPECT_EQ (one.getSize(), programStateSize) << d->identifier;

        qor::StateBlocks blocks;
        ASSERT_TRUE (qor::splitState (full.getData(), full.getSize(), blocks));
        EXPECT_EQ (blocks.header.maker, d->makerCode);
        EXPECT_EQ (blocks.header.plugin, d->effectCode);
        EXPECT_EQ (blocks.header.version, 103u);
    }
}

TEST (SpectrobendState, RoundTripGivesBackTheBytesTheValuesAndTheSound)
{
    auto original = makeEffect (qor::deliverables::vst3Warp, 2, 512, 1.0f);
    // A program other than the first, so that a state that always wrote or filled program 0 would
    // be caught.
    original->setCurrentProgram (2);
    changeEverything (*original);
    original->interpolTask();
    const auto full = fullState (*original);
    const auto one = programState (*original);

    auto restored = makeEffect (qor::deliverables::vst3Warp, 2, 512, 1.0f);
    restored->setCurrentProgram (2);
    restored->setStateInformation (full.getData(), (int) full.getSize());
    ASSERT_TRUE (restored->wasLastStateAccepted());
    restored->interpolTask();

    // Equal bytes could also come from fields that are stored but never applied, so the checks
    // below ask the restored effect for its values, texts and latency.
    EXPECT_EQ (fullState (*restored), full);
    EXPECT_EQ (programState (*restored), one);
    EXPECT_EQ (parameterValues (*restored), parameterValues (*original));
    EXPECT_EQ (restored->getProgramName (2), "Bent");
    EXPECT_EQ (restored->getIndexedParameterText (P::pInterSpeed), "T/2");
    EXPECT_EQ (restored->getSuperState (6), -1);
    EXPECT_EQ (restored->getMidiBinding (4)->number, 21);
    EXPECT_EQ (restored->getSelectedPoint(), 2);
    EXPECT_EQ (restored->getFftSize(), 512);
    EXPECT_EQ (restored->getLatencySamples(), original->getLatencySamples());

    // Both from their start: the same input gives the same output.
    original->prepareToPlay (sampleRate, 512);
    // Both are prepared afresh so that neither carries over earlier audio; the outputs are then
    // compared sample for sample, without tolerance.
    restored->prepareToPlay (sampleRate, 512);
    const auto in = sine (32768, 1234.0);
    const auto a = process (*original, in, 2, 512);
    const auto b = process (*restored, in, 2, 512);
    EXPECT_EQ (a.out, b.out);

    // The current program alone, into another program of a third instance.
    Spectrobend third (qor::deliverables::vst3Warp);
    // The chunk was taken from program 2 but is not tied to that place: it lands in the receiver's
    // current program, 4, and program 2 keeps its initial name.
    third.setCurrentProgram (4);
    third.setCurrentProgramStateInformation (one.getData(), (int) one.getSize());
    ASSERT_TRUE (third.wasLastStateAccepted());
    EXPECT_EQ (parameterValues (third)[P::pMix], 0.7f);
    EXPECT_EQ (third.getProgramName (4), "Bent");
    EXPECT_EQ (third.getProgramName (2), "Init Spectrobend");
}

TEST (SpectrobendState, PreviousProgramFormatIsConverted)
{
    Spectrobend effect (qor::deliverables::vstSpectrobend);
    // Three things the old record does not supply, set beforehand so that the conversion has
    // something to keep: a binding, the third agitation amplitude and the name.
    effect.setMidiBinding (1, MidiBinding { 1, 2, 33, 60, 0 });
    effect.setIndexedParameter (P::pAgitation3Ampl, 0.6f);
    effect.changeProgramName (0, "Kept");

    const auto old = oldRecord (0.3f);
    effect.setCurrentProgramStateInformation (&old, (int) sizeof (old));
    ASSERT_TRUE (effect.wasLastStateAccepted());

    const auto& p = effect.getProgram (0);
    EXPECT_EQ (p.mix, 0.3f);
    EXPECT_EQ (p.interSpeed, 0.4f);
    EXPECT_EQ (p.loadSpeed, 1);
    EXPECT_EQ (p.superState[0], 7);
    EXPECT_EQ (p.numPoints, 3);
    EXPECT_EQ (p.points[1].x, 0.4f);
    EXPECT_EQ (p.points[1].y, 0.6f);
    EXPECT_EQ (p.sync[2].count, 2);
    EXPECT_EQ (p.sync[2].note, 8);
    EXPECT_EQ (p.sync[20].count, 1);
    EXPECT_EQ (p.presets[5].state, 1);
    EXPECT_FLOAT_EQ (p.presets[7].smooth, 0.35f);
    EXPECT_EQ (p.presets[7].agitSelect[2], 0.0f);
    EXPECT_EQ (p.agitAmpl3, 0.6f); // not in the old format: kept
    EXPECT_STREQ (p.name, "Kept");
    // Applied at once, and the bindings stay.
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.3f);
    EXPECT_EQ (effect.getIndexedParameter (P::pAgitation3Ampl), 0.6f);
    EXPECT_EQ (effect.getNumPoints(), 3);
    EXPECT_EQ (effect.getMidiBinding (1)->number, 33);

    // Five records for all programs.
    std::vector<SpectrobendOldProgram> five;
    // Mix values of 0.1 to 0.5 tell the records apart, so a swapped or repeated program would
    // show.
    for (int k = 0; k < 5; ++k)
        five.push_back (oldRecord (0.1f * float (k + 1)));
    effect.setStateInformation (five.data(), (int) (five.size() * sizeof (SpectrobendOldProgram)));
    ASSERT_TRUE (effect.wasLastStateAccepted());
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ (effect.getProgram (k).mix, 0.1f * float (k + 1));

    // A value that is not a number refuses the record.
    auto bad = oldRecord (0.9f);
    // The field is stored big-endian, so the NaN is swapped as well. Unswapped on a little-endian
    // machine, 0x7fc00000 would be read as 0x0000c07f, a tiny but valid number.
    bad.presets[3].gain = qor::SwapFloatToBig (std::numeric_limits<float>::quiet_NaN());
    // One bad preset value refuses the whole record: the good mix of 0.9 must not get through
    // either, which the comparison of full states shows.
    const auto before = fullState (effect);
    effect.setCurrentProgramStateInformation (&bad, (int) sizeof (bad));
    EXPECT_FALSE (effect.wasLastStateAccepted());
    EXPECT_EQ (fullState (effect), before);
}

TEST (SpectrobendState, StoredValuesAreHeldToTheirRanges)
{
    Spectrobend source (qor::deliverables::vst3Warp);
    const auto one = programState (source);

    using Edit = std::function<void (juce::MemoryBlock&)>;
    using Check = std::function<void (Spectrobend&)>;
    struct Case
    {
        const char* name;
        Edit edit;
        Check check;
    };
    const size_t record = programBlock;
    // Offsets count from the start of the record. Negative integers are written in two's
    // complement, 0xfffffff9 being -7, and floats by their bits: 0x40e00000 is 7, 0xff800000 minus
    // infinity, 0x7fc00000 NaN. Some values move to the nearest limit, such as 40 points to 32 or
    // a mix of 7 to 1; others fall back to a fixed value, such as slots 16 and -9 to -1. Points
    // take 12 bytes each from 0x50 on, y first, so the last row damages the y of point 20.
    const Case cases[] = {
        { "point count 0", [&] (auto& m)
          { writeWord (m, record + 0x4C, 0); },
          [] (auto& e)
          { EXPECT_EQ (e.getNumPoints(), 2); } },
        { "point count 40", [&] (auto& m)
          { writeWord (m, record + 0x4C, 40); },
          [] (auto& e)
          { EXPECT_EQ (e.getNumPoints(), 32); } },
        { "preset point count -7", [&] (auto& m)
          { writeWord (m, record + 0x47C + 0x1A4, 0xfffffff9); },
          [] (auto& e)
          { EXPECT_EQ (e.getWorkingPreset (0).numPoints, 2); } },
        { "super-slider slot 16", [&] (auto& m)
          { writeWord (m, record + 0x2C + 8, 16); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (2), -1); } },
        { "super-slider slot -9", [&] (auto& m)
          { writeWord (m, record + 0x2C + 12, 0xfffffff7); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (3), -1); } },
        { "mix 7", [&] (auto& m)
          { writeWord (m, record + 0x18, 0x40e00000); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pMix), 1.0f); } },
        { "gain -inf", [&] (auto& m)
          { writeWord (m, record + 0x14, 0xff800000); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pGain), 0.0f); } },
        { "editor 100000 wide", [&] (auto& m)
          { writeWord (m, record + 0x49D4, 100000); writeWord (m, record + 0x49D8, 500); },
          [] (auto& e)
          { EXPECT_EQ (e.getEditorWidth(), 8192); EXPECT_EQ (e.getEditorHeight(), 500); } },
        { "name without its end", [&] (auto& m)
          { std::memset (static_cast<char*> (m.getData()) + record + 0x49BC, 'x', 24); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String::repeatedString ("x", 23)); } },
        { "name cut inside a character", [&] (auto& m)
          {
              // The field has 24 bytes and the last is kept for the terminator, as the row before
              // shows. The two-byte character at 22 would need byte 23 as well, so it goes as a
              // whole: half of it would be invalid UTF-8. What is left is 22 letters.
              auto* name = static_cast<char*> (m.getData()) + record + 0x49BC;
              std::memset (name, 'y', 22);
              name[22] = char (0xc3); // an e acute that does not fit
              name[23] = char (0xa9); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String::repeatedString ("y", 22)); } },
        { "name in Latin-1", [&] (auto& m)
          { std::memcpy (static_cast<char*> (m.getData()) + record + 0x49BC, "Caf\xe9", 5); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String ("Caf") + juce::String::charToString (0xe9)); } },
        { "selected point 99", [&] (auto& m)
          { const float v = 99.0f; std::memcpy (static_cast<char*> (m.getData()) + record + 0x214, &v, 4); },
          [] (auto& e)
          { EXPECT_EQ (e.getSelectedPoint(), 1); } },
        { "sync note 40", [&] (auto& m)
          { writeWord (m, record + 0x23C + 15 * 12 + 8, 40); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).sync[15].note, 5); } },
        { "unused point not a number", [&] (auto& m)
          { writeWord (m, record + 0x50 + 20 * 12, 0x7fc00000); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).points[20].y, 1.0f); } },
    };

    for (const auto& c : cases)
    {
        // A fresh effect and a fresh copy of the chunk for each case, so no edit reaches the next
        // one.
        Spectrobend target (qor::deliverables::vst3Warp);
        auto chunk = one;
        c.edit (chunk);
        target.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        // Out-of-range values are corrected, not refused. Even the NaN in an unused point is
        // accepted here, whereas a NaN in an old-format preset refuses that record.
        ASSERT_TRUE (target.wasLastStateAccepted()) << c.name;
        c.check (target);

        // What was held to its range reads back as it was written.
        const auto written = programState (target);
        // Correcting must be final: a corrected state, loaded and written once more, gives the
        // same bytes, so nothing drifts over repeated saves.
        Spectrobend again (qor::deliverables::vst3Warp);
        again.setCurrentProgramStateInformation (written.getData(), (int) written.getSize());
        EXPECT_EQ (programState (again), written) << c.name;
    }
}

TEST (SpectrobendState, ComparesAStoredProgramWithTheCurrentOne)
{
    Spectrobend effect (qor::deliverables::vst3Warp);
    effect.setIndexedParameter (P::pGain, 0.3f);
    const auto one = programState (effect);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    effect.setIndexedParameter (P::pInterSpeed, 0.9f); // not compared
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    // The inter-speed change is still in place and did not count, so this second change alone
    // turns the result to false.
    effect.setIndexedParameter (P::pOutputFrequency, 0.4f);
    EXPECT_FALSE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    // This chunk comes from the effect as it stands, so its values agree. It is a five-program
    // state where a single program is expected, and that does not count as a match.
    const auto full = fullState (effect);
    EXPECT_FALSE (effect.compareStateInformation (full.getData(), (int) full.getSize()));
    // A length of 40 is far short of the 19472 bytes of a program state, so this must not match
    // either.
    EXPECT_FALSE (effect.compareStateInformation (one.getData(), 40));
}

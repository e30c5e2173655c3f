// State chunks: round trips, the codes of every deliverable, the previous program format, the
// version upgrade, refused and limited chunks, and the comparison with a stored program.
#include "SlidespecTestSupport.h"

#include "core/StateFrame.h"

#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace sstest;
using recordtest::fullState;
using recordtest::programState;
using recordtest::writeWord;
using P = Slidespec;

namespace
{
const qor::Deliverable* const slidespecDeliverables[] = { &qor::deliverables::vst3Shift, &qor::deliverables::vstSlidespecStereo };

constexpr size_t fullStateSize = 43664;
constexpr size_t programStateSize = 9104;
constexpr size_t programBlock = 4 + 12 + 4; // where the program records start
constexpr size_t programSize = 8640;
static_assert (fullStateSize == 4 + 12 + 4 + 5 * programSize + 4 + 22 * 20, "the full state's layout");
static_assert (programStateSize == 4 + 12 + 4 + programSize + 4 + 22 * 20, "the program state's layout");

/** Sets every value of the current program away from its default. */
void changeEverything (Slidespec& e)
{
    const std::pair<int, float> values[] = {
        { P::pInterSpeed, 0.3f },
        { P::pLoadSpeed, 1.0f },
        { P::pBands, 0.2f },
        { P::pFreqShift, 0.7f },
        { P::pFreqScale, 0.35f },
        { P::pMix, 0.6f },
        { P::pLockShift, 1.0f },
        { P::pAgitation1Ampl, 0.1f },
        { P::pAgitation1Speed, 0.2f },
        { P::pAgitation2Ampl, 0.3f },
        { P::pAgitation3Ampl, 0.4f },
        { P::pAgitation4Ampl, 0.5f },
        { P::pAgitation2Speed, 0.6f },
        { P::pAgitation3Speed, 0.7f },
        { P::pAgitation4Speed, 0.8f },
        { P::pMixAgit, 5.0f / 7.0f },
    };
    for (const auto& [index, value] : values)
        e.setIndexedParameter (index, value);
    e.SetPreset (3, 1);
    e.setSuperState (6, -1);
    // 1.41 s snaps to a half-note triplet (1.33 s), which shows as "1.3 s": reloading must not
    // snap it again from that text.
    e.setIndexedParameter (P::pInterSpeed, 0.07f);
    e.SetSyncMode (P::pInterSpeed, true);
    e.changeProgramName (e.getCurrentProgram(), "Shifted");
    e.setMidiBinding (4, MidiBinding { 1, 3, 21, 60, 0 });
    e.setEditorSize (640, 400);
}
} // namespace

TEST (SlidespecState, SizesAndTheHeaderOfThisDeliverable)
{
    for (const auto* d : slidespecDeliverables)
    {
        Slidespec effect (*d);
        const auto full = fullState (effect);
        const auto one = programState (effect);
        EXPECT_EQ (full.getSize(), fullStateSize) << d->identifier;
        EXPECT_EQ (one.getSize(), programStateSize) << d->identifier;

        qor::StateBlocks blocks;
        ASSERT_TRUE (qor::splitState (full.getData(), full.getSize(), blocks));
        EXPECT_EQ (blocks.header.maker, qor::fourCC ("Qor "));
        EXPECT_EQ (blocks.header.plugin, d->effectCode);
        EXPECT_EQ (blocks.header.version, 103u);
        EXPECT_EQ (blocks.programSize, 5 * programSize);
        EXPECT_EQ (blocks.midiSize, 22u * 20u);
        EXPECT_EQ (effect.getProgramSize(), 8652);
        EXPECT_EQ (effect.getProgramID(), int (qor::fourCC ("SlsQ")));
        EXPECT_EQ (effect.getPresetSize(), 504);
    }
    EXPECT_EQ (qor::deliverables::vst3Shift.effectCode, qor::fourCC ("SlsQ"));
    EXPECT_EQ (qor::deliverables::vstSlidespecStereo.effectCode, qor::fourCC ("QoSs"));
}

TEST (SlidespecState, RoundTripGivesBackTheBytesTheValuesAndTheSound)
{
    auto original = makeEffect (qor::deliverables::vst3Shift, 2, 512);
    original->setCurrentProgram (2);
    changeEverything (*original);
    const auto full = fullState (*original);
    const auto one = programState (*original);

    auto restored = makeEffect (qor::deliverables::vst3Shift, 2, 512);
    restored->setCurrentProgram (2);
    restored->setStateInformation (full.getData(), (int) full.getSize());
    ASSERT_TRUE (restored->wasLastStateAccepted());

    EXPECT_EQ (fullState (*restored), full);
    EXPECT_EQ (programState (*restored), one);
    EXPECT_EQ (parameterValues (*restored), parameterValues (*original));
    EXPECT_EQ (restored->getProgramName (2), "Shifted");
    EXPECT_EQ (restored->getIndexedParameterText (P::pInterSpeed), "T/2");
    EXPECT_EQ (restored->getSuperState (6), -1);
    EXPECT_EQ (restored->getMidiBinding (4)->number, 21);
    EXPECT_EQ (restored->getEditorWidth(), 640);
    EXPECT_EQ (restored->getEditorHeight(), 400);
    EXPECT_EQ (restored->getFftSize(), 512);
    EXPECT_TRUE (restored->isShiftLocked());
    EXPECT_EQ (std::memcmp (&restored->getWorkingPreset (3), &original->getWorkingPreset (3), sizeof (SlidespecPreset)), 0);

    // Both from their start: the same input gives the same output.
    original->prepareToPlay (44100.0, 512);
    restored->prepareToPlay (44100.0, 512);
    EXPECT_EQ (restored->getLatencySamples(), 512);
    const auto in = sine (32768, 1234.0, 44100.0);
    EXPECT_EQ (process (*original, in, 2, 512).out, process (*restored, in, 2, 512).out);

    // The current program alone, into another program of a third instance.
    Slidespec third (qor::deliverables::vst3Shift);
    third.setCurrentProgram (4);
    third.setCurrentProgramStateInformation (one.getData(), (int) one.getSize());
    ASSERT_TRUE (third.wasLastStateAccepted());
    EXPECT_EQ (third.getIndexedParameter (P::pMix), 0.6f);
    EXPECT_EQ (third.getProgramName (4), "Shifted");
    EXPECT_EQ (third.getProgramName (2), "Init Slidespec");
}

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
              e.SetPreset (5, 1);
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

TEST (SlidespecState, PreviousProgramFormatIsConvertedEachProgramFromItsOwnRecord)
{
    Slidespec effect (qor::deliverables::vstSlidespecStereo);
    effect.setMidiBinding (1, MidiBinding { 1, 2, 33, 60, 0 });
    effect.setIndexedParameter (P::pAgitation3Ampl, 0.6f);
    effect.setEditorSize (700, 500);
    for (int k = 0; k < 5; ++k)
        effect.changeProgramName (k, "Kept " + juce::String (k));

    const auto old = oldRecord (0.3f);
    effect.setCurrentProgramStateInformation (&old, (int) sizeof (old));
    ASSERT_TRUE (effect.wasLastStateAccepted());

    const auto& p = effect.getProgram (0);
    EXPECT_EQ (p.mix, 0.3f);
    EXPECT_EQ (p.interSpeed, 0.4f);
    EXPECT_EQ (p.bands, 0.2f);
    EXPECT_EQ (p.loadSpeed, 1);
    EXPECT_EQ (p.scale, 0.75f);
    EXPECT_EQ (p.shift, 0.6f);
    EXPECT_EQ (p.lockScale, 1.0f);
    EXPECT_EQ (p.superState[0], 7);
    EXPECT_EQ (p.sync[2].count, 2);
    EXPECT_EQ (p.sync[2].note, 8);
    EXPECT_EQ (p.sync[15].count, 1);
    EXPECT_EQ (p.presets[5].state, 1);
    EXPECT_FLOAT_EQ (p.presets[7].scale, 0.35f);
    EXPECT_EQ (p.presets[7].interSpeed, 0.1f);
    EXPECT_EQ (p.presets[7].agitAmpl2, 0.0f);
    EXPECT_EQ (p.agitAmpl3, 0.0f); // the old format has no agitation
    EXPECT_EQ (p.editorWidth, 0);
    EXPECT_EQ (effect.getProgramName (0), "Kept 0");
    // Applied at once; the bindings stay.
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.3f);
    EXPECT_EQ (effect.getIndexedParameter (P::pAgitation3Ampl), 0.0f);
    EXPECT_TRUE (effect.isScaleLocked());
    EXPECT_EQ (effect.getFftSize(), 512);
    EXPECT_EQ (effect.getMidiBinding (1)->number, 33);

    // Five records for all programs: each program from its own record, each keeping its name.
    std::vector<SlidespecOldProgram> five;
    for (int k = 0; k < 5; ++k)
    {
        five.push_back (oldRecord (0.1f * float (k + 1)));
        five.back().presets[2].scale = qor::SwapFloatToBig (0.01f * float (k));
    }
    effect.setStateInformation (five.data(), (int) (five.size() * sizeof (SlidespecOldProgram)));
    ASSERT_TRUE (effect.wasLastStateAccepted());
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_FLOAT_EQ (effect.getProgram (k).mix, 0.1f * float (k + 1)) << k;
        EXPECT_FLOAT_EQ (effect.getProgram (k).presets[2].scale, 0.01f * float (k)) << k;
        EXPECT_EQ (effect.getProgramName (k), "Kept " + juce::String (k));
    }
    EXPECT_EQ (effect.getMidiBinding (1)->number, 33);

    // A value that is not a number refuses the record.
    auto bad = oldRecord (0.9f);
    bad.presets[3].shift = qor::SwapFloatToBig (std::numeric_limits<float>::quiet_NaN());
    const auto before = fullState (effect);
    effect.setCurrentProgramStateInformation (&bad, (int) sizeof (bad));
    EXPECT_FALSE (effect.wasLastStateAccepted());
    EXPECT_EQ (fullState (effect), before);
}

TEST (SlidespecState, StoredValuesAreHeldToTheirRanges)
{
    Slidespec source (qor::deliverables::vst3Shift);
    const auto one = programState (source);

    using Edit = std::function<void (juce::MemoryBlock&)>;
    using Check = std::function<void (Slidespec&)>;
    struct Case
    {
        const char* name;
        Edit edit;
        Check check;
    };
    const size_t record = programBlock;
    const Case cases[] = {
        { "super-slider slot 16", [&] (auto& m)
          { writeWord (m, record + 128 + 8, 16); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (2), -1); } },
        { "super-slider slot -9", [&] (auto& m)
          { writeWord (m, record + 128 + 12, 0xfffffff7); },
          [] (auto& e)
          { EXPECT_EQ (e.getSuperState (3), -1); } },
        { "mix 7", [&] (auto& m)
          { writeWord (m, record + 16, 0x40e00000); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pMix), 1.0f); } },
        { "shift -inf", [&] (auto& m)
          { writeWord (m, record + 28, 0xff800000); },
          [] (auto& e)
          { EXPECT_EQ (e.getIndexedParameter (P::pFreqShift), 0.0f); } },
        { "preset state 9", [&] (auto& m)
          { writeWord (m, record + 544 + 2 * 504, 9); },
          [] (auto& e)
          { EXPECT_EQ (e.getWorkingPreset (2).state, 3); } },
        { "LoadSpeed byte 7", [&] (auto& m)
          { static_cast<uint8_t*> (m.getData())[record + 20] = 7; },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).loadSpeed, 1); EXPECT_TRUE (e.isLoadSpeedOn()); } },
        { "editor 100000 wide", [&] (auto& m)
          { writeWord (m, record + 8632, 100000); writeWord (m, record + 8636, 500); },
          [] (auto& e)
          { EXPECT_EQ (e.getEditorWidth(), 8192); EXPECT_EQ (e.getEditorHeight(), 500); } },
        { "name without its end", [&] (auto& m)
          { std::memset (static_cast<char*> (m.getData()) + record + 8608, 'x', 24); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String::repeatedString ("x", 23)); } },
        { "name cut inside a character", [&] (auto& m)
          {
              auto* name = static_cast<char*> (m.getData()) + record + 8608;
              std::memset (name, 'y', 22);
              name[22] = char (0xc3); // an e acute that does not fit
              name[23] = char (0xa9); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String::repeatedString ("y", 22)); } },
        { "name in Latin-1", [&] (auto& m)
          { std::memcpy (static_cast<char*> (m.getData()) + record + 8608, "Caf\xe9", 5); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgramName (0), juce::String ("Caf") + juce::String::charToString (0xe9)); } },
        { "sync note 40", [&] (auto& m)
          { writeWord (m, record + 160 + 11 * 12 + 8, 40); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).sync[11].note, 5); } },
        { "sync count -3", [&] (auto& m)
          { writeWord (m, record + 160 + 19 * 12 + 4, 0xfffffffd); },
          [] (auto& e)
          { EXPECT_EQ (e.getProgram (0).sync[19].count, 0); } },
        { "preset sync flag 9", [&] (auto& m)
          { static_cast<uint8_t*> (m.getData())[record + 544 + 120 + 2 * 12 + 1] = 9; },
          [] (auto& e)
          { EXPECT_EQ (e.getWorkingPreset (0).sync[2].on, 1); } },
    };

    for (const auto& c : cases)
    {
        Slidespec target (qor::deliverables::vst3Shift);
        auto chunk = one;
        c.edit (chunk);
        target.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        ASSERT_TRUE (target.wasLastStateAccepted()) << c.name;
        c.check (target);

        // What was held to its range reads back as it was written.
        const auto written = programState (target);
        Slidespec again (qor::deliverables::vst3Shift);
        again.setCurrentProgramStateInformation (written.getData(), (int) written.getSize());
        EXPECT_EQ (programState (again), written) << c.name;
    }
}

TEST (SlidespecState, ARecordAlreadyInHostOrderIsReadAsItIs)
{
    Slidespec source (qor::deliverables::vst3Shift);
    source.setIndexedParameter (P::pFreqShift, 0.3f);
    source.setIndexedParameter (P::pAgitation2Speed, 0.8f);
    source.setSuperState (4, 11);
    auto chunk = programState (source);

    // The record as a host-order writer leaves it: width 1..9999 read in host order.
    SlidespecProgram record = source.getProgram (0);
    record.editorWidth = 520;
    record.editorHeight = 380;
    std::memcpy (static_cast<uint8_t*> (chunk.getData()) + programBlock, &record, sizeof (record));

    Slidespec target (qor::deliverables::vst3Shift);
    target.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_TRUE (target.wasLastStateAccepted());
    EXPECT_EQ (target.getIndexedParameter (P::pFreqShift), 0.3f);
    EXPECT_EQ (target.getIndexedParameter (P::pAgitation2Speed), 0.8f);
    EXPECT_EQ (target.getSuperState (4), 11);
    EXPECT_EQ (target.getEditorWidth(), 520);
}

TEST (SlidespecState, ComparesAStoredProgramWithTheCurrentOne)
{
    Slidespec effect (qor::deliverables::vst3Shift);
    effect.setIndexedParameter (P::pFreqScale, 0.3f);
    const auto one = programState (effect);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    // Neither agitation, nor the presets, nor InterSpeed are compared.
    effect.setIndexedParameter (P::pAgitation2Ampl, 0.9f);
    effect.setIndexedParameter (P::pInterSpeed, 0.9f);
    effect.SetPreset (4, 1);
    EXPECT_TRUE (effect.compareStateInformation (one.getData(), (int) one.getSize()));

    for (auto [index, value] : { std::pair<int, float> { P::pFreqShift, 0.4f }, { P::pMix, 0.2f }, { P::pBands, 0.0f }, { P::pLockScale, 1.0f } })
    {
        Slidespec other (qor::deliverables::vst3Shift);
        other.setIndexedParameter (P::pFreqScale, 0.3f);
        EXPECT_TRUE (other.compareStateInformation (one.getData(), (int) one.getSize()));
        other.setIndexedParameter (index, value);
        EXPECT_FALSE (other.compareStateInformation (one.getData(), (int) one.getSize())) << index;
    }

    const auto full = fullState (effect);
    EXPECT_FALSE (effect.compareStateInformation (full.getData(), (int) full.getSize()));
    EXPECT_FALSE (effect.compareStateInformation (one.getData(), 40));

    // A record of the previous format compares too, and nothing changes.
    const auto old = oldRecord (1.0f);
    const auto before = fullState (effect);
    EXPECT_FALSE (effect.compareStateInformation (&old, (int) sizeof (old)));
    EXPECT_EQ (fullState (effect), before);
}

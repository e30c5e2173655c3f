// Which equaliser each build and each channel request gets, the layouts each accepts, and
// instances destroyed while their housekeeping thread glides and agitates.
#include "EqualizeTestSupport.h"

#include "effects/equalize/EqualEditor.h"
#include "effects/equalize/EqualMonoEditor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace eqtest;

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one input and one output bus. A disabled side is still added as an
// entry, because checkBusesLayoutSupported first compares the number of buses with the processor's
// own; the channel sets then decide the answer.
juce::AudioProcessor::BusesLayout layout (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST (EqualFactory, EachBuildGetsItsEqualiser)
{
    const std::unique_ptr<juce::AudioProcessor> stereo (createEqualize (qor::deliverables::vstEqualizeStereo));
    const std::unique_ptr<juce::AudioProcessor> mono (createEqualize (qor::deliverables::vstEqualize));
    // These two are assertions that end the test, since the cast to Equal is dereferenced just
    // below.
    ASSERT_NE (dynamic_cast<Equal*> (stereo.get()), nullptr);
    ASSERT_NE (dynamic_cast<EqualMono*> (mono.get()), nullptr);
    EXPECT_FALSE (dynamic_cast<Equal*> (stereo.get())->acceptsMono());
    // With 90 parameters the stereo indices run from 0 to 89, so 90 is the first index past the
    // end.
    EXPECT_EQ (stereo->getParameters().size(), 90);
    EXPECT_EQ (mono->getParameters().size(), 50);
    EXPECT_EQ (stereo->getName(), "Qor Zoravevu Stereo");
    EXPECT_EQ (mono->getName(), "Qor Zoravevu");
    EXPECT_EQ (stereo->getTotalNumInputChannels(), 2);
    EXPECT_EQ (mono->getTotalNumInputChannels(), 1);
    EXPECT_EQ (mono->getTotalNumOutputChannels(), 1);
    EXPECT_TRUE (stereo->hasEditor());

    // The AAX build describes itself with a stereo instance that accepts mono as well.
    const std::unique_ptr<juce::AudioProcessor> describing (createEqualize (qor::deliverables::aaxEqual));
    ASSERT_NE (dynamic_cast<Equal*> (describing.get()), nullptr);
    EXPECT_TRUE (dynamic_cast<Equal*> (describing.get())->acceptsMono());
}

TEST (EqualFactory, InstancesForTheHostsChannelCounts)
{
    const struct
    {
        int in, out;
        // True where an EqualMono is expected. In these cases the input count alone decides: 1 in
        // gives mono even with 2 out, while 2 in with 1 out, and 0 with 0, give the stereo
        // equaliser.
        bool mono;
    } cases[] = { { 1, 1, true }, { 2, 2, false }, { 1, 2, true }, { 0, 0, false }, { 2, 1, false } };
    for (const auto& c : cases)
    {
        const std::unique_ptr<juce::AudioProcessor> p (createPluginFilter (qor::deliverables::aaxEqual, c.in, c.out));
        EXPECT_EQ (dynamic_cast<EqualMono*> (p.get()) != nullptr, c.mono) << c.in << " " << c.out;
        if (auto* stereo = dynamic_cast<Equal*> (p.get()))
        {
            // Unlike the describing instance that createEqualize makes for the same deliverable,
            // one made for given channel counts refuses mono.
            EXPECT_FALSE (stereo->acceptsMono());
        }
    }
}

TEST (EqualFactory, Layouts)
{
    const auto mono = Set::mono(), stereo = Set::stereo(), off = Set::disabled();
    Equal vst (qor::deliverables::vstEqualizeStereo, true); // acceptMono means nothing outside AAX
    Equal describing (qor::deliverables::aaxEqual, true);
    Equal aaxInstance (qor::deliverables::aaxEqual, false);
    EqualMono monoEqual (qor::deliverables::vstEqualize);

    // Each row holds a layout and the answer expected of each of the four instances. Mono to mono
    // tells them apart: describing and monoEqual accept it, vst and aaxInstance do not. Rows whose
    // two sides differ are refused by all four.
    const struct
    {
        Set in, out;
        bool vst, describing, aaxInstance, mono;
    } cases[] = {
        { stereo, stereo, true, true, true, false },
        { mono, mono, false, true, false, true },
        { mono, stereo, false, false, false, false },
        { stereo, mono, false, false, false, false },
        { off, stereo, false, false, false, false },
        { mono, off, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        // Names the layout in any failure below, as the four expectations print only their own
        // values.
        SCOPED_TRACE (c.in.getDescription() + " to " + c.out.getDescription());
        EXPECT_EQ (vst.checkBusesLayoutSupported (layout (c.in, c.out)), c.vst);
        EXPECT_EQ (describing.checkBusesLayoutSupported (layout (c.in, c.out)), c.describing);
        EXPECT_EQ (aaxInstance.checkBusesLayoutSupported (layout (c.in, c.out)), c.aaxInstance);
        EXPECT_EQ (monoEqual.checkBusesLayoutSupported (layout (c.in, c.out)), c.mono);
    }
}

TEST (EqualFactory, EachEqualiserOpensItsOwnEditor)
{
    Equal stereo (qor::deliverables::vstEqualizeStereo, false);
    // Declared after its processor, so it is destroyed first: an editor keeps a reference to the
    // processor it was made for.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (stereo.createEditor());
    EXPECT_NE (dynamic_cast<EqualEditor*> (editor.get()), nullptr);
    EqualMono mono (qor::deliverables::vstEqualize);
    const std::unique_ptr<juce::AudioProcessorEditor> monoEditor (mono.createEditor());
    EXPECT_NE (dynamic_cast<EqualMonoEditor*> (monoEditor.get()), nullptr);
    EXPECT_TRUE (stereo.hasEditor());
    EXPECT_TRUE (mono.hasEditor());
}

TEST (EqualFactory, DestroyedWhileTheHousekeepingThreadWorks)
{
    // Every instance is destroyed in the middle of glides and agitation on its housekeeping
    // thread: the thread stops before anything it reads goes away (the sanitizer build watches).
    for (int round = 0; round < 12; ++round)
    {
        std::unique_ptr<MyEffect> effect;
        // Even rounds take the stereo equaliser and odd rounds the mono one, six of each.
        if (round % 2 == 0)
            effect = std::make_unique<Equal> (qor::deliverables::vstEqualizeStereo, false);
        else
            effect = std::make_unique<EqualMono> (qor::deliverables::vstEqualize);
        // The index comes from the stereo layout but is used on the mono instance too, so this
        // relies on pInterSpeed having the same place in both.
        effect->setIndexedParameter (EqualProcessor<EqualStereoLayout>::pInterSpeed, 0.0f);
        effect->SetPreset (15, qor::PresetAction::repeat); // a fresh random curve every step
        effect->timerCallback();                           // the housekeeping thread starts
        // Read after the timer callback, so that only steps counted from here on satisfy the wait.
        const auto start = effect->getHousekeepingStepCount();
        // Polls every 5 ms and leaves as soon as two more steps are counted, giving up after 400
        // waits, about two seconds.
        for (int wait = 0; wait < 400 && effect->getHousekeepingStepCount() < start + 2; ++wait)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        EXPECT_GE (effect->getHousekeepingStepCount(), start + 2);
        // Nothing has stopped the thread before this, so the destructor meets it running. No
        // expectation follows: a failure would show as a crash, a hang or a sanitizer report.
        effect.reset();
    }
}

// Values the plug-in tells its host come back from the host later (a VST3 host hands the edit
// to the processor with a later block; JUCE's hosting pushes it to the controller at its next
// flush). A state restore or a program change in between must keep what it set; the host's own
// values stay its own.
#include "ProgramEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{
constexpr int watched = 1;
constexpr float before = 1.0f;   // the value the host is told
constexpr float restored = 0.3f; // what the state holds
constexpr float other = 0.6f;    // another program's value, a host's own value

/** An effect whose restores and program changes work as the effects' do: on the control side,
    the current program's values applied to the parameters at once. */
class RestoringEffect : public ProgramEffect
{
public:
    RestoringEffect()
    {
        for (auto& p : programs)
            p.values[watched] = before;
        programs[1].values[watched] = other;
        values[(size_t) watched] = before;
    }

    void setStateInformation (const void* data, int size) override
    {
        const ScopedControl control (*this);
        if (loadState (data, size, true))
            applyCurrentProgram();
    }

    void setCurrentProgram (int index) override
    {
        const ScopedControl control (*this);
        currentProgram = index;
        applyCurrentProgram();
    }

    float recorded() { return programs[(size_t) currentProgram.load()].values[watched]; }

private:
    void applyCurrentProgram()
    {
        for (int i = 0; i < numParams; ++i)
            setIndexedParameter (i, programs[(size_t) currentProgram.load()].values[i]);
    }
};

/** A host that queues what the plug-in tells it and hands it back to the processor later. */
struct QueueingHost : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (queueLock);
        told.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void handBack (juce::AudioProcessor& processor)
    {
        std::vector<std::pair<int, float>> edits;
        {
            const std::lock_guard<std::mutex> lock (queueLock);
            edits.swap (told);
        }
        for (auto [index, value] : edits)
            processor.getParameters()[index]->setValue (value);
    }

    std::vector<std::pair<int, float>> takeTold()
    {
        const std::lock_guard<std::mutex> lock (queueLock);
        return std::exchange (told, {});
    }

    std::mutex queueLock;
    std::vector<std::pair<int, float>> told;
};

/** Runs once, on another thread, the first time the host is about to hear the parameter: the
    host's thread acting between the plug-in's reading of the value and its telling. */
struct BetweenReadAndTell : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override
    {
        if (std::exchange (done, true))
            return;
        std::thread host (action);
        host.join();
    }
    void parameterGestureChanged (int, bool) override {}

    std::function<void()> action;
    bool done = false;
};

juce::MemoryBlock stateWith (float value)
{
    RestoringEffect source;
    for (auto& p : source.programs)
        p.values[watched] = value;
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

/** The control side's next holder applies what hosts parked, as the housekeeping step does. */
void applyParked (MyEffect& effect)
{
    const MyEffect::ScopedControl control (effect);
}
} // namespace

TEST (HostReports, ACopyOfAValueToldBeforeARestoreDoesNotUndoIt)
{
    const auto state = stateWith (restored);
    struct Case
    {
        const char* name;
        bool tellingStraddlesTheChange; // the change lands between the reading and the telling
        std::function<void (RestoringEffect&)> change;
        float expected;
    };
    const Case cases[] = {
        { "restore after the telling", false, [&] (auto& e)
          { e.setStateInformation (state.getData(), int (state.getSize())); },
          restored },
        { "restore during the telling", true, [&] (auto& e)
          { e.setStateInformation (state.getData(), int (state.getSize())); },
          restored },
        { "program change after the telling", false, [] (auto& e)
          { e.setCurrentProgram (1); },
          other },
        { "program change during the telling", true, [] (auto& e)
          { e.setCurrentProgram (1); },
          other },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RestoringEffect effect;
        QueueingHost host;
        effect.addListener (&host);
        BetweenReadAndTell between;
        if (c.tellingStraddlesTheChange)
            between.action = [&]
            { c.change (effect); };
        else
            between.done = true;
        effect.getParameters()[watched]->addListener (&between);

        // A change the host did not make (a glide's end, a bound controller) is told at the tick.
        effect.notifyHostLater (watched);
        effect.timerCallback();
        EXPECT_TRUE (between.done);
        if (! c.tellingStraddlesTheChange)
            c.change (effect);

        host.handBack (effect);
        applyParked (effect);
        EXPECT_EQ (effect.values[(size_t) watched], c.expected);
        EXPECT_EQ (effect.recorded(), c.expected);
        EXPECT_EQ (effect.getParameters()[watched]->getValue(), c.expected);

        // The host, told an old value, hears the current one at the next tick.
        host.takeTold();
        effect.timerCallback();
        const auto told = host.takeTold();
        EXPECT_TRUE (! told.empty() && told.back() == std::make_pair (watched, c.expected)) << told.size() << " values told";

        effect.getParameters()[watched]->removeListener (&between);
        effect.removeListener (&host);
        effect.stopHousekeeping();
    }
}

TEST (HostReports, TheHostsOwnValuesAfterARestoreAreTaken)
{
    const auto state = stateWith (restored);
    struct Case
    {
        const char* name;
        bool hostAnswersBeforeTheRestore;
        std::vector<float> hostValuesAfter;
        float expected;
    };
    const Case cases[] = {
        // A value of its own closes the report: the old value, set again after it, is taken.
        { "another value, then the old one", false, { other, before }, before },
        { "another value", false, { other }, other },
        // The copy came back before the restore: the old value set afterwards is the host's.
        { "the old value after the copy came back", true, { before }, before },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RestoringEffect effect;
        QueueingHost host;
        effect.addListener (&host);
        effect.notifyHostLater (watched);
        effect.timerCallback();
        if (c.hostAnswersBeforeTheRestore)
        {
            host.handBack (effect);
            applyParked (effect);
        }
        effect.setStateInformation (state.getData(), int (state.getSize()));

        for (float v : c.hostValuesAfter)
        {
            effect.getParameters()[watched]->setValue (v);
            applyParked (effect);
        }
        EXPECT_EQ (effect.values[(size_t) watched], c.expected);
        EXPECT_EQ (effect.recorded(), c.expected);
        effect.removeListener (&host);
        effect.stopHousekeeping();
    }
}

TEST (HostReports, ARestoreKeepsItsValuesWhateverRanBefore)
{
    // A host value parked before the restore, then housekeeping steps after it.
    const auto state = stateWith (restored);
    RestoringEffect effect;
    effect.timerCallback(); // the housekeeping thread runs
    effect.getParameters()[watched]->setValue (other);
    effect.setStateInformation (state.getData(), int (state.getSize()));
    const auto steps = effect.getHousekeepingStepCount();
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (effect.getHousekeepingStepCount() < steps + 3 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    EXPECT_GE (effect.getHousekeepingStepCount(), steps + 3);
    EXPECT_EQ (effect.values[(size_t) watched], restored);
    EXPECT_EQ (effect.recorded(), restored);
    EXPECT_EQ (effect.getParameters()[watched]->getValue(), restored);
    effect.stopHousekeeping();
}

// The test host's own main: JUCE's plug-in hosting needs a message manager on the thread that
// creates, prepares and destroys plug-ins, and that thread is the one running the tests.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace
{
/** JUCE's VST2 host logs every module load; fifty load cycles of that would bury the test
    output. Everything else JUCE logs goes to stderr. */
class QuietVstLoadLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        for (auto* routine : { "Attempting to load VST: ", "Creating VST instance: ", "Initialising VST: " })
            if (message.startsWith (routine))
                return;
        std::cerr << message << std::endl;
    }
};

/** Starts JUCE's GUI layer (its message manager belongs to the main thread) only when tests
    actually run, not when CTest merely lists them. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce::Logger::setCurrentLogger (&logger);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        qorhost::dispatchPendingMessages();
        juce.reset();
        juce::Logger::setCurrentLogger (nullptr);
    }

private:
    QuietVstLoadLogger logger;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main (int argc, char** argv)
{
#if ! QOR_HOST_WINDOWED
    // The host must work where CI runs it: with no display at all, whichever way it is started.
    unsetenv ("DISPLAY");
#endif

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}

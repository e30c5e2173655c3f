// The test host's own main: JUCE's plug-in hosting needs a message manager on the thread that
// creates, prepares and destroys plug-ins, and that thread is the one running the tests.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#if QOR_HOST_WINDOWED
#include <X11/Xlib.h>
#endif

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

#if QOR_HOST_WINDOWED
/** What a host does about X errors: JUCE installs its non-fatal handler only in its own
    applications, and without one Xlib's default ends the process on the first error. JUCE's VST2
    hosting (the test host's, not the plug-ins') may clear the plug-in's child window after the
    plug-in closed it; a host outlives that, so a vanished window is reported and passed over.
    Any other error still ends the run. */
int hostXErrorHandler (Display* display, XErrorEvent* event)
{
    char text[128] {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::cerr << "X error on request " << int (event->request_code) << ": " << text << std::endl;
    if (event->error_code == BadWindow || event->error_code == BadDrawable)
        return 0;
    std::abort();
}
#endif

/** Starts JUCE's GUI layer (its message manager belongs to the main thread) only when tests
    actually run, not when CTest merely lists them. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce::Logger::setCurrentLogger (&logger);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
#if QOR_HOST_WINDOWED
        XSetErrorHandler (hostXErrorHandler);
#endif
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
    // Not unset: JUCE would then open ":0.0", and use any server there.
    setenv ("DISPLAY", QOR_HEADLESS_DISPLAY, 1);
#endif

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}

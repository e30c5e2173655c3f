// GoogleTest main for tests that create processors: JUCE's message manager must exist.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Started by hand without a display, a test still runs headless: with DISPLAY unset JUCE
    // would open ":0.0", and use any server there.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == '\0')
        setenv ("DISPLAY", QOR_HEADLESS_DISPLAY, 1);

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

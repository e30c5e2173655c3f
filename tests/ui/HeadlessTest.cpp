// The editor tests run headless: on a display name no X server has, JUCE opens no display, even
// while a server runs on ":0" (where it goes when DISPLAY is unset).
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

TEST (Headless, TheTestsRunOnADisplayNoServerHas)
{
    EXPECT_STREQ (std::getenv ("DISPLAY"), QOR_HEADLESS_DISPLAY);
    EXPECT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);
}

/*
 * Checks how a host program is recognised and named. A table of path and name pairs goes through
 * detect, which turns each pair into a kind number, and a second table maps each number to its
 * display text. Both tables share that numbering, so a kind added or moved has to change in both.
 * Further tests cover numbers outside the range, the process running the tests and the names of
 * the plug-in formats. The tests share no state and can run in any order.
 */
#include "core/HostType.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using qor::MyPluginHostType;
using qor::PluginWrapperKind;

namespace
{

// One call of detect with its answer. Path and name are separate because some rules read one and
// some the other, so several rows pair a path with a name that does not belong to it, to show
// which of the two decides.
struct DetectCase
{
    // Full path of the executable, in Unix or Windows form; folder names count for the path rules.
    const char* path;
    // Name as handed to the name rules. It need not be the last part of the path, as the row with
    // "/x/host" and "Studio One" shows.
    const char* name;
    // Kind number, an index into the list in DescriptionsOfAllKinds; 0 means no rule matched.
    int expected;
};

// Each row of the rule table at least once, then the ordering and case traps.
const DetectCase detectCases[] = {
    // Final Cut
    { "/Applications/Final Cut Pro.app/Contents/MacOS/Final Cut Pro", "Final Cut Pro", 15 },
    { "/Applications/Final Cut Pro Trial.app/Contents/MacOS/Final Cut Pro Trial", "Final Cut Pro Trial", 15 },
    { "/applications/final cut pro.app/contents/macos/x", "x", 15 },

    // Ableton Live: versioned paths win over the generic name
    { "/Applications/Ableton Live 6.0.app/Contents/MacOS/Live", "Live", 1 },
    { "/Applications/Ableton Live 7.0.app/Contents/MacOS/Live", "Live", 2 },
    { "/Applications/Ableton Live 8.2.app/Contents/MacOS/Live", "Live", 3 },
    { "C:\\ProgramData\\Ableton\\Live 11 Suite\\Program\\Ableton Live 11 Suite.exe", "Ableton Live 11 Suite.exe", 4 },
    { "/x/LIVE", "LIVE", 4 },
    { "/x/Live 7", "Live 7", 4 },          // "Live 7." needs the dot
    { "/opt/Live 7.1/Logic", "Logic", 2 }, // path rule beats the Logic name
    { "/opt/Live 8.0/Logic Pro", "Logic Pro", 3 },
    { "/x/Live Logic", "Live Logic", 4 }, // Live name is tested before Logic

    // Adobe
    { "/x/Adobe Premiere Pro.exe", "Adobe Premiere Pro.exe", 6 },
    { "/x/Adobe Premiere Audition", "Adobe Premiere Audition", 6 },
    { "/x/Adobe Audition CC.exe", "Adobe Audition CC.exe", 5 },
    { "/x/adobe audition", "adobe audition", 5 },
    { "/x/Premiere", "Premiere", 0 }, // needs "Adobe Premiere"

    // Logic is case-sensitive
    { "/Applications/Logic Pro X.app/Contents/MacOS/Logic Pro X", "Logic Pro X", 7 },
    { "/x/logic pro", "logic pro", 0 },
    { "/x/LOGIC", "LOGIC", 0 },
    { "/Logic/bin/host", "host", 0 }, // name rule ignores the path

    // Pro Tools
    { "/Applications/Pro Tools.app/Contents/MacOS/Pro Tools", "Pro Tools", 13 },
    { "/x/pro tools", "pro tools", 13 },

    // Nuendo: numbered before generic
    { "/x/Nuendo 3", "Nuendo 3", 34 },
    { "/x/Nuendo 4", "Nuendo 4", 35 },
    { "/x/Nuendo 5", "Nuendo 5", 36 },
    { "/x/Nuendo 12", "Nuendo 12", 37 },
    { "/x/nuendo", "nuendo", 37 },

    // Cubase
    { "/x/Cubase 4", "Cubase 4", 25 },
    { "/x/Cubase 5", "Cubase 5", 26 },
    { "/x/Cubase 6", "Cubase 6", 28 },
    { "/x/Cubase 7", "Cubase 7", 29 },
    { "/Applications/Cubase 8.app/Contents/MacOS/Cubase 8", "Cubase 8", 30 },
    { "/Applications/Cubase 8.5.app/Contents/MacOS/Cubase 8.5", "Cubase 8.5", 31 },
    { "/Applications/Cubase 9.app/Contents/MacOS/Cubase 9", "Cubase 9", 32 },
    { "/x/Cubase 8", "Cubase 8", 33 }, // version only recognised from the .app path
    { "/x/Cubase Pro 12", "Cubase Pro 12", 33 },
    { "/x/Nuendo Cubase 4", "Nuendo Cubase 4", 37 }, // Nuendo rows come first
    { "/x/Wavelab 7/Cubase", "Cubase", 33 },         // Cubase name before Wavelab 7 path

    // Wavelab
    { "/Applications/WaveLab 7.app/Contents/MacOS/WaveLab 7", "WaveLab 7", 40 },
    { "/Applications/WaveLab 8.app/Contents/MacOS/WaveLab 8", "WaveLab 8", 41 },
    { "/x/WaveLab Pro 10", "WaveLab Pro 10", 42 },

    // WaveBurner
    { "/Applications/WaveBurner.app/Contents/MacOS/WaveBurner", "WaveBurner", 49 },

    // Digital Performer (path rule)
    { "/Applications/Digital Performer 11/Digital Performer.app/Contents/MacOS/DP", "DP", 14 },

    // Reaper, any case
    { "/usr/bin/reaper", "reaper", 22 },
    { "/opt/REAPER/reaper", "reaper", 22 },
    { "C:\\Program Files\\REAPER (x64)\\REAPER.EXE", "REAPER.EXE", 22 },
    { "/opt/reaper/bin/host", "host", 0 }, // name rule ignores the path

    // Studio One (path rule)
    { "/Applications/Studio One 5.app/Contents/MacOS/Studio One 5", "Studio One 5", 44 },
    { "/x/host", "Studio One", 0 },                // path rule ignores the name
    { "/Applications/Studio One/Max", "Max", 44 }, // Studio One path before Max name

    // Waveform: starts-with, any case
    { "/usr/bin/Waveform11", "Waveform11", 47 },
    { "/x/waveform 12", "waveform 12", 47 },
    { "/x/My Waveform", "My Waveform", 0 },

    // Tracktion
    { "/x/Tracktion 3/Tracktion", "Tracktion", 45 },
    { "/x/Tracktion", "Tracktion", 46 }, // not Rack, although it contains "rack"

    // Renoise, Resolve
    { "/usr/local/bin/renoise", "renoise", 23 },
    { "/x/Renoise 3.4", "Renoise 3.4", 23 },
    { "/opt/resolve/bin/resolve", "resolve", 12 },
    { "/x/DaVinci Resolve", "DaVinci Resolve", 12 },

    // Bitwig: case-sensitive starts-with
    { "/usr/lib/bitwig-studio/Bitwig Studio", "Bitwig Studio", 9 },
    { "/usr/bin/bitwig-studio", "bitwig-studio", 0 },
    { "/x/BITWIG", "BITWIG", 0 },
    { "/x/My Bitwig", "My Bitwig", 0 },

    // Max: anywhere, any case, unless an earlier rule matched
    { "/Applications/Max.app/Contents/MacOS/Max", "Max", 51 },
    { "/x/3dsmax.exe", "3dsmax.exe", 51 },
    { "/x/MAXIMUS", "MAXIMUS", 51 },
    { "/x/Max Live", "Max Live", 4 },
    { "/x/Bitwig Max", "Bitwig Max", 9 },
    { "/x/max usine rack", "max usine rack", 51 },

    // Usine, Rack, RX7
    { "/x/Usine Hollyhock", "Usine Hollyhock", 50 },
    { "/x/usine rack", "usine rack", 50 },
    { "/x/VCV Rack", "VCV Rack", 21 },
    { "/x/Rack RX7", "Rack RX7", 21 },
    { "/x/iZotope RX7 Audio Editor", "iZotope RX7 Audio Editor", 17 },
    { "/x/rx7", "rx7", 17 },
    { "/x/iZotope RX 7", "iZotope RX 7", 0 },

    // Nothing recognised
    { "", "", 0 },
    { "/usr/bin/ardour8", "ardour8", 0 },
    { "/usr/bin/qtractor", "qtractor", 0 },
    { "/usr/bin/carla", "carla", 0 },
    { "/x/\xC3\x84rger", "\xC3\x84rger", 0 }, // non-ASCII bytes left alone
    { "/x/MAX\xC3\x9F", "MAX\xC3\x9F", 51 },
};

} // namespace

// Runs every row through detect. Where several rules fit, the expected number fixes which one
// wins: "/opt/Live 7.1/Logic" with the name "Logic" fits both a Live path rule and the Logic name
// rule, and must give 2, not 7. Reordering the rules can therefore break rows that have nothing to
// do with the rule that was moved.
TEST (HostTypeTest, DetectsFromPathAndName)
{
    for (const auto& c : detectCases)
    {
        // Names the failing row, since the comparison below prints just two numbers.
        SCOPED_TRACE (std::string ("path=\"") + c.path + "\" name=\"" + c.name + "\"");
        EXPECT_EQ (MyPluginHostType::detect (c.path, c.name), c.expected);
    }
}

// Compares the text of each kind with a list written out here, so that a shifted or missing entry
// in the lookup shows up.
TEST (HostTypeTest, DescriptionsOfAllKinds)
{
    // The position in this list is the kind number, so an entry put in the middle renumbers all
    // that follow. The "Unknown" entries at 8 and 47 hold their places and must stay: without the
    // one at 8, "Bitwig Studio" would move from 9 to 8 and no longer fit the detection rows.
    const char* const expected[] = {
        "Unknown",
        "Ableton Live 6",
        "Ableton Live 7",
        "Ableton Live 8",
        "Ableton Live",
        "Adobe Audition",
        "Adobe Premiere",
        "Apple Logic",
        "Unknown",
        "Bitwig Studio",
        "Cakewalk Sonar 8",
        "Cakewalk Sonar",
        "DaVinci Resolve",
        "ProTools",
        "DigitalPerformer",
        "Final Cut",
        "FruityLoops",
        "iZotope RX7",
        "Magix Samplitude",
        "Pyramix",
        "Muse Receptor",
        "Rack",
        "Reaper",
        "Renoise",
        "SADiE",
        "Steinberg Cubase 4",
        "Steinberg Cubase 5",
        "Steinberg Cubase 5 Bridged",
        "Steinberg Cubase 6",
        "Steinberg Cubase 7",
        "Steinberg Cubase 8",
        "Steinberg Cubase 8.5",
        "Steinberg Cubase 9",
        "Steinberg Cubase",
        "Steinberg Nuendo 3",
        "Steinberg Nuendo 4",
        "Steinberg Nuendo 5",
        "Steinberg Nuendo",
        "Steinberg Wavelab 5",
        "Steinberg Wavelab 6",
        "Steinberg Wavelab 7",
        "Steinberg Wavelab 8",
        "Steinberg Wavelab",
        "Steinberg TestHost",
        "Studio One",
        "Tracktion 3",
        "Tracktion",
        "Unknown",
        "VBVSTScanner",
        "WaveBurner",
        "Usine",
        "Max",
    };
    // Stops the build when an entry is added or lost, before the loop below could read past the
    // end of the list.
    static_assert (sizeof (expected) / sizeof (expected[0]) == 52, "kinds 0..51");

    for (int kind = 0; kind <= 51; ++kind)
    {
        SCOPED_TRACE (kind);
        EXPECT_STREQ (MyPluginHostType (kind).getHostDescription(), expected[kind]);
    }
}

// The lookup must check both ends of the range before it indexes. 52 is the first number past the
// last kind and -1 the first below it; INT_MIN and INT_MAX catch a check that does arithmetic on
// the number and overflows.
TEST (HostTypeTest, OutOfRangeKindsAreUnknown)
{
    for (int kind : { 0, -1, 52, 1000, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE (kind);
        EXPECT_STREQ (MyPluginHostType (kind).getHostDescription(), "Unknown");
    }
}

// The constructor keeps the number as given, without a range check: -7 comes back as -7, and it is
// the description that turns it into "Unknown". Without an argument the kind is 0.
TEST (HostTypeTest, ConstructionAndType)
{
    EXPECT_EQ (MyPluginHostType().getType(), 0);
    EXPECT_EQ (MyPluginHostType (22).getType(), 22);
    EXPECT_EQ (MyPluginHostType (-7).getType(), -7);
}

// Joins detection and description as a caller would. Waveform shows that the text "Unknown" does
// not prove that detection failed: its name is recognised as kind 47, whose description is
// "Unknown", while "foo" gets the same text through kind 0.
TEST (HostTypeTest, DetectedKindsDescribeTheirHost)
{
    EXPECT_STREQ (MyPluginHostType (MyPluginHostType::detect ("/usr/bin/reaper", "reaper")).getHostDescription(), "Reaper");
    EXPECT_STREQ (MyPluginHostType (MyPluginHostType::detect ("/x/Waveform 11", "Waveform 11")).getHostDescription(), "Unknown");
    EXPECT_STREQ (MyPluginHostType (MyPluginHostType::detect ("/x/foo", "foo")).getHostDescription(), "Unknown");
}

// Which kind comes out depends on the path and name of the test executable, so no exact number is
// expected, just one inside the table and the same one on a second call.
TEST (HostTypeTest, RunningProcessGivesValidKind)
{
    const int kind = MyPluginHostType::getHostType();
    EXPECT_GE (kind, 0);
    EXPECT_LE (kind, 51);
    EXPECT_EQ (MyPluginHostType::getHostType(), kind); // same executable, same answer
}

// Covers the formats with a name of their own and those that fall back to "Unknown". LV2 is among
// the latter, as are the two numbers made by casts, which match no format listed here; the lookup
// needs a default for them.
TEST (HostTypeTest, PluginFormatNames)
{
    struct FormatCase
    {
        PluginWrapperKind kind;
        const char* name;
    };

    const FormatCase cases[] = {
        { PluginWrapperKind::undefined, "Unknown" },
        { PluginWrapperKind::vst, "VST" },
        { PluginWrapperKind::vst3, "VST3" },
        { PluginWrapperKind::audioUnit, "AudioUnit" },
        { PluginWrapperKind::audioUnitV3, "AudioUnit v3" },
        { PluginWrapperKind::aax, "AAX" },
        { PluginWrapperKind::standalone, "StandAlone" },
        { PluginWrapperKind::unity, "Unity" },
        { PluginWrapperKind::lv2, "Unknown" },
        { static_cast<PluginWrapperKind> (-1), "Unknown" },
        { static_cast<PluginWrapperKind> (99), "Unknown" },
    };

    for (const auto& c : cases)
    {
        // Cast to int so that the trace shows the number, also for the values without an
        // enumerator.
        SCOPED_TRACE (static_cast<int> (c.kind));
        EXPECT_STREQ (qor::pluginFormatName (c.kind), c.name);
    }
}

/*
 * Turns the running executable's path into a small host number, and that number into a text.
 * getHostType asks the operating system for the path, cuts off the file name and hands both to
 * detect, which walks an ordered rule table and takes the kind of the first row that matches. A
 * kind is also an index into the description table, so the two tables have to agree on the
 * numbering. Nothing is cached here: each detection reads the path and walks the rules again.
 * pluginFormatName stands apart from this and maps wrapper kinds to display names.
 */
#include "core/HostType.h"

#include <cstddef>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace qor
{

namespace
{

// A name rule sees only the last path component, a path rule sees the folders too. For
// /opt/rack/bin/host a name rule looking for "Rack" fails, while a path rule would find it.
enum class Field
{
    path,
    name
};
enum class Match
{
    contains,
    startsWith
};

// One row of the table. It stays a plain aggregate of constants so that the table can be
// constexpr; needle points to a string literal, so nothing owns or frees it.
struct Rule
{
    Field field;
    Match match;
    // When false, subject and needle are both folded to lower case before they are compared; when
    // true, both are used exactly as written.
    bool caseSensitive;
    const char* needle;
    // Has to lie in 1..51: it indexes descriptions, and 0 is what detect returns when no row
    // matches.
    int kind;
};

// Order matters: specific versions before generic names, and earlier rows shadow later ones
// (e.g. "Adobe Premiere" before "Audition", "Live 7." path before the "Logic" name).
constexpr Rule rules[] = {
    { Field::path, Match::contains, false, "Final Cut Pro.app", 15 },
    { Field::path, Match::contains, false, "Final Cut Pro Trial.app", 15 },
    { Field::path, Match::contains, false, "Live 6.", 1 },
    { Field::path, Match::contains, false, "Live 7.", 2 },
    { Field::path, Match::contains, false, "Live 8.", 3 },
    { Field::name, Match::contains, false, "Live", 4 },
    { Field::name, Match::contains, false, "Adobe Premiere", 6 },
    { Field::name, Match::contains, false, "Audition", 5 },
    { Field::name, Match::contains, true, "Logic", 7 },
    { Field::name, Match::contains, false, "Pro Tools", 13 },
    { Field::name, Match::contains, false, "Nuendo 3", 34 },
    { Field::name, Match::contains, false, "Nuendo 4", 35 },
    { Field::name, Match::contains, false, "Nuendo 5", 36 },
    { Field::name, Match::contains, false, "Nuendo", 37 },
    { Field::name, Match::contains, false, "Cubase 4", 25 },
    { Field::name, Match::contains, false, "Cubase 5", 26 },
    { Field::name, Match::contains, false, "Cubase 6", 28 },
    { Field::name, Match::contains, false, "Cubase 7", 29 },
    { Field::path, Match::contains, false, "Cubase 8.app", 30 },
    { Field::path, Match::contains, false, "Cubase 8.5.app", 31 },
    { Field::path, Match::contains, false, "Cubase 9.app", 32 },
    { Field::name, Match::contains, false, "Cubase", 33 },
    { Field::path, Match::contains, false, "Wavelab 7", 40 },
    { Field::path, Match::contains, false, "Wavelab 8", 41 },
    { Field::name, Match::contains, false, "Wavelab", 42 },
    { Field::name, Match::contains, false, "WaveBurner", 49 },
    { Field::path, Match::contains, false, "Digital Performer", 14 },
    { Field::name, Match::contains, false, "reaper", 22 },
    { Field::path, Match::contains, false, "Studio One", 44 },
    { Field::name, Match::startsWith, false, "Waveform", 47 },
    { Field::path, Match::contains, false, "Tracktion 3", 45 },
    { Field::name, Match::contains, false, "Tracktion", 46 },
    { Field::name, Match::contains, false, "Renoise", 23 },
    { Field::name, Match::contains, false, "Resolve", 12 },
    { Field::name, Match::startsWith, true, "Bitwig", 9 },
    { Field::name, Match::contains, false, "Max", 51 },
    { Field::name, Match::contains, false, "Usine", 50 },
    { Field::name, Match::contains, false, "Rack", 21 },
    { Field::name, Match::contains, false, "RX7", 17 },
};

// Index = kind; includes the kinds no rule yields so every valid kind has a text.
constexpr const char* descriptions[] = {
    "Unknown",                    //  0
    "Ableton Live 6",             //  1
    "Ableton Live 7",             //  2
    "Ableton Live 8",             //  3
    "Ableton Live",               //  4
    "Adobe Audition",             //  5
    "Adobe Premiere",             //  6
    "Apple Logic",                //  7
    "Unknown",                    //  8
    "Bitwig Studio",              //  9
    "Cakewalk Sonar 8",           // 10
    "Cakewalk Sonar",             // 11
    "DaVinci Resolve",            // 12
    "ProTools",                   // 13
    "DigitalPerformer",           // 14
    "Final Cut",                  // 15
    "FruityLoops",                // 16
    "iZotope RX7",                // 17
    "Magix Samplitude",           // 18
    "Pyramix",                    // 19
    "Muse Receptor",              // 20
    "Rack",                       // 21
    "Reaper",                     // 22
    "Renoise",                    // 23
    "SADiE",                      // 24
    "Steinberg Cubase 4",         // 25
    "Steinberg Cubase 5",         // 26
    "Steinberg Cubase 5 Bridged", // 27
    "Steinberg Cubase 6",         // 28
    "Steinberg Cubase 7",         // 29
    "Steinberg Cubase 8",         // 30
    "Steinberg Cubase 8.5",       // 31
    "Steinberg Cubase 9",         // 32
    "Steinberg Cubase",           // 33
    "Steinberg Nuendo 3",         // 34
    "Steinberg Nuendo 4",         // 35
    "Steinberg Nuendo 5",         // 36
    "Steinberg Nuendo",           // 37
    "Steinberg Wavelab 5",        // 38
    "Steinberg Wavelab 6",        // 39
    "Steinberg Wavelab 7",        // 40
    "Steinberg Wavelab 8",        // 41
    "Steinberg Wavelab",          // 42
    "Steinberg TestHost",         // 43
    "Studio One",                 // 44
    "Tracktion 3",                // 45
    "Tracktion",                  // 46
    "Unknown",                    // 47
    "VBVSTScanner",               // 48
    "WaveBurner",                 // 49
    "Usine",                      // 50
    "Max",                        // 51
};

// The highest valid index, not the number of rows: 52 texts give 51.
constexpr int maxKind = static_cast<int> (sizeof (descriptions) / sizeof (descriptions[0])) - 1;
// A row added or lost would shift each text after it to the wrong kind. This stops the build when
// the count changes, but two swapped rows would still compile.
static_assert (maxKind == 51, "one description per kind 0..51");

// ASCII only: host names must match the same way whatever the process locale is.
char asciiLower (char c) noexcept
{
    // 'Q' is 81, and 81 - 65 + 97 gives 113, 'q'. Bytes outside A..Z, those of UTF-8 sequences
    // included, pass unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c;
}

std::string asciiLower (const std::string& s)
{
    std::string out (s);
    for (auto& c : out)
        c = asciiLower (c);
    return out;
}

// Tests one rule. An empty subject matches no row, because each needle in the table has at least
// one character; an unreadable path therefore ends as kind 0.
bool matches (const Rule& r, const std::string& path, const std::string& name)
{
    const std::string& subject = r.field == Field::path ? path : name;
    const std::string hay = r.caseSensitive ? subject : asciiLower (subject);
    const std::string needle = r.caseSensitive ? std::string (r.needle) : asciiLower (r.needle);

    // compare looks at no more than the first needle.size() characters. A subject shorter than the
    // needle compares as unequal, so no length check is needed first.
    if (r.match == Match::startsWith)
        return hay.compare (0, needle.size(), needle) == 0;

    return hay.find (needle) != std::string::npos;
}

// Full path of the running process, or an empty string when it cannot be read. Inside a plug-in
// the process is the host, which is why its own executable is the one to look at.
std::string executablePath()
{
#if defined(__linux__)
    std::vector<char> buf (1024);

    for (;;)
    {
        // readlink writes no terminating zero, so the string below is built from the returned
        // length and not from the buffer alone.
        const auto n = ::readlink ("/proc/self/exe", buf.data(), buf.size());

        // Has to come before the cast to size_t: an error is -1, which would turn into a huge
        // length.
        if (n <= 0)
            return {};

        // readlink truncates silently; a full buffer may mean the path was cut, so retry larger.
        if (static_cast<std::size_t> (n) < buf.size())
            return std::string (buf.data(), static_cast<std::size_t> (n));

        // A path of exactly 1024 bytes fills the first buffer and looks the same as a cut one, so
        // it is read again with 2048 bytes.
        buf.resize (buf.size() * 2);
    }
#else
    // Other platforms: unrecognised host until a platform query is added here.
    return {};
#endif
}

} // namespace

// The first match ends the search, so a needle that contains another row's needle has to stand
// above it. The row for kind 46 shows this: its lower-case needle contains "rack", and below the
// row for kind 21 it would never be reached.
int MyPluginHostType::detect (const std::string& path, const std::string& name)
{
    for (const auto& r : rules)
        if (matches (r, path, name))
            return r.kind;

    return 0;
}

int MyPluginHostType::getHostType()
{
    const std::string path = executablePath();
    // For /usr/bin/rack the last slash is at index 8, the name is "rack" and detect returns 21. An
    // empty path has no slash, gives an empty name and so kind 0.
    const auto slash = path.find_last_of ('/');
    const std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
    return detect (path, name);
}

const char* MyPluginHostType::getHostDescription() const noexcept
{
    // The constructor takes any int and type is public, so the range is checked here before it is
    // used as an index. Both 0 and 52 stop at this line.
    if (type < 1 || type > maxKind)
        return "Unknown";

    return descriptions[type];
}

const char* pluginFormatName (PluginWrapperKind k) noexcept
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a format is added. A value outside the enumeration matches no case and reaches the
    // final return.
    switch (k)
    {
        case PluginWrapperKind::vst: return "VST";
        case PluginWrapperKind::vst3: return "VST3";
        case PluginWrapperKind::audioUnit: return "AudioUnit";
        case PluginWrapperKind::audioUnitV3: return "AudioUnit v3";
        case PluginWrapperKind::aax: return "AAX";
        case PluginWrapperKind::standalone: return "StandAlone";
        case PluginWrapperKind::unity: return "Unity";
        case PluginWrapperKind::undefined: // no name of its own
        case PluginWrapperKind::lv2:       // the old product never named LV2
            break;
    }

    return "Unknown";
}

} // namespace qor

// The name fields of stored program records: cut at character boundaries, read as UTF-8 or
// Latin-1, written as whole characters.
#include "core/RecordName.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (RecordName, LimitCutsAFullFieldAtACharacterBoundaryAndClearsTheRest)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> field;
        const char* expected;
    };
    // A full field gives up its last byte to the terminator. If that splits a character, as with
    // 0xc3 left alone at index 6, the cut moves back to the character's start. With nothing but
    // continuation bytes there is no start to find, and the name ends up empty.
    const Case cases[] = {
        { "terminated", { 'a', 'b', 0, 'x', 'y', 0, 0, 0 }, "ab" },
        { "full", { 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h' }, "abcdefg" },
        { "full, cut inside a character", { 'a', 'b', 'c', 'd', 'e', 'f', 0xc3, 0xa9 }, "abcdef" },
        { "full of continuation bytes", { 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80 }, "" },
    };
    for (const auto& c : cases)
    {
        // The limit works in place, so each case gets its own copy.
        auto field = c.field;
        qor::limitRecordName (reinterpret_cast<char*> (field.data()), field.size());
        EXPECT_STREQ (reinterpret_cast<const char*> (field.data()), c.expected) << c.name;
        // Leftovers behind an early terminator, such as x and y, must be zeroed too.
        for (size_t i = std::strlen (c.expected); i < field.size(); ++i)
            EXPECT_EQ (field[i], 0) << c.name << " byte " << i;
    }
    // A null field must be tolerated even with a nonzero size.
    qor::limitRecordName (nullptr, 8);
}

TEST (RecordName, ReadsUtf8OrLatin1AndWritesWholeCharacters)
{
    char field[8] = { 'C', 'a', 'f', char (0xc3), char (0xa9), 0, 0, 0 };
    EXPECT_EQ (qor::recordNameToString (field, sizeof (field)), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    // A lone 0xe9 followed by zero isn't valid UTF-8, so the bytes are read as Latin-1.
    const char latin[8] = { 'C', 'a', 'f', char (0xe9), 0, 0, 0, 0 };
    EXPECT_EQ (qor::recordNameToString (latin, sizeof (latin)), juce::String ("Caf") + juce::String::charToString (0xe9));

    // Seven bytes and the terminator: the e acute that would need the eighth is left out.
    qor::setRecordName (field, sizeof (field), juce::String::fromUTF8 ("abcdef\xc3\xa9"));
    EXPECT_STREQ (field, "abcdef");
    EXPECT_EQ (field[7], 0);
    // A shorter name must also wipe the tail of the longer one before it.
    qor::setRecordName (field, sizeof (field), "x");
    EXPECT_STREQ (field, "x");
    for (size_t i = 1; i < sizeof (field); ++i)
        EXPECT_EQ (field[i], 0);
}

/*
 * Writes a preset record as one line of text and reads it back. decode does the full checking, and
 * isValid just runs it and drops the bytes, so the two agree; title needs only ASCII text and the
 * two blanks. The text is examined through views into the caller's string, and nothing reaches the
 * caller's block until every byte has decoded.
 */
#include "core/PresetText.h"

#include <string_view>

namespace qor::presettext
{
namespace
{
// A preset text is plain ASCII. Working on its bytes keeps a clipboard text that is not valid
// UTF-8 from being walked character by character (which can read past its end).
bool asAscii (const juce::String& text, std::string_view& bytes)
{
    // The view points into text's own storage and must not outlive it.
    bytes = std::string_view (text.toRawUTF8());
    for (char c : bytes)
        if ((unsigned char) c >= 0x80)
            return false;
    return true;
}

bool findBlanks (std::string_view text, size_t& first, size_t& second)
{
    const auto a = text.find (' ');
    // Positions count from 0: in "Zizu 3 00" the blanks are at 4 and 6.
    if (a == std::string_view::npos || a > size_t (maxFirstBlank))
        return false;
    const auto b = text.find (' ', a + 1);
    if (b == std::string_view::npos || b > size_t (maxSecondBlank))
        return false;
    first = a;
    second = b;
    return true;
}
} // namespace

juce::String make (const juce::String& shortName, int slot, const void* record, size_t recordSize)
{
    // Each byte takes three characters at most, so this limit keeps the hex text's length within
    // an int.
    if (record == nullptr || recordSize == 0 || recordSize > size_t (std::numeric_limits<int>::max() / 3))
        return {};
    return shortName + " " + juce::String (slot + 1) + " " + juce::String::toHexString (record, (int) recordSize, 1);
}

bool isValid (const juce::String& text, const juce::String& shortName, size_t recordSize)
{
    juce::MemoryBlock unused;
    return decode (text, shortName, recordSize, unused);
}

juce::String title (const juce::String& text)
{
    std::string_view bytes;
    size_t a = 0, b = 0;
    if (! asAscii (text, bytes) || ! findBlanks (bytes, a, b))
        return {};
    const auto number = bytes.substr (a + 1, b - a - 1);
    return "preset " + juce::String (number.data(), number.size());
}

bool decode (const juce::String& text, const juce::String& shortName, size_t recordSize, juce::MemoryBlock& record)
{
    std::string_view bytes;
    size_t a = 0, b = 0;
    // A size of 0 must stop here, as 3 * 0 - 1 would wrap to a huge size_t below.
    if (recordSize == 0 || recordSize > size_t (std::numeric_limits<int>::max() / 3) || ! asAscii (text, bytes)
        || ! findBlanks (bytes, a, b) || bytes.substr (0, a) != std::string_view (shortName.toRawUTF8()))
        return false;

    // Exactly "hh hh ... hh".
    const auto payload = bytes.substr (b + 1);
    // Two digits per byte and a blank between: 4 bytes take 11 characters.
    if (payload.size() != 3 * recordSize - 1)
        return false;

    juce::MemoryBlock decoded (recordSize);
    for (size_t i = 0; i < recordSize; ++i)
    {
        const auto at = 3 * i;
        if (i > 0 && payload[at - 1] != ' ')
            return false;
        // Gives -1 for anything but a hex digit; upper-case digits pass too.
        const int hi = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) payload[at]);
        const int lo = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) payload[at + 1]);
        if (hi < 0 || lo < 0)
            return false;
        decoded[i] = char (hi * 16 + lo);
    }

    record = std::move (decoded);
    return true;
}
} // namespace qor::presettext

/*
 * Reads, cuts and writes names in fixed-size fields. Both the cutting and the decoding stop at the
 * first NUL or at size, so a field without a terminator is not overrun.
 */
#include "core/RecordName.h"

#include <algorithm>
#include <cstring>

namespace qor
{
void limitRecordName (char* name, size_t size) noexcept
{
    if (name == nullptr || size == 0)
        return;

    size_t length = 0;
    while (length < size && name[length] != 0)
        ++length;

    if (length == size)
    {
        // name[length] is the first byte dropped, so stepping back over continuation bytes drops a
        // split character whole: with size 4 and bytes 61 62 C3 A9, length goes from 3 to 2.
        length = size - 1;
        while (length > 0 && (uint8_t (name[length]) & 0xc0) == 0x80)
            --length;
    }
    std::fill (name + length, name + size, 0);
}

juce::String recordNameToString (const char* name, size_t size)
{
    if (name == nullptr)
        return {};

    size_t length = 0;
    while (length < size && name[length] != 0)
        ++length;

    if (juce::CharPointer_UTF8::isValidString (name, (int) length))
        return juce::String::fromUTF8 (name, (int) length);

    juce::String text;
    for (size_t i = 0; i < length; ++i)
        text += juce::String::charToString (juce::juce_wchar (uint8_t (name[i])));
    return text;
}

void setRecordName (char* name, size_t size, const juce::String& text)
{
    if (name == nullptr || size == 0)
        return;
    std::memset (name, 0, size);
    text.copyToUTF8 (name, size);
}
} // namespace qor

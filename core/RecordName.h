#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/*  The fixed-size name fields of stored program records: NUL-terminated UTF-8 in older records
    too, though some were written in a single-byte character set. Records come from outside, so
    a name is made safe before it is shown or written again.
*/
namespace qor
{
/** A name that fills its field is cut to size - 1 bytes, never inside a UTF-8 sequence; the
    bytes after the end are cleared. */
void limitRecordName (char* name, size_t size) noexcept;

/** The name as text: UTF-8 when it is, else each byte as a Latin-1 character. */
juce::String recordNameToString (const char* name, size_t size);

/** Stores text as UTF-8, whole characters only, at most size - 1 bytes and the terminator. */
void setRecordName (char* name, size_t size, const juce::String& text);
} // namespace qor

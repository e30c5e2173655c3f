#pragma once

#include <juce_core/juce_core.h>

/*  The one-preset text that the preset strip copies to and pastes from the clipboard:

        <short name> <slot + 1> <record bytes as two lower-case hex digits, one blank between>

    for example "Zizu 3 00 00 80 3f". Pure text in and out: the clipboard itself is the strip's.
    A text is accepted only when it is ASCII, its name is the effect's, its blanks are where they
    belong and its payload is exactly the record's bytes; the slot number it carries is only
    shown.
*/
namespace qor::presettext
{
/** The first blank must lie at position 20 at most, the second at 30 at most. */
constexpr int maxFirstBlank = 20;
constexpr int maxSecondBlank = 30;

juce::String make (const juce::String& shortName, int slot, const void* record, size_t recordSize);

/** The effect's short name, then the payload of exactly recordSize hex bytes. recordSize 0
    refuses every text. */
bool isValid (const juce::String& text, const juce::String& shortName, size_t recordSize);

/** "preset " followed by the slot number as the text writes it; empty without the blanks. */
juce::String title (const juce::String& text);

/** The record bytes of a text that isValid accepts; false, `record` untouched, otherwise. */
bool decode (const juce::String& text, const juce::String& shortName, size_t recordSize, juce::MemoryBlock& record);
} // namespace qor::presettext

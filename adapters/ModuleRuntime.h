#pragma once

#include <juce_events/juce_events.h>

#include <cstring>

namespace qor::adapters
{
/** Held by every instance a deliverable library hands out: the library's own JUCE is set up
    while any instance lives (its message manager on the host's calling thread). */
using ScopedModuleRuntime = juce::ScopedJuceInitialiser_GUI;

/** Copies text into a fixed C buffer, cut at a character boundary and always terminated;
    false when there is no room at all. */
inline bool copyText (const juce::String& text, char* dest, int capacity)
{
    if (dest == nullptr || capacity <= 0)
        return false;
    const auto bytes = text.copyToUTF8 (dest, (size_t) capacity);
    juce::ignoreUnused (bytes);
    return true;
}

} // namespace qor::adapters

/** The symbols a deliverable library exports: C names, visible outside the library. */
#define QOR_MODULE_EXPORT extern "C" __attribute__ ((visibility ("default")))

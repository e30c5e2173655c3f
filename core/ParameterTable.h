#pragma once

#include <juce_core/juce_core.h>

class MyEffect;

namespace qor
{
/** One row of an effect's parameter table: everything a host asks about the parameter besides
    its value. The base's indexed getters read the table the effect hands it, so adding a
    parameter is one row. Text and parse functions receive the effect (to reach its converters,
    tempo sync or curve) and run on the control side. */
struct ParameterRow
{
    const char* name;
    float defaultValue;
    /** Steps a host offers; 1024 for a continuous value. */
    int numSteps;
    bool discrete;
    juce::String (*text) (MyEffect& effect, int index, float value);
    /** nullptr: the parameter has no text to read back (0). */
    float (*parse) (MyEffect& effect, int index, const juce::String& text);
};

/** The usual step counts. */
constexpr int continuousSteps = 1024;
} // namespace qor

#pragma once

// The converters' C interface as the effects' tests call it: a value's text, a text's value and a
// text after one step, each through a buffer of the test's own.
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace convertertest
{
/** What a writer shows for x. */
inline std::string textOf (void (*write) (float, char*), float x)
{
    char text[utilTextBufferSize] {};
    write (x, text);
    return text;
}

/** What a parser reads from a text; `untouched` is what it gives when it sets nothing. */
inline float valueOf (void (*parse) (char*, float*), const char* text, float untouched = 0.0f)
{
    char buffer[64] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = untouched;
    parse (buffer, &v);
    return v;
}

/** A text after one step of a stepper, large or small. */
inline std::string stepped (void (*step) (char*, bool), const char* text, bool large)
{
    char buffer[utilTextBufferSize] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    step (buffer, large);
    return buffer;
}

/** A value and the text a writer shows for it. */
struct TextCase
{
    void (*write) (float, char*);
    float x;
    const char* expected;
};

/** Checks a table of texts, each through `run` (a writer and a value, to the text). */
template <size_t count, typename Run = decltype (&textOf)>
void expectTexts (const TextCase (&cases)[count], Run run = &textOf)
{
    for (const auto& c : cases)
        EXPECT_EQ (run (c.write, c.x), c.expected) << "x = " << c.x;
}

/** A text and the value a parser reads from it. */
struct ValueCase
{
    void (*parse) (char*, float*);
    const char* text;
    float expected;
};

/** Checks a table of values, each through `run` (a parser and a text, to the value): exactly, or
    within a tolerance where one is given. */
template <size_t count, typename Run>
void expectValues (const ValueCase (&cases)[count], Run run, float tolerance = 0.0f)
{
    for (const auto& c : cases)
        if (tolerance > 0.0f)
            EXPECT_NEAR (run (c.parse, c.text), c.expected, tolerance) << "\"" << c.text << "\"";
        else
            EXPECT_EQ (run (c.parse, c.text), c.expected) << "\"" << c.text << "\"";
}

/** One step of a stepper, large or small, and the text it gives. */
struct StepCase
{
    void (*step) (char*, bool);
    const char* text;
    bool large;
    const char* expected;
};

/** Checks a table of steps, each through `run` (a stepper, a text and the size, to the text after). */
template <size_t count, typename Run = decltype (&stepped)>
void expectSteps (const StepCase (&cases)[count], Run run = &stepped)
{
    for (const auto& c : cases)
        EXPECT_EQ (run (c.step, c.text, c.large), c.expected) << "\"" << c.text << "\" large " << c.large;
}
} // namespace convertertest

#pragma once

// One row of an effect's parameter table as a host sees it, for the tests that check every row,
// and every value of an instance at once.
#include <vector>

struct ParameterShape
{
    int index;
    const char* name;
    bool discrete;
    int steps;
    float defaultValue;
};

/** A parameter, a value, and the text a host shows for it. */
struct ParameterTextRow
{
    int index;
    float value;
    const char* text;
};

/** Every parameter value of an instance, for comparing instances. */
template <typename Effect>
std::vector<float> allParameterValues (Effect& effect)
{
    std::vector<float> v;
    for (int i = 0; i < Effect::numParameters; ++i)
        v.push_back (effect.getIndexedParameter (i));
    return v;
}

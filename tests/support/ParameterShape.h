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

/** The rows every effect's table begins with: the preset, the super slider, the recall's time and
    its load speed. */
template <typename P>
std::vector<ParameterShape> recallShapes()
{
    return {
        { P::pPreset, "Preset", true, 16, 0.0f },
        { P::pSuperSlider, "SuperSlider", false, 1024, 0.0f },
        { P::pInterSpeed, "InterSpeed", false, 1024, 1.0f / 15.0f },
        { P::pLoadSpeed, "LoadSpeed", true, 2, 0.0f },
    };
}

/** An agitation choice of a parameter: off, on, or one of the groups. */
inline ParameterShape agitationChoice (int index, const char* name)
{
    return { index, name, true, 8, 0.0f };
}

/** An effect's table in the order every effect keeps: the recall's rows, the effect's own, the
    first agitation group's depth and speed and the agitation's switch, the effect's agitation
    choices, then groups 2 to 4's depths and speeds. */
template <typename P>
std::vector<ParameterShape> effectShapes (const std::vector<ParameterShape>& own, const std::vector<ParameterShape>& choices)
{
    auto rows = recallShapes<P>();
    rows.insert (rows.end(), own.begin(), own.end());
    rows.insert (rows.end(), { { P::pAgitation1Ampl, "Agitation 1 Ampl", false, 1024, 0.0f },
                               { P::pAgitation1Speed, "Agitation 1 Speed", false, 1024, 0.0f },
                               { P::pAgitation, "Agitation", true, 2, 0.0f } });
    rows.insert (rows.end(), choices.begin(), choices.end());
    rows.insert (rows.end(), { { P::pAgitation2Ampl, "Agitation 2 Ampl", false, 1024, 0.0f },
                               { P::pAgitation3Ampl, "Agitation 3 Ampl", false, 1024, 0.0f },
                               { P::pAgitation4Ampl, "Agitation 4 Ampl", false, 1024, 0.0f },
                               { P::pAgitation2Speed, "Agitation 2 Speed", false, 1024, 0.0f },
                               { P::pAgitation3Speed, "Agitation 3 Speed", false, 1024, 0.0f },
                               { P::pAgitation4Speed, "Agitation 4 Speed", false, 1024, 0.0f } });
    return rows;
}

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

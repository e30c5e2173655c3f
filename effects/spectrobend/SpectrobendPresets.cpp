// Spectrobend's side of programs and presets: what a program applies, what a preset holds, the
// random presets, the curve that travels beside the morph values, and the curve's agitation.

#include "effects/spectrobend/Spectrobend.h"

#include "core/Utilities.h"

#include <cstring>

namespace
{
static_assert (SpectrobendPrograms::numParameters == Spectrobend::numParameters && SpectrobendPrograms::syncedParameters[1] == Spectrobend::pAgitation1Speed, "a sync record per parameter; the first agitation speed follows the tempo");
// SpectrobendPrograms spells these indices as the plain numbers 1, 11 and 12. The check ties them
// to the enumeration, so inserting a parameter before them stops the build instead of silently
// redirecting the rules.
static_assert (SpectrobendPrograms::glideEnders[0] == Spectrobend::pSuperSlider && SpectrobendPrograms::glideEnders[1] == Spectrobend::pInputFrequency
                   && SpectrobendPrograms::glideEnders[2] == Spectrobend::pOutputFrequency && SpectrobendPrograms::alsoNotified[0] == Spectrobend::pInputFrequency
                   && SpectrobendPrograms::alsoNotified[1] == Spectrobend::pOutputFrequency,
               "the curve's parameters");

// Recognises the corners (0, 0) and (1, 1) by exact comparison. The ends of a falling curve, (0,
// 1) and (1, 0), do not match, so agitation moves them.
bool isDefaultEndPoint (const PointF& p) noexcept
{
    return (p.y == 1.0f && p.x == 1.0f) || (p.y == 0.0f && p.x == 0.0f);
}
} // namespace

//==============================================================================
void Spectrobend::applyProgramExceptions (const SpectrobendProgram& program)
{
    // At least 2 after the clamp, so n - 1 below is a valid index.
    const int n = spectrobend::clampPointCount (program.numPoints);
    numPoints = n;
    for (int j = 0; j < ZizuCurve::maxPoints; ++j)
        points[(size_t) j] = j < n ? program.points[j] : spectrobend::defaultEndPoint();
    // A selection beyond the new curve falls back to its last point: index 6 becomes 4 when the
    // program has 5 points.
    selectedPoint = juce::jlimit (0, n - 1, selectedPoint.load());
    values[pInputFrequency] = points[(size_t) selectedPoint.load()].x;
    values[pOutputFrequency] = points[(size_t) selectedPoint.load()].y;

    // The selected point is shown as it is stored; setting it would move it between neighbours
    // and so change a stored curve at every load.
    for (int index : { int (pInputFrequency), int (pOutputFrequency) })
        setParameterChanged (index, true);
    curveDirty = true;
}

// Writes every slot, the unused ones as default end points, so nothing of an earlier, longer curve
// stays in the record.
void Spectrobend::copyCurve (SpectrobendPreset& r)
{
    const int n = numPoints;
    r.numPoints = n;
    for (int j = 0; j < ZizuCurve::maxPoints; ++j)
        r.points[j] = j < n ? points[(size_t) j] : spectrobend::defaultEndPoint();
}

void Spectrobend::fillCurrentSettings (SpectrobendPreset& r)
{
    // The base handles the listed values; the curve is not among them and is added afterwards.
    Values::fillCurrentSettings (r);
    copyCurve (r);
}

void Spectrobend::RandomizePreset (SpectrobendPreset& target, const SpectrobendPreset& source, int slot)
{
    const int n = juce::jlimit (0, int (ZizuCurve::maxPoints), int (source.numPoints));
    randomizeValues (target, source, slot, { { pSmooth } });
    for (int j = 0; j < n; ++j)
    {
        target.points[j].y = randomPresetValue (slot, source.points[j].y);
        // The input position comes from the live curve, not from source: the random part concerns
        // the outputs alone.
        target.points[j].x = points[(size_t) j].x;
    }
}

void Spectrobend::setAllParameter (const MorphValues& v)
{
    // Lives until the method returns, so it spans all the stores below.
    const SettingAll all (*this);

    // Bands is held back here: if it were stored already, the comparison below would always find
    // its item unchanged.
    storeOwnMorphValues (v, { pBands });
    setLinearGain (morphValue (v, pGain));
    setScaleIndex (morphValue (v, pScale));

    // A new FFT size only when the item changes; the housekeeping step takes it over.
    if (const float bands = morphValue (v, pBands); FloatToIndexPopup (bands, 6) != FloatToIndexPopup (values[pBands], 6))
        storeValue (pBands, bands);

    setAgitationValues (v);
}

void Spectrobend::InterpolPoints (const SpectrobendPreset& from, const SpectrobendPreset& to, float t)
{
    const int nFrom = spectrobend::clampPointCount (from.numPoints);
    const int nTo = spectrobend::clampPointCount (to.numPoints);
    // Until t reaches 1 the larger count is used, so surplus points glide instead of vanishing.
    // Going from 5 points to 2 keeps 5 up to the end, while the extra three approach what the
    // target holds in those slots, normally (1, 1).
    const int n = t >= 1.0f ? nTo : juce::jmax (nFrom, nTo);

    std::array<PointF, ZizuCurve::maxPoints> mixed;
    for (int i = 0; i < n; ++i)
    {
        auto& p = mixed[(size_t) i];
        // Takes over the point's other members; its position is replaced below.
        p = points[(size_t) i];
        p.x = float (double (from.points[i].x) * (1.0 - double (t)) + double (to.points[i].x) * double (t));
        p.y = float (double (from.points[i].y) * (1.0 - double (t)) + double (to.points[i].y) * double (t));
    }
    // Puts the inputs in ascending order by swapping neighbours; n passes suffice for n points,
    // and equal inputs keep their order.
    for (int pass = 0; pass < n; ++pass)
        for (int i = 0; i + 1 < n; ++i)
            if (mixed[(size_t) i].x > mixed[(size_t) i + 1].x)
                std::swap (mixed[(size_t) i], mixed[(size_t) i + 1]);

    auto& program = currentRecord();
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = program.points[i] = mixed[(size_t) i];
    numPoints = n;
    program.numPoints = n;
    // The count may just have shrunk, so the selection is limited before it is used as an index.
    const int s = juce::jmin (selectedPoint.load(), n - 1);
    selectedPoint = s;
    values[pInputFrequency] = points[(size_t) s].x;
    values[pOutputFrequency] = points[(size_t) s].y;
    curveDirty = true;
}

//==============================================================================
void Spectrobend::setSpecificAgitationInitialization (int index)
{
    if (index != pOutputFrequency)
        return;
    auto& agitation = *curveAgitation;
    // All three start as the same curve. The counts and inputs of to come from here, since
    // randomizing writes its outputs alone.
    copyCurve (agitation.from);
    agitation.centre = agitation.from;
    agitation.to = agitation.from;
}

// The next stretch starts from the curve as it stands, so there is no jump, and aims around the
// fixed centre, so repeated draws do not drift. A centre of 0.95 with a draw of 0.5 and an
// amplitude of 0.2 gives 1.05, clipped to 1.
bool Spectrobend::doSpecificRandomizeAgitation (int index, float amplitude)
{
    if (index != pOutputFrequency)
        return false;

    auto& from = curveAgitation->from;
    const auto& centre = curveAgitation->centre;
    auto& to = curveAgitation->to;
    copyCurve (from);
    for (int j = 0; j < from.numPoints; ++j)
        if (! isDefaultEndPoint (centre.points[j]))
            to.points[j].y = Clip (0.0f, 1.0f, centre.points[j].y + RandC() * amplitude);
    return true;
}

bool Spectrobend::doSpecificAgitation (int index, float progress)
{
    if (index != pOutputFrequency)
        return false;
    InterpolPoints (curveAgitation->from, curveAgitation->to, progress);
    updateEditor();
    return true;
}

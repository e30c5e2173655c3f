#include "effects/spectrobend/SpectrobendRecords.h"

#include "core/EffectRecordRules.h"
#include "core/ProgramRecords.h"
#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace spectrobend
{
namespace
{
// The factory presets as they have always been typed: Bands item + 1, Mix %, Gain dB, Smooth %,
// Scale item + 1, Interpolation item + 1, number of points, then input and output per point.
constexpr int presetColumns = 23;
using PresetRow = const char* const[presetColumns];

PresetRow presetString[qor::records::presetsPerProgram] = {
    { "  4", "100", "  0", "  0", "  1", "  1", "  2", "  0", "  0", "  1", "  1" },
    { "  4", "100", "  0", "  0", "  1", "  1", "  5", "  0", "  0", ".25", ".25", " .5", " .5", ".75", ".75", "  1", "  1" },
    { "  4", "100", "  0", "  0", "  1", "  1", "  8", "  0", "  0", ".14", ".14", ".28", ".28", ".43", ".43", ".57", ".57",
      ".71", ".71", ".85", ".85", "  1", "  1" },
    { "  4", "100", "  0", "  0", "  1", "  1", "  2", "  0", "  1", "  1", "  0" },
    { "  4", "100", "  0", "  0", "  1", "  1", "  5", "  0", "  1", ".25", ".75", " .5", " .5", ".75", ".25", "  1", "  0" },
    { "  4", "100", "  0", "  0", "  1", "  1", "  8", "  0", "  1", ".14", ".85", ".28", ".71", ".43", ".57", ".57", ".43",
      ".71", ".28", ".85", ".14", "  1", "  0" },
    { "  4", "100", "  0", " 20", "  3", "  2", "  4", "  0", ".15", ".33", ".85", ".66", "  0", "  1", "  1" },
    { "  6", "100", "  0", " 20", "  3", "  2", "  4", "  0", ".15", ".33", ".85", ".66", "  0", "  1", "  1" },
    { "  4", "100", "  0", " 10", "  1", "  1", "  3", "  0", "  0", ".06", ".06", ".53", "  1" },
    { "  4", "100", "  0", " 10", "  1", "  1", "  3", "  0", "  0", ".06", ".06", "  1", ".53" },
    { "  6", "100", "  0", " 10", "  3", "  1", "  3", "  0", "  0", ".06", ".06", "  1", ".53" },
    { "  4", "100", "  0", " 10", "  1", "  1", "  4", "  0", "  0", " .1", " .2", ".1065", ".1065", "  1", "  1" },
    { "  4", "100", "  0", " 10", "  1", "  1", "  4", "  0", "  0", " .2", " .4", ".2065", ".2065", "  1", "  1" },
    { "  4", "100", "  0", " 10", "  3", "  1", "  2", "  0", " .5", "  1", " .4" },
    { "  4", "100", "  0", "  0", "  1", "  1", "  2", "  0", "  0", "  1", "  1" },
    { "  4", "100", "  0", "  0", "  1", "  1", "  2", "  0", "  0", "  1", "  1" },
};

using qor::records::converted;

float readNumber (const char* text)
{
    return converted ([] (char* t, float* v)
                      { mySscanf (t, "%f", v); },
                      text);
}

} // namespace

// Each record's fields, listed once: byte order, clamps and the previous format walk these lists.
struct RecordFields : qor::records::OwnValues<ownFields>
{
    /** The agitation settings: the groups, the switch and the selectors. */
    template <typename Record>
    static auto agitation (Record& r)
    {
        return std::tuple_cat (qor::records::agitationGroups (r), std::tie (r.agitSelect));
    }

    /** The point count; the points' positions apart. */
    template <typename Record>
    static auto stateOnly (Record& r)
    {
        return std::tie (r.numPoints);
    }
};

namespace
{
bool limitPoints (PointF* points, int used) noexcept
{
    for (int i = 0; i < ZizuCurve::maxPoints; ++i)
    {
        auto& p = points[i];
        if (i >= used && ! (std::isfinite (p.x) && std::isfinite (p.y)))
        {
            const auto selected = p.selected;
            p = defaultEndPoint();
            p.selected = selected;
        }
        if (! qor::records::limitValue (p.x) || ! qor::records::limitValue (p.y))
            return false;
    }
    return true;
}
} // namespace

//==============================================================================
int clampPointCount (int32_t n) noexcept
{
    return juce::jlimit (spectrobendMinPoints, int (ZizuCurve::maxPoints), int (n));
}

namespace
{
/** The values of factory preset `index` beyond those every preset starts with. */
void setFactoryValues (SpectrobendPreset& preset, int index)
{
    const auto& row = presetString[index];

    preset.quality = 1.0f;
    preset.bands = IndexPopupToFloat (int (readNumber (row[0])) - 1, 6);
    preset.scale = IndexPopupToFloat (int (readNumber (row[4])) - 1, 3);
    preset.interpolation = IndexPopupToFloat (int (readNumber (row[5])) - 1, 2);
    preset.mix = converted (PerCentStrToFloat, row[1]);
    preset.smooth = converted (PerCentStrToFloat, row[3]);
    preset.gain = converted (GainACStrToFloat, row[2]);

    preset.numPoints = clampPointCount (int32_t (readNumber (row[6])));
    for (int j = 0; j < ZizuCurve::maxPoints; ++j)
    {
        if (j < preset.numPoints && 8 + 2 * j < presetColumns && row[8 + 2 * j] != nullptr)
            preset.points[j] = PointF { readNumber (row[8 + 2 * j]), readNumber (row[7 + 2 * j]), 0, { 0, 0, 0 } };
        else
            preset.points[j] = defaultEndPoint();
    }
}

/** A new program's values beyond those every program starts with: a straight curve. */
void setFactoryValues (SpectrobendProgram& program)
{
    program.bands = 0.5f;
    program.gain = zeroDecibelGain();
    program.mix = 1.0f;
    program.quality = 1.0f;
    program.numPoints = 2;
    program.points[0] = PointF { 0.0f, 0.0f, 0, { 0, 0, 0 } };
    for (int j = 1; j < ZizuCurve::maxPoints; ++j)
        program.points[j] = defaultEndPoint();
}
} // namespace

void ConvertAndSwapProgram (SpectrobendProgram* target, const SpectrobendOldProgram* old, int editorWidth, int editorHeight) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    qor::stored::ConvertAndSwapProgram (*target, *old);
    target->editorWidth = editorWidth;
    target->editorHeight = editorHeight;
}
} // namespace spectrobend

//==============================================================================
template <>
struct qor::records::RecordRules<SpectrobendProgram> : qor::records::StandardRules<spectrobend::RecordFields, spectrobendNumParameters>
{
    static constexpr int oldSyncRecords = 10;
    static constexpr auto programSynced = SpectrobendPrograms::syncedParameters;
    /** A factory preset's able flags are those of InterSpeed and the first agitation speed only. */
    static constexpr std::array<int, 2> presetSynced { 2, 15 };
    static constexpr const char* initName = "Init Spectrobend";

    static void factoryPreset (SpectrobendPreset& preset, int index) { spectrobend::setFactoryValues (preset, index); }
    static void factoryProgram (SpectrobendProgram& program) { spectrobend::setFactoryValues (program); }

    /** The points' positions travel beside the field lists. */
    template <typename Record>
    static void swap (Record& r) noexcept
    {
        StandardRules::swap (r);
        for (auto& point : r.points)
            swapFields (std::tie (point.y, point.x));
    }

    /** The previous format had agitation group 1 only: groups 2 to 4 keep target's values. */
    template <typename Record, typename Old>
    static void convertValues (Record& to, const Old& from) noexcept
    {
        copyFieldsFromBig (spectrobend::RecordFields::values (to), spectrobend::RecordFields::values (from));
        to.numPoints = fromBig (from.numPoints);
        for (int i = 0; i < ZizuCurve::maxPoints; ++i)
        {
            to.points[i] = from.points[i];
            copyFieldsFromBig (std::tie (to.points[i].y, to.points[i].x), std::tie (from.points[i].y, from.points[i].x));
        }
        clearFields (std::tie (to.agitAmpl1, to.agitSpeed1, to.agitation, to.agitSelect));
    }

    static bool limitPresetRest (SpectrobendPreset& p) noexcept
    {
        p.numPoints = spectrobend::clampPointCount (p.numPoints);
        return spectrobend::limitPoints (p.points, p.numPoints);
    }

    static bool limitProgramRest (SpectrobendProgram& p) noexcept
    {
        p.numPoints = spectrobend::clampPointCount (p.numPoints);
        const bool superSliderOk = StandardRules::limitProgramRest (p);
        // Written in host order by whatever machine saved it: a value that makes no sense selects
        // the first point rather than refusing the whole state.
        if (! std::isfinite (p.selectedPointValue))
            p.selectedPointValue = 0.0f;
        p.selectedPointValue = juce::jlimit (0.0f, float (ZizuCurve::maxPoints - 1), p.selectedPointValue);

        const bool pointsOk = spectrobend::limitPoints (p.points, p.numPoints);
        return superSliderOk && pointsOk;
    }
};

template struct qor::records::EffectRecords<SpectrobendProgram>;

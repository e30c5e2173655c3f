#include "effects/spectrobend/SpectrobendRecords.h"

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

// Each record's fields, listed once: byte order, clamps and the previous format walk these lists.
struct Fields
{
    /** The values both formats and both records hold. */
    template <typename Record>
    static auto values (Record& r)
    {
        return std::tie (r.bands, r.smooth, r.gain, r.mix, r.interSpeed, r.scale, r.interpolation, r.quality);
    }

    /** The agitation settings: the groups, the switch and the selectors. */
    template <typename Record>
    static auto agitation (Record& r)
    {
        return std::tie (r.agitAmpl1, r.agitSpeed1, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2, r.agitSpeed3, r.agitSpeed4, r.agitation, r.agitSelect);
    }

    /** The points' positions apart. */
    static auto stateOnly (SpectrobendPreset& p) { return std::tie (p.state, p.numPoints); }
    static auto stateOnly (SpectrobendProgram& p) { return std::tie (p.superSlider, p.numPoints, p.editorWidth, p.editorHeight); }
};
using Rules = qor::records::FieldRules<Fields, spectrobendNumParameters>;

const auto swapRecord = [] (auto& r) noexcept
{
    Rules::swap (r);
    for (auto& point : r.points)
        qor::records::swapFields (std::tie (point.y, point.x));
};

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
float zeroDecibelGain()
{
    return converted (GainACStrToFloat, "0");
}

int clampPointCount (int32_t n) noexcept
{
    return juce::jlimit (spectrobendMinPoints, int (ZizuCurve::maxPoints), int (n));
}

void InitPreset (SpectrobendPreset& preset, int index)
{
    static_assert (std::is_trivially_copyable_v<SpectrobendPreset>, "stored record");
    std::memset (static_cast<void*> (&preset), 0, sizeof (preset));
    const auto& row = presetString[juce::jlimit (0, qor::records::presetsPerProgram - 1, index)];

    preset.interSpeed = 0.06666667f;
    preset.quality = 1.0f;
    preset.bands = IndexPopupToFloat (int (readNumber (row[0])) - 1, 6);
    preset.scale = IndexPopupToFloat (int (readNumber (row[4])) - 1, 3);
    preset.interpolation = IndexPopupToFloat (int (readNumber (row[5])) - 1, 2);
    preset.mix = converted (PerCentStrToFloat, row[1]);
    preset.smooth = converted (PerCentStrToFloat, row[3]);
    preset.gain = converted (GainACStrToFloat, row[2]);
    preset.state = 2;

    preset.numPoints = clampPointCount (int32_t (readNumber (row[6])));
    for (int j = 0; j < ZizuCurve::maxPoints; ++j)
    {
        if (j < preset.numPoints && 8 + 2 * j < presetColumns && row[8 + 2 * j] != nullptr)
            preset.points[j] = PointF { readNumber (row[8 + 2 * j]), readNumber (row[7 + 2 * j]), 0, { 0, 0, 0 } };
        else
            preset.points[j] = defaultEndPoint();
    }

    // A factory preset's able flags are those of InterSpeed and the first agitation speed only.
    qor::records::defaultSyncTable (preset.sync, std::array<int, 2> { 2, 15 });
}

void initProgram (SpectrobendProgram& program)
{
    qor::records::startProgram (program, SpectrobendPrograms::syncedParameters, InitPreset, "Init Spectrobend");
    program.bands = 0.5f;
    program.gain = zeroDecibelGain();
    program.mix = 1.0f;
    program.quality = 1.0f;
    program.numPoints = 2;
    program.points[0] = PointF { 0.0f, 0.0f, 0, { 0, 0, 0 } };
    for (int j = 1; j < ZizuCurve::maxPoints; ++j)
        program.points[j] = defaultEndPoint();
}

//==============================================================================
void ConvertAndSwapProgram (SpectrobendProgram* target, const SpectrobendOldProgram* old, int editorWidth, int editorHeight) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    // The previous format had agitation group 1 only: groups 2 to 4 keep target's values.
    qor::records::convertProgram<spectrobendNumParameters, 10> (*target, *old, [] (auto& to, const auto& from)
                                                                {
                                                                     qor::records::copyFieldsFromBig (Fields::values (to), Fields::values (from));
                                                                     to.numPoints = qor::records::fromBig (from.numPoints);
                                                                     for (int i = 0; i < ZizuCurve::maxPoints; ++i)
                                                                     {
                                                                         to.points[i] = from.points[i];
                                                                         qor::records::copyFieldsFromBig (std::tie (to.points[i].y, to.points[i].x), std::tie (from.points[i].y, from.points[i].x));
                                                                     }
                                                                     qor::records::clearFields (std::tie (to.agitAmpl1, to.agitSpeed1, to.agitation, to.agitSelect)); });
    target->editorWidth = editorWidth;
    target->editorHeight = editorHeight;
}

//==============================================================================
bool limitPreset (SpectrobendPreset& p) noexcept
{
    p.numPoints = clampPointCount (p.numPoints);
    const bool ok = limitPoints (p.points, p.numPoints);
    return Rules::limitPreset (p) && ok;
}

bool limitProgram (SpectrobendProgram& p) noexcept
{
    qor::records::limitProgramFrame<spectrobendNumParameters> (p);
    p.numPoints = clampPointCount (p.numPoints);
    qor::records::limitEditorSize (p);
    // Written in host order by whatever machine saved it: a value that makes no sense selects
    // the first point rather than refusing the whole state.
    if (! std::isfinite (p.selectedPointValue))
        p.selectedPointValue = 0.0f;
    p.selectedPointValue = juce::jlimit (0.0f, float (ZizuCurve::maxPoints - 1), p.selectedPointValue);

    const bool pointsOk = limitPoints (p.points, p.numPoints);
    const bool superSliderOk = qor::records::limitValue (p.superSlider);
    const bool ok = Rules::limitValues (p) && superSliderOk && pointsOk;
    return qor::records::limitEach (p.presets, limitPreset) && ok;
}
} // namespace spectrobend

//==============================================================================
void SpectrobendProgram::SwapToBig() noexcept
{
    qor::records::programToBig<spectrobendNumParameters> (*this, spectrobend::swapRecord, spectrobend::swapRecord);
}

void SpectrobendProgram::SwapToHost() noexcept
{
    qor::records::programToHost<spectrobendNumParameters> (*this, spectrobend::swapRecord, spectrobend::swapRecord);
}

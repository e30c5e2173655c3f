/*
 * Supplies the values and curve points of factory presets and new programs, and the Spectrobend
 * rules by which the shared record code swaps, converts and limits stored data. Factory values are
 * typed as text in one table: factoryValue reads the parameter columns, setFactoryPoints the
 * curve. RecordRules adds what the field list does not cover, chiefly the point count and
 * positions. When a record is limited, its count is clamped first, because limitPoints treats used
 * and unused slots differently. The instantiation at the end builds the shared code with these
 * rules.
 */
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

// Rows shorter than 23 columns are completed with null pointers, which setFactoryPoints tests for.
// The longest rows hold 7 settings and 8 points, 7 + 2 * 8 = 23, so a ninth point needs a larger
// presetColumns.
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

// What a state stores big-endian beyond the listed fields: the point count (the points' positions
// apart).
struct PointCount
{
    template <typename Record>
    static auto stateOnly (Record& r)
    {
        return std::tie (r.numPoints);
    }
};

namespace
{
// Goes through all the slots, not just the used ones. An unused slot that is not finite is
// repaired; a used one goes to limitValue as it is, and a refusal there makes the result false and
// ends the loop.
bool limitPoints (PointF* points, int used) noexcept
{
    for (int i = 0; i < ZizuCurve::maxPoints; ++i)
    {
        auto& p = points[i];
        if (i >= used && ! (std::isfinite (p.x) && std::isfinite (p.y)))
        {
            // defaultEndPoint clears the selected mark, so it is saved and put back.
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
    // The lower bound keeps both ends of a curve in place and lets callers use n - 1 as an index:
    // 0 becomes 2, 40 becomes 32.
    return juce::jlimit (spectrobendMinPoints, int (ZizuCurve::maxPoints), int (n));
}

float factoryValue (int parameter, int slot)
{
    // A new program: Bands at its middle, a full mix at 0 dB, the rest at 0.
    if (slot < 0)
        return parameter == P::pBands ? 0.5f : parameter == P::pMix ? 1.0f
                                           : parameter == P::pGain  ? zeroDecibelGain()
                                                                    : 0.0f;

    // A slot past the table reads its last row.
    const auto& row = presetString[juce::jlimit (0, qor::records::presetsPerProgram - 1, slot)];
    switch (parameter)
    {
        // Items are typed from 1 and converted from 0: "  4" becomes index 3 of 6, the 1024 entry
        // of the panel's list. The second argument must equal the length of that list.
        case P::pBands: return IndexPopupToFloat (int (readNumber (row[0])) - 1, 6);
        case P::pScale: return IndexPopupToFloat (int (readNumber (row[4])) - 1, 3);
        case P::pInterpolation: return IndexPopupToFloat (int (readNumber (row[5])) - 1, 2);
        // The mix, smooth and gain columns hold display text and go through the text converters,
        // so they are typed in percent and decibels.
        case P::pMix: return converted (PerCentStrToFloat, row[1]);
        case P::pSmooth: return converted (PerCentStrToFloat, row[3]);
        case P::pGain: return converted (GainACStrToFloat, row[2]);
        // Quality and the agitation selectors do not come through here: the field list gives them
        // constant factory values.
        default: return 0.0f;
    }
}

namespace
{
/** The points of factory preset `index`. */
void setFactoryPoints (SpectrobendPreset& preset, int index)
{
    // The index is not limited here, so the caller must pass one within the table.
    const auto& row = presetString[index];
    preset.numPoints = clampPointCount (int32_t (readNumber (row[6])));
    for (int j = 0; j < ZizuCurve::maxPoints; ++j)
    {
        // Point j has its input in column 7 + 2j and its output in column 8 + 2j. The column test
        // comes before the pointer test, so the row is never read past its end; for j = 8 the
        // column would be 24.
        if (j < preset.numPoints && 8 + 2 * j < presetColumns && row[8 + 2 * j] != nullptr)
            preset.points[j] = PointF { readNumber (row[8 + 2 * j]), readNumber (row[7 + 2 * j]), 0, { 0, 0, 0 } };
        else
            preset.points[j] = defaultEndPoint();
    }
}

/** A new program's points: a straight curve. */
void setFactoryPoints (SpectrobendProgram& program)
{
    program.numPoints = 2;
    program.points[0] = PointF { 0.0f, 0.0f, 0, { 0, 0, 0 } };
    // Starts at slot 1 because the default end point (1, 1) is also the second point of the
    // straight curve.
    for (int j = 1; j < ZizuCurve::maxPoints; ++j)
        program.points[j] = defaultEndPoint();
}
} // namespace

void ConvertAndSwapProgram (SpectrobendProgram* target, const SpectrobendOldProgram* old, int editorWidth, int editorHeight) noexcept
{
    // With either pointer null, nothing is written.
    if (target == nullptr || old == nullptr)
        return;

    qor::stored::ConvertAndSwapProgram (*target, *old);
    // Set after the conversion, so the given size is what remains in the record.
    target->editorWidth = editorWidth;
    target->editorHeight = editorHeight;
}
} // namespace spectrobend

//==============================================================================
template <>
struct qor::records::RecordRules<SpectrobendProgram> : qor::records::ListRules<spectrobend::fields::list, spectrobend::PointCount, spectrobendNumParameters>
{
    // Equals the length of the sync arrays in the old program and preset structures.
    static constexpr int oldSyncRecords = 10;
    static constexpr auto programSynced = SpectrobendPrograms::syncedParameters;
    /** A factory preset's able flags are those of InterSpeed and the first agitation speed only. */
    static constexpr std::array<int, 2> presetSynced { 2, 15 };
    static constexpr const char* initName = "Init Spectrobend";

    static void factoryPreset (SpectrobendPreset& preset, int index) { spectrobend::setFactoryPoints (preset, index); }
    static void factoryProgram (SpectrobendProgram& program) { spectrobend::setFactoryPoints (program); }

    /** The points' positions travel beside the field lists. */
    template <typename Record>
    static void swap (Record& r) noexcept
    {
        StandardRules::swap (r);
        // Just the two floats of a point need swapping; its other members are single bytes.
        for (auto& point : r.points)
            swapFields (std::tie (point.y, point.x));
    }

    /** The previous format had agitation group 1 only: groups 2 to 4 keep target's values. */
    template <typename Record, typename Old>
    static void convertValues (Record& to, const Old& from) noexcept
    {
        // heldFields picks the same fields in the same order from both formats, so the two tuples
        // match element by element. The selectors are marked notHeld and are not copied;
        // interSpeed is outside the list and is appended by hand.
        copyFieldsFromBig (std::tuple_cat (heldFields (spectrobend::fields::list, to), std::tie (to.interSpeed)),
                           std::tuple_cat (heldFields (spectrobend::fields::list, from), std::tie (from.interSpeed)));
        to.numPoints = fromBig (from.numPoints);
        for (int i = 0; i < ZizuCurve::maxPoints; ++i)
        {
            // The whole point is copied first to bring its byte members along; the two floats are
            // then overwritten with their converted values.
            to.points[i] = from.points[i];
            copyFieldsFromBig (std::tie (to.points[i].y, to.points[i].x), std::tie (from.points[i].y, from.points[i].x));
        }
        // The old structures have no named fields for these, so they are zeroed instead of keeping
        // what target held.
        clearFields (std::tie (to.agitAmpl1, to.agitSpeed1, to.agitation));
    }

    static bool limitPresetRest (SpectrobendPreset& p) noexcept
    {
        // Must precede limitPoints, which takes the count as the border between used and unused
        // slots.
        p.numPoints = spectrobend::clampPointCount (p.numPoints);
        return spectrobend::limitPoints (p.points, p.numPoints);
    }

    static bool limitProgramRest (SpectrobendProgram& p) noexcept
    {
        p.numPoints = spectrobend::clampPointCount (p.numPoints);
        // Both results are computed before they are combined, so the points are limited even if
        // the super slider is refused.
        const bool superSliderOk = StandardRules::limitProgramRest (p);
        // Written in host order by whatever machine saved it: a value that makes no sense selects
        // the first point rather than refusing the whole state.
        if (! std::isfinite (p.selectedPointValue))
            p.selectedPointValue = 0.0f;
        // Needs the finite test above, since a NaN would pass through jlimit unchanged. The upper
        // bound is the last slot, 31, not the last used point.
        p.selectedPointValue = juce::jlimit (0.0f, float (ZizuCurve::maxPoints - 1), p.selectedPointValue);

        const bool pointsOk = spectrobend::limitPoints (p.points, p.numPoints);
        return superSliderOk && pointsOk;
    }
};

// The header declares this instantiation extern, so other sources link to the one made here. It
// has to follow the RecordRules specialisation, which it uses.
template struct qor::records::EffectRecords<SpectrobendProgram>;

#include "effects/spectrobend/SpectrobendRecords.h"

#include "core/ProgramRecords.h"
#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace spectrobend
{
namespace
{
// The factory presets as they have always been typed: Bands item + 1, Mix %, Gain dB, Smooth %,
// Scale item + 1, Interpolation item + 1, number of points, then input and output per point.
constexpr int presetColumns = 23;
using PresetRow = const char* const[presetColumns];

PresetRow presetString[spectrobendNumPresets] = {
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

template <typename Converter>
float converted (Converter&& c, const char* text)
{
    char buffer[16] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    c (buffer, &v);
    return v;
}

float readNumber (const char* text)
{
    return converted ([] (char* t, float* v)
                      { mySscanf (t, "%f", v); },
                      text);
}

constexpr SyncControl syncDefault = qor::defaultSyncControl();

//==============================================================================
using qor::records::limitValue;
using qor::records::swapFloat;
using qor::records::swapInt;

void swapPoints (PointF* points) noexcept
{
    for (int i = 0; i < ZizuCurve::maxPoints; ++i)
    {
        swapFloat (points[i].y);
        swapFloat (points[i].x);
    }
}
} // namespace

void swapPresetFields (SpectrobendPreset& p) noexcept
{
    swapInt (p.state);
    for (auto* f : { &p.bands, &p.smooth, &p.gain, &p.mix, &p.interSpeed, &p.scale, &p.interpolation, &p.quality,
                     &p.agitAmpl1, &p.agitSpeed1, &p.agitAmpl2, &p.agitAmpl3, &p.agitAmpl4, &p.agitSpeed2,
                     &p.agitSpeed3, &p.agitSpeed4, &p.agitation })
        swapFloat (*f);
    for (auto& f : p.agitSelect)
        swapFloat (f);
    swapPoints (p.points);
    swapInt (p.numPoints);
}

void swapProgramFields (SpectrobendProgram& p) noexcept
{
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.bands, &p.smooth, &p.gain, &p.mix, &p.scale, &p.interpolation,
                     &p.quality, &p.agitAmpl1, &p.agitSpeed1, &p.agitation, &p.agitAmpl2, &p.agitAmpl3, &p.agitAmpl4,
                     &p.agitSpeed2, &p.agitSpeed3, &p.agitSpeed4 })
        swapFloat (*f);
    for (auto& f : p.agitSelect)
        swapFloat (f);
    swapInt (p.numPoints);
    swapPoints (p.points);
    swapInt (p.editorWidth);
    swapInt (p.editorHeight);
}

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
        if (! limitValue (p.x) || ! limitValue (p.y))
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
    const auto& row = presetString[juce::jlimit (0, spectrobendNumPresets - 1, index)];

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

    for (auto& s : preset.sync)
        s = syncDefault;
    preset.sync[15].able = 1;
    preset.sync[2].able = 1;
}

void initProgram (SpectrobendProgram& program)
{
    static_assert (std::is_trivially_copyable_v<SpectrobendProgram>, "stored record");
    std::memset (static_cast<void*> (&program), 0, sizeof (program));
    program.header = 1;
    program.interSpeed = 1.0f / 15.0f;
    program.bands = 0.5f;
    program.gain = zeroDecibelGain();
    program.mix = 1.0f;
    program.quality = 1.0f;
    for (int s = 0; s < spectrobendNumSuperSlots; ++s)
        program.superState[s] = s;
    program.numPoints = 2;
    program.points[0] = PointF { 0.0f, 0.0f, 0, { 0, 0, 0 } };
    for (int j = 1; j < ZizuCurve::maxPoints; ++j)
        program.points[j] = defaultEndPoint();
    for (auto& s : program.sync)
        s = syncDefault;
    for (int i : spectrobendSyncedParameters)
        program.sync[i].able = 1;
    for (int i = 0; i < spectrobendNumPresets; ++i)
        InitPreset (program.presets[i], i);
    std::strncpy (program.name, "Init Spectrobend", sizeof (program.name) - 1);
}

//==============================================================================
void upgradeFrom102 (SpectrobendProgram& program) noexcept
{
    auto upgradeSync = [] (SyncControl* sync)
    {
        for (int i : { 21, 22, 23 })
            sync[i] = syncDefault;
        for (int i : { 24, 25, 26 })
        {
            sync[i] = syncDefault;
            sync[i].able = 1;
        }
        sync[15].able = 1;
    };

    qor::records::forProgramAndPresets (program, [&] (auto& record)
                                        {
                                            upgradeSync (record.sync);
                                            for (int g = 1; g < 4; ++g)
                                                amplitudeOf (record, g) = speedOf (record, g) = 0.0f; });
}

void ConvertAndSwapProgram (SpectrobendProgram* target, const SpectrobendOldProgram* old, int editorWidth, int editorHeight) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    using qor::records::fromBig;
    auto copyPoints = [&] (PointF* dst, const PointF* src)
    {
        for (int i = 0; i < ZizuCurve::maxPoints; ++i)
        {
            dst[i] = src[i];
            dst[i].y = fromBig (src[i].y);
            dst[i].x = fromBig (src[i].x);
        }
    };
    auto copySync = [] (SyncControl* dst, const SyncControl* src)
    { qor::records::copySyncFromBig (dst, src, 10, spectrobendNumParameters, syncDefault); };

    auto& t = *target;
    t.superSlider = fromBig (old->superSlider);
    t.interSpeed = fromBig (old->interSpeed);
    t.bands = fromBig (old->bands);
    t.smooth = fromBig (old->smooth);
    t.gain = fromBig (old->gain);
    t.mix = fromBig (old->mix);
    t.loadSpeed = old->loadSpeed;
    t.scale = fromBig (old->scale);
    t.interpolation = fromBig (old->interpolation);
    t.quality = fromBig (old->quality);
    for (int s = 0; s < spectrobendNumSuperSlots; ++s)
        t.superState[s] = fromBig (old->superState[s]);
    t.numPoints = fromBig (old->numPoints);
    copyPoints (t.points, old->points);
    copySync (t.sync, old->sync);
    t.agitAmpl1 = t.agitSpeed1 = t.agitation = 0.0f;
    std::fill (std::begin (t.agitSelect), std::end (t.agitSelect), 0.0f);

    for (int k = 0; k < spectrobendNumPresets; ++k)
    {
        auto& p = t.presets[k];
        const auto& o = old->presets[k];
        p.state = fromBig (o.state);
        p.bands = fromBig (o.bands);
        p.smooth = fromBig (o.smooth);
        p.gain = fromBig (o.gain);
        p.mix = fromBig (o.mix);
        p.interSpeed = fromBig (o.interSpeed);
        p.scale = fromBig (o.scale);
        p.interpolation = fromBig (o.interpolation);
        p.quality = fromBig (o.quality);
        copyPoints (p.points, o.points);
        p.numPoints = fromBig (o.numPoints);
        copySync (p.sync, o.sync);
        p.agitAmpl1 = p.agitSpeed1 = p.agitation = 0.0f;
        std::fill (std::begin (p.agitSelect), std::end (p.agitSelect), 0.0f);
    }

    t.editorWidth = editorWidth;
    t.editorHeight = editorHeight;
}

//==============================================================================
bool limitPreset (SpectrobendPreset& p) noexcept
{
    p.state = juce::jlimit (0, 3, int (p.state));
    p.numPoints = clampPointCount (p.numPoints);
    qor::records::limitSync (p.sync, spectrobendNumParameters);

    bool ok = limitPoints (p.points, p.numPoints);
    for (auto* f : { &p.bands, &p.smooth, &p.gain, &p.mix, &p.interSpeed, &p.scale, &p.interpolation, &p.quality,
                     &p.agitAmpl1, &p.agitSpeed1, &p.agitAmpl2, &p.agitAmpl3, &p.agitAmpl4, &p.agitSpeed2,
                     &p.agitSpeed3, &p.agitSpeed4, &p.agitation })
        ok = limitValue (*f) && ok;
    for (auto& f : p.agitSelect)
        ok = limitValue (f) && ok;
    return ok;
}

bool limitProgram (SpectrobendProgram& p) noexcept
{
    p.loadSpeed = p.loadSpeed != 0 ? 1 : 0;
    qor::records::limitSlots (p.superState, spectrobendNumPresets);
    p.numPoints = clampPointCount (p.numPoints);
    qor::records::limitSync (p.sync, spectrobendNumParameters);
    qor::limitRecordName (p.name, sizeof (p.name));
    qor::records::limitEditorSize (p);
    // Written in host order by whatever machine saved it: a value that makes no sense selects
    // the first point rather than refusing the whole state.
    if (! std::isfinite (p.selectedPointValue))
        p.selectedPointValue = 0.0f;
    p.selectedPointValue = juce::jlimit (0.0f, float (ZizuCurve::maxPoints - 1), p.selectedPointValue);

    bool ok = limitPoints (p.points, p.numPoints);
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.bands, &p.smooth, &p.gain, &p.mix, &p.scale, &p.interpolation,
                     &p.quality, &p.agitAmpl1, &p.agitSpeed1, &p.agitation, &p.agitAmpl2, &p.agitAmpl3, &p.agitAmpl4,
                     &p.agitSpeed2, &p.agitSpeed3, &p.agitSpeed4 })
        ok = limitValue (*f) && ok;
    for (auto& f : p.agitSelect)
        ok = limitValue (f) && ok;
    return qor::records::limitEach (p.presets, limitPreset) && ok;
}
} // namespace spectrobend

//==============================================================================
void SpectrobendProgram::SwapToBig() noexcept
{
    qor::records::programToBig<spectrobendNumParameters> (*this, spectrobend::swapProgramFields, spectrobend::swapPresetFields);
}

void SpectrobendProgram::SwapToHost() noexcept
{
    qor::records::programToHost<spectrobendNumParameters> (*this, spectrobend::swapProgramFields, spectrobend::swapPresetFields);
}

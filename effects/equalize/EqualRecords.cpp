#include "effects/equalize/EqualRecords.h"

#include "core/ProgramRecords.h"
#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace equalize
{
namespace
{
constexpr float defaultInterSpeed = 1.0f / 15.0f;
constexpr float defaultReservedParameter = 0.6f;
constexpr int stereoSynced[] = { 2, 78, 87, 88, 89 };
constexpr int monoSynced[] = { 2, 40, 47, 48, 49 };
constexpr SyncControl syncDefault = qor::defaultSyncControl();

// The factory curves in decibels, lowest band first, one row per factory preset.
const char* const presetString[equalNumPresets] = {
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
    "-96 -96 -96 -96 -96 -96 0 0 0 0 0 0 0 0 0 0 0 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96",
    "8 7.7 6.4 5 3.1 1.2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1.2 3.1 5.3 6.4 8 10",
    "-6 -5 -3 -3 -2 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -2 -4 -7 -8 -11 -14",
    "6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6",
    "-96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96 6 -96",
    "-96 -96 -96 0 0 0 0 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96",
    "-96 -96 -96 -96 -96 -96 -96 0 0 0 0 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96",
    "-96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 0 0 0 0 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96",
    "-96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 0 0 0 0 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96",
    "-96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 0 0 0 0 0 0 0 0 0 0 0 0",
    "-30 -20 -10 0 0 0 0 -10 -20 -30 -40 -50 -60 -70 -80 -90 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96",
    "-70 -60 -50 -40 -30 -20 -10 0 0 0 0 -10 -20 -30 -40 -50 -60 -70 -80 -90 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -96",
    "-96 -96 -90 -80 -70 -60 -50 -40 -30 -20 -10 0 0 0 0 -10 -20 -30 -40 -50 -60 -70 -80 -90 -96 -96 -96 -96 -96 -96 -96",
    "-96 -96 -96 -96 -96 -96 -90 -80 -70 -60 -50 -40 -30 -20 -10 0 0 0 0 -10 -20 -30 -40 -50 -60 -70 -80 -90 -96 -96 -96",
    "-96 -96 -96 -96 -96 -96 -96 -96 -96 -96 -90 -80 -70 -60 -50 -40 -30 -20 -10 0 0 0 0 0 0 -10 -20 -30 -40 -50 -60",
};

using Curve = std::array<float, equalNumBands>;

/** The knob values of every factory curve, read once through the band-gain converter. */
const std::array<Curve, equalNumPresets>& factoryCurves()
{
    static const auto curves = []
    {
        std::array<Curve, equalNumPresets> result {};
        for (int k = 0; k < equalNumPresets; ++k)
        {
            juce::StringArray cells;
            cells.addTokens (presetString[k], " ", "");
            jassert (cells.size() == equalNumBands);
            for (int b = 0; b < equalNumBands; ++b)
            {
                char text[utilTextBufferSize] {};
                cells[b].copyToUTF8 (text, sizeof (text));
                GainStrToFloat (text, &result[(size_t) k][(size_t) b]);
            }
        }
        return result;
    }();
    return curves;
}

float parsed (void (*parser) (char*, float*), const char* text)
{
    char buffer[utilTextBufferSize] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    parser (buffer, &v);
    return v;
}

void resetSync (SyncControl* sync, int count, const int* able, size_t numAble) noexcept
{
    for (int i = 0; i < count; ++i)
        sync[i] = syncDefault;
    for (size_t i = 0; i < numAble; ++i)
        sync[able[i]].able = 1;
}

//==============================================================================
using qor::records::fromBig;
using qor::records::limitValue;
using qor::records::limitValues;
using qor::records::swapFloat;
using qor::records::swapInt;

template <size_t N>
void swapFloats (float (&values)[N]) noexcept
{
    for (auto& v : values)
        swapFloat (v);
}

void swapFields (EqualPreset& p) noexcept
{
    swapInt (p.state);
    for (auto* f : { &p.reservedValue, &p.levelLeft, &p.levelRight, &p.interSpeed, &p.agitAmpl1, &p.agitSpeed1, &p.agitation })
        swapFloat (*f);
    swapFloats (p.bandsLeft);
    swapFloats (p.bandsRight);
    swapFloats (p.agitAmpl);
    swapFloats (p.agitSpeed);
    swapFloats (p.agitModes);
}

void swapFields (EqualProgram& p) noexcept
{
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.reservedParameter, &p.levelLeft, &p.levelRight, &p.agitAmpl1,
                     &p.agitSpeed1, &p.agitation })
        swapFloat (*f);
    swapFloats (p.bandsLeft);
    swapFloats (p.bandsRight);
    swapFloats (p.agitAmpl);
    swapFloats (p.agitSpeed);
    swapFloats (p.agitModes);
}

void swapFields (EqualMonoPreset& p) noexcept
{
    swapInt (p.state);
    for (auto* f : { &p.reservedValue, &p.level, &p.interSpeed, &p.agitAmpl1, &p.agitSpeed1, &p.agitation, &p.gainsMode, &p.levelMode })
        swapFloat (*f);
    swapFloats (p.bands);
    swapFloats (p.agitAmpl);
    swapFloats (p.agitSpeed);
}

void swapFields (EqualMonoProgram& p) noexcept
{
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.fftSizeParameter, &p.level, &p.agitAmpl1, &p.agitSpeed1,
                     &p.agitation, &p.gainsMode, &p.levelMode })
        swapFloat (*f);
    swapFloats (p.bands);
    swapFloats (p.agitAmpl);
    swapFloats (p.agitSpeed);
}

template <size_t N>
void copyFromBig (float (&dst)[N], const float (&src)[N]) noexcept
{
    for (size_t i = 0; i < N; ++i)
        dst[i] = fromBig (src[i]);
}

/** The old entries converted, the entries it lacks up to count at their default. */
void copySyncFromBig (SyncControl* dst, const SyncControl* src, int oldCount, int count) noexcept
{
    qor::records::copySyncFromBig (dst, src, oldCount, count, syncDefault);
}

/** The editor size travels with the program's own fields. */
template <typename Program>
void swapProgramFields (Program& p) noexcept
{
    swapFields (p);
    swapInt (p.editorWidth);
    swapInt (p.editorHeight);
}

template <typename Preset>
void swapPresetFields (Preset& p) noexcept
{
    swapFields (p);
}

uint8_t asSwitch (uint8_t v) noexcept { return v != 0 ? 1 : 0; }

void setName (char (&name)[24], const char* text) noexcept
{
    std::memset (name, 0, sizeof (name));
    std::strncpy (name, text, sizeof (name) - 1);
}

float randomBand (float current, int slot) noexcept
{
    return slot == 15 ? Rand() : Clip (0.0f, 1.0f, current + 0.1f * RandC());
}
} // namespace

//==============================================================================
float zeroDecibelBand() { return parsed (GainStrToFloat, "0"); }
float zeroDecibelLevel() { return parsed (GainACStrToFloat, "0"); }

void InitPreset (EqualPreset& p, int k)
{
    static_assert (std::is_trivially_copyable_v<EqualPreset>, "stored record");
    std::memset (static_cast<void*> (&p), 0, sizeof (p));
    const auto& curve = factoryCurves()[(size_t) juce::jlimit (0, equalNumPresets - 1, k)];
    p.state = 2;
    p.reservedValue = 0.5f;
    p.levelLeft = p.levelRight = zeroDecibelLevel();
    std::copy (curve.begin(), curve.end(), p.bandsLeft);
    std::copy (curve.begin(), curve.end(), p.bandsRight);
    p.interSpeed = defaultInterSpeed;
    resetSync (p.sync, equalStereoParameters, stereoSynced, std::size (stereoSynced));
}

void InitPreset (EqualMonoPreset& p, int k)
{
    static_assert (std::is_trivially_copyable_v<EqualMonoPreset>, "stored record");
    std::memset (static_cast<void*> (&p), 0, sizeof (p));
    const auto& curve = factoryCurves()[(size_t) juce::jlimit (0, equalNumPresets - 1, k)];
    p.state = 2;
    p.reservedValue = 0.5f;
    p.level = zeroDecibelLevel();
    std::copy (curve.begin(), curve.end(), p.bands);
    p.interSpeed = defaultInterSpeed;
    resetSync (p.sync, equalMonoParameters, monoSynced, std::size (monoSynced));
}

void initProgram (EqualProgram& p)
{
    static_assert (std::is_trivially_copyable_v<EqualProgram>, "stored record");
    std::memset (static_cast<void*> (&p), 0, sizeof (p));
    p.format = 1;
    p.interSpeed = defaultInterSpeed;
    p.reservedParameter = defaultReservedParameter;
    p.levelLeft = p.levelRight = zeroDecibelLevel();
    std::fill (std::begin (p.bandsLeft), std::end (p.bandsLeft), zeroDecibelBand());
    std::fill (std::begin (p.bandsRight), std::end (p.bandsRight), zeroDecibelBand());
    for (int s = 0; s < equalNumSuperSlots; ++s)
        p.superState[s] = s;
    resetSync (p.sync, equalStereoParameters, stereoSynced, std::size (stereoSynced));
    for (int k = 0; k < equalNumPresets; ++k)
        InitPreset (p.presets[k], k);
    setName (p.name, "Init Zoravevu");
}

void initProgram (EqualMonoProgram& p)
{
    static_assert (std::is_trivially_copyable_v<EqualMonoProgram>, "stored record");
    std::memset (static_cast<void*> (&p), 0, sizeof (p));
    p.format = 1;
    p.interSpeed = defaultInterSpeed;
    p.fftSizeParameter = defaultReservedParameter;
    p.level = zeroDecibelLevel();
    std::fill (std::begin (p.bands), std::end (p.bands), zeroDecibelBand());
    for (int s = 0; s < equalNumSuperSlots; ++s)
        p.superState[s] = s;
    // A new mono program lets InterSpeed and the first agitation speed follow the tempo; the
    // other speeds become able when the program is selected.
    const int able[] = { 2, 40 };
    resetSync (p.sync, equalMonoParameters, able, std::size (able));
    for (int k = 0; k < equalNumPresets; ++k)
        InitPreset (p.presets[k], k);
    setName (p.name, "Init Zoravevu");
}

//==============================================================================
namespace
{
void upgradeSync (SyncControl* sync, std::initializer_list<int> cleared, std::initializer_list<int> able, int speed1) noexcept
{
    for (int i : cleared)
        sync[i] = syncDefault;
    for (int i : able)
    {
        sync[i] = syncDefault;
        sync[i].able = 1;
    }
    sync[speed1].able = 1;
}

template <typename Record>
void clearAgitations2To4 (Record& r) noexcept
{
    std::fill (std::begin (r.agitAmpl), std::end (r.agitAmpl), 0.0f);
    std::fill (std::begin (r.agitSpeed), std::end (r.agitSpeed), 0.0f);
}
} // namespace

void upgradeFrom102 (EqualProgram& p) noexcept
{
    upgradeSync (p.sync, { 84, 85, 86 }, { 87, 88, 89 }, 78);
    clearAgitations2To4 (p);
    for (auto& preset : p.presets)
    {
        upgradeSync (preset.sync, { 84, 85, 86 }, { 87, 88, 89 }, 78);
        clearAgitations2To4 (preset);
    }
}

void upgradeFrom102 (EqualMonoProgram& p) noexcept
{
    upgradeSync (p.sync, { 44, 45, 46 }, { 47, 48, 49 }, 40);
    clearAgitations2To4 (p);
    for (auto& preset : p.presets)
    {
        upgradeSync (preset.sync, { 44, 45, 46 }, { 47, 48, 49 }, 40);
        clearAgitations2To4 (preset);
    }
}

//==============================================================================
void ConvertAndSwapProgram (EqualProgram& t, const EqualOldProgram& old) noexcept
{
    t.superSlider = fromBig (old.superSlider);
    t.interSpeed = fromBig (old.interSpeed);
    t.reservedParameter = fromBig (old.reservedParameter);
    t.levelLeft = fromBig (old.levelLeft);
    t.levelRight = fromBig (old.levelRight);
    t.loadSpeed = old.loadSpeed;
    t.link = old.link;
    copyFromBig (t.bandsLeft, old.bandsLeft);
    copyFromBig (t.bandsRight, old.bandsRight);
    for (int s = 0; s < equalNumSuperSlots; ++s)
        t.superState[s] = fromBig (old.superState[s]);
    copySyncFromBig (t.sync, old.sync, 69, equalStereoParameters);
    t.agitAmpl1 = t.agitSpeed1 = t.agitation = 0.0f;
    clearAgitations2To4 (t);
    std::fill (std::begin (t.agitModes), std::end (t.agitModes), 0.0f);

    for (int k = 0; k < equalNumPresets; ++k)
    {
        auto& p = t.presets[k];
        const auto& o = old.presets[k];
        p.state = fromBig (o.state);
        p.reservedValue = fromBig (o.reservedValue);
        p.levelLeft = fromBig (o.levelLeft);
        p.levelRight = fromBig (o.levelRight);
        copyFromBig (p.bandsLeft, o.bandsLeft);
        copyFromBig (p.bandsRight, o.bandsRight);
        p.interSpeed = fromBig (o.interSpeed);
        p.link = o.link;
        copySyncFromBig (p.sync, o.sync, 69, equalStereoParameters);
        p.agitAmpl1 = p.agitSpeed1 = p.agitation = 0.0f;
        clearAgitations2To4 (p);
        std::fill (std::begin (p.agitModes), std::end (p.agitModes), 0.0f);
    }
    t.editorWidth = t.editorHeight = 0;
}

void ConvertAndSwapProgram (EqualMonoProgram& t, const EqualMonoOldProgram& old) noexcept
{
    t.superSlider = fromBig (old.superSlider);
    t.interSpeed = fromBig (old.interSpeed);
    t.fftSizeParameter = fromBig (old.fftSizeParameter);
    t.level = fromBig (old.level);
    t.loadSpeed = old.loadSpeed;
    copyFromBig (t.bands, old.bands);
    for (int s = 0; s < equalNumSuperSlots; ++s)
        t.superState[s] = fromBig (old.superState[s]);
    copySyncFromBig (t.sync, old.sync, 37, equalMonoParameters);
    t.agitAmpl1 = t.agitSpeed1 = t.agitation = t.gainsMode = t.levelMode = 0.0f;
    clearAgitations2To4 (t);

    for (int k = 0; k < equalNumPresets; ++k)
    {
        auto& p = t.presets[k];
        const auto& o = old.presets[k];
        p.state = fromBig (o.state);
        p.reservedValue = fromBig (o.reservedValue);
        p.level = fromBig (o.level);
        copyFromBig (p.bands, o.bands);
        p.interSpeed = fromBig (o.interSpeed);
        copySyncFromBig (p.sync, o.sync, 37, equalMonoParameters);
        p.agitAmpl1 = p.agitSpeed1 = p.agitation = p.gainsMode = p.levelMode = 0.0f;
        clearAgitations2To4 (p);
    }
    t.editorWidth = t.editorHeight = 0;
}

//==============================================================================
bool limitPreset (EqualPreset& p) noexcept
{
    p.state = juce::jlimit (0, 3, int (p.state));
    p.link = asSwitch (p.link);
    qor::records::limitSync (p.sync, equalStereoParameters);
    bool ok = limitValues ({ &p.levelLeft, &p.levelRight, &p.interSpeed, &p.agitAmpl1, &p.agitSpeed1, &p.agitation });
    ok = limitValues (p.bandsLeft) && ok;
    ok = limitValues (p.bandsRight) && ok;
    ok = limitValues (p.agitAmpl) && ok;
    ok = limitValues (p.agitSpeed) && ok;
    return limitValues (p.agitModes) && ok;
}

bool limitPreset (EqualMonoPreset& p) noexcept
{
    p.state = juce::jlimit (0, 3, int (p.state));
    qor::records::limitSync (p.sync, equalMonoParameters);
    bool ok = limitValues ({ &p.level, &p.interSpeed, &p.agitAmpl1, &p.agitSpeed1, &p.agitation, &p.gainsMode, &p.levelMode });
    ok = limitValues (p.bands) && ok;
    ok = limitValues (p.agitAmpl) && ok;
    return limitValues (p.agitSpeed) && ok;
}

bool limitProgram (EqualProgram& p) noexcept
{
    p.format = 1;
    p.loadSpeed = asSwitch (p.loadSpeed);
    p.link = asSwitch (p.link);
    qor::records::limitSlots (p.superState, equalNumPresets);
    qor::records::limitSync (p.sync, equalStereoParameters);
    qor::limitRecordName (p.name, sizeof (p.name));
    qor::records::limitEditorSize (p);

    bool ok = limitValues ({ &p.superSlider, &p.interSpeed, &p.reservedParameter, &p.levelLeft, &p.levelRight,
                             &p.agitAmpl1, &p.agitSpeed1, &p.agitation });
    ok = limitValues (p.bandsLeft) && ok;
    ok = limitValues (p.bandsRight) && ok;
    ok = limitValues (p.agitAmpl) && ok;
    ok = limitValues (p.agitSpeed) && ok;
    ok = limitValues (p.agitModes) && ok;
    for (auto& preset : p.presets)
        ok = limitPreset (preset) && ok;
    return ok;
}

bool limitProgram (EqualMonoProgram& p) noexcept
{
    p.format = 1;
    p.loadSpeed = asSwitch (p.loadSpeed);
    qor::records::limitSlots (p.superState, equalNumPresets);
    qor::records::limitSync (p.sync, equalMonoParameters);
    qor::limitRecordName (p.name, sizeof (p.name));
    qor::records::limitEditorSize (p);

    bool ok = limitValues ({ &p.superSlider, &p.interSpeed, &p.fftSizeParameter, &p.level, &p.agitAmpl1, &p.agitSpeed1,
                             &p.agitation, &p.gainsMode, &p.levelMode });
    ok = limitValues (p.bands) && ok;
    ok = limitValues (p.agitAmpl) && ok;
    ok = limitValues (p.agitSpeed) && ok;
    for (auto& preset : p.presets)
        ok = limitPreset (preset) && ok;
    return ok;
}

//==============================================================================
juce::String programName (const char (&name)[24])
{
    return qor::recordNameToString (name, sizeof (name));
}

void setProgramName (char (&name)[24], const juce::String& text)
{
    qor::setRecordName (name, sizeof (name), text);
}

//==============================================================================
void RandomizePreset (EqualPreset& target, const EqualPreset& current, int slot)
{
    if (slot != 14 && slot != 15)
        return;
    for (int b = 0; b < equalNumBands; ++b)
        target.bandsLeft[b] = randomBand (current.bandsLeft[b], slot);
    for (int b = 0; b < equalNumBands; ++b)
        target.bandsRight[b] = randomBand (current.bandsRight[b], slot);
}

void RandomizePreset (EqualMonoPreset& target, const EqualMonoPreset& current, int slot)
{
    if (slot != 14 && slot != 15)
        return;
    for (int b = 0; b < equalNumBands; ++b)
        target.bands[b] = randomBand (current.bands[b], slot);
}
} // namespace equalize

//==============================================================================
void EqualProgram::SwapToBig() noexcept
{
    qor::records::programToBig<equalStereoParameters> (*this, equalize::swapProgramFields<EqualProgram>, equalize::swapPresetFields<EqualPreset>);
}

void EqualProgram::SwapToHost() noexcept
{
    qor::records::programToHost<equalStereoParameters> (*this, equalize::swapProgramFields<EqualProgram>, equalize::swapPresetFields<EqualPreset>);
}

void EqualMonoProgram::SwapToBig() noexcept
{
    qor::records::programToBig<equalMonoParameters> (*this, equalize::swapProgramFields<EqualMonoProgram>, equalize::swapPresetFields<EqualMonoPreset>);
}

void EqualMonoProgram::SwapToHost() noexcept
{
    qor::records::programToHost<equalMonoParameters> (*this, equalize::swapProgramFields<EqualMonoProgram>, equalize::swapPresetFields<EqualMonoPreset>);
}

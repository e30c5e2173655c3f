#include "effects/slidespec/SlidespecRecords.h"

#include "core/StateFrame.h"
#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace slidespec
{
namespace
{
// The factory presets as they have always been typed: scale as a ratio, shift in Hz, mix in %.
const char* const presetString[slidespecNumPresets][3] = {
    { "  1", "    0", "100" },
    { "1.5", "    0", "100" },
    { "  2", "    0", "100" },
    { ".75", "    0", "100" },
    { " .5", "    0", "100" },
    { "  1", "    1", "100" },
    { "  1", "  100", "100" },
    { "  1", "  500", "100" },
    { "  1", " -100", "100" },
    { "  1", " -500", "100" },
    { "  1", "-1000", "100" },
    { "  1", "    0", "100" },
    { "  1", "    0", "100" },
    { "  1", "    0", "100" },
    { "  1", "    0", "100" },
    { "  1", "    0", "100" },
};

constexpr float defaultInterSpeed = 0.06666667f;
constexpr SyncControl syncDefault = qor::defaultSyncControl();
// Sync records 0 .. 8 are all the previous format carries over.
constexpr int oldSyncRecordsTaken = 9;

template <typename Converter>
float converted (Converter&& c, const char* text)
{
    char buffer[16] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    c (buffer, &v);
    return v;
}

void defaultSyncTable (SyncControl* sync) noexcept
{
    for (int i = 0; i < slidespecSyncRecords; ++i)
        sync[i] = syncDefault;
    for (int i : slidespecSyncedParameters)
        sync[i].able = 1;
}

//==============================================================================
void swapFloat (float& v) noexcept { v = qor::SwapFloatToBig (v); }
void swapInt (int32_t& v) noexcept { v = int32_t (qor::SwapLongToBig (uint32_t (v))); }

template <typename Record>
void swapAgitationFields (Record& r) noexcept
{
    for (auto* f : { &r.agitAmpl1, &r.agitSpeed1, &r.agitation, &r.scaleAgit, &r.shiftAgit, &r.mixAgit,
                     &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4, &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 })
        swapFloat (*f);
}

void swapPresetFields (SlidespecPreset& p) noexcept
{
    swapInt (p.state);
    for (auto* f : { &p.bands, &p.mix, &p.scale, &p.shift, &p.lockScale, &p.lockShift, &p.interSpeed })
        swapFloat (*f);
    swapAgitationFields (p);
}

void swapProgramFields (SlidespecProgram& p) noexcept
{
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.bands, &p.mix, &p.scale, &p.shift, &p.lockScale, &p.lockShift })
        swapFloat (*f);
    swapAgitationFields (p);
    swapInt (p.editorWidth);
    swapInt (p.editorHeight);
}

template <typename Record>
void clearAgitation (Record& r) noexcept
{
    for (auto* f : { &r.agitAmpl1, &r.agitSpeed1, &r.agitation, &r.scaleAgit, &r.shiftAgit, &r.mixAgit,
                     &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4, &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 })
        *f = 0.0f;
}

//==============================================================================
/** A value from outside: false for NaN, else held to 0..1. */
bool limitValue (float& v) noexcept
{
    if (std::isnan (v))
        return false;
    v = juce::jlimit (0.0f, 1.0f, v);
    return true;
}

void limitSync (SyncControl* sync) noexcept
{
    for (int i = 0; i < slidespecNumParameters; ++i)
        sync[i] = qor::sanitisedSyncControl (sync[i]);
}

template <typename Record>
bool limitAgitation (Record& r) noexcept
{
    bool ok = true;
    for (auto* f : { &r.agitAmpl1, &r.agitSpeed1, &r.agitation, &r.scaleAgit, &r.shiftAgit, &r.mixAgit,
                     &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4, &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 })
        ok = limitValue (*f) && ok;
    return ok;
}

/** A name that fills its 24 bytes is cut to 23, never inside a UTF-8 sequence; the bytes after
    the end are cleared. */
void limitName (char (&name)[24]) noexcept
{
    size_t length = 0;
    while (length < sizeof (name) && name[length] != 0)
        ++length;

    if (length == sizeof (name))
    {
        length = sizeof (name) - 1;
        while (length > 0 && (uint8_t (name[length]) & 0xc0) == 0x80)
            --length;
    }
    std::fill (name + length, name + sizeof (name), 0);
}
} // namespace

//==============================================================================
FactoryValues factoryValues (int index)
{
    const auto& row = presetString[juce::jlimit (0, slidespecNumPresets - 1, index)];
    return { converted (ScaleStrToFloat, row[0]), converted (ShiftStrToFloat, row[1]), converted (PerCentStrToFloat, row[2]) };
}

void InitPreset (SlidespecPreset& preset, int index)
{
    static_assert (std::is_trivially_copyable_v<SlidespecPreset>, "stored record");
    std::memset (static_cast<void*> (&preset), 0, sizeof (preset));
    const auto values = factoryValues (index);
    preset.state = 2;
    preset.bands = 0.5f;
    preset.mix = values.mix;
    preset.scale = values.scale;
    preset.shift = values.shift;
    preset.interSpeed = defaultInterSpeed;
    defaultSyncTable (preset.sync);
}

void initProgram (SlidespecProgram& program)
{
    static_assert (std::is_trivially_copyable_v<SlidespecProgram>, "stored record");
    std::memset (static_cast<void*> (&program), 0, sizeof (program));
    const auto values = factoryValues (0);
    program.header = 1;
    program.interSpeed = 1.0f / 15.0f;
    program.bands = 0.5f;
    program.mix = values.mix;
    program.scale = values.scale;
    program.shift = values.shift;
    for (int s = 0; s < slidespecNumSuperSlots; ++s)
        program.superState[s] = s;
    defaultSyncTable (program.sync);
    for (int i = 0; i < slidespecNumPresets; ++i)
        InitPreset (program.presets[i], i);
    std::strncpy (program.name, "Init Slidespec", sizeof (program.name) - 1);
}

//==============================================================================
void upgradeFrom102 (SlidespecProgram& program) noexcept
{
    auto upgradeSync = [] (SyncControl* sync)
    {
        for (int i = 16; i <= 21; ++i)
            sync[i] = syncDefault;
        for (int i : { 11, 19, 20, 21 })
            sync[i].able = 1;
    };
    auto clearGroups = [] (auto& record)
    {
        for (int g = 1; g < 4; ++g)
            amplitudeOf (record, g) = speedOf (record, g) = 0.0f;
    };

    upgradeSync (program.sync);
    clearGroups (program);
    for (auto& p : program.presets)
    {
        upgradeSync (p.sync);
        clearGroups (p);
    }
}

void ConvertAndSwapProgram (SlidespecProgram* target, const SlidespecOldProgram* old) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    auto fromBig = [] (float v)
    { return qor::SwapFloatToHost (v); };
    auto intFromBig = [] (int32_t v)
    { return int32_t (qor::SwapLongToHost (uint32_t (v))); };
    auto copySync = [&] (SyncControl* dst, const SyncControl* src)
    {
        for (int i = 0; i < slidespecNumParameters; ++i)
        {
            if (i < oldSyncRecordsTaken)
            {
                dst[i] = src[i];
                dst[i].count = intFromBig (src[i].count);
                dst[i].note = intFromBig (src[i].note);
            }
            else
            {
                dst[i] = syncDefault;
            }
        }
    };

    auto& t = *target;
    t.superSlider = fromBig (old->superSlider);
    t.interSpeed = fromBig (old->interSpeed);
    t.bands = fromBig (old->bands);
    t.mix = fromBig (old->mix);
    t.loadSpeed = old->loadSpeed;
    t.scale = fromBig (old->scale);
    t.shift = fromBig (old->shift);
    t.lockScale = fromBig (old->lockScale);
    t.lockShift = fromBig (old->lockShift);
    for (int s = 0; s < slidespecNumSuperSlots; ++s)
        t.superState[s] = intFromBig (old->superState[s]);
    copySync (t.sync, old->sync);
    clearAgitation (t);

    for (int k = 0; k < slidespecNumPresets; ++k)
    {
        auto& p = t.presets[k];
        const auto& o = old->presets[k];
        p.state = intFromBig (o.state);
        p.bands = fromBig (o.bands);
        p.mix = fromBig (o.mix);
        p.scale = fromBig (o.scale);
        p.shift = fromBig (o.shift);
        p.lockScale = fromBig (o.lockScale);
        p.lockShift = fromBig (o.lockShift);
        p.interSpeed = fromBig (o.interSpeed);
        copySync (p.sync, o.sync);
        clearAgitation (p);
    }

    t.editorWidth = 0;
    t.editorHeight = 0;
}

//==============================================================================
bool limitPreset (SlidespecPreset& p) noexcept
{
    p.state = juce::jlimit (0, 3, int (p.state));
    limitSync (p.sync);
    bool ok = limitAgitation (p);
    for (auto* f : { &p.bands, &p.mix, &p.scale, &p.shift, &p.lockScale, &p.lockShift, &p.interSpeed })
        ok = limitValue (*f) && ok;
    return ok;
}

bool limitProgram (SlidespecProgram& p) noexcept
{
    p.loadSpeed = p.loadSpeed != 0 ? 1 : 0;
    for (auto& s : p.superState)
        if (s < -1 || s >= slidespecNumPresets)
            s = -1;
    limitSync (p.sync);
    limitName (p.name);
    p.editorWidth = juce::jlimit (0, 8192, int (p.editorWidth));
    p.editorHeight = juce::jlimit (0, 8192, int (p.editorHeight));

    bool ok = limitAgitation (p);
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.bands, &p.mix, &p.scale, &p.shift, &p.lockScale, &p.lockShift })
        ok = limitValue (*f) && ok;
    for (auto& preset : p.presets)
        ok = limitPreset (preset) && ok;
    return ok;
}

juce::String programName (const SlidespecProgram& program)
{
    size_t length = 0;
    while (length < sizeof (program.name) && program.name[length] != 0)
        ++length;

    if (juce::CharPointer_UTF8::isValidString (program.name, (int) length))
        return juce::String::fromUTF8 (program.name, (int) length);

    juce::String text;
    for (size_t i = 0; i < length; ++i)
        text += juce::String::charToString (juce::juce_wchar (uint8_t (program.name[i])));
    return text;
}

void setProgramName (SlidespecProgram& program, const juce::String& text)
{
    std::memset (program.name, 0, sizeof (program.name));
    text.copyToUTF8 (program.name, sizeof (program.name));
}
} // namespace slidespec

//==============================================================================
void SlidespecProgram::SwapToBig() noexcept
{
    slidespec::swapProgramFields (*this);
    qor::SwapSuperConfigToBig (superState);
    qor::SwapSyncControlToBig (sync, slidespecNumParameters);
    for (auto& p : presets)
    {
        slidespec::swapPresetFields (p);
        qor::SwapSyncControlToBig (p.sync, slidespecNumParameters);
    }
}

void SlidespecProgram::SwapToHost() noexcept
{
    if (editorWidth >= 1 && editorWidth <= 9999)
        return;

    slidespec::swapProgramFields (*this);
    qor::SwapSuperConfigToHost (superState);
    qor::SwapSyncControlToHost (sync, slidespecNumParameters);
    for (auto& p : presets)
    {
        slidespec::swapPresetFields (p);
        qor::SwapSyncControlToHost (p.sync, slidespecNumParameters);
    }
}

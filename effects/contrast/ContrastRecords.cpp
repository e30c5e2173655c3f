#include "effects/contrast/ContrastRecords.h"

#include "core/ProgramRecords.h"
#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/Utilities.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace contrast
{
namespace
{
// The factory presets as they have always been typed: percent texts, the gain in decibels.
// Columns: Weak, Medium, Strong, Threshold1, Threshold2, Smooth, Gain, Mix, Bands, Begin, End.
const char* const presetString[contrastNumPresets][11] = {
    { " 10", " 50", " 90", " 33", " 66", "  0", "  0", "100", " 50", "  0", "100" },
    { "  0", "  0", " 90", " 33", " 66", "  0", "  0", "100", " 10", "  0", "100" },
    { "  0", " 90", " 00", " 33", " 66", "  0", "  0", "100", " 20", "  0", "100" },
    { " 90", "  0", "  0", " 33", " 66", "  0", "  0", "100", " 30", "  0", "100" },
    { " 50", " 60", " 40", " 10", " 50", " 40", "  0", "100", " 70", " 10", " 85" },
    { " 50", " 60", " 40", " 10", " 50", " 40", "  0", "100", " 70", " 10", " 15" },
    { " 70", " 70", " 70", " 10", " 55", "  0", "  0", "100", " 90", " 10", " 90" },
    { " 70", " 70", " 70", " 10", " 55", "  0", "  0", "100", " 90", " 85", " 90" },
    { " 60", " 75", " 90", " 45", " 55", " 20", "  0", "100", " 70", "  0", " 95" },
    { " 60", " 75", " 90", " 45", " 55", " 20", "  0", "100", " 80", " 20", " 95" },
    { " 60", " 75", " 90", " 45", " 55", " 20", "  0", "100", " 90", " 40", " 95" },
    { " 60", " 60", " 60", " 50", " 66", " 20", "  0", "100", " 70", " 25", " 66" },
    { " 50", "100", " 75", " 60", " 85", " 30", "  0", "100", " 70", " 10", " 70" },
    { " 50", " 80", " 25", "  0", " 33", " 30", "  0", "100", " 80", " 20", " 70" },
    { " 10", " 50", " 90", " 33", " 66", "  0", "  0", "100", " 50", "  0", "100" },
    { " 10", " 50", " 90", " 33", " 66", "  0", "  0", "100", " 50", "  0", "100" },
};

constexpr float defaultInterSpeed = 1.0f / 15.0f;
constexpr SyncControl syncDefault = qor::defaultSyncControl();

float converted (void (*parse) (char*, float*), const char* text)
{
    char buffer[16] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    parse (buffer, &v);
    return v;
}

void defaultSyncTable (SyncControl* sync) noexcept
{
    for (int i = 0; i < contrastSyncRecords; ++i)
        sync[i] = syncDefault;
    for (int i : contrastSyncedParameters)
        sync[i].able = 1;
}

template <typename Record>
void setFactoryValues (Record& r, int row)
{
    const auto v = factoryValues (row);
    r.weak = v.weak;
    r.medium = v.medium;
    r.strong = v.strong;
    r.threshold1 = v.threshold1;
    r.threshold2 = v.threshold2;
    r.smooth = v.smooth;
    r.gain = v.gain;
    r.mix = v.mix;
    r.bands = v.bands;
    r.begin = v.begin;
    r.end = v.end;
}

template <typename Record>
void clearAgitation (Record& r) noexcept
{
    for (int g = 0; g < 4; ++g)
        amplitudeOf (r, g) = speedOf (r, g) = 0.0f;
    r.agitation = 0.0f;
    for (auto& c : r.agitChoice)
        c = 0.0f;
}

//==============================================================================
using qor::records::limitValue;
using qor::records::swapFloat;
using qor::records::swapInt;
void swapWord (uint32_t& v) noexcept { v = qor::SwapLongToBig (v); }

template <typename Record>
void swapAgitationFields (Record& r) noexcept
{
    for (auto* f : { &r.agitAmpl1, &r.agitSpeed1, &r.agitation, &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4,
                     &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 })
        swapFloat (*f);
    for (auto& c : r.agitChoice)
        swapFloat (c);
}

void swapPresetFields (ContrastPreset& p) noexcept
{
    swapWord (p.state);
    for (auto* f : { &p.weak, &p.medium, &p.strong, &p.threshold1, &p.threshold2, &p.smooth, &p.gain, &p.mix,
                     &p.reserved0, &p.bands, &p.begin, &p.end, &p.interSpeed })
        swapFloat (*f);
    swapAgitationFields (p);
}

void swapProgramFields (ContrastProgram& p) noexcept
{
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.weak, &p.medium, &p.strong, &p.threshold1, &p.threshold2,
                     &p.smooth, &p.gain, &p.mix, &p.bands, &p.begin, &p.end, &p.fftSize })
        swapFloat (*f);
    swapAgitationFields (p);
    swapInt (p.editorWidth);
    swapInt (p.editorHeight);
}

//==============================================================================
template <typename Record>
bool limitValues (Record& r) noexcept
{
    bool ok = true;
    for (auto* f : { &r.weak, &r.medium, &r.strong, &r.threshold1, &r.threshold2, &r.smooth, &r.gain, &r.mix,
                     &r.bands, &r.begin, &r.end, &r.interSpeed, &r.agitAmpl1, &r.agitSpeed1, &r.agitation,
                     &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4, &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 })
        ok = limitValue (*f) && ok;
    for (auto& c : r.agitChoice)
        ok = limitValue (c) && ok;
    return ok;
}
} // namespace

//==============================================================================
FactoryValues factoryValues (int row)
{
    const auto& t = presetString[juce::jlimit (0, contrastNumPresets - 1, row)];
    return { converted (PerCentStrToFloat, t[0]), converted (PerCentStrToFloat, t[1]), converted (PerCentStrToFloat, t[2]),
             converted (PerCentStrToFloat, t[3]), converted (PerCentStrToFloat, t[4]), converted (PerCentStrToFloat, t[5]),
             converted (GainACStrToFloat, t[6]), converted (PerCentStrToFloat, t[7]), converted (PerCentStrToFloat, t[8]),
             converted (PerCentStrToFloat, t[9]), converted (PerCentStrToFloat, t[10]) };
}

float zeroDecibelGain()
{
    return converted (GainACStrToFloat, "  0");
}

void InitPreset (ContrastPreset& preset, int row)
{
    static_assert (std::is_trivially_copyable_v<ContrastPreset>, "stored record");
    std::memset (static_cast<void*> (&preset), 0, sizeof (preset));
    preset.state = 2;
    setFactoryValues (preset, row);
    preset.interSpeed = defaultInterSpeed;
    defaultSyncTable (preset.sync);
}

void initProgram (ContrastProgram& program)
{
    static_assert (std::is_trivially_copyable_v<ContrastProgram>, "stored record");
    std::memset (static_cast<void*> (&program), 0, sizeof (program));
    program.header = 1;
    program.interSpeed = defaultInterSpeed;
    setFactoryValues (program, 0);
    // The size the effect runs at in normal operation.
    program.fftSize = 0.5f;
    for (int s = 0; s < contrastNumSuperSlots; ++s)
        program.superState[s] = s;
    defaultSyncTable (program.sync);
    for (int i = 0; i < contrastNumPresets; ++i)
        InitPreset (program.presets[i], i);
    qor::setRecordName (program.name, sizeof (program.name), "Init Contrast");
}

//==============================================================================
void upgradeFrom102 (ContrastProgram& program) noexcept
{
    auto upgradeSync = [] (SyncControl* sync)
    {
        for (int i = 24; i <= 29; ++i)
            sync[i] = syncDefault;
        for (int i = 27; i <= 29; ++i)
            sync[i].able = 1;
        sync[16].able = 1;
    };
    qor::records::forProgramAndPresets (program, [&] (auto& record)
                                        {
                                            upgradeSync (record.sync);
                                            for (int g = 1; g < 4; ++g)
                                                amplitudeOf (record, g) = speedOf (record, g) = 0.0f; });
}

void ConvertAndSwapProgram (ContrastProgram* target, const ContrastOldProgram* old) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    using qor::records::fromBig;
    auto copySync = [] (SyncControl* dst, const SyncControl* src)
    { qor::records::copySyncFromBig (dst, src, contrastOldSyncRecords, contrastNumParameters, syncDefault); };
    auto copyValues = [&] (auto& dst, const auto& src)
    {
        dst.weak = fromBig (src.weak);
        dst.medium = fromBig (src.medium);
        dst.strong = fromBig (src.strong);
        dst.threshold1 = fromBig (src.threshold1);
        dst.threshold2 = fromBig (src.threshold2);
        dst.smooth = fromBig (src.smooth);
        dst.gain = fromBig (src.gain);
        dst.mix = fromBig (src.mix);
        dst.bands = fromBig (src.bands);
        dst.begin = fromBig (src.begin);
        dst.end = fromBig (src.end);
        dst.interSpeed = fromBig (src.interSpeed);
    };

    auto& t = *target;
    t.superSlider = fromBig (old->superSlider);
    copyValues (t, *old);
    t.fftSize = fromBig (old->fftSize);
    t.loadSpeed = old->loadSpeed;
    for (int s = 0; s < contrastNumSuperSlots; ++s)
        t.superState[s] = fromBig (old->superState[s]);
    copySync (t.sync, old->sync);
    clearAgitation (t);

    for (int k = 0; k < contrastNumPresets; ++k)
    {
        auto& p = t.presets[k];
        const auto& o = old->presets[k];
        p.state = qor::SwapLongToHost (o.state);
        copyValues (p, o);
        copySync (p.sync, o.sync);
        clearAgitation (p);
    }
}

//==============================================================================
bool limitPreset (ContrastPreset& p) noexcept
{
    p.state = juce::jmin (p.state, 3u);
    qor::records::limitSync (p.sync, contrastNumParameters);
    return limitValues (p);
}

bool limitProgram (ContrastProgram& p) noexcept
{
    p.loadSpeed = p.loadSpeed != 0 ? 1 : 0;
    qor::records::limitSlots (p.superState, contrastNumPresets);
    qor::records::limitSync (p.sync, contrastNumParameters);
    qor::limitRecordName (p.name, sizeof (p.name));
    // A size no window opens at (MyEditor's bounds) is no size: the editor takes its design size.
    if (p.editorWidth <= 0 || p.editorWidth > 4000 || p.editorHeight <= 0 || p.editorHeight > 16384)
        p.editorWidth = p.editorHeight = 0;

    // Neither field is applied when a program is: older builds may have left anything there.
    for (auto* f : { &p.superSlider, &p.fftSize })
        *f = std::isnan (*f) ? 0.0f : juce::jlimit (0.0f, 1.0f, *f);

    bool ok = limitValues (p);
    return qor::records::limitEach (p.presets, limitPreset) && ok;
}
} // namespace contrast

//==============================================================================
void ContrastProgram::SwapToBig() noexcept
{
    qor::records::programToBig<contrastNumParameters> (*this, contrast::swapProgramFields, contrast::swapPresetFields);
}

void ContrastProgram::SwapToHost() noexcept
{
    qor::records::programToHost<contrastNumParameters> (*this, contrast::swapProgramFields, contrast::swapPresetFields);
}

#include "effects/slidespec/SlidespecRecords.h"

#include "core/ProgramRecords.h"
#include "core/RecordName.h"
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
using qor::records::limitValue;
using qor::records::swapFloat;
using qor::records::swapInt;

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
template <typename Record>
bool limitAgitation (Record& r) noexcept
{
    bool ok = true;
    for (auto* f : { &r.agitAmpl1, &r.agitSpeed1, &r.agitation, &r.scaleAgit, &r.shiftAgit, &r.mixAgit,
                     &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4, &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 })
        ok = limitValue (*f) && ok;
    return ok;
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
    qor::records::forProgramAndPresets (program, [&] (auto& record)
                                        {
                                            upgradeSync (record.sync);
                                            for (int g = 1; g < 4; ++g)
                                                amplitudeOf (record, g) = speedOf (record, g) = 0.0f; });
}

void ConvertAndSwapProgram (SlidespecProgram* target, const SlidespecOldProgram* old) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    using qor::records::fromBig;
    auto copySync = [] (SyncControl* dst, const SyncControl* src)
    { qor::records::copySyncFromBig (dst, src, oldSyncRecordsTaken, slidespecNumParameters, syncDefault); };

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
        t.superState[s] = fromBig (old->superState[s]);
    copySync (t.sync, old->sync);
    clearAgitation (t);

    for (int k = 0; k < slidespecNumPresets; ++k)
    {
        auto& p = t.presets[k];
        const auto& o = old->presets[k];
        p.state = fromBig (o.state);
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
    qor::records::limitSync (p.sync, slidespecNumParameters);
    bool ok = limitAgitation (p);
    for (auto* f : { &p.bands, &p.mix, &p.scale, &p.shift, &p.lockScale, &p.lockShift, &p.interSpeed })
        ok = limitValue (*f) && ok;
    return ok;
}

bool limitProgram (SlidespecProgram& p) noexcept
{
    p.loadSpeed = p.loadSpeed != 0 ? 1 : 0;
    qor::records::limitSlots (p.superState, slidespecNumPresets);
    qor::records::limitSync (p.sync, slidespecNumParameters);
    qor::limitRecordName (p.name, sizeof (p.name));
    qor::records::limitEditorSize (p);

    bool ok = limitAgitation (p);
    for (auto* f : { &p.superSlider, &p.interSpeed, &p.bands, &p.mix, &p.scale, &p.shift, &p.lockScale, &p.lockShift })
        ok = limitValue (*f) && ok;
    return qor::records::limitEach (p.presets, limitPreset) && ok;
}
} // namespace slidespec

//==============================================================================
void SlidespecProgram::SwapToBig() noexcept
{
    qor::records::programToBig<slidespecNumParameters> (*this, slidespec::swapProgramFields, slidespec::swapPresetFields);
}

void SlidespecProgram::SwapToHost() noexcept
{
    qor::records::programToHost<slidespecNumParameters> (*this, slidespec::swapProgramFields, slidespec::swapPresetFields);
}

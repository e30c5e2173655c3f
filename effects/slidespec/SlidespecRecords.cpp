#include "effects/slidespec/SlidespecRecords.h"

#include "core/ProgramRecords.h"
#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace slidespec
{
namespace
{
// The factory presets as they have always been typed: scale as a ratio, shift in Hz, mix in %.
const char* const presetString[qor::records::presetsPerProgram][3] = {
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

// Each record's fields, listed once: byte order, clamps and the previous format walk these lists.
/** The values both formats and both records hold. */
template <typename Record>
auto valueFields (Record& r)
{
    return std::tie (r.bands, r.mix, r.scale, r.shift, r.lockScale, r.lockShift, r.interSpeed);
}

/** The agitation settings: the groups, the switch and the choices. */
template <typename Record>
auto agitationFields (Record& r)
{
    return std::tie (r.agitAmpl1, r.agitSpeed1, r.agitation, r.scaleAgit, r.shiftAgit, r.mixAgit, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2, r.agitSpeed3, r.agitSpeed4);
}

/** What a state stores big-endian beyond the shared frame. */
auto swappedFields (SlidespecPreset& p) { return std::tuple_cat (valueFields (p), agitationFields (p), std::tie (p.state)); }
auto swappedFields (SlidespecProgram& p) { return std::tuple_cat (valueFields (p), agitationFields (p), std::tie (p.superSlider, p.editorWidth, p.editorHeight)); }
const auto swapRecord = [] (auto& r) noexcept
{ qor::records::swapFields (swappedFields (r)); };

/** Every value the effect reads, held to 0..1; false when any was NaN. */
template <typename Record>
bool limitValues (Record& r) noexcept
{
    return qor::records::limitFields (std::tuple_cat (valueFields (r), agitationFields (r)));
}
} // namespace

//==============================================================================
FactoryValues factoryValues (int index)
{
    const auto& row = presetString[juce::jlimit (0, qor::records::presetsPerProgram - 1, index)];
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
    qor::records::defaultSyncTable (preset.sync, SlidespecPrograms::syncedParameters);
}

void initProgram (SlidespecProgram& program)
{
    qor::records::startProgram (program, SlidespecPrograms::syncedParameters, InitPreset, "Init Slidespec");
    const auto values = factoryValues (0);
    program.bands = 0.5f;
    program.mix = values.mix;
    program.scale = values.scale;
    program.shift = values.shift;
}

//==============================================================================
void upgradeFrom102 (SlidespecProgram& program) noexcept
{
    qor::records::upgradeFrom102<slidespecNumParameters> (program, SlidespecPrograms::speedParameters);
}

void ConvertAndSwapProgram (SlidespecProgram* target, const SlidespecOldProgram* old) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    qor::records::convertProgram<slidespecNumParameters, oldSyncRecordsTaken> (*target, *old, [] (auto& to, const auto& from)
                                                                               {
                                                                                     qor::records::copyFieldsFromBig (valueFields (to), valueFields (from));
                                                                                     qor::records::clearFields (agitationFields (to)); });
    target->editorWidth = 0;
    target->editorHeight = 0;
}

//==============================================================================
bool limitPreset (SlidespecPreset& p) noexcept
{
    qor::records::limitState (p.state);
    qor::records::limitSync (p.sync, slidespecNumParameters);
    return limitValues (p);
}

bool limitProgram (SlidespecProgram& p) noexcept
{
    qor::records::limitProgramFrame<slidespecNumParameters> (p);
    qor::records::limitEditorSize (p);

    const bool superSliderOk = qor::records::limitValue (p.superSlider);
    const bool ok = limitValues (p) && superSliderOk;
    return qor::records::limitEach (p.presets, limitPreset) && ok;
}
} // namespace slidespec

//==============================================================================
void SlidespecProgram::SwapToBig() noexcept
{
    qor::records::programToBig<slidespecNumParameters> (*this, slidespec::swapRecord, slidespec::swapRecord);
}

void SlidespecProgram::SwapToHost() noexcept
{
    qor::records::programToHost<slidespecNumParameters> (*this, slidespec::swapRecord, slidespec::swapRecord);
}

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

using qor::records::converted;

// Each record's fields, listed once: byte order, clamps and the previous format walk these lists.
struct Fields
{
    /** The values both formats and both records hold. */
    template <typename Record>
    static auto values (Record& r)
    {
        return std::tie (r.bands, r.mix, r.scale, r.shift, r.lockScale, r.lockShift, r.interSpeed);
    }

    /** The agitation settings: the groups, the switch and the choices. */
    template <typename Record>
    static auto agitation (Record& r)
    {
        return std::tie (r.agitAmpl1, r.agitSpeed1, r.agitation, r.scaleAgit, r.shiftAgit, r.mixAgit, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2, r.agitSpeed3, r.agitSpeed4);
    }

    static auto stateOnly (SlidespecPreset& p) { return std::tie (p.state); }
    static auto stateOnly (SlidespecProgram& p) { return std::tie (p.superSlider, p.editorWidth, p.editorHeight); }
};
using Rules = qor::records::FieldRules<Fields, slidespecNumParameters>;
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
void ConvertAndSwapProgram (SlidespecProgram* target, const SlidespecOldProgram* old) noexcept
{
    if (target == nullptr || old == nullptr)
        return;

    Rules::convertProgram<oldSyncRecordsTaken> (*target, *old);
    target->editorWidth = 0;
    target->editorHeight = 0;
}

//==============================================================================
bool limitPreset (SlidespecPreset& p) noexcept
{
    return Rules::limitPreset (p);
}

bool limitProgram (SlidespecProgram& p) noexcept
{
    qor::records::limitProgramFrame<slidespecNumParameters> (p);
    qor::records::limitEditorSize (p);

    const bool superSliderOk = qor::records::limitValue (p.superSlider);
    const bool ok = Rules::limitValues (p) && superSliderOk;
    return qor::records::limitEach (p.presets, limitPreset) && ok;
}
} // namespace slidespec

//==============================================================================
void SlidespecProgram::SwapToBig() noexcept
{
    slidespec::Rules::programToBig (*this);
}

void SlidespecProgram::SwapToHost() noexcept
{
    slidespec::Rules::programToHost (*this);
}

#include "effects/slidespec/SlidespecRecords.h"

#include "core/EffectRecordRules.h"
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

using qor::records::converted;
} // namespace

// Each record's fields, listed once: byte order, clamps and the previous format walk these lists.
struct RecordFields : qor::records::OwnValues<ownFields>
{
    /** The agitation settings: the groups, the switch and the choices. */
    template <typename Record>
    static auto agitation (Record& r)
    {
        return std::tuple_cat (qor::records::agitationGroups (r), std::tie (r.scaleAgit, r.shiftAgit, r.mixAgit));
    }

    /** Nothing beyond the frame. */
    template <typename Record>
    static std::tuple<> stateOnly (Record&)
    {
        return {};
    }
};

//==============================================================================
FactoryValues factoryValues (int index)
{
    const auto& row = presetString[juce::jlimit (0, qor::records::presetsPerProgram - 1, index)];
    return { converted (ScaleStrToFloat, row[0]), converted (ShiftStrToFloat, row[1]), converted (PerCentStrToFloat, row[2]) };
}

namespace
{
/** The values a factory preset and a new program set: the knobs of factory row `index`, Bands
    at its middle. */
template <typename Record>
void setFactoryValues (Record& r, int index)
{
    const auto values = factoryValues (index);
    r.bands = 0.5f;
    r.mix = values.mix;
    r.scale = values.scale;
    r.shift = values.shift;
}
} // namespace
} // namespace slidespec

//==============================================================================
template <>
struct qor::records::RecordRules<SlidespecProgram> : qor::records::StandardRules<slidespec::RecordFields, slidespecNumParameters>
{
    // Sync records 0 .. 8 are all the previous format carries over.
    static constexpr int oldSyncRecords = 9;
    static constexpr auto programSynced = SlidespecPrograms::syncedParameters;
    static constexpr auto presetSynced = SlidespecPrograms::syncedParameters;
    static constexpr const char* initName = "Init Slidespec";

    static void factoryPreset (SlidespecPreset& preset, int index) { slidespec::setFactoryValues (preset, index); }
    static void factoryProgram (SlidespecProgram& program) { slidespec::setFactoryValues (program, 0); }

    /** The previous format kept no editor size: the editor takes its design size. */
    static void convertRest (SlidespecProgram& target, const SlidespecOldProgram&) noexcept
    {
        target.editorWidth = 0;
        target.editorHeight = 0;
    }
};

template struct qor::records::EffectRecords<SlidespecProgram>;

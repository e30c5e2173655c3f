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

//==============================================================================
FactoryValues factoryValues (int index)
{
    const auto& row = presetString[juce::jlimit (0, qor::records::presetsPerProgram - 1, index)];
    return { converted (ScaleStrToFloat, row[0]), converted (ShiftStrToFloat, row[1]), converted (PerCentStrToFloat, row[2]) };
}

} // namespace slidespec

//==============================================================================
template <>
struct qor::records::RecordRules<SlidespecProgram> : qor::records::ListRules<slidespec::fields::list, qor::records::NoStateOnly, slidespecNumParameters>
{
    // Sync records 0 .. 8 are all the previous format carries over.
    static constexpr int oldSyncRecords = 9;
    static constexpr auto programSynced = SlidespecPrograms::syncedParameters;
    static constexpr auto presetSynced = SlidespecPrograms::syncedParameters;
    static constexpr const char* initName = "Init Slidespec";

    /** The previous format kept no editor size: the editor takes its design size. */
    static void convertRest (SlidespecProgram& target, const SlidespecOldProgram&) noexcept
    {
        target.editorWidth = 0;
        target.editorHeight = 0;
    }
};

template struct qor::records::EffectRecords<SlidespecProgram>;

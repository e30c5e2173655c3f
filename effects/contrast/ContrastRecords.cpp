#include "effects/contrast/ContrastRecords.h"

#include "core/EffectRecordRules.h"
#include "core/ProgramRecords.h"
#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/Utilities.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace contrast
{
namespace
{
// The factory presets as they have always been typed: percent texts, the gain in decibels.
// Columns: Weak, Medium, Strong, Threshold1, Threshold2, Smooth, Gain, Mix, Bands, Begin, End.
const char* const presetString[qor::records::presetsPerProgram][11] = {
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

using qor::records::converted;
} // namespace

// What a state stores big-endian beyond the listed fields: the reserved word of a preset, the
// hidden FFT size of a program.
struct Hidden
{
    static auto stateOnly (ContrastPreset& p) { return std::tie (p.reserved0); }
    static auto stateOnly (ContrastProgram& p) { return std::tie (p.fftSize); }
};

//==============================================================================
float factoryValue (int parameter, int slot)
{
    const auto& t = presetString[juce::jlimit (0, qor::records::presetsPerProgram - 1, slot)];
    const int column = juce::jlimit (0, 10, parameter - P::firstOwn);
    return parameter == P::pGain ? converted (GainACStrToFloat, t[column]) : converted (PerCentStrToFloat, t[column]);
}
} // namespace contrast

//==============================================================================
template <>
struct qor::records::RecordRules<ContrastProgram> : qor::records::ListRules<contrast::fields::list, contrast::Hidden, contrastNumParameters>
{
    static constexpr int oldSyncRecords = contrastOldSyncRecords;
    static constexpr auto programSynced = ContrastPrograms::syncedParameters;
    static constexpr auto presetSynced = ContrastPrograms::syncedParameters;
    static constexpr const char* initName = "Init Contrast";

    static void factoryProgram (ContrastProgram& program)
    {
        // The size the effect runs at in normal operation.
        program.fftSize = 0.5f;
    }

    static void convertRest (ContrastProgram& target, const ContrastOldProgram& old) noexcept
    {
        target.fftSize = fromBig (old.fftSize);
    }

    static bool limitProgramRest (ContrastProgram& p) noexcept
    {
        // A size no window opens at (MyEditor's bounds) is no size: the editor takes its design size.
        if (p.editorWidth <= 0 || p.editorWidth > 4000 || p.editorHeight <= 0 || p.editorHeight > 16384)
            p.editorWidth = p.editorHeight = 0;

        // Neither field is applied when a program is: older builds may have left anything there.
        for (auto* f : { &p.superSlider, &p.fftSize })
            *f = std::isnan (*f) ? 0.0f : juce::jlimit (0.0f, 1.0f, *f);
        return true;
    }
};

template struct qor::records::EffectRecords<ContrastProgram>;

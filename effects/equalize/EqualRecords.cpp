#include "effects/equalize/EqualRecords.h"

#include "core/EffectRecordRules.h"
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
constexpr float defaultReservedParameter = 0.6f;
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

float randomBand (float current, int slot) noexcept
{
    return slot == 15 ? Rand() : Clip (0.0f, 1.0f, current + 0.1f * RandC());
}

uint8_t asSwitch (uint8_t v) noexcept { return v != 0 ? 1 : 0; }
} // namespace

//==============================================================================
float zeroDecibelBand() { return qor::records::converted (GainStrToFloat, "0"); }
float zeroDecibelLevel() { return zeroDecibelGain(); }

// Each record's fields, listed once: byte order, clamps, the factory values and the previous
// format walk these lists. Own names those in which the stereo and the mono records differ: the
// levels, the curves, the switches, the agitation settings and the reserved parameter.
template <typename Own>
struct EqualFields : Own
{
    /** The values both formats hold; a preset's reserved value travels and converts, but is
        not held to a range. */
    template <typename Record>
    static auto values (Record& r)
    {
        const auto shared = std::tuple_cat (Own::levels (r), Own::curves (r), std::tie (r.interSpeed));
        if constexpr (qor::records::holdsPresets<Record>)
            return std::tuple_cat (std::tie (Own::fftSize (r)), shared);
        else
            return shared;
    }

    template <typename Record>
    static auto stateOnly (Record& r)
    {
        if constexpr (qor::records::holdsPresets<Record>)
            return std::tuple<>();
        else
            return std::tie (r.reservedValue);
    }
};

struct StereoOwn
{
    template <typename Record>
    static auto levels (Record& r)
    {
        return std::tie (r.levelLeft, r.levelRight);
    }
    template <typename Record>
    static auto curves (Record& r)
    {
        return std::tie (r.bandsLeft, r.bandsRight);
    }
    template <typename Record>
    static auto switches (Record& r)
    {
        return std::tie (r.link);
    }
    template <typename Record>
    static auto agitation (Record& r)
    {
        return std::tie (r.agitAmpl1, r.agitSpeed1, r.agitation, r.agitAmpl, r.agitSpeed, r.agitModes);
    }
    template <typename Record>
    static auto& fftSize (Record& r)
    {
        return r.reservedParameter;
    }
};

struct MonoOwn
{
    template <typename Record>
    static auto levels (Record& r)
    {
        return std::tie (r.level);
    }
    template <typename Record>
    static auto curves (Record& r)
    {
        return std::tie (r.bands);
    }
    template <typename Record>
    static std::tuple<> switches (Record&)
    {
        return {};
    }
    template <typename Record>
    static auto agitation (Record& r)
    {
        return std::tie (r.agitAmpl1, r.agitSpeed1, r.agitation, r.gainsMode, r.levelMode, r.agitAmpl, r.agitSpeed);
    }
    template <typename Record>
    static auto& fftSize (Record& r)
    {
        return r.fftSizeParameter;
    }
};

/** What the stereo and the mono equaliser's records do alike, beyond the standard rules. */
template <typename Fields, int parameters>
struct EqualRules : qor::records::StandardRules<Fields, parameters>
{
    using Standard = qor::records::StandardRules<Fields, parameters>;

    /** A new record leaves the sync records beyond those in use zero. */
    static constexpr bool defaultsUnusedSync = false;
    static constexpr const char* initName = "Init Zoravevu";

    template <typename Program>
    static int32_t& header (Program& p) noexcept
    {
        return p.format;
    }

    /** A factory preset: the levels at 0 dB, every curve the factory curve of row k. */
    template <typename Preset>
    static void factoryPreset (Preset& p, int k)
    {
        const auto& curve = factoryCurves()[(size_t) k];
        p.reservedValue = 0.5f;
        qor::records::forEachField (Fields::levels (p), [] (float& v)
                                    { v = zeroDecibelLevel(); });
        std::apply ([&curve] (auto&... bands)
                    { (std::copy (curve.begin(), curve.end(), bands), ...); },
                    Fields::curves (p));
    }

    /** A new program: levels and bands at 0 dB. */
    template <typename Program>
    static void factoryProgram (Program& p)
    {
        Fields::fftSize (p) = defaultReservedParameter;
        qor::records::forEachField (Fields::levels (p), [] (float& v)
                                    { v = zeroDecibelLevel(); });
        qor::records::forEachField (Fields::curves (p), [] (float& v)
                                    { v = zeroDecibelBand(); });
    }

    template <typename Record, typename Old>
    static void convertValues (Record& to, const Old& from) noexcept
    {
        Standard::convertValues (to, from);
        qor::records::forEachFieldPair (Fields::switches (to), Fields::switches (from), [] (uint8_t& t, uint8_t f)
                                        { t = f; });
        if constexpr (! qor::records::holdsPresets<Record>)
            to.reservedValue = qor::records::fromBig (from.reservedValue);
    }

    /** The previous format kept no editor size: the editor takes its design size. */
    template <typename Program, typename Old>
    static void convertRest (Program& target, const Old&) noexcept
    {
        target.editorWidth = target.editorHeight = 0;
    }

    template <typename Preset>
    static bool limitPresetRest (Preset& p) noexcept
    {
        qor::records::forEachField (Fields::switches (p), [] (uint8_t& v)
                                    { v = asSwitch (v); });
        return true;
    }

    template <typename Program>
    static bool limitProgramRest (Program& p) noexcept
    {
        p.format = 1;
        limitPresetRest (p);
        return Standard::limitProgramRest (p);
    }
};
//==============================================================================
namespace
{
/** A record of version 102 in either equaliser: the sync records of the last six parameters
    (amplitudes and speeds of groups 2 to 4) at their default, the four speeds able (the first,
    speed1, keeps its record), groups 2 to 4 silent; in the program and each of its presets. */
template <int numParameters, typename Program>
void upgradeRecords (Program& program, int speed1) noexcept
{
    qor::records::forProgramAndPresets (program, [speed1] (auto& r)
                                        {
                                            for (int i = numParameters - 6; i < numParameters; ++i)
                                                r.sync[i] = syncDefault;
                                            for (int i = numParameters - 3; i < numParameters; ++i)
                                                r.sync[i].able = 1;
                                            r.sync[speed1].able = 1;
                                            std::fill (std::begin (r.agitAmpl), std::end (r.agitAmpl), 0.0f);
                                            std::fill (std::begin (r.agitSpeed), std::end (r.agitSpeed), 0.0f); });
}
} // namespace

void upgradeFrom102 (EqualProgram& p) noexcept { upgradeRecords<equalStereoParameters> (p, 78); }
void upgradeFrom102 (EqualMonoProgram& p) noexcept { upgradeRecords<equalMonoParameters> (p, 40); }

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
template <>
struct qor::records::RecordRules<EqualProgram> : equalize::EqualRules<equalize::EqualFields<equalize::StereoOwn>, equalStereoParameters>
{
    static constexpr int oldSyncRecords = 69;
    static constexpr std::array<int, 5> programSynced { 2, 78, 87, 88, 89 };
    static constexpr auto presetSynced = programSynced;
};

template <>
struct qor::records::RecordRules<EqualMonoProgram> : equalize::EqualRules<equalize::EqualFields<equalize::MonoOwn>, equalMonoParameters>
{
    static constexpr int oldSyncRecords = 37;
    /** A new mono program lets InterSpeed and the first agitation speed follow the tempo; the
        other speeds become able when the program is selected. */
    static constexpr std::array<int, 2> programSynced { 2, 40 };
    static constexpr std::array<int, 5> presetSynced { 2, 40, 47, 48, 49 };
};

template struct qor::records::EffectRecords<EqualProgram>;
template struct qor::records::EffectRecords<EqualMonoProgram>;

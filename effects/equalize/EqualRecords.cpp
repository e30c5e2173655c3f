/*
 * Builds, converts and limits what the equalisers' programs and presets hold, stereo and mono.
 * Factory values come from a table of decibel texts, turned once into knob values and then looked
 * up by slot and band through the field lists in the header. EqualRules adds to those lists the
 * fields they leave out, and the two RecordRules specialisations at the end bind it to the stereo
 * and mono records, so that EffectRecords can be instantiated for each. Upgrades from version 102,
 * program names and random presets are separate functions over the same records.
 */
#include "effects/equalize/EqualRecords.h"

#include "core/EffectRecordRules.h"
#include "core/ProgramRecords.h"
#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace equalize
{
namespace
{
constexpr float defaultFftSize = 0.6f;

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
    // A local static runs the lambda on the first call only, so later lookups cost no text
    // parsing, and the reference returned stays valid until the program ends.
    static const auto curves = []
    {
        std::array<Curve, equalNumPresets> result {};
        for (int k = 0; k < equalNumPresets; ++k)
        {
            juce::StringArray cells;
            cells.addTokens (presetString[k], " ", "");
            // Each row must hold exactly 31 cells, because a cell's position is its band index.
            // This is checked in debug builds only.
            jassert (cells.size() == equalNumBands);
            for (int b = 0; b < equalNumBands; ++b)
            {
                // The converter takes a plain char buffer, so the cell is copied out; copyToUTF8
                // counts the terminator within the size given.
                char text[utilTextBufferSize] {};
                cells[b].copyToUTF8 (text, sizeof (text));
                GainStrToFloat (text, &result[(size_t) k][(size_t) b]);
            }
        }
        return result;
    }();
    return curves;
}

// Gives one band's new knob value. Slot 15 ignores current and draws afresh; any other slot moves
// current a little and clips, so 0.98 moved by 0.05 ends at 1.0 rather than 1.03. Callers let only
// 14 and 15 through.
float randomBand (float current, int slot) noexcept
{
    return slot == 15 ? Rand() : Clip (0.0f, 1.0f, current + 0.1f * RandC());
}

// Any nonzero byte counts as on, so a stored 255 becomes 1.
uint8_t asSwitch (uint8_t v) noexcept { return v != 0 ? 1 : 0; }
} // namespace

//==============================================================================
float zeroDecibelBand() { return qor::records::converted (GainStrToFloat, "0"); }
float zeroDecibelLevel() { return zeroDecibelGain(); }

// The slot is ignored, but the parameter must stay for the function to serve as a factory source
// in both field lists.
float factoryLevel (int) { return zeroDecibelLevel(); }

float factoryBand (int band, int slot)
{
    // Tested before the clamping below, which would otherwise turn this marker into one of the
    // sixteen curves.
    if (slot == qor::records::newProgram)
        return zeroDecibelBand();
    // Both indices are clamped, so slot 20 reads the last curve, and band 31 of slot 2 reads its
    // top band, 10 dB. The stereo list uses this function for left and right alike, which gives
    // both channels the same curve.
    return factoryCurves()[(size_t) juce::jlimit (0, equalNumPresets - 1, slot)][(size_t) juce::jlimit (0, equalNumBands - 1, band)];
}

/** What a state stores big-endian beyond the listed fields and the frame: a preset's reserved
    value, a program's hidden FFT-size value. */
struct Hidden
{
    template <typename Record>
    static auto stateOnly (Record& r)
    {
        // The choice must be made at compile time: a program has no reservedValue and a preset no
        // fftSize. The tie holds references, so a caller can change the fields in place.
        if constexpr (qor::records::holdsPresets<Record>)
            return std::tie (r.fftSize);
        else
            return std::tie (r.reservedValue);
    }
};

/** What the stereo and the mono equaliser's records do alike beyond their field lists: the
    format word, the hidden FFT-size value (held to 0..1, NaN refused), a preset's reserved value
    (carried, never read) and, with two curves, the Link byte. */
template <const auto& list, int parameters, bool hasLink>
struct EqualRules : qor::records::ListRules<list, Hidden, parameters>
{
    using Listed = qor::records::ListRules<list, Hidden, parameters>;

    /** A new record leaves the sync records beyond those in use zero. */
    static constexpr bool defaultsUnusedSync = false;
    static constexpr const char* initName = "Init Zoravevu";

    template <typename Program>
    static int32_t& header (Program& p) noexcept
    {
        return p.format;
    }

    template <typename Preset>
    static void factoryPreset (Preset& p, int)
    {
        p.reservedValue = 0.5f;
    }

    template <typename Program>
    static void factoryProgram (Program& p)
    {
        p.fftSize = defaultFftSize;
    }

    // Copies from the previous format what the field list does not cover. Link is a single byte
    // and needs no swapping, while the float beside it is big-endian and goes through fromBig.
    template <typename Record, typename Old>
    static void convertValues (Record& to, const Old& from) noexcept
    {
        Listed::convertValues (to, from);
        if constexpr (hasLink)
            to.link = from.link;
        if constexpr (qor::records::holdsPresets<Record>)
            to.fftSize = qor::records::fromBig (from.fftSize);
        else
            to.reservedValue = qor::records::fromBig (from.reservedValue);
    }

    /** The previous format kept no editor size: the editor takes its design size. */
    template <typename Program, typename Old>
    static void convertRest (Program& target, const Old&) noexcept
    {
        target.editorWidth = target.editorHeight = 0;
    }

    // Also called for programs, which carry the same link byte. Without Link there is nothing to
    // do, and since any byte can be made valid the result is always true.
    template <typename Preset>
    static bool limitPresetRest (Preset& p) noexcept
    {
        if constexpr (hasLink)
            p.link = asSwitch (p.link);
        return true;
    }

    template <typename Program>
    static bool limitProgramRest (Program& p) noexcept
    {
        // Set whatever the record held, so a wrong format word is corrected and does not count as
        // a failure.
        p.format = 1;
        limitPresetRest (p);
        // Kept in a variable so that the value is limited whatever the shared limits below return;
        // written after the && it would be skipped once they fail.
        const bool fftSizeOk = qor::records::limitValue (p.fftSize);
        return Listed::limitProgramRest (p) && fftSizeOk;
    }
};
//==============================================================================
void upgradeFrom102 (EqualProgram& p) noexcept
{
    using P = EqualStereoParameter;
    qor::records::upgradeFrom102<equalStereoParameters> (p, std::array<int, 4> { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed });
}

// The overload for mono records: stateRules takes the address of upgradeFrom102 and the program
// type selects which one is meant.
void upgradeFrom102 (EqualMonoProgram& p) noexcept
{
    using P = EqualMonoParameter;
    qor::records::upgradeFrom102<equalMonoParameters> (p, std::array<int, 4> { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed });
}

//==============================================================================
juce::String programName (const char (&name)[24])
{
    // The parameter is a reference to an array, so sizeof gives its 24 bytes; with a plain pointer
    // it would give the pointer's size.
    return qor::recordNameToString (name, sizeof (name));
}

void setProgramName (char (&name)[24], const juce::String& text)
{
    qor::setRecordName (name, sizeof (name), text);
}

//==============================================================================
void RandomizePreset (EqualPreset& target, const EqualPreset& current, int slot)
{
    // Leaves target untouched for the other fourteen slots.
    if (slot != 14 && slot != 15)
        return;
    // Each band reads only its own index, so target and current may be the same preset. The left
    // curve takes all its draws before the right one, and the two are drawn independently.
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
struct qor::records::RecordRules<EqualProgram> : equalize::EqualRules<equalize::fields::stereo::list, equalStereoParameters, true>
{
    using P = EqualStereoParameter;
    // Must match the length of sync in EqualOldProgram and EqualOldPreset, which is shorter than
    // the 110 entries of the present records.
    static constexpr int oldSyncRecords = 69;
    static constexpr std::array<int, 5> programSynced { P::pInterSpeed, P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed };
    static constexpr auto presetSynced = programSynced;
};

// Passing false for hasLink leaves out the Link code, which could not compile here because the
// mono records have no such member.
template <>
struct qor::records::RecordRules<EqualMonoProgram> : equalize::EqualRules<equalize::fields::mono::list, equalMonoParameters, false>
{
    using P = EqualMonoParameter;
    static constexpr int oldSyncRecords = 37;
    /** A new mono program lets InterSpeed and the first agitation speed follow the tempo; the
        other speeds become able when the program is selected. */
    static constexpr std::array<int, 2> programSynced { P::pInterSpeed, P::pAgitation1Speed };
    // Presets list all four agitation speeds, unlike the program above, so the stereo rules'
    // sharing of one array does not work here.
    static constexpr std::array<int, 5> presetSynced { P::pInterSpeed, P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed };
};

// These supply the code that the header's extern template lines promise to other sources. They
// must follow the RecordRules specialisations, which have to be declared before anything
// instantiates them.
template struct qor::records::EffectRecords<EqualProgram>;
template struct qor::records::EffectRecords<EqualMonoProgram>;

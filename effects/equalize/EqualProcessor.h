#pragma once

#include "core/EffectParameters.h"
#include "core/EffectRows.h"
#include "core/ProgramBank.h"
#include "effects/equalize/EqualBase.h"
#include "effects/equalize/EqualRecords.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** An equaliser's Layout is one row of data: its parameter indices, its field list, its
    records, its class, its number of curves (one or two) and whether it has Link. What both
    equalisers derive alike from that row is here: the places of each curve's controls (the last
    of the own parameters: the selected-band gains, the output levels, the band selections, then
    the band gains curve after curve), the record fields of each, read through the field list,
    and the vector that glides, the super slider and programs apply: each curve's level and the
    band gains, agitation groups 1 to 4's amplitudes and speeds, the agitation switch, the modes
    (the field list's morph order), then Link. The derived Layout adds its names and state
    codes. */
template <typename IndicesT, const auto& fieldList, typename ProgramT, typename PresetT, typename OldProgramT, typename EffectT, int curves, bool hasLink>
struct EqualLayout
{
    using Indices = IndicesT;
    using Program = ProgramT;
    using Preset = PresetT;
    using OldProgram = OldProgramT;
    using Effect = EffectT;
    static constexpr const auto& list = fieldList;

    static constexpr int numParameters = Indices::numParameters;
    static constexpr int numCurves = curves;
    static constexpr int numBands = equalNumBands;
    static constexpr int numSelectors = Indices::pAgitation2Ampl - Indices::firstSelector;

    static constexpr int firstBand = Indices::pAgitation1Ampl - curves * numBands;
    static constexpr int firstBandChoice = firstBand - curves;
    static constexpr int firstLevel = firstBandChoice - curves;
    static constexpr int firstGain = firstLevel - curves;
    /** Link stands just before the curves' controls. */
    static constexpr int linkParameter = hasLink ? firstGain - 1 : -1;

    static constexpr int agitationSwitch = Indices::pAgitation;
    static constexpr int amplitudeParameters[4] = { Indices::pAgitation1Ampl, Indices::pAgitation2Ampl, Indices::pAgitation3Ampl,
                                                    Indices::pAgitation4Ampl };
    static constexpr int speedParameters[4] = { Indices::pAgitation1Speed, Indices::pAgitation2Speed, Indices::pAgitation3Speed,
                                                Indices::pAgitation4Speed };
    static constexpr int syncedParameters[5] = { Indices::pInterSpeed, speedParameters[0], speedParameters[1], speedParameters[2],
                                                 speedParameters[3] };

    // Where each value lives in a record (either format, program or preset).
    template <typename Record>
    static auto& fftSizeField (Record& program) noexcept
    {
        return program.fftSize;
    }
    template <typename Record>
    static auto& levelField (Record& r, int curve) noexcept
    {
        return qor::records::listedValue<fieldList, numParameters> (r, firstLevel + curve);
    }
    /** Band coefficient c: curve x 31 + band. */
    template <typename Record>
    static auto& bandField (Record& r, int c) noexcept
    {
        return qor::records::listedValue<fieldList, numParameters> (r, firstBand + c);
    }
    /** Agitation mode m, in the selectors' order. */
    template <typename Record>
    static auto& modeField (Record& r, int m) noexcept
    {
        return qor::records::listedValue<fieldList, numParameters> (r, Indices::firstSelector + m);
    }
    template <typename Record>
    static auto& linkField (Record& r) noexcept
    {
        return r.link;
    }

private:
    struct OwnMorph
    {
        int parameters[size_t (curves * (1 + numBands))];
    };
    /** The own values that glide, in the order a set applies them: the levels, then the bands. */
    static constexpr OwnMorph ownMorph = []
    {
        OwnMorph o {};
        size_t i = 0;
        for (int c = 0; c < curves; ++c)
            o.parameters[i++] = firstLevel + c;
        for (int c = 0; c < curves * numBands; ++c)
            o.parameters[i++] = firstBand + c;
        return o;
    }();
    static constexpr auto listedMorph = qor::records::morphOrder<Indices, fieldList> (ownMorph.parameters, qor::MorphMix::inDouble);

public:
    static constexpr int firstAgitationEntry = curves * (1 + numBands);
    static constexpr int firstModeEntry = firstAgitationEntry + 9; // 4 amplitudes, 4 speeds, the switch
    static constexpr int numModeEntries = numSelectors;
    static constexpr int linkEntry = hasLink ? int (listedMorph.parameters.size()) : -1;
    static constexpr int vectorSize = int (listedMorph.parameters.size()) + (hasLink ? 1 : 0);

    /** The parameter of each vector entry, and how each glides (Link switches at the middle). */
    static constexpr auto vector = []
    {
        qor::MorphOrder<(size_t) vectorSize> v {};
        for (size_t i = 0; i < listedMorph.parameters.size(); ++i)
        {
            v.parameters[i] = listedMorph.parameters[i];
            v.mixes[i] = listedMorph.mixes[i];
        }
        if constexpr (hasLink)
        {
            v.parameters[(size_t) linkEntry] = linkParameter;
            v.mixes[(size_t) linkEntry] = qor::MorphMix::switchAtHalf;
        }
        return v;
    }();
    static constexpr const auto& vectorParameters = vector.parameters;
    static_assert (vectorParameters[(size_t) firstAgitationEntry] == Indices::pAgitation1Ampl && vectorParameters[(size_t) firstModeEntry] == Indices::firstSelector,
                   "the agitation settings and the modes where the vector keeps them");

    /** What a program sets through the setters, in this order. With Link the curves' levels and
        gains go in as the vector, before these: set one by one, Link would mirror them. */
    static constexpr auto programOrder = []
    {
        constexpr int fftSize = Indices::pFftSize;
        if constexpr (hasLink)
        {
            return std::array<int, 2> { fftSize, Indices::pInterSpeed };
        }
        else
        {
            std::array<int, (size_t) vectorSize + 2> p {};
            size_t i = 0;
            for (int c = 0; c < curves; ++c)
                p[i++] = vectorParameters[(size_t) c];
            p[i++] = fftSize;
            p[i++] = Indices::pInterSpeed;
            for (int e = curves; e < vectorSize; ++e)
                p[i++] = vectorParameters[(size_t) e];
            return p;
        }
    }();
};

/** The records and rules the shared program machinery runs an equaliser's programs with, from
    its Layout: the vector glides in double, its modes switch at the middle, Link (stereo) at the
    far end; moving the super slider ends a stereo glide after that step's values. */
template <typename Layout>
struct EqualPrograms : qor::ProgramRuleDefaults<typename Layout::Program>
{
    using Program = typename Layout::Program;
    using Preset = typename Layout::Preset;
    static constexpr int numParameters = Layout::numParameters;

    static constexpr int numMorphValues = Layout::vectorSize;
    using Vector = std::array<float, (size_t) numMorphValues>;
    static constexpr const std::array<int, (size_t) numMorphValues>& morphParameters = Layout::vectorParameters;
    static Vector morphValuesOf (const Preset& preset) noexcept { return vectorOf (preset); }
    static constexpr const auto& mixes = Layout::vector.mixes;
    static constexpr int linkEntry = Layout::linkEntry;
    static constexpr const auto& programOrder = Layout::programOrder;

    static constexpr const auto& syncedParameters = Layout::syncedParameters;
    static constexpr const auto& speedParameters = Layout::speedParameters;
    static constexpr auto glideEnders = []
    {
        if constexpr (Layout::superSliderEndsGlide)
            return std::array<int, 1> { 1 };
        else
            return std::array<int, 0> {};
    }();
    static constexpr bool glideEndsAfterStep = true;

    /** A record's values in the vector's order (a program's or a preset's). */
    template <typename Record>
    static Vector vectorOf (const Record& record) noexcept
    {
        Vector v {};
        eachEntry (record, [&v] (size_t i, const float& field)
                   { v[i] = field; });
        if constexpr (linkEntry >= 0)
            v[linkEntry] = Layout::linkField (record) != 0 ? 1.0f : 0.0f;
        return v;
    }

    static void setVector (Preset& record, const Vector& v) noexcept
    {
        eachEntry (record, [&v] (size_t i, float& field)
                   { field = v[i]; });
        if constexpr (linkEntry >= 0)
            Layout::linkField (record) = v[linkEntry] >= 0.5f ? 1 : 0;
    }

    /** Equal in what a program sounds like: the hidden value and the fields the list compares
        (the levels and the band gains). */
    static bool sameSound (const Program& a, const Program& b) noexcept
    {
        return Layout::fftSizeField (a) == Layout::fftSizeField (b) && qor::records::sameSound<Layout::list> (a, b);
    }

private:
    /** f (entry, field) for every entry but Link, in the vector's order: the agitation settings
        by group, the rest through the field list. */
    template <typename Record, typename F>
    static void eachEntry (Record& r, F&& f) noexcept
    {
        for (size_t i = 0; i < Layout::vectorParameters.size(); ++i)
        {
            const int p = Layout::vectorParameters[i];
            if (int (i) == linkEntry)
                continue;
            if (int (i) >= Layout::firstAgitationEntry && int (i) < Layout::firstModeEntry)
                f (i, agitationField (r, p));
            else
                f (i, qor::records::listedValue<Layout::list, numParameters> (r, p));
        }
    }

    template <typename Record>
    static auto& agitationField (Record& r, int p) noexcept
    {
        for (int g = 0; g < 4; ++g)
        {
            if (p == Layout::amplitudeParameters[g])
                return qor::records::amplitudeOf (r, g);
            if (p == Layout::speedParameters[g])
                return qor::records::speedOf (r, g);
        }
        return r.agitation;
    }
};

/** What the stereo and the mono equaliser do alike, over their own records (Layout names them
    with the parameter vector that glides, the super slider and program selection apply, and
    the equaliser's class, Layout::Effect): programs, preset recall with its glide, random
    presets, the super slider, tempo sync kept per program, state chunks, the construction, and
    the rows of the parameters both have (Preset, SuperSlider, InterSpeed, LoadSpeed, the hidden
    FFT-size value, each curve's gain, level, band selection and band gains, the agitation groups,
    switch and level selectors). Get, set, texts and the real-time path are the rows'
    (qor::ParameterValues), NaN refused; the equaliser adds its own rows (ownRows).

    Link mirrors each write of a curve's control to the other curve; only an equaliser with two
    curves turns it on.

    Threads: everything here is the control side (MyEffect::ScopedControl), except the getters of
    live values, which read atomics, and the rows' real-time parts (audio thread).
*/
template <typename Layout>
using EqualIndices = typename Layout::Indices;

template <typename Layout>
class EqualProcessor : public qor::ParameterValues<typename Layout::Effect, EqualPrograms<Layout>, EqualBase>,
                       public EqualIndices<Layout>
{
public:
    using Values = qor::ParameterValues<typename Layout::Effect, EqualPrograms<Layout>, EqualBase>;
    using Bank = typename Values::Bank;
    using Row = typename Values::Row;
    using Program = typename Layout::Program;
    using Preset = typename Layout::Preset;
    using OldProgram = typename Layout::OldProgram;
    static constexpr int numParameters = Layout::numParameters;
    static constexpr int numPresets = equalNumPresets;
    static constexpr int vectorSize = Layout::vectorSize;
    static constexpr int numCurves = Layout::numCurves;
    /** The values one glide step, super-slider position or program applies (Layout's order). */
    using Vector = typename Bank::MorphValues;

    // The base's names this template uses (they are in a base that depends on Layout).
    using BusesProperties = juce::AudioProcessor::BusesProperties;
    using ScopedControl = MyEffect::ScopedControl;
    using ValuesReplaced = MyEffect::ValuesReplaced;
    using Bank::applyMidiBindings;
    using Bank::DecSync;
    using Bank::DoInterpolation;
    using Bank::getActiveEditor;
    using Bank::getEditorHeight;
    using Bank::getEditorWidth;
    using Bank::getSuperState;
    using Bank::GetSyncMode;
    using Bank::IncSync;
    using Bank::MakeSuperSlider;
    using Bank::numAgitationGroups;
    using Bank::programsPerEffect;
    using Bank::readStateBlocks;
    using Bank::refreshHostView;
    using Bank::SearchSyncValue;
    using Bank::setAgitationGroupAmplitude;
    using Bank::setAgitationGroupSpeed;
    using Bank::setEditorSize;
    using Bank::setParameterNotifyingHost;
    using Bank::SetPreset;
    using Bank::StopInterpolation;
    using Bank::SyncToDelaiStr;
    using Bank::writeStateBlocks;
    using Values::getIndexedParameter;
    using Values::getIndexedParameterText;

    using Indices = EqualIndices<Layout>;
    using Parameter = Indices;
    using Indices::pInterSpeed;
    using Indices::pLoadSpeed;
    using Indices::pPreset;
    using Indices::pSuperSlider;
    /** The hidden FFT-size value, the first of the equalisers' own parameters. */
    static constexpr int pFftSize = Indices::pFftSize;

    void releaseResources() override {}

    //==============================================================================
    // Programs and presets are the shared machinery's (qor::ProgramBank).
    bool isSuperSliderArmed() const noexcept { return this->presetMorph().superSliderActive.load(); }

    //==============================================================================
    // State chunks: the base's, over the rules in EqualState.cpp.
    int getProgramSize() override { return int (sizeof (stateHeader) + sizeof (Program)); }
    int getProgramID() override { return int (Layout::programID); }
    bool areMonoAndStereoChunkDifferents() override { return true; }

    //==============================================================================
    // Recall: the housekeeping step runs a glide.
    void interpolTask() override;

    /** The live settings as a vector. */
    Vector liveVector();
    void setAllParameter (const Vector& v) override { applyVector (v, true); }

    //==============================================================================
    bool isAgitatorParam (int index) override { return index == Layout::amplitudeParameters[0] || index == Layout::speedParameters[0]; }
    /** Preset, SuperSlider and each curve's gain and band selection move other parameters. */
    bool isMetaIndexedParameter (int index) const override;

    /** The selected band of a curve (0 left or mono, 1 right), 0..30. */
    int getSelectedBand (int curve = 0) const noexcept { return selectedBand[(size_t) juce::jlimit (0, numCurves - 1, curve)].load(); }
    bool isLinked() const noexcept { return link.load(); }

    //==============================================================================
    /** Message thread, not under a ScopedControl: one step of the parameter's shown value up or
        down, as a value label's drag does (the large step while Command is held): a synced
        time moves one note value, the other quantities by their converters' steps. Returns
        false for a parameter that has no steps. */
    bool stepParameterText (int index, bool up, bool large);

protected:
    EqualProcessor (const BusesProperties& buses, const qor::Deliverable& deliverable);

    /** Last in the equaliser's constructor, once its own members exist: the rows, the
        parameters at their defaults, the factory programs, program 0 and processing. */
    void startUp();

    /** The live vector, InterSpeed and sync table into a record. */
    void fillCurrentSettings (Preset& record) override;
    void RandomizePreset (Preset& target, const Preset& start, int slot) override;

    using Programs = EqualPrograms<Layout>;

    /** Applies a vector; linkCopiesLeft: while linked, the right curve takes the left one. */
    void applyVector (const Vector& v, bool linkCopiesLeft);
    /** Band k of a curve: value, program field and gain. */
    void setBandValue (int curve, int band, float value);
    /** Ends a write of a linked control by setting the other curve's same control; the host
        hears of it. */
    void mirror (int index, float value);
    /** While linked, the other curve's same control (a band, the gain or the level). */
    int mirroredParameter (int index) override;

    using Bank::applyProgram;
    using Bank::currentProgram;
    using Bank::currentRecord;
    using Bank::isValidIndex;
    using Bank::loadSpeed;
    using Bank::programs;
    using Bank::records;
    using Bank::setInterpolationSpeed;

    using Values::targetOf;
    using Values::values;

    std::array<std::atomic<int>, (size_t) numCurves> selectedBand {};
    std::atomic<bool> link { false };
    bool linkGuard = true; // control side: false while a mirrored write runs

private:
    using Effect = typename Layout::Effect;
    static const Row* rowTable();
    /** The rows both equalisers have: Preset (discrete or not, as each has always told hosts),
        SuperSlider, InterSpeed, LoadSpeed, the hidden FFT-size value, each curve's controls,
        the agitation groups, the switch and the level selectors. */
    static void commonRows (Row* rows);
    template <int curve>
    static void curveRows (Row* rows);

    // The common rows' own work: row actions and getters (control side) and the real-time parts
    // (audio thread). A curve control's target is its curve, a band's its coefficient (curve x 31
    // + band).
    /** The preset the text shows: a host's k / 15 may fall just short of k. */
    void presetRecalled (int index, float value);
    juce::String fftSizeText (int) { return juce::String (equalize::fftSize); }
    void gainSet (int index, float value);
    float selectedGain (int index);
    void gainNow (int index, float value) noexcept;
    void levelSet (int index, float value);
    void levelNow (int index, float value) noexcept;
    void bandSelected (int index, float value);
    float selectedBandValue (int index);
    juce::String selectedBandText (int index);
    void bandSet (int index, float value);
    void bandNow (int index, float value) noexcept;
    /** Whether index is one of the curves' controls that start at first (one per curve). */
    static constexpr bool ofCurve (int index, int first) noexcept { return index >= first && index < first + numCurves; }
    /** Band k of curve and, when linked, of the other curve, at once. */
    void bandOfBothNow (int curve, int band, float value) noexcept;
    /** The curves a write of curve's control reaches at once: itself, and the other one when
        linked. */
    int partnerOf (int curve) const noexcept { return link.load() ? 1 - curve : curve; }

    /** The state chunks the base runs: this equaliser's rules and programs (EqualState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();
};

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

/** The records and rules the shared program machinery runs an equaliser's programs with, from
    its Layout: the vector glides in double, its modes switch at the middle, Link (stereo) at the
    far end; moving the super slider ends a stereo glide after that step's values. */
template <typename Layout>
struct EqualPrograms
{
    using Program = typename Layout::Program;
    using Preset = typename Layout::Preset;
    static constexpr int numParameters = Layout::numParameters;

    static constexpr int numMorphValues = Layout::vectorSize;
    static constexpr const std::array<int, (size_t) numMorphValues>& morphParameters = Layout::vectorParameters;
    static std::array<float, (size_t) numMorphValues> morphValuesOf (const Preset& preset) noexcept { return Layout::vectorOf (preset); }
    static constexpr auto mixes = qor::morphMixes<numMorphValues> (std::array<std::pair<size_t, qor::MorphMix>, 2> {
        { { 0, qor::MorphMix::inDouble }, { (size_t) Layout::firstModeEntry, qor::MorphMix::switchAtHalf } } });
    static constexpr int linkEntry = Layout::linkEntry;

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
    static constexpr std::array<int, 0> alsoNotified {};
    static constexpr bool recallStartKeepsInterSpeed = false;
    static constexpr bool programKeepsSyncAble = false;

    static void initPreset (Preset& preset, int slot) { equalize::InitPreset (preset, slot); }
    static bool limitPreset (Preset& preset) noexcept { return equalize::limitPreset (preset); }
};

/** What the stereo and the mono equaliser do alike, over their own records (Layout names them
    with the parameter vector that glides, the super slider and program selection apply, and
    the equaliser's class, Layout::Effect): programs, preset recall with its glide, random
    presets, the super slider, tempo sync kept per program, state chunks, and the rows of the
    parameters both have at the same place (Preset, SuperSlider, InterSpeed, LoadSpeed, the
    hidden FFT-size value, the agitation groups and switch). Get, set, texts and the real-time
    path are the rows' (qor::ParameterValues), NaN refused.

    Threads: everything here is the control side (MyEffect::ScopedControl), except the getters of
    live values, which read atomics.
*/
/** An equaliser's parameter indices: Layout's agitation groups fix how many are its own and how
    many select agitations. */
template <typename Layout>
using EqualIndices = qor::EffectParameters<Layout::amplitudeParameters[0] - 4, Layout::amplitudeParameters[1] - Layout::agitationSwitch - 1>;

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
    static_assert (numParameters == EqualIndices<Layout>::numParameters, "the shared parameters last");
    static constexpr int numPresets = equalNumPresets;
    static constexpr int vectorSize = Layout::vectorSize;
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
    using Indices::pInterSpeed;
    using Indices::pLoadSpeed;
    using Indices::pPreset;
    using Indices::pSuperSlider;
    /** The hidden FFT-size value, the first of the equalisers' own parameters. */
    static constexpr int pFftSize = Indices::firstOwn;

    //==============================================================================
    // Programs and presets are the shared machinery's (qor::ProgramBank).
    bool isSuperSliderArmed() const noexcept { return this->superSliderActive.load(); }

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

    //==============================================================================
    bool isAgitatorParam (int index) override { return index == Layout::amplitudeParameters[0] || index == Layout::speedParameters[0]; }

    //==============================================================================
    /** Message thread, not under a ScopedControl: one step of the parameter's shown value up or
        down, as a value label's drag does (the large step while Command is held): a synced
        time moves one note value, the other quantities by their converters' steps. Returns
        false for a parameter that has no steps. */
    bool stepParameterText (int index, bool up, bool large);

protected:
    EqualProcessor (const BusesProperties& buses, const qor::Deliverable& deliverable);

    /** The live vector, InterSpeed and sync table into a record. */
    void fillCurrentSettings (Preset& record) override;
    void RandomizePreset (Preset& target, const Preset& start, int slot) override;
    /** The text-step functions of a parameter the derived processor owns; false for none. */
    virtual bool getStepFunctions (int index, bool up, void (*&step) (char*, bool), void (*&parse) (char*, float*)) = 0;

    /** Fills the rows both equalisers have at the same place: Preset (discrete or not, as each
        has always told hosts), SuperSlider, InterSpeed, LoadSpeed, the hidden FFT-size value
        (named fftSizeName), the agitation groups and the agitation switch. */
    static void commonRows (Row* rows, bool presetDiscrete, const char* fftSizeName);

    /** The program field of each band row, band coefficient c (curve x 31 + band) at c. */
    using BandField = float& (*) (Program&);
    static const std::array<BandField, (size_t) (Layout::numCurves* EqualBase::numBands)> bandFields;

    using Bank::agitationAmplitude;
    using Bank::agitationOn;
    using Bank::agitationSpeed;
    using Bank::agitationSwitch;
    using Bank::alfa;
    using Bank::alfaStep;
    using Bank::applyProgram;
    using Bank::currentProgram;
    using Bank::currentRecord;
    using Bank::isValidIndex;
    using Bank::loadSpeed;
    using Bank::programs;
    using Bank::records;
    using Bank::setInterpolationSpeed;
    using Bank::superSliderActive;
    using Bank::updatePresetStatus;

    using Values::targetOf;
    using Values::values;

private:
    // The common rows' own work.
    /** The preset the text shows: a host's k / 15 may fall just short of k. */
    void presetRecalled (int index, float value);
    juce::String fftSizeText (int) { return juce::String (equalize::fftSize); }
    template <int group>
    static Row amplitudeRow();
    template <int group>
    static Row speedRow();

    /** The state chunks the base runs: this equaliser's rules and programs (EqualState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();
};

#pragma once

#include "effects/equalize/EqualBase.h"
#include "effects/equalize/EqualRecords.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** What the stereo and the mono equaliser do alike, over their own records (Layout names them
    with the parameter vector that glides, the super slider and program selection apply):
    programs, preset recall with its glide, random presets, the super slider, tempo sync kept per
    program, state chunks, and the parameters both have at the same place (Preset, SuperSlider,
    InterSpeed, LoadSpeed, the hidden FFT-size value, the agitation groups and switch).

    Threads: everything here is the control side (MyEffect::ScopedControl), except the getters of
    live values, which read atomics.
*/
template <typename Layout>
class EqualProcessor : public EqualBase
{
public:
    using Program = typename Layout::Program;
    using Preset = typename Layout::Preset;
    using OldProgram = typename Layout::OldProgram;
    static constexpr int numParameters = Layout::numParameters;
    static constexpr int numPresets = equalNumPresets;
    static constexpr int vectorSize = Layout::vectorSize;
    /** The values one glide step, super-slider position or program applies (Layout's order). */
    using Vector = std::array<float, (size_t) vectorSize>;

    enum CommonParameter
    {
        pPreset = 0,
        pSuperSlider = 1,
        pInterSpeed = 2,
        pLoadSpeed = 3,
        pFftSize = 4
    };

    //==============================================================================
    // Programs.
    int getNumPrograms() override { return programsPerEffect; }
    int getCurrentProgram() override { return currentProgram.load(); }
    /** Applies program p (0..4; anything else is ignored). */
    void setCurrentProgram (int p) override;
    const juce::String getProgramName (int p) override;
    void changeProgramName (int p, const juce::String& name) override;

    /** Read-only views for the editor and tests (indices held to their ranges). */
    const Program& getProgram (int p) const noexcept;
    const Preset& getWorkingPreset (int slot) const noexcept;
    const Preset& getRecallTarget() const noexcept { return records->target; }
    int getRecalledPreset() const noexcept { return interpolationTarget.load(); }
    bool isLoadSpeedOn() const noexcept { return loadSpeed.load(); }
    bool isSuperSliderArmed() const noexcept { return superSliderActive.load(); }

    //==============================================================================
    // State chunks: the base's, over the rules in EqualState.cpp.
    int getProgramSize() override { return int (sizeof (stateHeader) + sizeof (Program)); }
    int getProgramID() override { return int (Layout::programID); }
    bool areMonoAndStereoChunkDifferents() override { return true; }

    //==============================================================================
    // Presets, recall and super slider.
    void getPresetStates (int* states) override;
    void initPreset() override;
    /** Slot 0..15; actions 0 recall, 1 store, 2 reset to factory, 3 recall in loop mode,
        4 nothing, 5 mark as stored and recall (a pasted preset). */
    void SetPreset (long slot, long action) override;
    bool isPreset (int index) override { return index == pPreset; }
    bool isSuperSlider (int index) override { return index == pSuperSlider; }
    unsigned char* getPresetPointer (int slot) override;
    unsigned char* getPresetPointerAP (int slot) override;
    int getPresetSize() override { return int (sizeof (Preset)); }
    bool limitPresetRecord (void* record, int size) override;
    void StopInterpolation() override;
    void interpolTask() override;

    /** Housekeeping step: one step of a running recall. */
    void DoInterpolation();
    /** Applies the super slider's position: the mix of the presets on the slots around it. */
    void MakeSuperSlider();
    /** Applies a whole vector to the current program and the live state. */
    virtual void setAllParameter (const Vector& values) = 0;

    /** The live settings as a vector. */
    Vector liveVector();

    //==============================================================================
    // Tempo sync: the current program keeps its own copy of each parameter's setting.
    bool SetSyncMode (int index, bool on) override;
    float SearchSyncValue (int index, float value) override;
    bool isAgitatorParam (int index) override { return index == Layout::amplitudeParameters[0] || index == Layout::speedParameters[0]; }

    //==============================================================================
    /** Message thread, not under a ScopedControl: one step of the parameter's shown value up or
        down, as a value label's drag does (the large step while Command is held): a synced
        time moves one note value, the other quantities by their converters' steps. Returns
        false for a parameter that has no steps. */
    bool stepParameterText (int index, bool up, bool large);

    float getIndexedParameter (int index) override;

protected:
    EqualProcessor (const BusesProperties& buses, const qor::Deliverable& deliverable);

    /** Applies program p's values (the control lock held). */
    virtual void applyProgramValues (const Program& program) = 0;
    /** The text-step functions of a parameter the derived processor owns; false for none. */
    virtual bool getStepFunctions (int index, bool up, void (*&step) (char*, bool), void (*&parse) (char*, float*)) = 0;

    /** The part of the setter both processors share; false for a parameter it does not own. */
    bool setCommonParameter (int index, float value);
    /** The current text of a parameter both own in the same way; false for the others. */
    bool getCommonText (int index, juce::String& text);
    /** The time text of InterSpeed or an agitation speed (synced: the note). */
    juce::String speedText (int index, float value, bool synced);

    Program& currentRecord() noexcept { return programs[(size_t) currentProgram.load()]; }
    /** Control side: selects program p and applies it (and tells the host). */
    void applyProgram (int p);
    /** A stored sync table into the live one, the tempo-following parameters kept able. */
    void loadSyncTable (const SyncControl* table);
    void storeSyncEntry (int index);
    /** The host hears of every vector parameter at the next timer tick. */
    void notifyHostOfVector() noexcept;

    std::array<std::atomic<float>, (size_t) numParameters> values {};
    std::atomic<bool> loadSpeed { false };
    std::unique_ptr<Program[]> programs;

    struct PresetRecords
    {
        std::array<Preset, numPresets> working {}; // the current program's presets
        Preset snapshot {}, target {};             // start and end of a recall
    };
    std::unique_ptr<PresetRecords> records;

private:
    /** The state chunks the base runs: this equaliser's rules and programs (EqualState.cpp). */
    std::unique_ptr<qor::StateChunks> makeStateChunks();
};

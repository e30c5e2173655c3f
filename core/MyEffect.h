#pragma once

#include "core/AgitationEngine.h"
#include "core/CodecOSCReceiver.h"
#include "core/Deliverable.h"
#include "core/HostExchange.h"
#include "core/HostThread.h"
#include "core/MidiLearn.h"
#include "core/ParameterTable.h"
#include "core/PluginManager.h"
#include "core/PresetActions.h"
#include "core/PresetMorph.h"
#include "core/ProgramStateHost.h"
#include "core/QorParameter.h"
#include "core/ScopedControl.h"
#include "core/StateChunks.h"
#include "core/StateFrame.h"
#include "core/SuperSlider.h"
#include "core/SyncControl.h"
#include "core/TempoSync.h"
#include "core/TickClock.h"
#include "core/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class EditorLink;

/** The processor base of every effect of the suite.

    The base owns the audio callback: it splits host blocks into sub-blocks of at most
    maxSubBlock frames, runs the shared per-block work (clock, tempo, offline housekeeping),
    silences the output while processing is stopped, and hands each sub-block to the effect's
    processEffectBlock(). An effect fills the hooks: its parameters (by index), its preparation,
    its processing and its housekeeping step (interpolTask).

    Threads: the message thread constructs and destroys, runs the 50 ms timer and the editor; the
    host's audio thread runs the block entry points; the housekeeping thread runs one step every
    30 ms (and the audio thread runs it per block while rendering offline, never both at once).

    The control side: every thread but the audio thread works on the effect's records (programs,
    presets, curves, agitation lists) only while holding the control lock (ScopedControl): the
    message thread, the host's threads for states and programs, and the housekeeping step. The
    audio thread never takes it. A value the host sets (QorParameter::setValue, possibly on the
    audio thread) is parked without a lock and applied by the next holder of the control lock;
    the effect may apply the part its processing reads at once (setRealtimeValue). What passes
    between the parameters and the host, and on which thread each notice reaches it, is the host
    exchange's (core/HostExchange.h).
*/
class MyEffect : public juce::AudioProcessor,
                 public juce::ChangeBroadcaster,
                 public juce::ChangeListener,
                 public juce::Timer,
                 public CodecOSCReceiver,
                 public qor::HostCallClient
{
public:
    static constexpr int maxSubBlock = 1024;
    static constexpr int housekeepingIntervalMs = 30;
    static constexpr int timerIntervalMs = 50;

    ~MyEffect() override;

    //==============================================================================
    // juce::AudioProcessor: entry points the format wrappers call.

    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    /** Matching main buses of one or two channels; a build whose deliverable takes one input
        channel accepts mono only. Effects with other rules override it. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Host thread (message thread in practice). Records the layout, then lets the effect prepare
        and report its latency. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) final;

    /** Audio thread. */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) final;
    /** Audio thread: the effect's own path with its bypass behaviour, so latency does not change. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) final;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    void updateTrackProperties (const TrackProperties& properties) override;

    //==============================================================================
    // Indexed parameters. An effect hands its parameter table to the base (useParameterTable),
    // whose getters read it; an effect without a table, or with a case the table cannot say,
    // overrides them. Every effect supplies the value's getter and setter and the current text.

    virtual bool getIndexedParameterDiscrete (int index);
    virtual int getIndexedParameterNumSteps (int index);
    virtual juce::String getIndexedParameterTextFromValue (int index, float value, int maximumLength);
    virtual float getIndexedParameterValueFromText (int index, juce::String text);
    virtual juce::String getIndexedParameterText (int index) = 0;
    /** Control side: the effect holds a ScopedControl while it changes its records. */
    virtual void setIndexedParameter (int index, float value) = 0;
    virtual float getIndexedParameter (int index) = 0;
    virtual juce::String getIndexedParameterName (int index);
    virtual bool getIndexedParameterStat (int) { return false; }
    virtual float getIndexedDefaultValue (int index);
    virtual bool isMetaIndexedParameter (int) const { return false; }
    /** Hosts let users automate a parameter only when it says so. */
    virtual bool isIndexedParameterAutomatable (int) const { return true; }

    /** Message thread: a drag in the editor starts or ends (the host is told; undo records it).
        Indices outside 0..n-1 are ignored. A parameter that moves another one with it
        (mirroredParameter) holds a gesture on that one as well, so that the host records both. */
    virtual void beginParameterChangeGesture (int index);
    virtual void endParameterChangeGesture (int index);
    /** The parameter a change of index changes as well right now (the other curve's control of a
        linked equaliser), -1 for none. The effect reports the mirrored value (notifyHostLater). */
    virtual int mirroredParameter (int) { return -1; }

    /** Number of parameter objects. */
    virtual int getMyNumParameters();

    /** The editor's and the remote controls' way of setting a value: applied at once on the
        control side, then the host's listeners are told (its automation and display follow).
        Not for the audio thread, nor under a ScopedControl. Indices outside 0..n-1 are ignored. */
    void setParameterNotifyingHost (int index, float value);

    /** Any thread, the audio thread included (QorParameter::setValue): parks the value without
        locking or allocating; the next holder of the control lock applies it through
        setIndexedParameter. Index checked, value held to 0..1, NaN refused. */
    void setParameterFromHost (int index, float value) noexcept;
    /** Any thread: the value a host sees, a parked one included. */
    float getParameterForHost (int index);
    /** Audio thread (from setParameterFromHost): the part of a host's value that processing
        reads, applied at once; atomics only. The default applies nothing early. */
    virtual void setRealtimeValue (int, float) noexcept {}

    /** Holds the control lock for the scope (recursive). The outermost holder first applies the
        values hosts parked. Never on the audio thread. */
    using ScopedControl = qor::ScopedControlOf<MyEffect>;

    /** True on the thread that holds the control lock. */
    bool holdsControl() const noexcept { return controlOwner.load() == juce::Thread::getCurrentThreadId(); }

    /** Any thread: a value changed for a reason the host cannot know (a MIDI control, a recall's
        glide ending on the housekeeping thread, which never calls the host itself). The host is
        told the current value on its own thread, inside a gesture of its own unless the editor or
        a remote control holds one on that parameter: every format's host then updates its view
        and none sees a change without a gesture around it. */
    void notifyHostLater (int index) noexcept { exchange.valueChanged (index); }

    /** Why the effect replaced its values all at once. */
    using ValuesReplaced = qor::HostExchange::Replaced;
    /** Any thread, after the effect's values were replaced together: the host is asked once, on
        its own thread, to read them all again, which no host takes for a user's gesture (a VST2
        host hears audioMasterUpdateDisplay, a VST3 host restartComponent (kParamValuesChanged)). */
    void refreshHostView (ValuesReplaced why) noexcept { exchange.valuesReplaced (why); }

    /** The host's thread, at the end of one of its calls (a VST3 host without the plug-in's
        editor): values it set are applied, settings they change take effect (a new latency among
        them), and what waited for the host's thread reaches it before the call returns. */
    void hostCallEnding() override;
    uint32_t noticesWaiting() const noexcept override { return exchange.noticesWaiting(); }

    /** Changed flags, one per parameter: read and clear (false outside 0..n-1). */
    bool isParameterChanged (int index);
    void setParameterChanged (int index, bool flag);
    void initAllParameterChanged (bool flag);

    bool isAgitationControlsChanged() { return agitationControlsChanged.exchange (false); }
    void setAgitationControlsChanged (bool flag) { agitationControlsChanged = flag; }

    /** Every effect's setIndexedParameter calls this first: marks the parameter changed for the
        editor and records whether it is excluded from preset interpolation. */
    virtual void NonInterpolateParameter (int index, bool flag);

    /** Hidden parameters (presets, super slider, interpolation speeds, agitation) are left out of
        remote listings. */
    virtual bool getParameterVisibility (int index);

    /** Every parameter to its default, then the effect's preset initialisation. */
    virtual void resetStateInformation();
    virtual void initPreset() {}

    // Host highlighting of controls.
    virtual void SetControlHighliteInfo (long index, short on, short colour);
    virtual void getHighlightInfo (int index, short* on, short* colour);
    /** Called right after the effect creates its editor; only AAX builds push the table. */
    virtual void RefreshHighlight (EditorLink* editor);

    void setHighlightOSC (bool on);
    bool getHighlightOSC() const noexcept { return highlightOSC; }

    //==============================================================================
    // Housekeeping, timer and clock.

    /** Message thread, every 50 ms. */
    void timerCallback() override;

    /** One housekeeping step: the effect's interpolation and reconfiguration, then agitation. */
    virtual void threadCallback();
    /** The effect's interpolation, table rebuilding and reconfiguration step. */
    virtual void interpolTask() {}
    /** Housekeeping step: moves every agitated parameter (core/AgitationEngine.h). */
    void DoAgitation() { agitator.step (int64_t (TickCount())); }
    /** Audio thread only, inside the audio callback (the play head is valid nowhere else): host
        tempo and time signature; a change is published without allocating, and the next
        housekeeping step re-applies the tempo-synced values. True while playing. */
    bool ReadTimeInfo() { return tempoSync.ReadTimeInfo (getPlayHead()); }

    /** Any thread: asks for an editor refresh at the next timer tick. */
    virtual void updateEditor() { editorNeedsUpdate = true; }

    virtual void startProcess() {}
    virtual void startLeap() {}
    virtual void stopLeap() {}

    /** Ticks of 1/60 s: processed audio while blocks advance it, else the wall clock. */
    virtual double TickCount();
    virtual double MillisecondCount();

    /** Number of housekeeping steps run so far (any thread). */
    int64_t getHousekeepingStepCount() const noexcept { return housekeepingSteps.load(); }

    //==============================================================================
    // Block size and latency.

    /** Audio thread, VST2 and Audio Unit builds: the host block size, at most maxSubBlock. The
        effects' delay does not depend on it. */
    void setBlockSize (int frames);
    int getBlockSize() const noexcept { return blockSize.load(); }

    /** Any thread: the effect's delay in samples. The host hears of it from prepareToPlay, at
        the end of a call it makes, or from the message thread at the next timer tick; never from
        another thread, which could reach a format wrapper while the host destroys it. */
    virtual void updateLatency (int samples) noexcept { exchange.latencyChanged (samples); }
    int getPendingLatency() const noexcept { return exchange.pendingLatency(); }

    //==============================================================================
    // Processing stop and restart: while stopped, blocks output silence.

    /** Any thread. Nests. */
    void StopProcess() noexcept;
    /** Any thread. Undoes one StopProcess (never below zero) and calls startProcess(). */
    void StartProcess();
    bool isProcessStopped() const noexcept { return stopCounter.load() > 0; }

    //==============================================================================
    // Undo and redo.

    /** Message thread: puts the parameters of the last recorded gesture back to the values they
        had when it began (overlapping gestures together); false when nothing was undone. */
    virtual bool undo();
    /** Message thread: puts the parameters of the next undone gesture to their end values. */
    virtual bool redo();
    bool canUndo() const noexcept { return undoHistory.canUndo(); }
    bool canRedo() const noexcept { return undoHistory.canRedo(); }
    /** Parameters whose gestures are not recorded. */
    virtual bool noUndoRedo (int) { return false; }
    const qor::UndoHistory& getUndoHistory() const noexcept { return undoHistory; }

private:
    /** The parameters as a service sees them (core/IndexedParameters.h): count, get, set and the
        editor's refresh, answered once for every service; a service's own questions are answered
        by the small class that completes ParametersFor for it. */
    template <typename Interface>
    class ParametersFor : public Interface
    {
    public:
        explicit ParametersFor (MyEffect& e) noexcept : effect (e) {}
        int count() const noexcept override { return effect.numParameters; }
        float get (int index) override { return effect.getIndexedParameter (index); }
        void set (int index, float value) override { effect.setIndexedParameter (index, value); }
        void refreshEditor() override { effect.updateEditor(); }

    protected:
        MyEffect& effect;
    };

    void recordGestureStart (int index);
    void recordGestureEnd (int index);
    void applyUndoEntry (const qor::UndoEntry& entry);

    qor::UndoHistory undoHistory;                 // message thread only
    std::vector<std::vector<int>> gestureMirrors; // message thread: the mirrored gestures open per parameter

public:
    //==============================================================================
    // Programs, presets, interpolation and super slider (base side).

    static constexpr int programsPerEffect = 5;
    static constexpr int presetsPerProgram = 16;

    /** The 16 slot states (qor::SlotState values) of the current program, for the preset strip. */
    virtual void getPresetStates (int* states);
    /** Acts on preset slot 0..15 of the current program; the effect defines what each action does
        (the base uses pasted: recall the slot through the preset-selection parameter). */
    virtual void SetPreset (long, qor::PresetAction) {}
    virtual bool getUpdatePresetStatus() { return morph.updatePresetStatus; }
    /** The effect's preset-selection and super-slider parameters (a gesture on them clears the
        undo history). */
    virtual bool isPreset (int) { return false; }
    virtual bool isSuperSlider (int) { return false; }
    /** The two stored copies of a slot's preset record and their size. */
    virtual unsigned char* getPresetPointer (int) { return nullptr; }
    virtual unsigned char* getPresetPointerAP (int) { return nullptr; }
    virtual int getPresetSize() { return 0; }
    /** Ends a running interpolation at once (every effect does at least alfa = 1). */
    virtual void StopInterpolation() {}
    /** Clears every mark of a parameter set from outside during an interpolation. */
    virtual void InitNonInterpolatedParameters();
    bool isNonInterpolated (int index) const noexcept { return morph.isMarked (index); }
    bool isNonInterpolatedChanged() const noexcept { return morph.areMarksChanged(); }

    /** The super slider's slots (core/PresetMorph.h). */
    void setSuperState (long slot, long preset) noexcept { morph.setSuperState (slot, preset); }
    long getSuperState (long slot) const noexcept { return morph.getSuperState (slot); }
    int getSuperText (float x, char* text) const { return morph.getSuperText (x, text); }
    qor::SuperSlots getSuperSlots (float x) const noexcept { return morph.getSuperSlots (x); }

    float getAlfa() const noexcept { return morph.alfa; }
    virtual float getOldPreset (int) { return 0.0f; }
    virtual float getNewPreset (int) { return 0.0f; }
    virtual float getOriPreset (int) { return 0.0f; }
    virtual float getOldAgitation (int) { return 0.0f; }
    virtual float getNewAgitation (int) { return 0.0f; }
    virtual float getOriAgitation (int) { return 0.0f; }

protected:
    /** The recall glide and the super slider. */
    qor::PresetMorph& presetMorph() noexcept { return morph; }
    const qor::PresetMorph& presetMorph() const noexcept { return morph; }

    /** Any thread: a recall of slot starts from the current tick. */
    void beginInterpolation (int slot) { morph.begin (slot, int64_t (TickCount())); }
    /** Housekeeping step: true when the effect should apply its values at getAlfa(). */
    bool advanceInterpolation() { return morph.advance (int64_t (TickCount())); }
    void setInterpolationSpeed (float value) noexcept { morph.setSpeed (value); }

    std::atomic<int> currentProgram { 0 };

private:
    qor::PresetMorph morph;

public:
    //==============================================================================
    // Agitation.

    using agitationStruct = qor::AgitationRecord;
    static constexpr int numAgitationGroups = qor::AgitationEngine::numGroups;

    /** Sets a value without re-seeding its agitation (the agitation step's own moves). */
    void setParameterNoAgit (int index, float value) { agitator.setWithoutAgitation (index, value); }
    /** Any thread: moves param into or out of an agitation group by the new value of the effect's
        setting parameter settingParam; returns value held to 0..1, which the effect stores. */
    float setAgitationForParam (int param, int settingParam, float value) { return agitator.setForParam (param, settingParam, value); }
    /** Hooks: true when the effect moved param itself, or drew its new target itself. */
    virtual bool doSpecificAgitation (int, float) { return false; }
    virtual bool doSpecificRandomizeAgitation (int, float) { return false; }
    /** Called before a parameter's movement is (re)started. */
    virtual void setSpecificAgitationInitialization (int) {}
    virtual bool isAgitatorParam (int) { return false; }

    /** Any thread: restarts every agitated parameter around its current value (after a program
        change), and the agitation clock. */
    void SetAgitation();
    /** Any thread: restarts the agitation of param around its new value. */
    void resetAgitation (int param) { agitator.restart (param); }
    /** The group of a parameter, -1 when it is in none. */
    int getAgitationForParameter (int index) const;
    /** The centre of the parameter's agitation, its current value when it is in no group. */
    float getOriginalValue (int index) { return agitator.originalValue (index); }
    /** Message thread: a copy of one group's records. */
    std::vector<agitationStruct> getAgitationRecords (int group) { return agitator.records (group); }
    /** The group whose speed and amplitude the editor's agitation controls show (0..3). */
    int getLastAgitationGroup() const noexcept { return agitator.getLastGroup(); }
    void setLastAgitationGroup (int group) noexcept { agitator.setLastGroup (group); }

    /** The effect's speed and amplitude parameters of a group (held to 0..1, NaN ignored). */
    void setAgitationGroupSpeed (int group, float value) { agitator.setGroupSpeed (group, value); }
    void setAgitationGroupAmplitude (int group, float value) { agitator.setGroupAmplitude (group, value); }

protected:
    qor::AgitationEngine& agitationEngine() noexcept { return agitator; }
    const qor::AgitationEngine& agitationEngine() const noexcept { return agitator; }

private:
    class AgitationParameters final : public ParametersFor<qor::AgitationParameters>
    {
    public:
        using ParametersFor::ParametersFor;
        bool moveItself (int param, float progress) override { return effect.doSpecificAgitation (param, progress); }
        bool drawTargetItself (int param, float amplitude) override { return effect.doSpecificRandomizeAgitation (param, amplitude); }
        void movementStarting (int param) override { effect.setSpecificAgitationInitialization (param); }
        int groupOf (int param) const noexcept override { return effect.getAgitationForParameter (param); }
        void setGroupOf (int param, int group) noexcept override
        {
            if (auto* parameter = effect.getQorParameter (param))
                parameter->setAgitationGroup (group);
        }
        void agitationControlsChanged() noexcept override { effect.setAgitationControlsChanged (true); }
    };

    AgitationParameters agitationParameters { *this };
    qor::AgitationEngine agitator { agitationParameters };

public:
    //==============================================================================
    // Tempo sync.

    // The family below forwards to the sync service (core/TempoSync.h); an effect says how its
    // values read as durations through the four hooks after it.
    void UpdateSyncParameters() { tempoSync.UpdateSyncParameters(); }
    void UpdateSyncParameter (int index) { tempoSync.UpdateSyncParameter (index); }
    virtual bool SetSyncMode (int index, bool on) { return tempoSync.SetSyncMode (index, on); }
    /** The effect calls it from setIndexedParameter for a synced parameter. An effect with
        programs overrides these two to keep its program's copy of the setting. */
    virtual float SearchSyncValue (int index, float value) { return tempoSync.SearchSyncValue (index, value); }
    int GetNombreMax (int index) { return tempoSync.GetNombreMax (index); }
    int GetSyncNombre (int index) { return tempoSync.GetSyncNombre (index); }
    int GetSyncNote (int index) { return tempoSync.GetSyncNote (index); }
    bool GetSyncMode (int index) { return tempoSync.GetSyncMode (index); }
    bool GetSyncAble (int index) { return tempoSync.GetSyncAble (index); }
    void SetSyncNombre (int index, int count) { tempoSync.SetSyncNombre (index, count); }
    void SetSyncNote (int index, int note) { tempoSync.SetSyncNote (index, note); }
    void ToggleSyncMode (int index) { tempoSync.ToggleSyncMode (index); }
    void SyncToDelaiStr (int index, char* text) { tempoSync.SyncToDelaiStr (index, text); }
    void IncSync (int index) { tempoSync.IncSync (index); }
    void DecSync (int index) { tempoSync.DecSync (index); }
    void SetSyncNoteFromBar (int index) { tempoSync.SetSyncNoteFromBar (index); }
    bool CheckForBar (int index) { return tempoSync.CheckForBar (index); }

    /** The base reads parameter values as seconds. */
    virtual float getSyncMsFromValue (int, float value) { return value * 1000.0f; }
    virtual float getSyncValueFromMs (int, float ms) { return ms / 1000.0f; }
    virtual float getValueForMax (int) { return 1.0f; }
    /** True for a rate in Hz: its value is the inverse of a duration. */
    virtual bool isInHerz (int) { return false; }

    void copySyncControlTo (SyncControl* dst) { tempoSync.copySyncControlTo (dst); }
    void copySyncControlFrom (const SyncControl* src) { tempoSync.copySyncControlFrom (src); }
    void initSyncControl (SyncControl* table) { tempoSync.initSyncControl (table); }
    void enableSyncControl (int index, SyncControl* table, bool able) { tempoSync.enableSyncControl (index, table, able); }
    bool hasSyncControls() const noexcept { return tempoSync.hasSyncControls(); }
    qor::TempoGrid getTempoGrid() const noexcept { return tempoSync.getTempoGrid(); }

protected:
    /** Message thread, in the effect's constructor after createParameters: the live table. */
    void createSyncControls() { tempoSync.createSyncControls(); }
    /** Raised while synced values are re-applied, so that they are not snapped again (the effects
        raise it themselves around a program change under some hosts). */
    void setSyncUpdating (bool updating) noexcept { tempoSync.setSyncUpdating (updating); }
    bool isSyncUpdating() const noexcept { return tempoSync.isSyncUpdating(); }

private:
    class SyncParameters final : public ParametersFor<qor::TempoSyncParameters>
    {
    public:
        using ParametersFor::ParametersFor;
        juce::String text (int index) override { return effect.getIndexedParameterText (index); }
        juce::String textFromValue (int index, float value, int maximumLength) override
        {
            return effect.getIndexedParameterTextFromValue (index, value, maximumLength);
        }
        float valueFromText (int index, const juce::String& text) override { return effect.getIndexedParameterValueFromText (index, text); }
        bool isRate (int index) override { return effect.isInHerz (index); }
        float msFromValue (int index, float value) override { return effect.getSyncMsFromValue (index, value); }
        float valueFromMs (int index, float ms) override { return effect.getSyncValueFromMs (index, ms); }
        float valueForMax (int index) override { return effect.getValueForMax (index); }
    };

    SyncParameters syncParameters { *this };
    qor::TempoSync tempoSync { syncParameters };

public:
    //==============================================================================
    // State frame, preset text and preset file.

    // Byte order of stored data (core/StateFrame.h): stored records are big-endian.
    static float SwapFloatToBig (float v) noexcept { return qor::SwapFloatToBig (v); }
    static float SwapFloatToHost (float v) noexcept { return qor::SwapFloatToHost (v); }
    static double SwapDoubleToBig (double v) noexcept { return qor::SwapDoubleToBig (v); }
    static double SwapDoubleToHost (double v) noexcept { return qor::SwapDoubleToHost (v); }
    static uint32_t SwapLongToBig (uint32_t v) noexcept { return qor::SwapLongToBig (v); }
    static uint32_t SwapLongToHost (uint32_t v) noexcept { return qor::SwapLongToHost (v); }
    static void SwapHeaderToBig (stateHeader* h) noexcept { qor::SwapHeaderToBig (*h); }
    static void SwapHeaderToHost (stateHeader* h) noexcept { qor::SwapHeaderToHost (*h); }
    static void SwapSuperConfigToBig (int32_t* slots) noexcept { qor::SwapSuperConfigToBig (slots); }
    static void SwapSuperConfigToHost (int32_t* slots) noexcept { qor::SwapSuperConfigToHost (slots); }
    static void SwapSyncControlToBig (SyncControl* t, int count) noexcept { qor::SwapSyncControlToBig (t, count); }
    static void SwapSyncControlToHost (SyncControl* t, int count) noexcept { qor::SwapSyncControlToHost (t, count); }
    static bool compareValue (float a, float b, float tolerance) noexcept { return std::abs (a - b) < tolerance; }

    /** Chunks the AAX adapter reports. */
    virtual int getNumChunk() { return 1; }
    virtual bool areMonoAndStereoChunkDifferents() { return false; }
    virtual bool isChunkTypeValid (unsigned int, unsigned int) { return true; }

    //==============================================================================
    // State chunks (host's state thread, normally the message thread). An effect whose state is
    // its programs hands the base its chunks (useStateChunks, core/ProgramState.h); another
    // effect overrides these.

    /** Header, every program (big-endian) and the MIDI bindings. */
    void getStateInformation (juce::MemoryBlock& dest) override;
    /** The same with the current program only. */
    void getCurrentProgramStateInformation (juce::MemoryBlock& dest) override;
    /** A full state or the records of the previous format. A state that is cut short, foreign,
        too old or holds a value that is not a number is refused and changes nothing; an
        accepted one replaces the programs and applies the current program. */
    void setStateInformation (const void* data, int size) override;
    /** One program's state, or one record of the previous format, into the current program. */
    void setCurrentProgramStateInformation (const void* data, int size) override;
    /** True when a program state sounds as the current program (the effect's rules say what is
        compared); true for an effect without state chunks. */
    virtual bool compareStateInformation (const void* data, int size);
    /** Whether the last state given to a reader was accepted. */
    bool wasLastStateAccepted() const noexcept { return lastStateAccepted; }
    /** Message thread: true once after a state brought an editor size (the open editor takes it
        at its next tick when the state arrived on another thread). */
    bool takeEditorSizeFromState() noexcept { return editorSizeFromState.exchange (false); }
    /** The size a window opens at for the stored size; an effect whose records may hold no size
        overrides it. */
    virtual juce::Point<int> getEditorOpeningSize() const noexcept { return { editorWidth, editorHeight }; }
    /** Control side, after a restore: stores the size it brought; an open editor takes it at
        once on the message thread, else at its next tick, through its bounds. */
    void restoreEditorSize (int width, int height);

    /** What the state chunks of an effect whose state is its programs reach of it
        (core/ProgramState.h). */
    qor::ProgramStateHost& getProgramStateHost() noexcept { return stateHost; }

protected:
    /** Construction: the chunks the state entry points run. */
    void useStateChunks (std::unique_ptr<qor::StateChunks> chunks) noexcept { stateChunks = std::move (chunks); }
    /** An effect that reads its own states says whether it took the last one. */
    void setLastStateAccepted (bool accepted) noexcept { lastStateAccepted = accepted; }

private:
    class StateHost final : public qor::ProgramStateHost
    {
    public:
        explicit StateHost (MyEffect& e) noexcept : effect (e) {}
        void acquireControl() override { effect.acquireControl(); }
        void releaseControl() override { effect.releaseControl(); }
        int currentProgram() override { return effect.getCurrentProgram(); }
        int32_t superState (int slot) override { return int32_t (effect.getSuperState (slot)); }
        qor::EditorSize editorSize() override { return { effect.getEditorWidth(), effect.getEditorHeight() }; }
        qor::EditorSize openEditorSize() override;
        void writeStateBlocks (juce::MemoryBlock& dest, const void* programData, size_t programSize) override
        {
            effect.writeStateBlocks (dest, programData, programSize);
        }
        bool readStateBlocks (const void* data, int size, qor::StateBlocks& blocks, std::vector<MidiBinding>& midi) override
        {
            return effect.readStateBlocks (data, size, blocks, midi);
        }
        void stopInterpolation() override { effect.StopInterpolation(); }
        void restoreEditorSize (int width, int height) override { effect.restoreEditorSize (width, height); }
        void applyMidiBindings (std::vector<MidiBinding> table) override { effect.applyMidiBindings (std::move (table)); }
        void valuesReplacedByState() override { effect.refreshHostView (ValuesReplaced::byHostState); }

    private:
        MyEffect& effect;
    };

    StateHost stateHost { *this };
    std::unique_ptr<qor::StateChunks> stateChunks;
    bool lastStateAccepted = false;
    std::atomic<bool> editorSizeFromState { false };

public:
    /** The effect's program record size and four-character program identifier. */
    virtual int getProgramSize() { return 0; }
    virtual int getProgramID() { return 0; }

    /** Host's state thread: appends a whole state: the header with this deliverable's codes, the
        effect's program data (already big-endian) and the MIDI binding table. */
    void writeStateBlocks (juce::MemoryBlock& dest, const void* programData, size_t programSize);
    /** Host's state thread: splits a state into its blocks and decodes its MIDI block into midi
        (the whole table as it would become; empty when the state has no MIDI block). Changes
        nothing: the effect checks header and program block, stores its programs, then calls
        applyMidiBindings (midi). False for a cut-short or malformed state. */
    bool readStateBlocks (const void* data, int size, qor::StateBlocks& blocks, std::vector<MidiBinding>& midi);

    /** The clipboard text of one preset slot (empty for a slot without storage). */
    juce::String getPresetString (int slot);
    bool isPresetStringValid (const juce::String& text);
    juce::String getPresetStringTitle (const juce::String& text);
    /** Message thread: stores a pasted preset in both copies of the slot and recalls it; false,
        nothing changed, for a text isPresetStringValid refuses or a record the effect refuses. */
    bool setPresetString (int slot, const juce::String& text);
    /** Limits the fields of a preset record decoded from a text in place, as the effect's state
        reader does; false refuses it. An effect with presets overrides it: the base refuses. */
    virtual bool limitPresetRecord (void* /*record*/, int /*size*/) { return false; }

    /** The preset file: program identifier, state size (32-bit, host order), then the current
        program's state. saveSelf replaces the file's content; false when writing failed. */
    virtual bool saveSelf (juce::FileOutputStream* stream);
    /** Hands the stored state (at most the bytes the file holds) to
        setCurrentProgramStateInformation; false when there was nothing to hand over. */
    virtual bool loadSelf (juce::FileInputStream* stream);
    /** Largest state a preset file may announce. */
    static constexpr uint32_t maxPresetFileState = 104857600;

    //==============================================================================
    // MIDI binding: the learn service (core/MidiLearn.h) under the names the editor, the state
    // and the binding panel use; an effect says what a note sets (convertKeyBoardValue).

    /** Message thread: creates the table when missing and unbinds every parameter. */
    void InitMIDI() { midiLearner.reset(); }
    bool isMidiBind() const noexcept { return midiLearner.isBindMode(); }
    /** Bind mode on or off; the next parameter touched is the one bound. */
    void setMidiBind (bool on) { midiLearner.setBindMode (on); }
    void unBindCurrentParameter() { midiLearner.unbindCurrent(); }
    void ResetAllMidiBinding() { midiLearner.unbindAll(); }
    /** A state's MIDI block; false, table unchanged, when the block is not whole records. */
    bool setMidiInformation (const void* data, size_t size) { return midiLearner.setFromBlock (data, size); }
    /** Stores the table that readStateBlocks decoded (nothing for an empty one). */
    void applyMidiBindings (std::vector<MidiBinding> records) { midiLearner.setTable (std::move (records)); }
    juce::String getCurrentParameterName();
    /** The text of the current parameter's binding, as the binding panel shows it. */
    juce::String getCurrentControlMessage() { return midiLearner.currentControlText(); }
    /** A copy of one parameter's binding; none without a table or outside it. */
    std::optional<MidiBinding> getMidiBinding (int index) { return midiLearner.get (index); }
    /** The binding panel's edits (fields held to their ranges); false outside the table. */
    bool setMidiBinding (int index, const MidiBinding& binding) { return midiLearner.set (index, binding); }
    qor::MidiBindingTable::LastControl getLastControl() const { return midiLearner.getLastControl(); }
    /** Message thread (the 50 ms timer): binds and applies the controls the audio thread
        queued since the last call. */
    void processMidiMessages() { midiLearner.processQueued(); }
    /** The value a note sets on a continuous bound parameter. */
    virtual float convertKeyBoardValue (int /*index*/, int note, int /*referenceNote*/) { return float (note) / 127.0f; }
    /** The parameter becomes the current one; its binding becomes the last control seen. */
    void makeParameterCurrent (int index) { midiLearner.makeCurrent (index); }
    /** Controls dropped because the queue was full. */
    int getNumDroppedMidiControls() const noexcept { return midiLearner.getNumDropped(); }

protected:
    qor::MidiLearn& midiLearn() noexcept { return midiLearner; }
    /** Audio thread: queues the host block's bindable messages (no allocation, no lock). */
    void queueMidiForBinding (const juce::MidiBuffer& midi) noexcept { midiLearner.queue (midi); }

private:
    class LearnParameters final : public ParametersFor<qor::MidiLearnParameters>
    {
    public:
        using ParametersFor::ParametersFor;
        bool isDiscrete (int index) override { return effect.getIndexedParameterDiscrete (index); }
        int numSteps (int index) override { return effect.getIndexedParameterNumSteps (index); }
        float noteValue (int index, int note, int referenceNote) override { return effect.convertKeyBoardValue (index, note, referenceNote); }
        void notifyHost (int index) noexcept override { effect.notifyHostLater (index); }
        int hostKind() const noexcept override { return effect.getHostKind(); }
    };

    LearnParameters learnParameters { *this };
    qor::MidiLearn midiLearner { learnParameters };

public:
    //==============================================================================
    // OSC remote control.
    // The endpoint is the CodecOSCReceiver base (port, on/off, target, sendAlive); the OSC
    // settings panel binds it. Requests run on the message thread and set parameters through
    // setParameterNotifyingHost inside a change gesture, as the editor does.

    //==============================================================================
    // Host, format and channel layout.

    /** The process-wide host kind, detected once. */
    static int getHostType();
    int getHostKind() const noexcept { return hostKind; }

    bool isNonRealtime() const noexcept;
    virtual juce::String getPluginType();
    virtual juce::String getHostName();
    virtual juce::String getTrackName() { return trackName; }

    virtual bool isMono() const { return numInputs == 1 && numOutputs == 1; }
    virtual bool isStereo() const { return numInputs == 2 && numOutputs == 2; }
    virtual bool isMonoStereo() const { return numInputs == 1 && numOutputs == 2; }
    virtual bool isInMono() const { return numInputs == 1; }
    virtual bool isInStereo() const { return numInputs == 2; }
    virtual bool isOutMono() const { return numOutputs == 1; }
    virtual bool isOutStereo() const { return numOutputs == 2; }
    virtual bool isOutQuad() const { return numOutputs == 4; }
    virtual bool isOut5() const { return numOutputs == 5; }
    virtual bool isOut5p1() const { return numOutputs == 6; }
    virtual bool isOut7() const { return numOutputs == 7; }
    virtual bool isOut8() const { return numOutputs == 8; }

    virtual bool supportMultichannel();
    virtual void allocateSurroundOut (juce::AudioBuffer<float>& buffer);
    float* getSurroundOut (int slot) const noexcept { return juce::isPositiveAndBelow (slot, 8) ? surroundOut[(size_t) slot] : nullptr; }
    virtual bool checkInOutCompatibility() { return true; }
    virtual bool getAcceptMultichannelFiles() { return false; }
    virtual void forceInitInputOutput() {}
    virtual int getMaxInputChannels() { return deliverable.maxInputChannels; }
    virtual int getNaxOutputChannels() { return 2; }
    virtual void setAs (bool isAudioSuite) { audioSuite = isAudioSuite; }
    virtual bool IsAS() { return audioSuite; }

    int getNumInputs() const noexcept { return numInputs; }
    int getNumOutputs() const noexcept { return numOutputs; }

    const qor::Deliverable& getDeliverable() const noexcept { return deliverable; }

    /** Any thread: the effect's bypass behaviour applies to the block being processed. */
    bool isBypassedBlock() const noexcept { return bypassed; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Editor size last used, for the effect's editor and state (bounded on entry). */
    void setEditorSize (int width, int height);
    int getEditorWidth() const noexcept { return editorWidth; }
    int getEditorHeight() const noexcept { return editorHeight; }
    /** AAX builds apply a stored editor size on the next timer tick. */
    void requestEditorResize() noexcept { pendingEditorResize = true; }

protected:
    /** hostKind: the host's kind (tests pass their own). The effect calls createParameters() and,
        last in its constructor, StartProcess(). */
    MyEffect (const BusesProperties& buses, const qor::Deliverable& deliverable, int hostKind = getHostType());

    /** Creates one QorParameter per index and sizes the per-parameter tables, once. */
    void createParameters (int numParameters);
    /** The effect's parameter table, one row per index (static storage). */
    void useParameterTable (const qor::ParameterRow* rows, int count) noexcept;
    const qor::ParameterRow* parameterRow (int index) const noexcept;

    /** Last in the effect's constructor, once everything the housekeeping step touches exists:
        starts processing and the 50 ms timer, whose first tick starts the housekeeping thread. */
    void completeConstruction();

    /** Message thread: stops the housekeeping thread and the timer. Every effect calls it first in
        its destructor, before anything its housekeeping step uses goes away. */
    void stopHousekeeping();
    /** First in an effect's destructor: no block and no housekeeping step may still run when the
        effect's members go. */
    void stopBeforeMembersGo()
    {
        StopProcess();
        stopHousekeeping();
    }

    /** The same channel set in and out: mono for a deliverable with one input channel, else
        stereo. */
    static BusesProperties sameBusesFor (const qor::Deliverable& deliverable);
    /** The AAX identifier of a main bus of one or two channels from the effect's four codes (mono
        native, mono AudioSuite, stereo native, stereo AudioSuite); "unkw" for any other. */
    static juce::int32 aaxIdFor (const juce::AudioChannelSet& mainInput, bool idForAudioSuite, const char (&monoNative)[5],
                                 const char (&monoSuite)[5], const char (&stereoNative)[5], const char (&stereoSuite)[5]);

    /** Control side, at the end of a call the host made from its own thread: settings that
        would otherwise wait for the next housekeeping step take effect now, and the latency they
        ask for is reported (updateLatency), so that the host hears of it before its call
        returns. */
    virtual void settleForHost() {}

    /** The effect's preparation; it reports its latency here (updateLatency). */
    virtual void prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock) = 0;

    /** Audio thread: one sub-block of at most maxSubBlock frames, with the host block's MIDI. */
    virtual void processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    QorParameter* getQorParameter (int index) const noexcept;
    bool isValidIndex (int index) const noexcept { return index >= 0 && index < numParameters; }

    // Shared with the effects (see the field comments in the .cpp where not obvious).
    std::atomic<bool> settingAllParameters { false };

private:
    class HousekeepingThread : public juce::Thread
    {
    public:
        explicit HousekeepingThread (MyEffect& e) : juce::Thread ("Agitator Thread"), effect (e) {}
        void run() override;

    private:
        MyEffect& effect;
    };

    void runHostBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypass);
    void runSubBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypass);
    void baseBlockStep (int numSamples);
    /** One housekeeping step under the control lock; mayWait false (the audio thread while
        rendering offline) skips the step when the lock is busy. */
    void runHousekeepingStep (bool mayWait);
    friend class qor::ScopedControlOf<MyEffect>;
    void acquireControl();
    bool tryAcquireControl();
    void releaseControl();
    void onControlAcquired();
    /** The parameters as the host exchange sees them. */
    class ExchangeParameters final : public qor::HostExchange::Parameters
    {
    public:
        explicit ExchangeParameters (MyEffect& e) : effect (e) {}
        float controlValue (int index) override { return effect.getIndexedParameter (index); }
        void applyHostValue (int index, float value) override { effect.setIndexedParameter (index, value); }
        void applyRealtimeValue (int index, float value) noexcept override { effect.setRealtimeValue (index, value); }
        bool isPresetSelector (int index) override { return effect.isPreset (index); }

    private:
        MyEffect& effect;
    };

    /** The host as JUCE's format wrappers carry it, with each format's rule for its thread. */
    class ExchangeHost final : public qor::HostExchange::Host
    {
    public:
        explicit ExchangeHost (MyEffect& e) : effect (e) {}
        bool isHostThreadNow() override;
        void beginGesture (int index) override;
        void tellValue (int index, float value) override;
        void endGesture (int index) override;
        void askToReadValues() override;
        void tellLatency (int samples) override;

    private:
        MyEffect& effect;
    };

    /** Message thread: what may reach the host from here reaches it now. */
    void deliverToHost() { exchange.deliver (qor::HostExchange::Moment::ownCall); }

    const qor::Deliverable& deliverable;
    const int hostKind;

    juce::SharedResourcePointer<PluginManager> pluginManager;

    int numParameters = 0;
    const qor::ParameterRow* parameterTable = nullptr;
    int parameterTableSize = 0;
    std::unique_ptr<std::atomic<bool>[]> parameterChanged;
    ExchangeParameters exchangeParameters { *this };
    ExchangeHost exchangeHost { *this };
    qor::HostExchange exchange { exchangeParameters, exchangeHost };
    std::unique_ptr<std::array<std::atomic<short>, 2>[]> highlightTable;
    std::atomic<bool> agitationControlsChanged { false };
    std::atomic<bool> highlightOSC { false };

    std::atomic<bool> editorNeedsUpdate { false };
    std::atomic<bool> pendingEditorResize { false };
    int editorWidth = 0, editorHeight = 0;

    int numInputs = 2, numOutputs = 2;
    std::array<float*, 8> surroundOut {};
    bool audioSuite = false;
    juce::String trackName;

    std::atomic<bool> bypassed { false };
    std::atomic<bool> nonRealtime { false };
    std::atomic<int> blockSize { 0 };

    std::atomic<int> stopCounter { 1 }; // constructed stopped; the effect starts it
    std::atomic<bool> constructionComplete { false };
    std::atomic<bool> stopping { false }; // from stopHousekeeping on

    std::recursive_mutex controlLock; // never the audio thread
    std::atomic<juce::Thread::ThreadID> controlOwner { nullptr };
    int controlDepth = 0;              // under controlLock
    bool applyingParkedValues = false; // under controlLock

    qor::TickClock clock;
    qor::WallTicks wallClock;
    std::atomic<int64_t> housekeepingSteps { 0 };
    HousekeepingThread housekeepingThread { *this };
    std::mutex timerLock; // timer ticks against stopHousekeeping; never the audio thread
    bool timerStarted = false, housekeepingStopped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyEffect)
};

#pragma once

#include "core/Deliverable.h"
#include "core/PluginManager.h"
#include "core/QorParameter.h"
#include "core/TickClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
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
*/
class MyEffect : public juce::AudioProcessor,
                 public juce::ChangeBroadcaster,
                 public juce::ChangeListener,
                 public juce::Timer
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
    // Indexed parameters: every effect supplies these.

    virtual bool getIndexedParameterDiscrete (int) { return false; }
    virtual int getIndexedParameterNumSteps (int) { return 1024; }
    virtual juce::String getIndexedParameterTextFromValue (int index, float value, int maximumLength) = 0;
    virtual float getIndexedParameterValueFromText (int index, juce::String text) = 0;
    virtual juce::String getIndexedParameterText (int index) = 0;
    virtual void setIndexedParameter (int index, float value) = 0;
    virtual float getIndexedParameter (int index) = 0;
    virtual juce::String getIndexedParameterName (int index) = 0;
    virtual bool getIndexedParameterStat (int) { return false; }
    virtual float getIndexedDefaultValue (int) { return 0.0f; }
    virtual bool isMetaIndexedParameter (int) const { return false; }
    virtual bool isIndexedParameterAutomatable (int) const { return false; }

    /** Message thread: a drag in the editor starts or ends (the host is told; undo records it).
        Indices outside 0..n-1 are ignored. */
    virtual void beginParameterChangeGesture (int index);
    virtual void endParameterChangeGesture (int index);

    /** Number of parameter objects. */
    virtual int getMyNumParameters();

    /** The editor's and the remote controls' way of setting a value. Indices outside 0..n-1 are
        ignored. */
    void setParameterNotifyingHost (int index, float value);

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
    virtual void DoAgitation() {}
    /** Host tempo and time signature; a change re-applies tempo-synced values. */
    virtual bool ReadTimeInfo() { return false; }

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

    /** Audio thread, VST2 and Audio Unit builds: the host block size, at most maxSubBlock. */
    void setBlockSize (int frames);
    int getBlockSize() const noexcept { return blockSize.load(); }
    /** Read and clear. The effect's interpolTask consumes it. */
    bool consumeBlockSizeChanged() noexcept { return blockSizeChanged.exchange (false); }

    /** Latency of a frame-based effect for a host block of blockSize frames. */
    static int computeLatency (int frameSize, float overlap, int blockSize) noexcept;
    virtual void updateLatency (int frameSize, float overlap, int extraSamples);
    virtual bool isLatencyChanged() { return false; }

    //==============================================================================
    // Processing stop and restart: while stopped, blocks output silence.

    /** Any thread. Nests. */
    void StopProcess() noexcept;
    /** Any thread. Undoes one StopProcess (never below zero) and calls startProcess(). */
    void StartProcess();
    bool isProcessStopped() const noexcept { return stopCounter.load() > 0; }
    /** Waits until no block is inside the effect's processing; false after timeoutMs. */
    bool waitForBlockEnd (int timeoutMs);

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

    /** Message thread: stops the housekeeping thread and the timer. Every effect calls it first in
        its destructor, before anything its housekeeping step uses goes away. */
    void stopHousekeeping();

    /** The effect's preparation; it reports its latency here (updateLatency). */
    virtual void prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock) = 0;

    /** Audio thread: one sub-block of at most maxSubBlock frames, with the host block's MIDI. */
    virtual void processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    QorParameter* getQorParameter (int index) const noexcept;
    bool isValidIndex (int index) const noexcept { return index >= 0 && index < numParameters; }

    // Shared with the effects (see the field comments in the .cpp where not obvious).
    std::atomic<float> alfa { 1.0f };                // interpolation progress; 1 = none running
    std::atomic<int64_t> lastInterpolationTick { 0 };
    std::atomic<int64_t> lastAgitationTick { 0 };
    std::atomic<bool> agitationOn { false };
    std::array<std::atomic<float>, 4> agitationAmplitude {};
    std::atomic<bool> settingAllParameters { false };
    std::atomic<int> currentParameter { -1 };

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
    /** Runs one housekeeping step unless one is already running on another thread. */
    void runHousekeepingStep();

    const qor::Deliverable& deliverable;
    const int hostKind;

    juce::SharedResourcePointer<PluginManager> pluginManager;

    int numParameters = 0;
    std::unique_ptr<std::atomic<bool>[]> parameterChanged;
    std::unique_ptr<std::atomic<bool>[]> nonInterpolated;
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
    std::atomic<bool> blockSizeChanged { false };

    std::atomic<int> stopCounter { 1 };      // constructed stopped; the effect starts it
    std::atomic<int> blocksInFlight { 0 };
    juce::WaitableEvent blockEvent { true };  // manual reset; signalled at the end of every block

    qor::TickClock clock;
    qor::WallTicks wallClock;
    std::atomic<bool> stepRunning { false };
    std::atomic<int64_t> housekeepingSteps { 0 };
    HousekeepingThread housekeepingThread { *this };
    bool housekeepingStopped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyEffect)
};

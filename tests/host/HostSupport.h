#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** What the host tests need around JUCE's own plug-in hosting: loading, message dispatching on
    the host's message thread, bounded polling, and the audio measurements. Everything here runs
    on the test program's main thread, which is the host's JUCE message thread. */
namespace qorhost
{
enum class Format
{
    vst3,
    vst2
};

/** The sample rate the host tests play at, unless a test says otherwise. */
constexpr double hostRate = 44100.0;

/** Scans path with JUCE's VST3 or VST2 format; the one plug-in type found there, or nullptr (and
    error filled) when there is not exactly one. */
std::unique_ptr<juce::PluginDescription> scanPlugin (Format format, const juce::String& path, juce::String& error);

/** Instantiates a scanned plug-in; nullptr (and error filled) when that fails. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (Format format, const juce::PluginDescription& description, juce::String& error);

/** scanPlugin, then createInstance. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, const juce::String& path, juce::String& error);

/** Releases and deletes an instance (if any), then dispatches what its release posted. */
void releasePlugin (std::unique_ptr<juce::AudioPluginInstance>& plugin);

/** As a host's automation does: through the hosted parameter, then dispatching messages. */
void setHostedParameter (juce::AudioPluginInstance& plugin, int index, float value);

/** A value for the parameter at index. */
struct Setting
{
    int index;
    float value;
};

/** Each setting in order, as setHostedParameter does. */
void applySettings (juce::AudioPluginInstance& plugin, const std::vector<Setting>& settings);

/** JUCE's format object for format. */
std::unique_ptr<juce::AudioPluginFormat> createFormat (Format format);

/** Dispatches every message pending on the host's message thread. JUCE 7 has modal loops off,
    so runDispatchLoopUntil() is unavailable; this uses the same per-message entry point JUCE's
    own Linux plug-in wrappers use to drive a message loop they do not own. */
void dispatchPendingMessages();

/** 1 normally; larger under AddressSanitizer and much larger under valgrind, where everything
    (the plug-ins' housekeeping threads too) runs slower. Every time bound is multiplied by it. */
int timeScale();

double nowMs();

/** Runs step (if any), dispatches messages and tests condition, about once a millisecond, until
    condition holds (true) or timeoutMs × timeScale() have passed (false). */
bool pollUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& step = {});

/** Number of threads of this process. */
int countProcessThreads();

/** Polls until the thread count has not changed for quietMs (bounded), then returns it. */
int settledThreadCount (int quietMs = 100, int timeoutMs = 2000);

/** The parameter name exactly as a VST2 host receives it from effGetParamName (JUCE's VST2 host
    trims what it shows); empty when the instance is not a VST2 plug-in. */
juce::String rawVst2ParameterName (juce::AudioPluginInstance& instance, int index);

/** The editor's rectangle a VST2 plug-in reports to its host (effEditGetRect), as the host
    sizes its window from it; empty when the instance is not a VST2 plug-in or gives none. */
juce::Rectangle<int> rawVst2EditorRect (juce::AudioPluginInstance& instance);

/** What a VST2 plug-in tells any host directly, before JUCE's hosting converts it: the AEffect's
    numbers of inputs and outputs, and effGetTailSize (samples; 0x7fffffff for an endless tail).
    valid is false when the instance is not a VST2 plug-in. */
struct Vst2Presentation
{
    bool valid;
    int numInputs, numOutputs;
    int64_t tailSize;
};
Vst2Presentation rawVst2Presentation (juce::AudioPluginInstance& instance);

/** IAudioProcessor::getTailSamples of a VST3 plug-in, as hosts read it before converting it;
    vst3InfiniteTail (kInfiniteTail) for an endless tail. 0 when the instance is not a VST3
    plug-in. */
uint32_t rawVst3TailSamples (juce::AudioPluginInstance& instance);

/** IAudioProcessor::getLatencySamples of a VST3 plug-in: its latency now, which its host hears
    of only when the plug-in can tell it on the host's thread. 0 when the instance is not a VST3
    plug-in. */
uint32_t rawVst3LatencySamples (juce::AudioPluginInstance& instance);
constexpr uint32_t vst3InfiniteTail = 0xffffffffu;

/** Success when the host sees parameter as the plug-in's parameter index: a hosted parameter
    with identifier and index equal to index, named name. */
::testing::AssertionResult isIndexedParameter (const juce::AudioProcessorParameter* parameter, int index, const juce::String& name);

//==============================================================================
/** A VST3 plug-in's component state as JUCE's hosting stores it in a project: exactly the bytes
    its IComponent::getState wrote (empty for other formats). */
juce::MemoryBlock vst3ComponentState (juce::AudioPluginInstance& plugin);

/** Restores a VST3 component state as JUCE's hosting does when it opens a project (the
    component's setState, then the controller's setComponentState), then dispatches messages. */
void setVst3ComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component);

/** Whether an object that talks to a plug-in on its own could be made, and if not, why. */
class MadeOrWhyNot
{
public:
    bool isValid() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

protected:
    juce::String error;
};

/** An edit controller of a hosted VST3 plug-in, made by the plug-in's own factory and connected
    to the instance's component as a host connects the two, for asking the plug-in what JUCE's
    hosting never asks. */
class Vst3ControllerProbe : public MadeOrWhyNot
{
public:
    /** bundlePath is the .vst3 folder plugin was loaded from. When the controller cannot be
        made, isValid() is false and getError() says why. */
    Vst3ControllerProbe (juce::AudioPluginInstance& plugin, const juce::String& bundlePath);
    ~Vst3ControllerProbe();

    /** The controller's answer to IMidiMapping::getMidiControllerAssignment. */
    struct Assignment
    {
        bool assigned;    // kResultTrue: the controller drives parameter id
        bool notAssigned; // kResultFalse
        uint32_t id;
    };
    Assignment midiControllerAssignment (int32_t busIndex, int16_t channel, int16_t controller) const;

    /** True when id is one of the controller's parameters. */
    bool hasParameter (uint32_t id) const;

    /** The controller's editor view, sized as a host sizes it: checkSizeConstraint with a
        width x height rectangle, then onSize with that rectangle as asked (nothing obliges a
        host to take the constraint), then getSize once the messages have run. The view's frame
        records each resizeView the plug-in asks for and confirms it with onSize, as hosts do.
        viewMade is false when the controller makes no editor view. */
    struct ViewSizing
    {
        bool viewMade;
        juce::Rectangle<int> checked, after;
        std::vector<juce::Rectangle<int>> resizeRequests;
    };
    ViewSizing sizeEditorView (int width, int height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** Binds parameter to MIDI controller number (channel 1..16) in an effect's own state, in place:
    its first three blocks (header, programs, MIDI bindings) each behind a 32-bit host-order
    length, the third holding a 20-byte record per parameter. False, nothing changed, when state
    is not laid out so. */
bool bindControllerInEffectState (void* state, size_t size, int parameter, int channel, int controller);

/** The same in a VST3 component state as JUCE's hosting keeps it: the wrapper's envelope (its
    last 4 bytes the effect state's big-endian size), the effect's state, JUCE's private block. */
bool bindControllerInVst3State (juce::MemoryBlock& component, int parameter, int channel, int controller);

//==============================================================================
/** A VST3 plug-in driven through the VST3 interfaces alone, as a host other than JUCE's drives
    it: component and edit controller from the module's factory, connected both ways, and a
    component handler that records every call the plug-in makes to it (restartComponent,
    beginEdit, performEdit, endEdit, setDirty) with the thread it came from. The thread that makes
    the object is the host's: every call below is made from it, but for startAudio's thread. */
class Vst3RawHost : public MadeOrWhyNot
{
public:
    enum class Thread
    {
        host,  // the host's own thread, outside process()
        audio, // inside process(), on whichever thread runs it
        other  // any other thread: a host must never be called from there
    };

    /** One call the plug-in made to the host. */
    struct Call
    {
        enum class Kind
        {
            restart,
            beginEdit,
            performEdit,
            endEdit,
            dirty
        };
        Kind kind;
        uint32_t id;   // the parameter (edits)
        int32_t flags; // restart flags
        double value;  // performEdit's value
        Thread thread;
    };

    /** One restartComponent call: its flags, and whether it came from the host's thread. */
    struct Restart
    {
        int32_t flags;
        bool onHostThread;
    };
    static constexpr int32_t paramValuesChanged = 1 << 2; // Vst::kParamValuesChanged
    static constexpr int32_t latencyChanged = 1 << 3;     // Vst::kLatencyChanged

    /** What the host does with the processor's output parameter changes: nothing on its own
        thread (Ardour), or hand each to the controller from its thread at its next idle, as
        JUCE's hosting does at its flush. */
    enum class Output
    {
        ignored,
        forwardedToController
    };

    /** bundlePath is a .vst3 folder. When the plug-in cannot be made, isValid() is false and
        getError() says why. */
    explicit Vst3RawHost (const juce::String& bundlePath, Output output = Output::ignored);
    ~Vst3RawHost();

    /** Activating: setupProcessing (32-bit real-time, stereo buses) then setActive and
        setProcessing; deactivating: setProcessing, then setActive. */
    bool setActive (bool active, double sampleRate, int maxBlockSize);

    /** One process call on silence from the host's thread (numSamples at most the activation's
        block size), with these parameter changes at its start. */
    void processSilence (int numSamples, const std::vector<std::pair<uint32_t, double>>& changes = {});

    /** A thread of the host's processes silence in blocks of blockSize, in real time; automate()
        hands it parameter changes for its next block, as a host's automation does. */
    void startAudio (int blockSize);
    void stopAudio();
    void automate (uint32_t id, double normalised);

    /** The host's thread between its calls: with Output::forwardedToController, the processor's
        output parameter changes so far go to the controller (setParamNormalized). */
    void idle();

    /** As a host's own view changes a value: IEditController::setParamNormalized. */
    bool setParameter (uint32_t id, double normalised);
    /** IEditController::getParamNormalized: the value the host's view shows. */
    double controllerValue (uint32_t id) const;

    /** A project's state as a host saves it (IComponent::getState), and restores it: the
        component's setState, then the controller's setComponentState. */
    juce::MemoryBlock getState();
    bool setState (const juce::MemoryBlock& state);

    struct ParameterInfo
    {
        uint32_t id;
        int32_t flags;
        juce::String title;
    };
    std::vector<ParameterInfo> parameters() const;
    /** The id of the parameter titled title (the first one), or -1. */
    int64_t parameterId (const juce::String& title) const;

    /** IAudioProcessor::getLatencySamples. */
    uint32_t latencySamples() const;

    /** Every call the plug-in made so far, in order; clearCalls forgets them. */
    std::vector<Call> calls() const;
    void clearCalls();
    /** The restartComponent calls among them. */
    std::vector<Restart> restarts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** Success when every call reached the host on its own thread, or (restarts only, when
    allowAudio) inside process(); and every performEdit came inside a gesture on its parameter. */
::testing::AssertionResult callsKeepTheHostsRules (const std::vector<Vst3RawHost::Call>& calls, bool allowRestartsFromProcess);

//==============================================================================
/** What the host's parameter hears, from whichever thread the plug-in calls on: "+" a gesture
    begins, "=v" a value, "-" the gesture ends. */
class HostParameterRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostParameterRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { add ("=" + juce::String (value, 4)); }
    void parameterGestureChanged (int, bool starting) override { add (starting ? "+" : "-"); }

    std::vector<juce::String> get() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return events;
    }

    /** True when "=value" arrived between a "+" and the next "-". */
    bool heardInsideAGesture (float value) const
    {
        const auto wanted = "=" + juce::String (value, 4);
        bool open = false;
        for (const auto& e : get())
        {
            if (e == "+")
                open = true;
            else if (e == "-")
                open = false;
            else if (e == wanted && open)
                return true;
        }
        return false;
    }

private:
    void add (const juce::String& e)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (e);
    }

    juce::AudioProcessorParameter& parameter;
    mutable std::mutex mutex;
    std::vector<juce::String> events;
};

//==============================================================================
/** Channels of the buffers a host hands this plug-in: the larger of its input and output. */
int hostChannels (const juce::AudioProcessor& plugin);

/** Processes silence in host blocks while dispatching messages, until the latency the host
    reads (getLatencySamples) equals expected and has held still for quietMs × timeScale()
    (bounded by timeoutMs); returns it. Leaves silence in the plug-in's delay. No re-activation:
    every format's plug-in tells the host itself. */
int settleLatency (juce::AudioPluginInstance& plugin, int blockSize, int expected, int quietMs, int timeoutMs);

/** Feeds input (a whole number of blocks) through the plug-in in host blocks, dispatching
    messages after each; returns the output. bypassedCall uses the host's
    processBlockBypassed(), as JUCE-based hosts do. */
juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                          int blockSize, bool bypassedCall = false);

/** Silence through a delay of latency samples, so that the next signal starts clean. */
void flushDelay (juce::AudioPluginInstance& plugin, int blockSize, int latency);

/** Length of a measurement of a delay of latency: at least 4 blocks, and 8192 samples past the
    latency, in whole blocks. */
int measurementLength (int blockSize, int latency);

/** Stereo sum of sines without DC, different on each channel so that swapped or shared
    channels show. */
juce::AudioBuffer<float> makeTestSignal (int numSamples);

/** Sum of sines on multiples of sampleRate / 64, different on each channel, each zero at sample
    −1 and so odd about every sample 32·k − 1. A frame starting on a multiple of 32 samples
    therefore has, under a window symmetric about its sample N/2 − 1 (sin(π(n + 1)/N) and its
    powers), an exactly zero DC and Nyquist bin at every FFT size from 256 up: a frame-based
    effect that removes those bins takes nothing away. (Sines that are merely bin centres still
    leave up to −50 dB of DC in such a window.) The signal rises from silence over fadeInSamples
    along a smooth envelope, so that frames straddling the onset carry next to no DC either. */
juce::AudioBuffer<float> makeBinCentredSignal (int numChannels, int numSamples, double sampleRate, int fadeInSamples);

/** Largest absolute sample over every channel in [start, start + num). */
float peak (const juce::AudioBuffer<float>& buffer, int start, int num);

/** Error of output against gain × input delayed by delay, over the samples from delay on (and
    from from on), in dB relative to that reference (−inf when exact, +inf when the reference is
    silent but the output is not). */
double delayedCopyErrorDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int delay, float gain,
                           int from = 0);

/** Amplitude of a sine at hz in channel of x over [from, from + length): the magnitude of the
    Hann-windowed DTFT there, scaled so that a sine on a bin centre reads its amplitude. */
double windowedLevel (const juce::AudioBuffer<float>& x, int channel, int from, int length, double hz, double rate);

/** The delay in [0, maxDelay] with the smallest delayedCopyErrorDb, for failure messages. */
int bestMatchingDelay (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, float gain, int maxDelay);

/** Success when output is gain × input delayed by exactly latency samples (error below
    maxErrorDb) and its first latency samples are below silence. */
::testing::AssertionResult isDelayedCopy (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input,
                                          int latency, float gain, double maxErrorDb = -90.0, float silence = 1.0e-6f);
} // namespace qorhost

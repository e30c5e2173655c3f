#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace qor
{
/** Everything that passes between an effect's parameters and its host, in both directions, and
    on which thread each notice reaches the host.

    From the host: values a host sets (possibly on its audio thread) are parked without a lock or
    an allocation and applied by the next holder of the effect's control lock; the effect may apply
    the part its processing reads at once. A host that hands back a value the effect told it after
    the effect's value moved on (a restore or a program change in between) is not obeyed: within
    a window the late copy is dropped and the host hears the current value instead.

    To the host: a value the host cannot know of (an editor's drag, a remote control, MIDI, a
    glide's end) goes as an edit inside a gesture, the user's own while one is open on the
    parameter, else one of its own; values replaced together (a program, a restored state) ask the
    host once to read them all again, which no host takes for an edit; a new latency is handed to
    the format wrapper. Edits go out only on the host's own thread (Host::isHostThreadNow): from the
    message thread where that is the host's, or at the end of a call the host
    makes (deliver (Moment::hostCall)). A VST3 host on Linux without an editor makes such calls
    when the wrapper asks for one (noticesWaiting); one that never does still learns each value,
    told off its thread once it waited fallbackMs, which the VST3 wrapper sends as the processor's
    output rather than as an edit.

    Threads: park(), hostValue() and the notice entry points on any thread (park and
    latencyChanged on the audio thread too: atomics only); applyParked() and checkReports() on the
    control side; gestureBegan/Ended on the message thread; deliver() on the message thread or the
    host's, one delivery at a time (a second thread finds it busy and leaves the notices due). */
class HostExchange
{
public:
    /** What the exchange needs of the effect's parameters. */
    class Parameters
    {
    public:
        virtual ~Parameters() = default;
        /** Control side or any thread that only reads: the effect's current value. */
        virtual float controlValue (int index) = 0;
        /** Control side: a host's value applied. */
        virtual void applyHostValue (int index, float value) = 0;
        /** Any thread, the audio thread included: the part of a host's value that processing
            reads, applied at once (atomics only). */
        virtual void applyRealtimeValue (int index, float value) noexcept = 0;
        /** The control that recalls a preset: a host handing back the selection it was told asks
            for no recall. */
        virtual bool isPresetSelector (int index) = 0;
    };

    /** The host's side, as the format wrapper carries it. Called only from deliver(). */
    class Host
    {
    public:
        virtual ~Host() = default;
        /** True when the calling thread is the host's own (edits may go out now). */
        virtual bool isHostThreadNow() = 0;
        virtual void beginGesture (int index) = 0;
        virtual void tellValue (int index, float value) = 0;
        virtual void endGesture (int index) = 0;
        /** The host reads every value again. */
        virtual void askToReadValues() = 0;
        virtual void tellLatency (int samples) = 0;
    };

    /** Why values were replaced together. */
    enum class Replaced
    {
        byProgram,  // a program change or a preset file: the host knows none of the new values
        byHostState // a state the host restored
    };

    enum class Moment
    {
        ownCall, // the plug-in's own: a timer tick, an editor's or a remote control's change
        hostCall // the end of a call the host made from its own thread
    };

    static constexpr uint32_t echoWindowMs = 2000;
    static constexpr uint32_t fallbackMs = 250;

    /** Milliseconds on a monotonic clock (tests pass their own). */
    using Clock = uint32_t (*)() noexcept;
    static uint32_t systemClock() noexcept;

    HostExchange (Parameters& parameters, Host& host, Clock clock = systemClock);
    ~HostExchange();

    /** Message thread, once, before any other call: the number of parameters. */
    void prepare (int numParameters);
    int size() const noexcept { return numParameters; }

    /** From construction until stop(), restores and program changes are watched for values the
        host may hand back late; notices before start() are the initial state and not told. */
    void start() noexcept;
    void stop() noexcept;

    //==============================================================================
    // From the host.

    /** Any thread: a host's value, parked (index checked, value held to 0..1, NaN refused), and
        its real-time part applied at once. False when it was refused or dropped as a late copy. */
    bool park (int index, float value) noexcept;
    /** Any thread: the value a host sees, a parked one included. */
    float hostValue (int index);
    /** Control side, as the outermost holder takes the lock: the parked values, in index order. */
    void applyParked();
    /** Control side, as the outermost holder lets go: reports whose value moved on become stale,
        and a late copy already parked is dropped. */
    void checkReports() noexcept;
    bool anyParked() const noexcept { return parked.load(); }

    //==============================================================================
    // To the host.

    /** Any thread: the host should hear parameter index's current value as an edit. */
    void valueChanged (int index) noexcept;
    /** Any thread: values were replaced together. */
    void valuesReplaced (Replaced why) noexcept;
    /** Any thread: the effect's delay in samples. */
    void latencyChanged (int samples) noexcept;
    int pendingLatency() const noexcept { return latency.load(); }
    /** Message thread: an editor's or remote control's gesture on a parameter begins or ends (an
        end without a beginning is ignored). */
    void gestureBegan (int index);
    void gestureEnded (int index);
    bool isGestureOpen (int index) const noexcept;

    /** Tells the host what waits for it, as far as this moment allows: the latency and a request
        to read the values again at any moment, edits only on the host's thread. */
    void deliver (Moment moment);

    /** Any thread: non-zero while edits wait for the host's thread, a new number with every new
        notice. */
    uint32_t noticesWaiting() const noexcept;

private:
    struct Slot;

    void markDue (int index) noexcept;
    void deliverEdits();
    void tellOffThread (uint32_t t);
    void noteReport (int index, float value) noexcept;
    bool isLateCopy (int index, float value) noexcept;

    uint32_t now() const noexcept;

    Parameters& parameters;
    Host& host;
    const Clock clock;
    int numParameters = 0;
    std::unique_ptr<Slot[]> slots;

    std::atomic<bool> parked { false };
    std::atomic<bool> reportsOpen { false };
    std::atomic<bool> watching { false };
    std::atomic<bool> started { false };
    bool applyingParked = false; // control side

    std::atomic<bool> anyDue { false };
    std::atomic<uint32_t> dueSinceMs { 0 };
    std::atomic<uint32_t> noticeNumber { 0 };
    std::atomic<int> refreshDue { 0 }; // bits: 1 << Replaced
    std::atomic<int> latency { 0 };
    std::atomic<int> latencyTold { 0 };

    std::atomic<bool> delivering { false };
};
} // namespace qor

#include "core/HostExchange.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace qor
{
struct HostExchange::Slot
{
    // From the host.
    std::atomic<float> parkedValue { 0.0f };
    std::atomic<bool> parked { false };

    // What the host was told and may hand back: open while told and not yet answered, stale once
    // the value moved on since.
    std::atomic<float> reportedValue { 0.0f };
    std::atomic<uint32_t> reportedMs { 0 };
    std::atomic<bool> reportOpen { false };
    std::atomic<bool> reportStale { false };
    std::atomic<bool> copyParked { false }; // the host's copy came back and waits to be applied
    // A value told before the last report, which the host may still hand back.
    std::atomic<float> earlierValue { 0.0f };
    std::atomic<uint32_t> earlierMs { 0 };
    std::atomic<bool> earlier { false };

    // To the host.
    std::atomic<bool> due { false };           // the current value, as an edit
    std::atomic<bool> visit { false };         // a gesture began or ended
    std::atomic<bool> toldOffThread { false }; // the due value went out off the host's thread
    std::atomic<int> userGestures { 0 };       // the editor's and remote controls' open gestures
    bool hostGesture = false;                  // the delivering thread: the host was told a begin
};

uint32_t HostExchange::systemClock() noexcept
{
    return juce::Time::getMillisecondCounter();
}

HostExchange::HostExchange (Parameters& p, Host& h, Clock c) : parameters (p), host (h), clock (c) {}

uint32_t HostExchange::now() const noexcept
{
    // Never 0: 0 marks "nothing due".
    const auto t = clock();
    return t != 0 ? t : 1;
}

HostExchange::~HostExchange() = default;

void HostExchange::prepare (int n)
{
    jassert (numParameters == 0 && n > 0);
    if (numParameters != 0 || n <= 0)
        return;
    slots.reset (new Slot[(size_t) n]);
    numParameters = n;
}

void HostExchange::start() noexcept
{
    // The latency construction reported is the one the host reads first.
    latencyTold = latency.load();
    started = true;
    watching = true;
}

void HostExchange::stop() noexcept
{
    watching = false;
}

//==============================================================================
bool HostExchange::park (int index, float value) noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters) || std::isnan (value))
        return false;
    value = juce::jlimit (0.0f, 1.0f, value);
    if (isLateCopy (index, value))
        return false;

    auto& s = slots[(size_t) index];
    s.parkedValue.store (value);
    s.parked.store (true);
    parked.store (true);
    parameters.applyRealtimeValue (index, value);
    return true;
}

float HostExchange::hostValue (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return 0.0f;
    const auto& s = slots[(size_t) index];
    return s.parked.load() ? s.parkedValue.load() : parameters.controlValue (index);
}

void HostExchange::applyParked()
{
    // The effect's setters take the control lock themselves: only the outermost pass applies.
    if (applyingParked || ! parked.exchange (false))
        return;

    applyingParked = true;
    for (int index = 0; index < numParameters; ++index)
    {
        auto& s = slots[(size_t) index];
        if (! s.parked.load())
            continue;
        const float v = s.parkedValue.load();
        parameters.applyHostValue (index, v);
        s.parked.store (false);
        // The host answered the report with its copy: what it sets next is its own.
        if (s.copyParked.exchange (false))
            s.reportOpen = false;
        // A newer value that arrived meanwhile stays parked for the next pass.
        if (s.parkedValue.load() != v)
        {
            s.parked.store (true);
            parked.store (true);
        }
    }
    applyingParked = false;
}

void HostExchange::noteReport (int index, float value) noexcept
{
    auto& s = slots[(size_t) index];
    const auto t = now();
    // A newer report (a restore's values read again, say) does not make a copy of the older one
    // the host's choice.
    if (s.reportOpen.load() && s.reportedValue.load() != value && t - s.reportedMs.load() < echoWindowMs)
    {
        s.earlierValue = s.reportedValue.load();
        s.earlierMs = s.reportedMs.load();
        s.earlier = true;
    }
    s.reportedValue = value;
    s.reportedMs = t;
    s.reportStale = false;
    s.copyParked = false;
    // Open first, then the flag: a control holder that clears the flag meanwhile still finds this
    // report open and raises the flag again.
    s.reportOpen = true;
    reportsOpen = true;

    // Read before a restore that has already replaced it: the host is told an old value.
    if (hostValue (index) != value)
    {
        s.reportStale = true;
        valueChanged (index);
    }
}

bool HostExchange::isLateCopy (int index, float value) noexcept
{
    auto& s = slots[(size_t) index];
    if (s.earlier.load() && value == s.earlierValue.load())
    {
        if (now() - s.earlierMs.load() < echoWindowMs && value != parameters.controlValue (index))
        {
            // The host still holds an older value: it hears the current one.
            valueChanged (index);
            return true;
        }
        s.earlier = false;
    }
    if (! s.reportOpen.load())
        return false;

    const bool recent = now() - s.reportedMs.load() < echoWindowMs;
    if (recent && value == s.reportedValue.load())
    {
        // Also when the value moved on and the control side has not yet marked the report stale
        // (a glide step under way): the copy would undo what the host is about to hear.
        if (s.reportStale.load() || parameters.controlValue (index) != value)
        {
            // The host still holds the old value: it hears the current one.
            valueChanged (index);
            return true;
        }
        // Handing back the selection it was told, a host asks for no second recall.
        if (parameters.isPresetSelector (index))
            return true;
        // Taken, but the report stays open until the copy is applied: should the value move on
        // before, checkReports drops it.
        s.copyParked = true;
        return false;
    }
    s.copyParked = false;
    s.reportOpen = false;
    return false;
}

void HostExchange::checkReports() noexcept
{
    if (! watching.load() || ! reportsOpen.exchange (false))
        return;

    const auto t = now();
    bool anyOpen = false;
    for (int index = 0; index < numParameters; ++index)
    {
        auto& s = slots[(size_t) index];
        if (! s.reportOpen.load())
            continue;
        if (t - s.reportedMs.load() >= echoWindowMs)
        {
            s.reportOpen = false;
            continue;
        }
        anyOpen = true;
        const float reported = s.reportedValue.load();
        if (s.reportStale.load() || parameters.controlValue (index) == reported)
            continue;

        s.reportStale = true;
        // A copy that came back while the value was being replaced waits here: drop it.
        if (s.parked.load() && s.parkedValue.load() == reported)
        {
            s.copyParked = false;
            s.parked = false;
            // A newer value that arrived meanwhile stays parked.
            if (s.parkedValue.load() != reported)
            {
                s.parked = true;
                parked = true;
            }
        }
    }
    if (anyOpen)
        reportsOpen = true;
}

//==============================================================================
void HostExchange::markDue (int) noexcept
{
    if (! anyDue.exchange (true))
        dueSinceMs = now();
    auto n = noticeNumber.load();
    while (! noticeNumber.compare_exchange_weak (n, n + 1 == 0 ? 1 : n + 1))
    {
    }
}

void HostExchange::valueChanged (int index) noexcept
{
    // What construction sets is the initial state, which no host needs to hear of.
    if (! juce::isPositiveAndBelow (index, numParameters) || ! started.load())
        return;
    auto& s = slots[(size_t) index];
    s.toldOffThread = false;
    s.due = true;
    markDue (index);
}

void HostExchange::valuesReplaced (Replaced why) noexcept
{
    if (started.load())
        refreshDue.fetch_or (1 << int (why));
}

void HostExchange::latencyChanged (int samples) noexcept
{
    latency = juce::jmax (0, samples);
}

void HostExchange::gestureBegan (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;
    auto& s = slots[(size_t) index];
    ++s.userGestures;
    s.visit = true;
    markDue (index);
}

void HostExchange::gestureEnded (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;
    auto& s = slots[(size_t) index];
    // An end without a beginning leaves the count at zero.
    auto& open = s.userGestures;
    for (int n = open.load(); n > 0 && ! open.compare_exchange_weak (n, n - 1);)
    {
    }
    s.visit = true;
    markDue (index);
}

bool HostExchange::isGestureOpen (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numParameters) && slots[(size_t) index].userGestures.load() > 0;
}

uint32_t HostExchange::noticesWaiting() const noexcept
{
    return anyDue.load() ? noticeNumber.load() : 0;
}

//==============================================================================
void HostExchange::deliver (Moment moment)
{
    // One delivery at a time; the host may call back in while it is told, which delivers nothing.
    bool idle = false;
    if (numParameters == 0 || ! started.load() || ! delivering.compare_exchange_strong (idle, true))
        return;

    if (const int l = latency.load(); l != latencyTold)
    {
        latencyTold = l;
        host.tellLatency (l);
    }

    if (refreshDue.exchange (0) != 0)
    {
        // The host reads every value; a copy of one that comes back late is recognised.
        for (int i = 0; i < numParameters; ++i)
            noteReport (i, hostValue (i));
        host.askToReadValues();
    }

    if (anyDue.load())
    {
        if (moment == Moment::hostCall || host.isHostThreadNow())
            deliverEdits();
        else
            tellOffThread (now());
    }
    delivering = false;
}

void HostExchange::deliverEdits()
{
    anyDue = false;
    dueSinceMs = 0;
    for (int index = 0; index < numParameters; ++index)
    {
        auto& s = slots[(size_t) index];
        const bool valueDue = s.due.exchange (false);
        const bool visit = s.visit.exchange (false);
        if (! valueDue && ! visit && ! s.hostGesture)
            continue;

        // Inside the user's gesture when one is open on the parameter, else inside one of its own.
        const bool userHolds = s.userGestures.load() > 0;
        if ((valueDue || userHolds) && ! s.hostGesture)
        {
            host.beginGesture (index);
            s.hostGesture = true;
        }
        if (valueDue)
        {
            // A value the host set meanwhile (still parked) is the one it must hear back.
            const float v = hostValue (index);
            noteReport (index, v);
            host.tellValue (index, v);
        }
        if (s.hostGesture && ! userHolds)
        {
            host.endGesture (index);
            s.hostGesture = false;
        }
    }
}

void HostExchange::tellOffThread (uint32_t t)
{
    // A host that does not call in on its thread still learns each value, once it waited.
    const auto since = dueSinceMs.load();
    if (since == 0 || t - since < fallbackMs)
        return;
    for (int index = 0; index < numParameters; ++index)
    {
        auto& s = slots[(size_t) index];
        if (! s.due.load() || s.toldOffThread.exchange (true))
            continue;
        const float v = hostValue (index);
        noteReport (index, v);
        host.tellValue (index, v);
    }
}
} // namespace qor

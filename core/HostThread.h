#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace qor
{
/** Which thread is the host's, where only the format wrapper can tell.

    A VST3 host may be called back (restartComponent, beginEdit, performEdit, endEdit) from its
    own user-interface thread only. On Linux JUCE's message thread is a thread of the plug-in's
    own until the host attaches its run loop (it does so with an editor), so outside an editor the
    plug-in reaches the host's thread only while the host is calling it. The VST3 wrapper
    (adapters/vst3/juce_VST3_Wrapper.patch) marks those calls and says when JUCE's message thread
    becomes the host's; the effects ask here before they call the host.

    Header-only: the wrapper and the effects of one plug-in share these variables. */
class HostThread
{
public:
    /** The wrapper, around a call the host makes from its own thread (never process()). */
    class Call
    {
    public:
        Call() noexcept { ++depth; }
        ~Call() { --depth; }
        Call (const Call&) = delete;
        Call& operator= (const Call&) = delete;

        /** True in the outermost call of the host on this thread. */
        static bool isOutermost() noexcept { return depth == 1; }
    };

    /** True while the current thread is inside a call the host made from its own thread, or is
        JUCE's message thread once the host's run loop drives it. */
    static bool isCurrent() noexcept
    {
        return depth > 0 || (messageThreadIsHosts.load() && juce::MessageManager::existsAndIsCurrentThread());
    }

    /** The wrapper: JUCE's message thread is the host's from now on, or no longer. */
    static void setMessageThreadIsHosts (bool isHosts) noexcept { messageThreadIsHosts = isHosts; }
    static bool isMessageThreadTheHosts() noexcept { return messageThreadIsHosts.load(); }

private:
    static inline thread_local int depth = 0;
    static inline std::atomic<bool> messageThreadIsHosts { false };
};

/** What a processor offers a format wrapper that knows the host's thread only during the host's
    calls (qor::HostThread). */
class HostCallClient
{
public:
    virtual ~HostCallClient() = default;

    /** Host's thread, at the end of its outermost call into the plug-in and still inside it: what
        waited for the host's thread reaches it now. */
    virtual void hostCallEnding() = 0;

    /** Audio thread (atomics only): non-zero while notices wait for the host's thread, a new
        number with every new notice. The wrapper then asks the host, through the processor's own
        output, to call in. */
    virtual uint32_t noticesWaiting() const noexcept = 0;
};
} // namespace qor

/*
 * Turns OSC replies into plain strings, empties the JUCE message queue by hand and opens loopback
 * UDP sockets, so that tests can compare text and wait for asynchronous work. The channel's send
 * calls pass messages through render and prefix the target kept by connect, so connect has to come
 * first. runMessageLoopUntil is built on dispatchPendingMessages and belongs on the message thread
 * too.
 */
#include "OscTestSupport.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

namespace juce
{
// Defined in JUCE's juce_linux_Messaging.cpp; not in a public header. Dispatches one pending
// message, or returns false when none is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace osctest
{
namespace
{
// Shortest "%g"-style text, whatever the C++ locale: 4321, 0.5, 0.3.
juce::String floatText (float value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    // The default six significant digits hide float rounding: 0.3f widens to about 0.300000012 and
    // still prints as 0.3.
    out << double (value);
    return out.str();
}
} // namespace

juce::String render (const juce::OSCMessage& message)
{
    auto text = message.getAddressPattern().toString();
    for (const auto& argument : message)
    {
        // An argument of another type shows only its type tag, a blob as " ?:b", so it still
        // changes the compared text.
        if (argument.isFloat32())
            text << " f:" << floatText (argument.getFloat32());
        else if (argument.isInt32())
            text << " i:" << juce::String (argument.getInt32());
        else if (argument.isString())
            text << " s:" << argument.getString();
        else
            text << " ?:" << juce::String::charToString ((juce::juce_wchar) (unsigned char) argument.getType());
    }
    return text;
}

bool RecordingChannel::connect (const juce::String& host, int port)
{
    connected = true;
    target = host + ":" + juce::String (port);
    return true;
}

bool RecordingChannel::send (const juce::OSCMessage& message)
{
    EXPECT_TRUE (connected) << "sent without a connection";
    sent.push_back (target + " " + render (message));
    return true;
}

bool RecordingChannel::send (const juce::OSCBundle& bundle)
{
    EXPECT_TRUE (connected) << "sent without a connection";
    std::vector<juce::OSCMessage> messages;
    juce::StringArray parts;
    for (const auto& element : bundle)
    {
        EXPECT_TRUE (element.isMessage()) << "nested bundle";
        // The expectation above only reports a nested bundle and carries on, and getMessage may be
        // called only on an element that is a message.
        if (element.isMessage())
        {
            messages.push_back (element.getMessage());
            parts.add (render (element.getMessage()));
        }
    }
    bundles.push_back (messages);
    sent.push_back (target + " [" + parts.joinIntoString (" | ") + "]");
    return true;
}

void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        dispatchPendingMessages();
        if (condition())
            return true;
        // The deadline is tested after the condition, so even a timeout of 0 dispatches and checks
        // once.
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
}

bool isUdpPortFree (int port)
{
    juce::DatagramSocket probe (false);
    // Port reuse must be off before the bind, or a port already in use could look free.
    probe.setEnablePortReuse (false);
    return probe.bindToPort (port, "127.0.0.1");
}

bool sendDatagram (int port, const void* data, int size)
{
    juce::DatagramSocket socket (false);
    // Port 0 lets the system pick the sending port; a partial write counts as failure.
    return socket.bindToPort (0, "127.0.0.1") && socket.write ("127.0.0.1", port, data, size) == size;
}
} // namespace osctest

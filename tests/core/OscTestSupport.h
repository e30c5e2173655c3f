#pragma once

#include "core/OSCProtocol.h"

#include <functional>
#include <vector>

/** What the OSC tests share: a recording reply channel, a readable rendering of OSC messages,
    the message loop of the test program and loopback UDP helpers. The test program's main thread
    is JUCE's message thread. */
namespace osctest
{
/** "/address f:0.5 s:text i:3". */
juce::String render (const juce::OSCMessage& message);

/** Records every reply as "host:port rendering"; a bundle renders as "[m1 | m2 | ...]". */
class RecordingChannel : public qor::osc::ReplyChannel
{
public:
    bool connect (const juce::String& host, int port) override;
    bool send (const juce::OSCMessage& message) override;
    bool send (const juce::OSCBundle& bundle) override;
    void disconnect() override { connected = false; }

    std::vector<juce::String> sent;
    std::vector<std::vector<juce::OSCMessage>> bundles;

private:
    bool connected = false;
    juce::String target;
};

/** Dispatches every message waiting on the message thread. JUCE 7 is built here with modal loops
    off, so this uses the per-message entry point JUCE's own Linux plug-in wrappers use. */
void dispatchPendingMessages();

/** Dispatches messages until condition holds (true) or timeoutMs pass (false). */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** True when a UDP socket can bind 127.0.0.1:port with port reuse off. */
bool isUdpPortFree (int port);

/** Sends raw bytes to 127.0.0.1:port from a socket bound on 127.0.0.1. */
bool sendDatagram (int port, const void* data, int size);
} // namespace osctest

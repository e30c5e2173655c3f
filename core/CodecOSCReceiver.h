#pragma once

#include "core/CodecOSC.h"

class MyEffect;

/** The OSC endpoint of one effect instance: the network side of CodecOSC, serving the
    remote-control protocol (OSCProtocol.h) for the effect that owns it. MyEffect derives from it,
    so every processor is its own endpoint.

    Threads: message thread only. */
class CodecOSCReceiver : public CodecOSC
{
public:
    /** owner: the effect the protocol serves; it is still being constructed, so only its address
        is kept here. */
    explicit CodecOSCReceiver (MyEffect& owner);

    /** Message thread: one request from the bound port (requests inside bundles never arrive). */
    void oscMessageReceived (const juce::OSCMessage& message) override;

    /** Announces the instance to the current target (nothing while off or without a target). */
    void sendAlive();

private:
    MyEffect& oscOwner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CodecOSCReceiver)
};

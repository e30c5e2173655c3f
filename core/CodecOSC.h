#pragma once

#include "core/OSCProtocol.h"

#include <memory>

/** The network side of an instance's OSC endpoint: the UDP socket it binds, the thread that reads
    requests from it, the sender of replies, and the addresses, ports and UUID it announces.

    The endpoint is dormant until setLocalPort() binds a socket (the OSC settings panel does).
    Nothing of it is stored with the plug-in state; every instance starts with a fresh UUID.

    Datagrams are read by the endpoint's own thread with qor::osc::readRequest rather than by
    juce::OSCReceiver: JUCE 7.0.5's reader crashes the process on a datagram whose address is not
    valid UTF-8, and anyone on the network can send one.

    Threads: everything here runs on the message thread, except the reading thread, which only
    reads the socket, decodes and posts each request to oscMessageReceived() on the message
    thread. */
class CodecOSC
{
public:
    static constexpr int defaultBasePort = 1123;
    /** Ports tried after the requested one: basePort .. basePort + portRangeSize - 1. */
    static constexpr int portRangeSize = 1000;
    /** Requests waiting for the message thread beyond this are dropped (a flood must not grow
        the message queue without bound). */
    static constexpr int maxPendingRequests = 256;

    CodecOSC();
    virtual ~CodecOSC();

    /** Message thread: one request from the bound port. This side ignores it. */
    virtual void oscMessageReceived (const juce::OSCMessage&) {}

    /** Binds the endpoint: the previous socket is released first (so the same port can be bound
        again), then port is tried, then basePort upwards. Port 0 lets the system choose; the port
        actually bound is recorded and announced. False, with the endpoint unbound and the last
        port kept, when the endpoint is off or no port could be bound. */
    bool setLocalPort (int port);
    /** The port last bound successfully (0 before any). */
    int getLocalPort() const noexcept { return endpoint.localPort; }
    bool isBound() const noexcept;
    /** Releases the socket; the endpoint is dormant again. */
    void closeOSC();

    /** Off: requests are ignored and nothing is announced, but the socket stays bound. On: binds
        the last port again. */
    bool setOSCOn (bool shouldBeOn);
    bool isOSCOn() const noexcept { return endpoint.on; }

    /** The address announced in replies: the one set, else the first of this machine's addresses
        that is neither link-local nor multicast (kept from then on), else empty. */
    juce::String getLocalIP();
    void setLocalIP (const juce::String& address);

    /** Where announcements go; requests that name a controller replace it. */
    juce::String getTargetIP() const { return endpoint.targetIP; }
    void setTargetIP (const juce::String& address);
    int getTargetPort() const noexcept { return endpoint.targetPort; }
    void setTargetPort (int port);

    juce::String getUUID() const { return endpoint.uuid; }

    int getBasePort() const noexcept { return oscBasePort; }
    void setBasePort (int port);

    /** Local address the socket binds to: empty for every interface (the product, a remote
        control across the network); tests bind 127.0.0.1. Applies from the next bind. */
    void setBindAddress (const juce::String& address);

protected:
    qor::osc::EndpointState& getEndpointState() noexcept { return endpoint; }
    qor::osc::ReplyChannel& getReplyChannel() noexcept;

private:
    class RequestQueue;
    class ReadingThread;
    class SenderChannel;

    void releaseSocket();
    bool bindSocketTo (int port);

    juce::OSCSender oscSender;
    std::unique_ptr<RequestQueue> requestQueue;
    std::unique_ptr<juce::DatagramSocket> oscSocket;
    std::unique_ptr<ReadingThread> readingThread;
    std::unique_ptr<SenderChannel> replyChannel;
    qor::osc::EndpointState endpoint;
    int oscBasePort = defaultBasePort;
    juce::String oscBindAddress;
    juce::StringArray oscLocalIPs;
    bool oscLocalIPsGathered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CodecOSC)
};

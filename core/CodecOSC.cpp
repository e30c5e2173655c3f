#include "core/CodecOSC.h"

#include <atomic>
#include <vector>

namespace
{
// Host names and addresses typed into the settings panel are kept to what a host name can be.
constexpr int maxHostTextLength = 253;

juce::String cleanHostText (const juce::String& text)
{
    return text.trim().substring (0, maxHostTextLength);
}
} // namespace

//==============================================================================
/** Hands requests from the reading thread to the message thread. A request still queued when the
    endpoint goes is dropped (JUCE's message keeps only a weak reference to its listener). */
class CodecOSC::RequestQueue final : private juce::MessageListener
{
public:
    explicit RequestQueue (CodecOSC& o) : owner (o) {}

    /** Reading thread. */
    void post (juce::OSCMessage request)
    {
        if (pending.fetch_add (1) >= maxPendingRequests)
        {
            pending.fetch_sub (1);
            return;
        }
        postMessage (new Request (std::move (request)));
    }

private:
    struct Request final : juce::Message
    {
        explicit Request (juce::OSCMessage m) : message (std::move (m)) {}
        const juce::OSCMessage message;
    };

    /** Message thread. */
    void handleMessage (const juce::Message& message) override
    {
        pending.fetch_sub (1);
        if (auto* request = dynamic_cast<const Request*> (&message))
            owner.oscMessageReceived (request->message);
    }

    CodecOSC& owner;
    std::atomic<int> pending { 0 };
};

//==============================================================================
/** Reads the bound socket until asked to stop or the socket is shut down. */
class CodecOSC::ReadingThread final : public juce::Thread
{
public:
    ReadingThread (juce::DatagramSocket& s, RequestQueue& q) : juce::Thread ("Qor OSC endpoint"), socket (s), queue (q) {}

    void run() override
    {
        // The largest UDP payload: a datagram is never cut short.
        constexpr int bufferSize = 65536;
        std::vector<char> buffer ((size_t) bufferSize);

        while (! threadShouldExit())
        {
            const int ready = socket.waitUntilReady (true, 100);
            if (ready < 0 || threadShouldExit())
                return;
            if (ready == 0)
                continue;

            const int bytesRead = socket.read (buffer.data(), bufferSize, false);
            if (bytesRead > 0)
                if (auto request = qor::osc::readRequest (buffer.data(), (size_t) bytesRead))
                    queue.post (std::move (*request));
        }
    }

private:
    juce::DatagramSocket& socket;
    RequestQueue& queue;
};

//==============================================================================
/** Replies leave from the endpoint's own socket while it is bound, else from a socket bound for
    the one reply, on the bind address. */
class CodecOSC::SenderChannel final : public qor::osc::ReplyChannel
{
public:
    explicit SenderChannel (CodecOSC& o) : owner (o) {}

    bool connect (const juce::String& host, int port) override
    {
        disconnect();
        if (host.isEmpty() || ! (port > 0 && port < 65536))
            return false;

        if (owner.isBound())
            return owner.oscSender.connectToSocket (*owner.oscSocket, host, port);

        replySocket = std::make_unique<juce::DatagramSocket> (false);
        if (! replySocket->bindToPort (0, owner.oscBindAddress))
        {
            replySocket.reset();
            return false;
        }
        return owner.oscSender.connectToSocket (*replySocket, host, port);
    }

    bool send (const juce::OSCMessage& message) override { return owner.oscSender.send (message); }
    bool send (const juce::OSCBundle& bundle) override { return owner.oscSender.send (bundle); }

    void disconnect() override
    {
        owner.oscSender.disconnect();
        replySocket.reset();
    }

private:
    CodecOSC& owner;
    std::unique_ptr<juce::DatagramSocket> replySocket;
};

//==============================================================================
CodecOSC::CodecOSC()
    : requestQueue (std::make_unique<RequestQueue> (*this)),
      replyChannel (std::make_unique<SenderChannel> (*this))
{
    endpoint.uuid = qor::osc::makeUUID();
}

CodecOSC::~CodecOSC()
{
    releaseSocket();
    replyChannel->disconnect();
}

qor::osc::ReplyChannel& CodecOSC::getReplyChannel() noexcept
{
    return *replyChannel;
}

bool CodecOSC::isBound() const noexcept
{
    return oscSocket != nullptr && oscSocket->getBoundPort() >= 0;
}

void CodecOSC::releaseSocket()
{
    if (oscSocket == nullptr)
        return;

    // Shutting the socket down wakes the reading thread at once; the socket object itself goes
    // only after that thread has left, since the thread still holds it.
    if (readingThread != nullptr)
        readingThread->signalThreadShouldExit();
    oscSocket->shutdown();
    if (readingThread != nullptr)
        readingThread->waitForThreadToExit (-1);
    readingThread.reset();
    oscSocket.reset();
}

void CodecOSC::closeOSC()
{
    releaseSocket();
}

bool CodecOSC::bindSocketTo (int port)
{
    if (! (port >= 0 && port < 65536) || ! oscSocket->bindToPort (port, oscBindAddress))
        return false;

    readingThread = std::make_unique<ReadingThread> (*oscSocket, *requestQueue);
    readingThread->startThread();

    // Port 0 asks the system for a free port: announce the one it gave.
    endpoint.localPort = oscSocket->getBoundPort();
    return true;
}

bool CodecOSC::setLocalPort (int port)
{
    if (! endpoint.on)
        return false;

    releaseSocket();
    oscSocket = std::make_unique<juce::DatagramSocket> (false);
    // With reuse on, a second instance could bind a port another one already holds.
    oscSocket->setEnablePortReuse (false);

    if (bindSocketTo (port))
        return true;
    for (int p = oscBasePort; p < oscBasePort + portRangeSize; ++p)
        if (bindSocketTo (p))
            return true;
    return false;
}

bool CodecOSC::setOSCOn (bool shouldBeOn)
{
    endpoint.on = shouldBeOn;
    return shouldBeOn && setLocalPort (endpoint.localPort);
}

juce::String CodecOSC::getLocalIP()
{
    if (endpoint.localIP.isNotEmpty())
        return endpoint.localIP;

    if (! oscLocalIPsGathered)
    {
        oscLocalIPsGathered = true;
        for (const auto& address : juce::IPAddress::getAllAddresses (false))
            if (! address.isNull() && address != juce::IPAddress::local (false))
                oscLocalIPs.add (address.toString());
    }

    for (const auto& address : oscLocalIPs)
    {
        if (! address.startsWith ("169.254") && ! address.startsWith ("224.0.0"))
        {
            endpoint.localIP = address;
            return address;
        }
    }
    return {};
}

void CodecOSC::setLocalIP (const juce::String& address)
{
    endpoint.localIP = cleanHostText (address);
}

void CodecOSC::setTargetIP (const juce::String& address)
{
    endpoint.targetIP = cleanHostText (address);
}

void CodecOSC::setTargetPort (int port)
{
    endpoint.targetPort = juce::jlimit (0, 65535, port);
}

void CodecOSC::setBasePort (int port)
{
    oscBasePort = juce::jlimit (1, 65536 - portRangeSize, port);
}

void CodecOSC::setBindAddress (const juce::String& address)
{
    oscBindAddress = cleanHostText (address);
}

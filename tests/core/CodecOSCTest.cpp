/*
 * Exercises an effect's OSC control, first by direct calls and then over real sockets on the
 * loopback address. The OscEffect tests hand messages straight to oscMessageReceived on an unbound
 * effect, so they need neither a port nor a message loop. The OscEndpoint tests bind sockets,
 * several of them through makeBoundEffect, and probe the ports from outside with the osctest
 * helpers. Ports are requested as 0 so that the system picks a free one and no test depends on a
 * fixed number. Where a set really travels as a datagram, the message loop must run before its
 * value can be checked.
 */
#include "OscTestSupport.h"
#include "ProbeEffect.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Keeps only gesture begins and ends, as text in arrival order, so one array comparison checks
// both pairing and order. The two value callbacks are pure virtual in JUCE's listener and
// therefore have to be there, empty.
struct GestureRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

    juce::StringArray events;
};

/** A probe effect whose endpoint binds a system-chosen port on 127.0.0.1. */
std::unique_ptr<ProbeEffect> makeBoundEffect (int numParameters = 4)
{
    auto effect = std::make_unique<ProbeEffect> (0, numParameters);
    // The address has to be set before setLocalPort, which is the call that binds.
    effect->setBindAddress ("127.0.0.1");
    effect->setLocalIP ("127.0.0.1");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return a pointer. After a failed bind the caller still gets the effect, unbound.
    EXPECT_TRUE (effect->setLocalPort (0));
    return effect;
}

// The index travels as a float like the value, so both arguments carry the type tag f: index 1
// with 0.25 is sent as 1.0 and 0.25.
juce::OSCMessage setRequest (int index, float value)
{
    return juce::OSCMessage (juce::OSCAddressPattern ("/QorTools/updateParameterValue"), float (index), value);
}
} // namespace

//==============================================================================
TEST (OscEffect, ASetReachesTheEffectAsAnEditorChangeDoes)
{
    ProbeEffect effect;
    GestureRecorder gestures;
    effect.addListener (&gestures);
    effect.initAllParameterChanged (false);

    effect.oscMessageReceived (setRequest (1, 0.25f));

    EXPECT_FLOAT_EQ (effect.values[1], 0.25f);
    EXPECT_FLOAT_EQ (effect.getParameters()[1]->getValue(), 0.25f); // what the host reads
    EXPECT_TRUE (effect.isParameterChanged (1));                    // what the editor polls
    EXPECT_FALSE (effect.isParameterChanged (0));
    // Exactly one complete gesture around the set, and none for any other parameter.
    EXPECT_EQ (gestures.events, juce::StringArray ({ "begin 1", "end 1" }));
    // The recorder is declared after the effect and so destroyed before it; without this the
    // effect would be left with a dangling listener.
    effect.removeListener (&gestures);
}

TEST (OscEffect, IdentifyHighlightsThePanelAndOffIgnoresEverything)
{
    ProbeEffect effect;
    effect.oscMessageReceived (juce::OSCMessage (juce::OSCAddressPattern ("/QorTools/identify")));
    EXPECT_TRUE (effect.getHighlightOSC());

    // Cleared by hand, so that the check after the second identify shows whether that one was
    // ignored.
    effect.setHighlightOSC (false);
    EXPECT_FALSE (effect.setOSCOn (false));
    effect.oscMessageReceived (juce::OSCMessage (juce::OSCAddressPattern ("/QorTools/identify")));
    effect.oscMessageReceived (setRequest (1, 0.25f));
    EXPECT_FALSE (effect.getHighlightOSC());
    EXPECT_FLOAT_EQ (effect.values[1], 0.0f);
}

TEST (OscEffect, ANewInstanceIsDormantWithItsOwnIdentifier)
{
    ProbeEffect a, b;
    EXPECT_FALSE (a.isBound());
    EXPECT_EQ (a.getLocalPort(), 0);
    EXPECT_EQ (a.getBasePort(), 1123);
    EXPECT_TRUE (a.isOSCOn());
    EXPECT_EQ (a.getUUID().length(), 32);
    EXPECT_NE (a.getUUID(), b.getUUID());
}

//==============================================================================
TEST (OscEndpoint, TwoInstancesBindTwoPortsAndClosingOneFreesItsPort)
{
    auto a = makeBoundEffect();
    auto b = makeBoundEffect();
    // Copied out now, because portA is still needed after its effect has been destroyed.
    const int portA = a->getLocalPort();
    const int portB = b->getLocalPort();

    EXPECT_GT (portA, 0); // the system's choice is announced, not 0
    EXPECT_GT (portB, 0);
    EXPECT_NE (portA, portB);
    EXPECT_FALSE (osctest::isUdpPortFree (portA));
    EXPECT_FALSE (osctest::isUdpPortFree (portB));

    a.reset();
    EXPECT_TRUE (osctest::isUdpPortFree (portA));
    EXPECT_FALSE (osctest::isUdpPortFree (portB));

    // A rebind frees the old socket first, so the same port binds again.
    EXPECT_TRUE (b->setLocalPort (portB));
    EXPECT_EQ (b->getLocalPort(), portB);
    b->closeOSC();
    EXPECT_FALSE (b->isBound());
    EXPECT_TRUE (osctest::isUdpPortFree (portB));
}

TEST (OscEndpoint, ATakenPortFallsBackToTheLowestFreePortFromTheBase)
{
    juce::DatagramSocket holder (false);
    // With reuse on, a second socket might share the port and the fallback would never be tried.
    // The option has to be set before the bind to count.
    holder.setEnablePortReuse (false);
    ASSERT_TRUE (holder.bindToPort (0, "127.0.0.1"));
    const int taken = holder.getBoundPort();

    ProbeEffect effect;
    effect.setBindAddress ("127.0.0.1");
    // The base is the taken port itself, so the first candidate that can succeed is taken + 1.
    effect.setBasePort (taken);
    ASSERT_TRUE (effect.setLocalPort (taken));

    const int bound = effect.getLocalPort();
    EXPECT_GT (bound, taken);
    EXPECT_LT (bound, taken + CodecOSC::portRangeSize);
    // Every port passed over must be in use, or the result was not the lowest free one. If bound
    // is taken + 1, nothing was passed over and the loop does not run.
    for (int p = taken + 1; p < bound; ++p)
        EXPECT_FALSE (osctest::isUdpPortFree (p)) << "port " << p << " was free but skipped";
}

TEST (OscEndpoint, AFailedBindLeavesTheEndpointUnboundAndKeepsThePort)
{
    auto effect = makeBoundEffect();
    const int port = effect->getLocalPort();

    effect->setBindAddress ("192.0.2.1"); // documentation range: never an address of this machine
    EXPECT_FALSE (effect->setLocalPort (0));
    EXPECT_FALSE (effect->isBound());
    // The number outlives the socket: the old port is still reported although it is free again, so
    // only isBound tells whether the endpoint is listening.
    EXPECT_EQ (effect->getLocalPort(), port);
    EXPECT_TRUE (osctest::isUdpPortFree (port));
}

TEST (OscEndpoint, OffKeepsTheSocketAndOnBindsTheSamePortAgain)
{
    auto effect = makeBoundEffect();
    const int port = effect->getLocalPort();

    EXPECT_FALSE (effect->setOSCOn (false));
    // The open socket holds the port while OSC is off, so no other program can take it before OSC
    // is switched on again.
    EXPECT_TRUE (effect->isBound());
    EXPECT_FALSE (effect->setLocalPort (0)); // no binding while off
    EXPECT_EQ (effect->getLocalPort(), port);

    EXPECT_TRUE (effect->setOSCOn (true));
    EXPECT_EQ (effect->getLocalPort(), port);
    EXPECT_TRUE (effect->isBound());
}

TEST (OscEndpoint, SettingsFromThePanelAreKeptInRange)
{
    ProbeEffect effect;
    effect.setTargetPort (70000);
    EXPECT_EQ (effect.getTargetPort(), 65535);
    effect.setTargetPort (-5);
    EXPECT_EQ (effect.getTargetPort(), 0);
    effect.setBasePort (65535);
    // The base is held low enough for the whole search range to fit: base + portRangeSize - 1 is
    // at most 65535.
    EXPECT_EQ (effect.getBasePort(), 65536 - CodecOSC::portRangeSize);
    effect.setTargetIP ("  10.0.0.7 ");
    EXPECT_EQ (effect.getTargetIP(), "10.0.0.7");
}

TEST (OscEndpoint, DatagramsThatAreNotOscAreDroppedAndTheEndpointKeepsServing)
{
    auto effect = makeBoundEffect();
    const int port = effect->getLocalPort();

    juce::OSCBundle bundled;
    // If the bundle were handled, parameter 0 would become 1 and the comparison at the end would
    // fail.
    bundled.addElement (setRequest (0, 1.0f));
    juce::MemoryOutputStream bundleBytes;
    {
        // A valid set inside a bundle: requests in bundles are ignored.
        juce::DatagramSocket capture (false);
        ASSERT_TRUE (capture.bindToPort (0, "127.0.0.1"));
        // Sending the bundle to a capture socket yields JUCE's own encoding as raw bytes, which
        // can then be sent again among the garbage.
        juce::OSCSender sender;
        ASSERT_TRUE (sender.connect ("127.0.0.1", capture.getBoundPort()));
        ASSERT_TRUE (sender.send (bundled));
        char buffer[2048];
        // 1 means that data is ready, 0 a timeout and -1 an error, so the read below cannot block.
        ASSERT_EQ (capture.waitUntilReady (true, 2000), 1);
        const int n = capture.read (buffer, (int) sizeof (buffer), false);
        ASSERT_GT (n, 0);
        bundleBytes.write (buffer, (size_t) n);
    }

    // The explicit lengths keep the embedded zeros, at which a plain C string would end. The third
    // entry, for example, is 30 characters of address, 2 zeros of padding and 4 bytes of type
    // tags, 36 in all, with no argument bytes after them.
    const std::vector<std::string> garbage {
        "hello",
        std::string ("\0\0\0", 3),
        std::string ("/QorTools/updateParameterValue\0\0,ff\0", 36),              // arguments missing
        std::string ("/QorTools/updateParameter1\0\0,d\0\0\0\0\0\0\0\0\0\0", 40), // a type JUCE does not read
        std::string (300, '\xff'),
        std::string ("/QorTools/up\x9c\x9e\x8b\x9a\xaf\x9e\x8d\x9emeter12\0,f\0\0?\0\0\0", 36), // not UTF-8
        std::string (static_cast<const char*> (bundleBytes.getData()), bundleBytes.getDataSize()),
    };
    for (const auto& g : garbage)
        ASSERT_TRUE (osctest::sendDatagram (port, g.data(), (int) g.size()));

    // Datagrams are read in order: once this set has arrived, every datagram before it has been
    // handled too.
    juce::OSCSender sender;
    ASSERT_TRUE (sender.connect ("127.0.0.1", port));
    ASSERT_TRUE (sender.send (setRequest (3, 0.5f)));
    // Comparing floats exactly is fine here, as 0.5 has an exact binary form. ASSERT stops the
    // test if the set never arrives, since the check below would then prove nothing about the
    // garbage.
    ASSERT_TRUE (osctest::runMessageLoopUntil ([&]
                                               { return effect->values[3] == 0.5f; }));
    EXPECT_EQ (effect->values, (std::vector<float> { 0.0f, 0.0f, 0.0f, 0.5f }));
}

TEST (OscEndpoint, SendAliveAnnouncesTheInstanceToTheTarget)
{
    juce::DatagramSocket controller (false);
    ASSERT_TRUE (controller.bindToPort (0, "127.0.0.1"));
    // Waits for one datagram and returns it as text. An empty string means that nothing came and
    // "unreadable" that something came which is no request, so the two cases stay distinct. jmax
    // turns a read error of -1 into length 0 instead of a huge size_t.
    auto received = [&controller] (int timeoutMs) -> juce::String
    {
        char buffer[1024];
        if (controller.waitUntilReady (true, timeoutMs) != 1)
            return {};
        const int n = controller.read (buffer, (int) sizeof (buffer), false);
        const auto message = qor::osc::readRequest (buffer, (size_t) juce::jmax (0, n));
        return message.has_value() ? osctest::render (*message) : "unreadable";
    };

    ProbeEffect effect;
    effect.setBindAddress ("127.0.0.1");
    effect.setLocalIP ("127.0.0.1");
    effect.setTargetIP ("127.0.0.1");
    effect.setTargetPort (controller.getBoundPort());

    effect.sendAlive(); // dormant: sent from a socket of its own
    EXPECT_EQ (received (2000), "/QorTools/alive s:127.0.0.1 f:0 s:" + effect.getUUID() + " s:Qor Probe");

    ASSERT_TRUE (effect.setLocalPort (0));
    effect.sendAlive();
    EXPECT_EQ (received (2000), "/QorTools/alive s:127.0.0.1 f:" + juce::String (effect.getLocalPort()) + " s:" + effect.getUUID() + " s:Qor Probe");

    effect.setOSCOn (false);
    effect.sendAlive();
    // Silence can only be shown by waiting it out, so this timeout is 200 ms instead of 2000:
    // every passing run spends it in full.
    EXPECT_EQ (received (200), "");
}

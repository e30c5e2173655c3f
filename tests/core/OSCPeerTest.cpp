// The protocol against a real OSC implementation: liblo's oscsend sends the requests and oscdump
// prints the replies. The tests skip when liblo-tools is not installed.

#include "OscDump.h"
#include "OscTestSupport.h"
#include "ProbeEffect.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

namespace
{
using osctest::DumpLine;
using osctest::findProgram;
using osctest::OscDump;

// A test builds its effect, calls bind, then send, and reads the replies from dump. The order
// matters because send uses the port that bind stores.
class OscPeer : public ::testing::Test
{
protected:
    // A skip or a failed ASSERT here keeps the test body from running, so the tests can rely on a
    // listening dump and a valid oscsend path.
    void SetUp() override
    {
        oscsend = findProgram ("oscsend");
        const auto oscdump = findProgram ("oscdump");
        if (oscsend.isEmpty() || oscdump.isEmpty())
            GTEST_SKIP() << "oscsend and oscdump (liblo-tools) are not installed";
        ASSERT_TRUE (dump.start (oscdump)) << "oscdump could not listen on any port from 1123";
    }

    // Port 0 lets the system pick a free port, so the real number has to be read back afterwards
    // for send to aim at.
    void bind (MyEffect& e)
    {
        e.setBindAddress ("127.0.0.1");
        e.setLocalIP ("127.0.0.1");
        ASSERT_TRUE (e.setLocalPort (0));
        effectPort = e.getLocalPort();
    }

    /** oscsend 127.0.0.1 <effect port> address types arguments..., bounded in time. */
    void send (const juce::String& address, const juce::String& types = {}, const juce::StringArray& arguments = {})
    {
        juce::StringArray command { oscsend, "127.0.0.1", juce::String (effectPort), address };
        if (types.isNotEmpty())
            command.add (types);
        command.addArray (arguments);

        // ASSERT in a helper leaves the helper, not the test that called it. A failed send is
        // recorded, and the test goes on to its next line.
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (command)) << command.joinIntoString (" ");
        // Exit code 0 shows that oscsend ran to its end, not that the effect has handled the
        // message. Tests therefore wait for a reply or a changed value afterwards.
        const bool finished = process.waitForProcessToFinish (5000);
        if (! finished)
            process.kill();
        ASSERT_TRUE (finished) << command.joinIntoString (" ");
        EXPECT_EQ (process.getExitCode(), 0u) << process.readAllProcessOutput();
    }

    // Text rather than a number, because it becomes a command line argument; the type letter
    // passed to oscsend decides how it is encoded.
    juce::String replyTarget() const { return juce::String (dump.getPort()); }

    /** The one reply oscdump printed, checked for its address, types and argument count. */
    DumpLine expectOneReply (const juce::String& address, const juce::String& types) const
    {
        const auto replies = dump.waitForLines (1);
        EXPECT_EQ (replies.size(), 1u);
        // EXPECT does not stop the function, so an empty result must leave before replies[0] is
        // read.
        if (replies.empty())
            return {};
        const auto& reply = replies[0];
        EXPECT_EQ (reply.address, address);
        EXPECT_EQ (reply.types, types);
        EXPECT_EQ (reply.arguments.size(), types.length());
        // A reply with the wrong argument count comes back blank. The caller's ASSERT on the size
        // then stops the test before it indexes arguments.
        return reply.arguments.size() == types.length() ? reply : DumpLine {};
    }

    OscDump dump;
    juce::String oscsend;
    int effectPort = 0;
};

// The number has been through printed decimal text, so it is compared with a tolerance instead of
// exactly.
void expectFloat (const juce::String& text, float expected)
{
    EXPECT_NEAR (text.getFloatValue(), expected, 1.0e-5f) << text;
}
} // namespace

//==============================================================================
TEST_F (OscPeer, IsAliveIsAnsweredWithFiveArguments)
{
    TestEffect effect (testDeliverables::vst3, 0);
    bind (effect);

    send ("/QorTools/isAlive", "sf", { "127.0.0.1", replyTarget() });
    const auto alive = expectOneReply ("/QorTools/alive", "sfssf");
    ASSERT_EQ (alive.arguments.size(), 5);
    EXPECT_EQ (alive.arguments[0], "127.0.0.1");
    expectFloat (alive.arguments[1], float (effectPort));
    EXPECT_EQ (alive.arguments[2], effect.getUUID());
    EXPECT_EQ (alive.arguments[3], "Qor Test");
    expectFloat (alive.arguments[4], float (TestEffect::numParams));
}

TEST_F (OscPeer, TheParameterListComesInBundlesOfFortyEachLedByItsHeader)
{
    // 45 parameters are five more than one bundle holds, which forces a second, partly filled
    // bundle.
    ProbeEffect effect (0, 45);
    for (int i = 0; i < 45; ++i)
        effect.values[(size_t) i] = float (i) / 64.0f;
    bind (effect);

    send ("/QorTools/getAllParameters", "sf", { "127.0.0.1", replyTarget() });
    // 45 parameter lines and 2 header lines make 47.
    const auto replies = dump.waitForLines (47);
    ASSERT_EQ (replies.size(), 47u);

    // Two bundles: header + 40, header + 5; a bundle's messages share its time tag.
    const size_t headers[] = { 0, 41 };
    for (size_t h : headers)
    {
        EXPECT_EQ (replies[h].address, "/QorTools/sendAllParametersHeader");
        EXPECT_EQ (replies[h].types, "sf");
        const size_t end = h == 0 ? 41 : 47;
        for (size_t i = h + 1; i < end; ++i)
            EXPECT_EQ (replies[i].timeTag, replies[h].timeTag) << "line " << i;
    }

    int index = 0;
    for (size_t i = 0; i < replies.size(); ++i)
    {
        if (i == 0 || i == 41)
            continue;
        const auto& p = replies[i];
        EXPECT_EQ (p.address, "/QorTools/sendParameters");
        EXPECT_EQ (p.types, "fsiffsf");
        ASSERT_EQ (p.arguments.size(), 7);
        expectFloat (p.arguments[0], float (index));
        // The name contains a blank, so this also depends on DumpLine::parse keeping quoted text
        // together and removing the quotes.
        EXPECT_EQ (p.arguments[1], "Param " + juce::String (index));
        EXPECT_EQ (p.arguments[2], "0");
        expectFloat (p.arguments[3], 1024.0f);
        expectFloat (p.arguments[4], float (index) / 64.0f);
        EXPECT_EQ (p.arguments[5], effect.getIndexedParameterText (index));
        expectFloat (p.arguments[6], 1.0f);
        ++index;
    }
    EXPECT_EQ (index, 45);
}

TEST_F (OscPeer, AValueIsAnsweredWithItsText)
{
    TestEffect effect (testDeliverables::vst3, 0);
    effect.setIndexedParameter (TestEffect::gain, 0.75f);
    bind (effect);

    send ("/QorTools/getParameterValues", "sfi", { "127.0.0.1", replyTarget(), juce::String (int (TestEffect::gain)) });
    const auto r = expectOneReply ("/QorTools/sendParameterValues", "sfifs");
    ASSERT_EQ (r.arguments.size(), 5);
    EXPECT_EQ (r.arguments[2], juce::String (int (TestEffect::gain)));
    expectFloat (r.arguments[3], 0.75f);
    EXPECT_EQ (r.arguments[4], effect.getIndexedParameterText (TestEffect::gain));
}

TEST_F (OscPeer, ASetChangesTheParameterAsTheHostAndTheEditorSeeIt)
{
    TestEffect effect (testDeliverables::vst3, 0);
    bind (effect);
    // Resets the change marks before the request, so the mark checked below comes from the update
    // over the network.
    effect.initAllParameterChanged (false);
    auto* hostParameter = effect.getParameters()[TestEffect::gain];

    send ("/QorTools/updateParameterValue", "ff", { juce::String (int (TestEffect::gain)), "0.25" });
    // 0.25 has an exact float representation, so the comparison with == is sound. The message loop
    // must run while waiting.
    ASSERT_TRUE (osctest::runMessageLoopUntil ([&]
                                               { return hostParameter->getValue() == 0.25f; }));
    EXPECT_TRUE (effect.isParameterChanged (TestEffect::gain));

    // The same through the address that carries the index, then read back over the network.
    send ("/QorTools/updateParameter" + juce::String (int (TestEffect::gain)), "f", { "0.5" });
    ASSERT_TRUE (osctest::runMessageLoopUntil ([&]
                                               { return hostParameter->getValue() == 0.5f; }));
    // getParameterValue names no reply target, so isAlive goes first to store one. Its own answer
    // is replies[0], and the value follows as replies[1].
    send ("/QorTools/isAlive", "sf", { "127.0.0.1", replyTarget() });
    send ("/QorTools/getParameterValue", "f", { juce::String (int (TestEffect::gain)) });
    const auto replies = dump.waitForLines (2);
    ASSERT_EQ (replies.size(), 2u);
    EXPECT_EQ (replies[1].address, "/QorTools/sendParameterValue");
    ASSERT_EQ (replies[1].arguments.size(), 1);
    expectFloat (replies[1].arguments[0], 0.5f);

    // Values from the network are clamped; NaN never arrives.
    send ("/QorTools/updateParameterValue", "ff", { juce::String (int (TestEffect::gain)), "7" });
    ASSERT_TRUE (osctest::runMessageLoopUntil ([&]
                                               { return hostParameter->getValue() == 1.0f; }));
    // The value stands at 1 after the clamped 7. The getter sent after the NaN must still report
    // 1.
    send ("/QorTools/updateParameterValue", "ff", { juce::String (int (TestEffect::gain)), "nan" });
    send ("/QorTools/getParameterValue", "f", { juce::String (int (TestEffect::gain)) });
    // The dump file keeps the two earlier replies, so the new one is the third line.
    const auto after = dump.waitForLines (3);
    ASSERT_EQ (after.size(), 3u);
    expectFloat (after[2].arguments[0], 1.0f);
}

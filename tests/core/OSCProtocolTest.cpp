/*
 * Checks how OSC requests are parsed, matched to a row and answered, using a fake instance and a
 * channel that records what is sent. Messages built by msg go through Endpoint::handle to
 * handleRequest, which reads and changes the endpoint state, the instance and the channel; the
 * tests then compare these three and the returned row. The table-driven tests make a new Endpoint
 * per case, so no case depends on the one before. The last part encodes datagrams byte by byte and
 * passes them to readRequest and handleDatagram, which come before that step.
 */
#include "OscTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>

using osctest::RecordingChannel;
using qor::osc::Request;

namespace
{
// Comparisons such as < and > are false for NaN, so a check that only rejects values below or
// above a range would let it through.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
// Contains the letters a to f, so its upper case form differs and can test that identifiers are
// compared without regard to case.
const juce::String uuid = "0123456789abcdef0123456789abcdef";

/** Three parameters: P0, a discrete P1 of 3 steps, and a hidden "Agitation 1". Any index outside
    0..2 that reaches it fails the test. */
class FakeInstance : public qor::osc::RemoteInstance
{
public:
    // Values start at 0.5, in the middle of the range, so that a change to either end shows up.
    explicit FakeInstance (int n = 3) : values ((size_t) n, 0.5f) {}

    juce::String getName() override { return "Fake"; }
    int getNumParameters() override { return (int) values.size(); }
    // checked runs first in these accessors, so a bad index is reported even though a harmless
    // value is still returned.
    juce::String getParameterName (int i) override { return checked (i) && i == 2 ? "Agitation 1" : "P" + juce::String (i); }
    bool isParameterDiscrete (int i) override { return checked (i) && i == 1; }
    int getParameterNumSteps (int i) override { return checked (i) && i == 1 ? 3 : 1024; }
    float getParameterValue (int i) override { return checked (i) ? values[(size_t) i] : 0.0f; }
    // Two decimals give a fixed text to compare with: 0.5 becomes "v0.50".
    juce::String getParameterText (int i) override { return checked (i) ? "v" + juce::String (values[(size_t) i], 2) : juce::String(); }
    bool isParameterVisible (int i) override { return checked (i) && i != 2; }
    void setParameterFromRemote (int i, float v) override
    {
        // The range must already be enforced by the caller. NaN fails here too, because both
        // comparisons are false.
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v;
        if (checked (i))
            values[(size_t) i] = v;
    }
    juce::String getPluginType() override { return "VST3"; }
    juce::String getHostName() override { return "Host"; }
    juce::String getTrackName() override { return "Track"; }
    void identify() override { ++identified; }

    std::vector<float> values;
    // Counts calls, so a test can tell one identify from none or from several.
    int identified = 0;

private:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result
    // lets the accessors avoid reading or writing outside the vector after the failure is
    // recorded.
    bool checked (int i)
    {
        const bool valid = i >= 0 && i < (int) values.size();
        EXPECT_TRUE (valid) << "index " << i << " reached the effect";
        return valid;
    }
};

struct Endpoint
{
    Endpoint()
    {
        state.localIP = "127.0.0.1";
        state.localPort = 4321;
        state.uuid = uuid;
        state.targetIP = "10.0.0.1";
        state.targetPort = 8000;
    }

    Request handle (const juce::OSCMessage& m) { return qor::osc::handleRequest (m, state, instance, channel); }

    qor::osc::EndpointState state;
    FakeInstance instance;
    RecordingChannel channel;
};

// The C++ type of an argument decides its OSC type: 1 becomes an int32, 1.0f a float32 and a
// juce::String a string. The suffix on a literal therefore matters, and the tests for wrong types
// rely on it. The fold expression adds the arguments from left to right.
template <typename... Args>
juce::OSCMessage msg (const juce::String& address, Args... args)
{
    juce::OSCMessage m { juce::OSCAddressPattern (address) };
    (m.addArgument (juce::OSCArgument (args)), ...);
    return m;
}

juce::String s (const char* text) { return text; }
} // namespace

//==============================================================================
TEST (OscRequests, EveryRowActsAndRepliesAsListed)
{
    // One request with its expected row, the complete list of sent texts and the parameter values
    // left behind.
    struct Case
    {
        juce::OSCMessage request;
        Request row;
        std::vector<juce::String> replies;
        std::vector<float> values; // after the request
    };
    const std::vector<float> untouched { 0.5f, 0.5f, 0.5f };
    // Requests that carry an address and port are answered there; those without are answered at
    // the target already in the state.
    const juce::String to = "10.0.0.2:9000 ", stored = "10.0.0.1:8000 ";
    const juce::String header = "/QorTools/sendAllParametersHeader s:127.0.0.1 f:4321";

    // Some rows test more than the plain case. Port 9000.9 is cut to 9000, updateParameter2 takes
    // its index from the address, and an upper case UUID still matches. A foreign UUID selects the
    // row but sends nothing. The values written, such as 0.25 and 0.75, are exact as floats, so
    // whole vectors can be compared with ==.
    const Case cases[] = {
        { msg ("/QorTools/isAlive", s ("10.0.0.2"), 9000.0f), Request::isAlive, { to + "/QorTools/alive s:127.0.0.1 f:4321 s:" + uuid + " s:Fake f:3" }, untouched },
        { msg ("/QorTools/getPluginInfos", s ("10.0.0.2"), 9000.0f), Request::getPluginInfos, { to + "/QorTools/sendPluginInfos s:127.0.0.1 f:4321 s:" + uuid + " s:VST3 s:Host s:Track" }, untouched },
        { msg ("/QorTools/getAllParameters", s ("10.0.0.2"), 9000.9f), Request::getAllParameters, { to + "[" + header + " | /QorTools/sendParameters f:0 s:P0 i:0 f:1024 f:0.5 s:v0.50 f:1" + " | /QorTools/sendParameters f:1 s:P1 i:1 f:3 f:0.5 s:v0.50 f:1" + " | /QorTools/sendParameters f:2 s:Agitation 1 i:0 f:1024 f:0.5 s:v0.50 f:0]" }, untouched },
        { msg ("/QorTools/getAllParametersValues", s ("10.0.0.2"), 9000.0f), Request::getAllParametersValues, { to + "[" + header + " | /QorTools/sendParameterValue f:0 f:0.5 | /QorTools/sendParameterValue f:1 f:0.5" + " | /QorTools/sendParameterValue f:2 f:0.5]" }, untouched },
        { msg ("/QorTools/updateParameterValue", 1.0f, 0.25f), Request::updateParameterValue, {}, { 0.5f, 0.25f, 0.5f } },
        { msg ("/QorTools/getParameterValues", s ("10.0.0.2"), 9000.0f, 1), Request::getParameterValues, { to + "/QorTools/sendParameterValues s:127.0.0.1 f:4321 i:1 f:0.5 s:v0.50" }, untouched },
        { msg ("/QorTools/updateParameter2", 0.75f), Request::updateParameter, {}, { 0.5f, 0.5f, 0.75f } },
        { msg ("/QorTools/getParameterValue", 1.0f), Request::getParameterValue, { stored + "/QorTools/sendParameterValue f:0.5" }, untouched },
        { msg ("/QorTools/getParameterText", 1.0f), Request::getParameterText, { stored + "/QorTools/sendParameterText s:v0.50" }, untouched },
        { msg ("/QorTools/getParameterName", 2.0f), Request::getParameterName, { stored + "/QorTools/sendParameterName s:Agitation 1" }, untouched },
        { msg ("/QorTools/isSameUUID", s ("10.0.0.2"), 9000.0f, uuid.toUpperCase()), Request::isSameUUID, { to + "/QorTools/sameUUID" }, untouched },
        { msg ("/QorTools/isSameUUID", s ("10.0.0.2"), 9000.0f, s ("another")), Request::isSameUUID, {}, untouched },
        { msg ("/QorTools/identify"), Request::identify, {}, untouched },
        // Extra arguments are ignored.
        { msg ("/QorTools/updateParameter0", 0.125f, s ("extra"), 7), Request::updateParameter, {}, { 0.125f, 0.5f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (osctest::render (c.request));
        Endpoint e;
        EXPECT_EQ (e.handle (c.request), c.row);
        // Comparing the whole list also catches a reply too many, or a reply to an update, which
        // should send nothing.
        EXPECT_EQ (e.channel.sent, c.replies);
        EXPECT_EQ (e.instance.values, c.values);
        // Holds for these rows because sameUUID, the request that replaces the identifier, is not
        // in the table and has its own test.
        EXPECT_EQ (e.state.uuid, uuid);
        EXPECT_EQ (e.instance.identified, c.row == Request::identify ? 1 : 0);
        // A leading string is what marks a request with a reply target. The extra string given to
        // updateParameter0 comes second and so must not move the target. The isSameUUID row
        // without a reply must still store the new one.
        const bool namesTarget = c.request.size() > 0 && c.request[0].isString();
        EXPECT_EQ (e.state.targetIP, namesTarget ? "10.0.0.2" : "10.0.0.1");
        EXPECT_EQ (e.state.targetPort, namesTarget ? 9000 : 8000);
    }
}

TEST (OscRequests, SameUUIDRenewsTheIdentifierAndTheAnnouncementCarriesIt)
{
    Endpoint e;
    EXPECT_EQ (e.handle (msg ("/QorTools/sameUUID")), Request::sameUUID);
    EXPECT_TRUE (e.channel.sent.empty());
    // The new identifier cannot be predicted, so the test checks that it differs and has the right
    // form: 32 lower case hex digits.
    EXPECT_NE (e.state.uuid, uuid);
    EXPECT_EQ (e.state.uuid.length(), 32);
    EXPECT_TRUE (e.state.uuid.containsOnly ("0123456789abcdef"));

    // The announcement has four arguments; the reply to isAlive adds the parameter count as a
    // fifth.
    EXPECT_EQ (osctest::render (qor::osc::makeAnnouncement (e.state, "Fake")),
               "/QorTools/alive s:127.0.0.1 f:4321 s:" + e.state.uuid + " s:Fake");
}

TEST (OscRequests, LaterRequestsReplyToTheControllerOfTheLastIsAlive)
{
    Endpoint e;
    e.handle (msg ("/QorTools/isAlive", s ("192.168.1.20"), 9100.0f));
    // This identifier does not match, so nothing is sent, yet the request still replaces the
    // stored target. The value reply is therefore sent[1] and goes to port 9200, not to the 9100
    // from isAlive.
    e.handle (msg ("/QorTools/isSameUUID", s ("192.168.1.30"), 9200.0f, s ("not mine")));
    e.handle (msg ("/QorTools/getParameterValue", 0.0f));
    ASSERT_EQ (e.channel.sent.size(), 2u);
    EXPECT_EQ (e.channel.sent[1], "192.168.1.30:9200 /QorTools/sendParameterValue f:0.5");
}

// A pattern can match several addresses, and the order of the rows decides which one acts.
TEST (OscRequests, WildcardsSelectTheFirstMatchingRow)
{
    struct Case
    {
        juce::OSCMessage request;
        Request row;
    };
    const Case cases[] = {
        { msg ("/QorTools/*", s ("10.0.0.2"), 9000.0f), Request::isAlive },
        { msg ("/*/getParameterName", 0.0f), Request::getParameterName },
        { msg ("/QorTools/get{ParameterText,ParameterName}", 0.0f), Request::getParameterText },
        { msg ("/QorTools/updateParameter*", 0.0f, 0.5f), Request::updateParameterValue },
        { msg ("/QorTools/identif?"), Request::identify },
    };
    for (const auto& c : cases)
    {
        Endpoint e;
        EXPECT_EQ (e.handle (c.request), c.row) << osctest::render (c.request);
    }
}

// Finite values outside 0..1 are pulled to the nearest end, while a float index loses its fraction
// toward zero before it is checked.
TEST (OscRequests, ValuesAreClampedAndFloatIndicesTruncated)
{
    struct Case
    {
        juce::OSCMessage request;
        std::vector<float> values;
    };
    // Index -0.5 becomes 0 and is accepted, and 2.9 becomes 2. The value 3.0e38 is close to the
    // largest float but still finite, so it is clamped to 1 rather than rejected. Leading zeros in
    // the address are allowed: "002" means parameter 2.
    const Case cases[] = {
        { msg ("/QorTools/updateParameterValue", 0.0f, 1.5f), { 1.0f, 0.5f, 0.5f } },
        { msg ("/QorTools/updateParameterValue", 0.0f, -0.25f), { 0.0f, 0.5f, 0.5f } },
        { msg ("/QorTools/updateParameterValue", 0.0f, 3.0e38f), { 1.0f, 0.5f, 0.5f } },
        { msg ("/QorTools/updateParameterValue", -0.5f, 0.3f), { 0.3f, 0.5f, 0.5f } },
        { msg ("/QorTools/updateParameterValue", 2.9f, 0.3f), { 0.5f, 0.5f, 0.3f } },
        { msg ("/QorTools/updateParameter1", 7.0f), { 0.5f, 1.0f, 0.5f } },
        { msg ("/QorTools/updateParameter002", 0.0f), { 0.5f, 0.5f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        Endpoint e;
        e.handle (c.request);
        EXPECT_EQ (e.instance.values, c.values) << osctest::render (c.request);
    }
}

TEST (OscRequests, MalformedRequestsAreIgnoredAndChangeNothing)
{
    // The digits still spell 1, and short forms with leading zeros are accepted, so the length of
    // 25 + 40 + 1 = 66 characters is the reason to reject it.
    const auto tooLong = "/QorTools/updateParameter" + juce::String::repeatedString ("0", 40) + "1";
    const juce::OSCMessage cases[] = {
        // wrong types, too few arguments
        msg ("/QorTools/updateParameterValue", 1, 0.5f),
        msg ("/QorTools/updateParameterValue", 1.0f, 1),
        msg ("/QorTools/updateParameterValue", 1.0f),
        msg ("/QorTools/updateParameter1", s ("0.5")),
        msg ("/QorTools/updateParameter1"),
        msg ("/QorTools/isAlive", 9000.0f, s ("10.0.0.2")),
        msg ("/QorTools/isAlive", s ("10.0.0.2")),
        msg ("/QorTools/getParameterValues", s ("10.0.0.2"), 9000.0f),
        msg ("/QorTools/getParameterValues", s ("10.0.0.2"), 9000.0f, 1.0f),
        msg ("/QorTools/isSameUUID", s ("10.0.0.2"), 9000.0f),
        msg ("/QorTools/getParameterValue"),
        msg ("/QorTools/getParameterText", 1),
        // indices outside 0..n-1, or no index at all
        msg ("/QorTools/updateParameterValue", 3.0f, 0.5f),
        msg ("/QorTools/updateParameterValue", -1.0f, 0.5f),
        msg ("/QorTools/updateParameterValue", notANumber, 0.5f),
        msg ("/QorTools/updateParameterValue", infinity, 0.5f),
        msg ("/QorTools/updateParameterValue", 1.0e30f, 0.5f),
        msg ("/QorTools/updateParameter", 0.5f),
        msg ("/QorTools/updateParameterX", 0.5f),
        msg ("/QorTools/updateParameter-1", 0.5f),
        msg ("/QorTools/updateParameter3", 0.5f),
        msg ("/QorTools/updateParameter99999999999999999999", 0.5f),
        // values that are not numbers
        msg ("/QorTools/updateParameterValue", 1.0f, notANumber),
        msg ("/QorTools/updateParameterValue", 1.0f, infinity),
        msg ("/QorTools/updateParameterValue", 1.0f, -infinity),
        msg ("/QorTools/updateParameter1", notANumber),
        // reply ports outside 0..65535, targets that are not numeric IPv4 addresses
        msg ("/QorTools/isAlive", s ("10.0.0.2"), 65536.0f),
        msg ("/QorTools/isAlive", s ("10.0.0.2"), -1.0f),
        msg ("/QorTools/isAlive", s ("10.0.0.2"), notANumber),
        msg ("/QorTools/getAllParameters", s ("10.0.0.2"), infinity),
        msg ("/QorTools/isAlive", s ("example.com"), 9000.0f),
        msg ("/QorTools/isAlive", s ("10.0.0.256"), 9000.0f),
        msg ("/QorTools/isAlive", s ("010.0.0.1"), 9000.0f),
        msg ("/QorTools/isAlive", s ("10.0.0.2.5"), 9000.0f),
        msg ("/QorTools/isAlive", s (""), 9000.0f),
        msg ("/QorTools/getPluginInfos", s ("1111111111.22222.333333.44444"), 9000.0f),
        // addresses too long, too many pattern operators, or unknown
        msg (tooLong, 0.5f),
        msg ("/QorTools/*****", s ("10.0.0.2"), 9000.0f),
        msg ("/QorTools/{a,b,c,d,e}", s ("10.0.0.2"), 9000.0f),
        msg ("/QorTools/setEverything", 1.0f),
        msg ("/Other/isAlive", s ("10.0.0.2"), 9000.0f),
    };

    for (const auto& request : cases)
    {
        SCOPED_TRACE (osctest::render (request));
        Endpoint e;
        // The result is none even when the address matches a row, as with isAlive and swapped
        // arguments. A row is reported when its arguments are usable too.
        EXPECT_EQ (e.handle (request), Request::none);
        EXPECT_TRUE (e.channel.sent.empty());
        EXPECT_EQ (e.instance.values, std::vector<float> (3, 0.5f));
        // Arguments have to be checked before the target is stored; otherwise a refused isAlive
        // would redirect later replies.
        EXPECT_EQ (e.state.targetIP, "10.0.0.1");
        EXPECT_EQ (e.state.targetPort, 8000);
        EXPECT_EQ (e.state.uuid, uuid);
    }
}

// Unlike updates, getters with a bad index still reply, with value 0 or an empty text.
// FakeInstance fails the test if such an index reaches it.
TEST (OscRequests, GettersAnswerUnusableIndicesWithNeutralValuesWithoutAskingTheEffect)
{
    const juce::String to = "10.0.0.2:9000 ", stored = "10.0.0.1:8000 ";
    // Index 3 is one past the end. getParameterValues sends back the index as it was asked, so 3
    // and -5 appear unchanged in the replies, beside the neutral value and text.
    const std::pair<juce::OSCMessage, juce::String> cases[] = {
        { msg ("/QorTools/getParameterValue", 3.0f), stored + "/QorTools/sendParameterValue f:0" },
        { msg ("/QorTools/getParameterValue", notANumber), stored + "/QorTools/sendParameterValue f:0" },
        { msg ("/QorTools/getParameterText", -1.0f), stored + "/QorTools/sendParameterText s:" },
        { msg ("/QorTools/getParameterName", 1.0e9f), stored + "/QorTools/sendParameterName s:" },
        { msg ("/QorTools/getParameterValues", s ("10.0.0.2"), 9000.0f, 3), to + "/QorTools/sendParameterValues s:127.0.0.1 f:4321 i:3 f:0 s:" },
        { msg ("/QorTools/getParameterValues", s ("10.0.0.2"), 9000.0f, -5), to + "/QorTools/sendParameterValues s:127.0.0.1 f:4321 i:-5 f:0 s:" },
    };
    for (const auto& [request, reply] : cases)
    {
        Endpoint e;
        e.handle (request);
        EXPECT_EQ (e.channel.sent, std::vector<juce::String> { reply }) << osctest::render (request);
    }
}

// One Endpoint serves all four requests, so the checks after the loop cover their combined effect:
// no reply, no value set, no new identifier and no identify call.
TEST (OscRequests, NothingIsAnsweredOrSetWhileOff)
{
    Endpoint e;
    e.state.on = false;
    for (const auto& request : { msg ("/QorTools/isAlive", s ("10.0.0.2"), 9000.0f), msg ("/QorTools/updateParameterValue", 1.0f, 0.25f),
                                 msg ("/QorTools/sameUUID"), msg ("/QorTools/identify") })
        EXPECT_EQ (e.handle (request), Request::none);
    EXPECT_TRUE (e.channel.sent.empty());
    EXPECT_EQ (e.instance.values, std::vector<float> (3, 0.5f));
    EXPECT_EQ (e.state.uuid, uuid);
    EXPECT_EQ (e.instance.identified, 0);
}

// The sizes tried lie on both sides of the limit: 40 fills one bundle, 41 starts a second with a
// single parameter, and 81 needs a third. With no parameters there is still one bundle, holding
// just the header.
TEST (OscRequests, ListingsComeInBundlesOfAtMostFortyEachLedByTheHeader)
{
    struct Case
    {
        int numParameters;
        std::vector<size_t> bundleSizes; // parameter messages per bundle
    };
    const Case cases[] = { { 0, { 0 } }, { 1, { 1 } }, { 27, { 27 } }, { 40, { 40 } }, { 41, { 40, 1 } }, { 81, { 40, 40, 1 } } };

    for (const auto& c : cases)
    {
        // Both listings are cut into bundles in the same way, and in both the first argument of a
        // parameter message is its index, so one set of checks serves them.
        for (const auto* address : { "/QorTools/getAllParameters", "/QorTools/getAllParametersValues" })
        {
            SCOPED_TRACE (juce::String (address) + " with " + juce::String (c.numParameters));
            Endpoint e;
            // Resizes the fake before the request, because getNumParameters reports the size of
            // this vector.
            e.instance.values.assign ((size_t) c.numParameters, 0.5f);
            e.handle (msg (address, s ("10.0.0.2"), 9000.0f));

            // Must be an ASSERT: the loop below indexes bundles by the expected count.
            ASSERT_EQ (e.channel.bundles.size(), c.bundleSizes.size());
            int next = 0;
            for (size_t b = 0; b < c.bundleSizes.size(); ++b)
            {
                const auto& bundle = e.channel.bundles[b];
                // One more than the parameter messages, for the header at position 0.
                ASSERT_EQ (bundle.size(), c.bundleSizes[b] + 1);
                EXPECT_EQ (osctest::render (bundle[0]), "/QorTools/sendAllParametersHeader s:127.0.0.1 f:4321");
                // Starts after the header. next is not reset between bundles, so with 41
                // parameters the single message in the second bundle must carry index 40.
                for (size_t m = 1; m < bundle.size(); ++m)
                    EXPECT_EQ (bundle[m][0].getFloat32(), float (next++));
            }
            EXPECT_EQ (next, c.numParameters);
        }
    }
}

// The address must be exactly four decimal parts from 0 to 255. Host names, empty parts, signs,
// blanks, leading zeros and IPv6 forms are refused.
TEST (OscRequests, TargetAddressesMustBeNumericIPv4)
{
    for (const auto* valid : { "0.0.0.0", "127.0.0.1", "192.168.1.200", "255.255.255.255" })
        EXPECT_TRUE (qor::osc::isNumericIPv4 (valid)) << valid;
    for (const auto* invalid : { "", "localhost", "1.2.3", "1.2.3.4.5", "1.2.3.256", "01.2.3.4", "1..3.4", "1.2.3.4 ", "-1.2.3.4", "1.2.3.+4", "::1" })
        EXPECT_FALSE (qor::osc::isNumericIPv4 (invalid)) << invalid;
}

//==============================================================================
namespace
{
// OSC 1.0 encoding by hand, so that malformed datagrams can be written too.
std::string padded (std::string text)
{
    // An OSC string ends with at least one zero byte and fills up to a multiple of four. ",sf"
    // takes 4 bytes, while a text of four characters takes 8 because the terminator needs room.
    text.push_back ('\0');
    while (text.size() % 4 != 0)
        text.push_back ('\0');
    return text;
}

// Writes the highest byte first, as OSC requires, whatever the byte order of the machine:
// 0x11223344 becomes 11 22 33 44.
std::string int32 (uint32_t v)
{
    return { char (v >> 24), char ((v >> 16) & 0xff), char ((v >> 8) & 0xff), char (v & 0xff) };
}

// Copies the bit pattern, since a cast would convert the number instead. 1.0f has the bits
// 0x3f800000 and is sent as 3f 80 00 00.
std::string float32 (float f)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &f, sizeof (bits));
    return int32 (bits);
}

// The tags must include their leading comma, and the arguments must already be encoded and padded.
// Nothing is checked here, which lets the tests build broken input.
std::string datagram (const std::string& address, const std::string& tags, const std::string& arguments = {})
{
    return padded (address) + padded (tags) + arguments;
}

// Passes the size along with the pointer, because the bytes contain zeros and cannot be treated as
// a C string.
std::optional<juce::OSCMessage> read (const std::string& bytes)
{
    return qor::osc::readRequest (bytes.data(), bytes.size());
}
} // namespace

TEST (OscDatagrams, EveryArgumentTypeIsRead)
{
    // The blob is a size of 3 followed by "xyz" and one padding byte that the size does not count.
    // 0xfffffff9 is -7 in two's complement and checks that the integer is read as signed.
    const auto bytes = datagram ("/QorTools/isSameUUID", ",sfsibr",
                                 padded ("10.0.0.2") + float32 (9000.5f) + padded ("\xc3\xa9t\xc3\xa9") + int32 (0xfffffff9u)
                                     + int32 (3) + std::string ("xyz\0", 4) + int32 (0x11223344u));
    const auto message = read (bytes);
    ASSERT_TRUE (message.has_value());
    EXPECT_EQ (osctest::render (*message), juce::String::fromUTF8 ("/QorTools/isSameUUID s:10.0.0.2 f:9000.5 s:\xc3\xa9t\xc3\xa9 i:-7 ?:b ?:r"));
    // render shows the blob and the colour as just "?:b" and "?:r", so their contents are checked
    // separately.
    EXPECT_EQ ((*message)[4].getBlob().getSize(), 3u);
    EXPECT_EQ ((*message)[5].getColour().toInt32(), 0x11223344u);

    // A lone comma is a valid tag string for a message without arguments.
    EXPECT_TRUE (read (datagram ("/QorTools/identify", ",")).has_value());
}

TEST (OscDatagrams, AnythingButOneWellFormedMessageIsDroppedAndChangesNothing)
{
    // A valid message of 44 bytes: 32 for the address, 4 for the tags and 8 for two floats.
    // Several cases below cut or extend it, so they differ from good input in one point.
    const auto set = datagram ("/QorTools/updateParameterValue", ",ff", float32 (1.0f) + float32 (0.25f));
    // A std::string made from a plain literal stops at the first zero byte, so cases with zeros
    // inside give their length or use padded. In the last one, 18 characters, a zero and a 1 make
    // 20 bytes: the length is a multiple of four, and the fault is the padding byte that is not
    // zero.
    const std::string cases[] = {
        "",
        "/Qo",
        std::string ("/QorTools/identify"),            // no terminator
        datagram ("/QorTools/identify", ""),           // no type tags
        padded ("/QorTools/identify") + padded ("ff"), // tags without ','
        datagram ("QorTools/identify", ","),           // no leading '/'
        datagram ("/QorTools/identify now", ","),      // a blank
        datagram ("/QorTools/#identify", ","),
        datagram ("/QorTools/up\x9c\x9e\x8b\x9a\xaf\x9e\x8d\x9emeter1", ",f", float32 (0.5f)),      // not ASCII: crashes JUCE's reader
        padded ("#bundle") + std::string (8, '\0') + int32 ((uint32_t) set.size()) + set,           // requests in bundles are ignored
        set.substr (0, set.size() - 4),                                                             // an argument missing
        set + int32 (0),                                                                            // bytes after the message
        set.substr (0, set.size() - 1),                                                             // not a multiple of four
        datagram ("/QorTools/updateParameterValue", ",fd", float32 (1.0f) + std::string (8, '\0')), // a type JUCE does not read
        datagram ("/QorTools/isAlive", ",sf", padded ("\xff\xfe") + float32 (9000.0f)),             // not UTF-8
        datagram ("/QorTools/isAlive", ",sf", padded ("\xc0\xaf") + float32 (9000.0f)),             // overlong
        datagram ("/QorTools/isAlive", ",sf", padded ("\xed\xa0\x80") + float32 (9000.0f)),         // a surrogate
        datagram ("/QorTools/isAlive", ",sf", padded ("\xf4\x90\x80\x80") + float32 (9000.0f)),     // past U+10FFFF
        datagram ("/QorTools/isAlive", ",sf", padded ("\xe2\x82") + float32 (9000.0f)),             // cut short
        datagram ("/QorTools/updateParameterValue", ",bf", int32 (0xffffffffu) + float32 (0.5f)),   // blob of negative size
        datagram ("/QorTools/updateParameterValue", ",bf", int32 (64) + float32 (0.5f)),            // blob past the end
        std::string ("/QorTools/identify\0\x01", 20) + padded (","),                                // padding not zero
    };

    for (const auto& bytes : cases)
    {
        // Printed as hex because many of these bytes are not readable text.
        SCOPED_TRACE (juce::String::toHexString (bytes.data(), (int) bytes.size()));
        EXPECT_FALSE (read (bytes).has_value());
        Endpoint e;
        // The same bytes also go through handleDatagram, to show that a failed read ends there and
        // reaches neither the instance nor the channel.
        EXPECT_EQ (qor::osc::handleDatagram (bytes.data(), bytes.size(), e.state, e.instance, e.channel), Request::none);
        EXPECT_EQ (e.instance.values, std::vector<float> (3, 0.5f));
        EXPECT_TRUE (e.channel.sent.empty());
    }

    // The unaltered message is accepted by the same call and sets parameter 1 to 0.25. This shows
    // that the cases derived from it were refused for their alteration.
    Endpoint e;
    EXPECT_EQ (qor::osc::handleDatagram (set.data(), set.size(), e.state, e.instance, e.channel), Request::updateParameterValue);
    EXPECT_EQ (e.instance.values, (std::vector<float> { 0.5f, 0.25f, 0.5f }));
}

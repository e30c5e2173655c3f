#pragma once

#include <juce_osc/juce_osc.h>

#include <optional>

/*  The remote-control protocol under "/QorTools/", apart from any socket: one parsed request in,
    replies out through a ReplyChannel, effect operations through a RemoteInstance. CodecOSC and
    CodecOSCReceiver wire it to the network and to the effect.

    Everything in a request comes from the network and is checked here before use:
    - a request needs its arguments with exactly the listed types (extra ones are ignored);
    - a reply target must be a numeric IPv4 address (a host name would block the message thread
      on a DNS lookup) and a port in 0..65535;
    - a parameter index must name a parameter; setters then ignore the request and getters answer
      with a neutral value (0 or an empty text) without asking the effect;
    - a value must be finite and is clamped to 0..1;
    - addresses longer than maxAddressLength, or with more than maxPatternOperators of '*', '[',
      '{', ',' and '-' (OSC pattern matching backtracks over them), are ignored.
*/
namespace qor::osc
{
constexpr int maxParametersPerBundle = 40;
constexpr int maxAddressLength = 64;
constexpr int maxPatternOperators = 4;
constexpr int maxTargetAddressLength = 15; // "255.255.255.255"

/** What an endpoint announces and where its replies go. Message thread only. */
struct EndpointState
{
    bool on = true;
    juce::String localIP;  // the address announced in replies
    int localPort = 0;     // the port bound; announced in replies
    juce::String targetIP; // the controller that replies go to
    int targetPort = 0;
    juce::String uuid; // identifies the instance to controllers
};

/** The effect's side of the protocol. Indices passed in are always valid, values always finite
    and within 0..1. */
class RemoteInstance
{
public:
    virtual ~RemoteInstance() = default;

    virtual juce::String getName() = 0;
    virtual int getNumParameters() = 0;
    virtual juce::String getParameterName (int index) = 0;
    virtual bool isParameterDiscrete (int index) = 0;
    virtual int getParameterNumSteps (int index) = 0;
    virtual float getParameterValue (int index) = 0;
    virtual juce::String getParameterText (int index) = 0;
    virtual bool isParameterVisible (int index) = 0;
    /** Sets the value as the editor does, inside a change gesture. */
    virtual void setParameterFromRemote (int index, float value) = 0;
    virtual juce::String getPluginType() = 0;
    virtual juce::String getHostName() = 0;
    virtual juce::String getTrackName() = 0;
    /** The effect's panel highlights itself. */
    virtual void identify() = 0;
};

/** Where replies go. connect() opens one reply (or one listing) to host:port; false drops it. */
class ReplyChannel
{
public:
    virtual ~ReplyChannel() = default;

    virtual bool connect (const juce::String& host, int port) = 0;
    virtual bool send (const juce::OSCMessage& message) = 0;
    virtual bool send (const juce::OSCBundle& bundle) = 0;
    virtual void disconnect() = 0;
};

/** The requests, in the order in which an address is tested against them. */
enum class Request
{
    none,
    isAlive,
    getPluginInfos,
    getAllParameters,
    getAllParametersValues,
    updateParameterValue,
    getParameterValues,
    updateParameter,
    getParameterValue,
    getParameterText,
    getParameterName,
    isSameUUID,
    sameUUID,
    identify
};

/** Message thread. Handles one request: the first row whose address matches, unless the endpoint
    is off. Returns that row when the request was acted on (a target stored, a reply sent or
    attempted, a value set, the UUID renewed), Request::none when it was ignored. */
Request handleRequest (const juce::OSCMessage& request, EndpointState& state, RemoteInstance& instance, ReplyChannel& replies);

/** Any thread. Reads one datagram as an OSC 1.0 message with arguments of the types i, f, s, b
    and r; nothing for a bundle (requests in bundles are ignored) or anything malformed. The whole
    datagram must be the message, its padding zeros, its address printable ASCII and its strings
    valid UTF-8: JUCE's own OSC reader crashes on some datagrams that break these rules. */
std::optional<juce::OSCMessage> readRequest (const void* data, size_t size);

/** readRequest, then handleRequest: one datagram as it arrives from the network. */
Request handleDatagram (const void* data, size_t size, EndpointState& state, RemoteInstance& instance, ReplyChannel& replies);

/** The announcement sendAlive() sends: the alive reply without the parameter count. */
juce::OSCMessage makeAnnouncement (const EndpointState& state, const juce::String& name);

/** Connects, sends one message and disconnects; false when the target cannot be reached. */
bool sendOneReply (ReplyChannel& replies, const juce::String& host, int port, const juce::OSCMessage& message);

/** Four decimal numbers 0..255 joined by dots, nothing else. */
bool isNumericIPv4 (const juce::String& text);

/** A new instance identifier: 32 lowercase hexadecimal digits. */
juce::String makeUUID();
} // namespace qor::osc

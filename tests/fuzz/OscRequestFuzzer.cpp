// Fuzz target of the OSC datagram handler: one datagram as it comes from the network, read and
// handled by an endpoint serving an effect that traps on any index outside its table or any value
// outside 0..1, replying through a channel that traps on a malformed listing or an unchecked
// target.
//
// Input: one byte of set-up (bit 0: endpoint off; bit 1: a target already stored; bits 2-7: the
// number of parameters, 0..63), then the datagram.

#include "core/OSCProtocol.h"

#include <cstddef>
#include <cstdint>

namespace
{
[[noreturn]] void fail() { __builtin_trap(); }

class StrictInstance final : public qor::osc::RemoteInstance
{
public:
    explicit StrictInstance (int n) : numParameters (n) {}

    juce::String getName() override { return "Fuzz"; }
    int getNumParameters() override { return numParameters; }
    juce::String getParameterName (int i) override { return "P" + juce::String (check (i)); }
    bool isParameterDiscrete (int i) override { return check (i) % 2 == 0; }
    int getParameterNumSteps (int i) override { return check (i) + 2; }
    float getParameterValue (int i) override { return values[check (i)]; }
    juce::String getParameterText (int i) override { return juce::String (values[check (i)]); }
    bool isParameterVisible (int i) override { return check (i) % 3 != 0; }
    void setParameterFromRemote (int i, float v) override
    {
        if (! (v >= 0.0f && v <= 1.0f))
            fail();
        values[check (i)] = v;
    }
    juce::String getPluginType() override { return "VST3"; }
    juce::String getHostName() override { return "Host"; }
    juce::String getTrackName() override { return "Track"; }
    void identify() override {}

private:
    int check (int i) const
    {
        if (i < 0 || i >= numParameters)
            fail();
        return i;
    }

    int numParameters;
    float values[64] {};
};

class StrictChannel final : public qor::osc::ReplyChannel
{
public:
    bool connect (const juce::String& host, int port) override
    {
        if (connected || port < 0 || port > 65535 || (host.isNotEmpty() && ! qor::osc::isNumericIPv4 (host)))
            fail();
        connected = true;
        return true;
    }

    bool send (const juce::OSCMessage& message) override
    {
        if (! connected || ! message.getAddressPattern().toString().startsWith ("/QorTools/"))
            fail();
        return true;
    }

    bool send (const juce::OSCBundle& bundle) override
    {
        if (! connected || bundle.size() < 1 || bundle.size() > qor::osc::maxParametersPerBundle + 1)
            fail();
        for (int i = 0; i < bundle.size(); ++i)
        {
            const auto& element = bundle[i];
            if (! element.isMessage())
                fail();
            const bool isHeader = element.getMessage().getAddressPattern().toString() == "/QorTools/sendAllParametersHeader";
            if (isHeader != (i == 0))
                fail();
        }
        return true;
    }

    void disconnect() override
    {
        if (! connected)
            fail();
        connected = false;
    }

    bool isConnected() const noexcept { return connected; }

private:
    bool connected = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    qor::osc::EndpointState state;
    state.on = (data[0] & 1) == 0;
    if ((data[0] & 2) != 0)
    {
        state.targetIP = "127.0.0.1";
        state.targetPort = 9000;
    }
    state.localIP = "127.0.0.1";
    state.localPort = 1123;
    state.uuid = "0123456789abcdef0123456789abcdef";

    StrictInstance instance (data[0] >> 2);
    StrictChannel channel;
    qor::osc::handleDatagram (data + 1, size - 1, state, instance, channel);

    if (channel.isConnected() || state.uuid.length() != 32 || state.targetPort < 0 || state.targetPort > 65535)
        fail();
    return 0;
}

/*
 * Connects one effect to the OSC protocol handler. A request delivered on the message thread is
 * wrapped with a short-lived adapter over the owning effect and passed, with the shared endpoint
 * state and reply channel, to the handler, which reads or changes the effect through that adapter.
 * Announcements take the same state and channel but go out directly, without a request.
 */
#include "core/CodecOSCReceiver.h"

#include "core/MyEffect.h"

namespace
{
/** The effect as the protocol sees it. Indices arrive already checked. */
class EffectRemote final : public qor::osc::RemoteInstance
{
public:
    explicit EffectRemote (MyEffect& e) : effect (e) {}

    juce::String getName() override { return effect.getName(); }
    int getNumParameters() override { return effect.getParameters().size(); }
    juce::String getParameterName (int index) override { return effect.getIndexedParameterName (index); }
    bool isParameterDiscrete (int index) override { return effect.getIndexedParameterDiscrete (index); }
    int getParameterNumSteps (int index) override { return effect.getIndexedParameterNumSteps (index); }
    float getParameterValue (int index) override { return effect.getIndexedParameter (index); }
    juce::String getParameterText (int index) override { return effect.getIndexedParameterText (index); }
    bool isParameterVisible (int index) override { return effect.getParameterVisibility (index); }

    void setParameterFromRemote (int index, float value) override
    {
        // The editor's path: the host sees a gesture around the change, undo records it.
        effect.beginParameterChangeGesture (index);
        effect.setParameterNotifyingHost (index, value);
        // Must pair with the begin call for the same index, or the host would go on treating the
        // parameter as held.
        effect.endParameterChangeGesture (index);
    }

    juce::String getPluginType() override { return effect.getPluginType(); }
    juce::String getHostName() override { return effect.getHostName(); }
    juce::String getTrackName() override { return effect.getTrackName(); }
    void identify() override { effect.setHighlightOSC (true); }

private:
    MyEffect& effect;
};
} // namespace

//==============================================================================
CodecOSCReceiver::CodecOSCReceiver (MyEffect& owner) : oscOwner (owner)
{
}

void CodecOSCReceiver::oscMessageReceived (const juce::OSCMessage& message)
{
    // Called for its effect on the endpoint, not its result: the local address has to be settled
    // before a reply can announce it.
    getLocalIP();
    EffectRemote remote (oscOwner);
    qor::osc::handleRequest (message, getEndpointState(), remote, getReplyChannel());
}

void CodecOSCReceiver::sendAlive()
{
    auto& state = getEndpointState();
    if (! state.on)
        return;
    // Comes after the on check, so an endpoint that is off looks up no address, and before the
    // announcement is built from the state.
    getLocalIP();
    qor::osc::sendOneReply (getReplyChannel(), state.targetIP, state.targetPort,
                            qor::osc::makeAnnouncement (state, oscOwner.getName()));
}

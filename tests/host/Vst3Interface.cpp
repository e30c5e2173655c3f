// The one place the test host talks to a VST3 plug-in through the VST3 interfaces themselves
// (the SDK JUCE ships), for what JUCE's hosting does not ask: JUCE's host queries MIDI
// mappings only for the controllers it knows, and keeps the plug-in's edit controller to itself.
#include "HostSupport.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace qorhost
{
using namespace Steinberg;

static_assert (vst3InfiniteTail == Vst::kInfiniteTail);
static_assert (Vst3RawHost::latencyChanged == Vst::kLatencyChanged);

namespace
{
Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    };
    Visitor visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

/** object's interface Interface (one reference, for the caller to release), or nullptr. */
template <typename Interface>
Interface* queried (FUnknown* object)
{
    Interface* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
        return nullptr;
    return result;
}
} // namespace

uint32_t rawVst3TailSamples (juce::AudioPluginInstance& instance)
{
    auto* component = componentOf (instance);
    Vst::IAudioProcessor* processor = nullptr;
    if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
        return 0;
    const auto samples = processor->getTailSamples();
    processor->release();
    return samples;
}

uint32_t rawVst3LatencySamples (juce::AudioPluginInstance& instance)
{
    auto* processor = queried<Vst::IAudioProcessor> (componentOf (instance));
    if (processor == nullptr)
        return 0;
    const auto samples = processor->getLatencySamples();
    processor->release();
    return samples;
}

struct Vst3ControllerProbe::Impl
{
    void* module = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
    Vst::IMidiMapping* midiMapping = nullptr;
    bool initialised = false, connected = false;
    std::set<Vst::ParamID> parameterIds;

    ~Impl()
    {
        if (midiMapping != nullptr)
            midiMapping->release();
        if (connected)
            controllerConnection->disconnect (componentConnection);
        if (controllerConnection != nullptr)
            controllerConnection->release();
        if (initialised)
            controller->terminate();
        if (controller != nullptr)
            controller->release();
        if (componentConnection != nullptr)
            componentConnection->release();
        if (factory != nullptr)
            factory->release();
        if (module != nullptr)
            dlclose (module);
    }
};

Vst3ControllerProbe::Vst3ControllerProbe (juce::AudioPluginInstance& plugin, const juce::String& bundlePath)
    : impl (std::make_unique<Impl>())
{
    auto* component = componentOf (plugin);
    if (component == nullptr)
    {
        error = "not a VST3 plug-in";
        return;
    }

    // The module JUCE's hosting loaded: opening it again shares it.
    const auto binaries = juce::File (bundlePath).getChildFile ("Contents/x86_64-linux").findChildFiles (juce::File::findFiles, false, "*.so");
    if (binaries.size() != 1)
    {
        error = "no single module in " + bundlePath;
        return;
    }
    impl->module = dlopen (binaries[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    using GetFactory = IPluginFactory*(PLUGIN_API*) ();
    auto getFactory = impl->module != nullptr ? reinterpret_cast<GetFactory> (dlsym (impl->module, "GetPluginFactory")) : nullptr;
    if (getFactory == nullptr || (impl->factory = getFactory()) == nullptr)
    {
        error = "no plug-in factory in " + binaries[0].getFullPathName();
        return;
    }

    TUID controllerClass {};
    if (component->getControllerClassId (controllerClass) != kResultTrue
        || impl->factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&impl->controller)) != kResultOk
        || impl->controller == nullptr)
    {
        error = "the factory makes no edit controller";
        return;
    }
    impl->initialised = impl->controller->initialize (nullptr) == kResultTrue;

    if (component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&impl->componentConnection)) != kResultOk
        || impl->controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&impl->controllerConnection)) != kResultOk)
    {
        error = "component or controller is no connection point";
        return;
    }
    // Only the controller learns of the component: the instance keeps its own controller.
    impl->connected = impl->controllerConnection->connect (impl->componentConnection) == kResultTrue;

    if (! impl->initialised || ! impl->connected
        || impl->controller->queryInterface (Vst::IMidiMapping::iid, reinterpret_cast<void**> (&impl->midiMapping)) != kResultOk)
        error = "the controller does not initialise, connect or map MIDI controllers";
}

Vst3ControllerProbe::~Vst3ControllerProbe() = default;

Vst3ControllerProbe::Assignment Vst3ControllerProbe::midiControllerAssignment (int32_t busIndex, int16_t channel, int16_t controller) const
{
    Vst::ParamID id = 0xdeadbeef;
    const auto result = impl->midiMapping->getMidiControllerAssignment (busIndex, channel, controller, id);
    return { result == kResultTrue, result == kResultFalse, id };
}

bool Vst3ControllerProbe::hasParameter (uint32_t id) const
{
    if (impl->parameterIds.empty())
    {
        for (int32 i = 0; i < impl->controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (impl->controller->getParameterInfo (i, info) == kResultTrue)
                impl->parameterIds.insert (info.id);
        }
    }
    return impl->parameterIds.count (id) != 0;
}

//==============================================================================
namespace
{
/** The host's side of restartComponent: each call with whether it came from the host's thread. */
class RecordingComponentHandler : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queried, FUnknown::iid.toTUID())
            || FUnknownPrivate::iidEqual (queried, Vst::IComponentHandler::iid.toTUID()))
        {
            *obj = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Owned by the raw host, which outlives the plug-in's references.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        calls.push_back ({ flags, std::this_thread::get_id() == hostThread });
        return kResultOk;
    }

    std::vector<Vst3RawHost::Restart> recorded() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return calls;
    }

private:
    const std::thread::id hostThread = std::this_thread::get_id();
    mutable std::mutex mutex;
    std::vector<Vst3RawHost::Restart> calls;
};
} // namespace

struct Vst3RawHost::Impl
{
    void* module = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
    bool componentInitialised = false, controllerInitialised = false, connected = false, active = false;
    RecordingComponentHandler handler;
    std::vector<float> silence[2], output[2];

    ~Impl()
    {
        if (active)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        if (connected)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }
        for (auto* connection : { controllerConnection, componentConnection })
            if (connection != nullptr)
                connection->release();
        if (controllerInitialised)
        {
            controller->setComponentHandler (nullptr);
            controller->terminate();
        }
        if (controller != nullptr)
            controller->release();
        if (processor != nullptr)
            processor->release();
        if (componentInitialised)
            component->terminate();
        if (component != nullptr)
            component->release();
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit")))
                exit();
        if (module != nullptr)
            dlclose (module);
    }
};

Vst3RawHost::Vst3RawHost (const juce::String& bundlePath) : impl (std::make_unique<Impl>())
{
    const auto binaries = juce::File (bundlePath).getChildFile ("Contents/x86_64-linux").findChildFiles (juce::File::findFiles, false, "*.so");
    if (binaries.size() != 1)
    {
        error = "no single module in " + bundlePath;
        return;
    }
    auto& m = *impl;
    m.module = dlopen (binaries[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    auto entry = m.module != nullptr ? reinterpret_cast<bool (*) (void*)> (dlsym (m.module, "ModuleEntry")) : nullptr;
    auto getFactory = m.module != nullptr ? reinterpret_cast<IPluginFactory*(PLUGIN_API*) ()> (dlsym (m.module, "GetPluginFactory")) : nullptr;
    if (entry == nullptr || getFactory == nullptr || ! (m.entered = entry (m.module)) || (m.factory = getFactory()) == nullptr)
    {
        error = "not a VST3 module: " + binaries[0].getFullPathName();
        return;
    }

    for (int32 i = 0; i < m.factory->countClasses() && m.component == nullptr; ++i)
    {
        PClassInfo info {};
        if (m.factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            m.factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&m.component));
    }
    if (m.component == nullptr || ! (m.componentInitialised = m.component->initialize (nullptr) == kResultOk)
        || (m.processor = queried<Vst::IAudioProcessor> (m.component)) == nullptr)
    {
        error = "the factory makes no audio processor component";
        return;
    }

    TUID controllerClass {};
    if (m.component->getControllerClassId (controllerClass) != kResultTrue
        || m.factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&m.controller)) != kResultOk
        || m.controller == nullptr || ! (m.controllerInitialised = m.controller->initialize (nullptr) == kResultOk))
    {
        error = "the factory makes no edit controller";
        return;
    }

    m.componentConnection = queried<Vst::IConnectionPoint> (m.component);
    m.controllerConnection = queried<Vst::IConnectionPoint> (m.controller);
    m.connected = m.componentConnection != nullptr && m.controllerConnection != nullptr
                  && m.componentConnection->connect (m.controllerConnection) == kResultTrue
                  && m.controllerConnection->connect (m.componentConnection) == kResultTrue;
    if (! m.connected || m.controller->setComponentHandler (&m.handler) != kResultTrue)
        error = "component and controller do not connect, or the controller refuses a handler";
}

Vst3RawHost::~Vst3RawHost() = default;

bool Vst3RawHost::setActive (bool active, double sampleRate, int maxBlockSize)
{
    auto& m = *impl;
    if (! active)
    {
        m.active = false;
        m.processor->setProcessing (false);
        return m.component->setActive (false) == kResultOk;
    }

    for (auto* v : { &m.silence[0], &m.silence[1], &m.output[0], &m.output[1] })
        v->assign (size_t (maxBlockSize), 0.0f);
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
    m.active = m.processor->setBusArrangements (&stereo, 1, &stereo, 1) == kResultTrue
               && m.component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
               && m.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk
               && m.processor->setupProcessing (setup) == kResultOk && m.component->setActive (true) == kResultOk;
    if (m.active)
        m.processor->setProcessing (true);
    return m.active;
}

void Vst3RawHost::processSilence (int numSamples)
{
    auto& m = *impl;
    float* in[2] { m.silence[0].data(), m.silence[1].data() };
    float* out[2] { m.output[0].data(), m.output[1].data() };
    Vst::AudioBusBuffers inputs {}, outputs {};
    inputs.numChannels = outputs.numChannels = 2;
    inputs.channelBuffers32 = in;
    outputs.channelBuffers32 = out;
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputs;
    data.outputs = &outputs;
    m.processor->process (data);
}

bool Vst3RawHost::setParameter (uint32_t id, double normalised)
{
    return impl->controller->setParamNormalized (id, normalised) == kResultOk;
}

uint32_t Vst3RawHost::latencySamples() const
{
    return impl->processor->getLatencySamples();
}

std::vector<Vst3RawHost::Restart> Vst3RawHost::restarts() const
{
    return impl->handler.recorded();
}

namespace
{
juce::Rectangle<int> toRectangle (const ViewRect& r)
{
    return juce::Rectangle<int>::leftTopRightBottom (r.left, r.top, r.right, r.bottom);
}

/** A host's frame round the view: records the sizes the plug-in asks for and confirms each. */
struct RecordingFrame : IPlugFrame
{
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queried, IPlugFrame::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (toRectangle (*newSize));
        }
        view->onSize (newSize);
        return kResultTrue;
    }

    std::vector<juce::Rectangle<int>> takeRequests()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return requests;
    }

    // Unattached, the plug-in runs its messages on a thread of its own.
    std::mutex mutex;
    std::vector<juce::Rectangle<int>> requests;
};
} // namespace

Vst3ControllerProbe::ViewSizing Vst3ControllerProbe::sizeEditorView (int width, int height) const
{
    ViewSizing sizing { false, {}, {}, {} };
    auto* view = impl->controller->createView (Vst::ViewType::kEditor);
    if (view == nullptr)
        return sizing;
    sizing.viewMade = true;

    RecordingFrame frame;
    view->setFrame (&frame);
    ViewRect asked { 0, 0, width, height };
    ViewRect checked = asked;
    view->checkSizeConstraint (&checked);
    sizing.checked = toRectangle (checked);
    view->onSize (&asked);
    // The plug-in's own message thread carries its request, if it makes one; a loaded machine
    // may keep that thread from it for over a second while the editor builds its first picture.
    pollUntil ([&]
               { return ! frame.takeRequests().empty(); },
               5000);
    pollUntil ([]
               { return false; },
               100);

    ViewRect after {};
    view->getSize (&after);
    sizing.after = toRectangle (after);
    sizing.resizeRequests = frame.takeRequests();
    view->setFrame (nullptr);
    view->release();
    dispatchPendingMessages();
    return sizing;
}
} // namespace qorhost

// The one place the test host talks to a VST3 plug-in through the VST3 interfaces themselves
// (the SDK JUCE ships), for what JUCE's hosting does not ask: JUCE's host queries MIDI
// mappings only for the controllers it knows, and keeps the plug-in's edit controller to itself.
#include "HostSupport.h"

#include <dlfcn.h>

#include <mutex>
#include <set>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace qorhost
{
using namespace Steinberg;

static_assert (vst3InfiniteTail == Vst::kInfiniteTail);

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

bool Vst3ControllerProbe::isValid() const noexcept
{
    return error.isEmpty();
}

const juce::String& Vst3ControllerProbe::getError() const noexcept
{
    return error;
}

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
    // The plug-in's own message thread carries its request, if it makes one.
    pollUntil ([&]
               { return ! frame.takeRequests().empty(); },
               1000);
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

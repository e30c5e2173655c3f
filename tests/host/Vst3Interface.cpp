// The one place the test host talks to a VST3 plug-in through the VST3 interfaces themselves
// (the SDK JUCE ships), for what JUCE's hosting does not ask: JUCE's host queries MIDI
// mappings only for the controllers it knows, and keeps the plug-in's edit controller to itself.
#include "HostSupport.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// Has to stand before the include: with it the JUCE header brings in just the SDK's declarations,
// not the SDK sources it would otherwise compile into this file a second time.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace qorhost
{
using namespace Steinberg;

// rawVst3TailSamples hands the plug-in's number on untranslated, so the two constants must be
// equal for a comparison with vst3InfiniteTail to mean anything.
static_assert (vst3InfiniteTail == Vst::kInfiniteTail);
// Restart flags are likewise recorded as the plug-in sent them, so this bit must be the SDK's own.
static_assert (Vst3RawHost::latencyChanged == Vst::kLatencyChanged);

namespace
{
// The component behind JUCE's instance, or nullptr when it is no VST3 plug-in: JUCE then never
// calls visitVST3Client and the visitor's pointer stays null. The pointer is borrowed, without a
// reference added here, so callers must not release it.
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
    // Accepting a null object lets callers pass componentOf's result straight in.
    if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
        return nullptr;
    return result;
}
} // namespace

// Gives 0 for an instance that is no VST3 plug-in as well as for a plug-in without a tail, so a
// caller who must tell them apart has to know the format already.
uint32_t rawVst3TailSamples (juce::AudioPluginInstance& instance)
{
    auto* component = componentOf (instance);
    Vst::IAudioProcessor* processor = nullptr;
    if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
        return 0;
    const auto samples = processor->getTailSamples();
    // A successful queryInterface added a reference; this gives it back and leaves JUCE's own
    // untouched.
    processor->release();
    return samples;
}

// As with the tail, 0 means either no latency or no VST3 audio processor behind the instance.
uint32_t rawVst3LatencySamples (juce::AudioPluginInstance& instance)
{
    auto* processor = queried<Vst::IAudioProcessor> (componentOf (instance));
    if (processor == nullptr)
        return 0;
    const auto samples = processor->getLatencySamples();
    processor->release();
    return samples;
}

// Holds a second edit controller, made from the same module as JUCE's instance and connected to
// that instance's component. The constructor fills it step by step; a null pointer or false flag
// means that step was not reached or failed, and the destructor undoes just what was done.
struct Vst3ControllerProbe::Impl
{
    void* module = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
    Vst::IMidiMapping* midiMapping = nullptr;
    bool initialised = false, connected = false;
    // Filled by the first hasParameter call, not by the constructor.
    std::set<Vst::ParamID> parameterIds;

    // Undoes the constructor in reverse. Disconnecting needs both connection points, so it comes
    // before their release, and terminate has to come before the controller's reference is given
    // up. The module goes last because each release above runs code inside it.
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
        // Drops the count this probe's dlopen added; JUCE's own handle keeps the module loaded for
        // the instance.
        if (module != nullptr)
            dlclose (module);
    }
};

// On failure the constructor sets error and returns with impl partly filled, which ~Impl copes
// with. The other methods use the controller and the MIDI mapping without a null check, so call
// them only when no error was set.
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
    // Exactly one .so must lie directly in the folder: with none there is nothing to open, and
    // with two there is no rule for choosing.
    if (binaries.size() != 1)
    {
        error = "no single module in " + bundlePath;
        return;
    }
    // RTLD_NOW resolves the symbols here, so a missing one fails this call rather than some later
    // one; RTLD_LOCAL keeps the module's symbols out of the lookups of other libraries.
    impl->module = dlopen (binaries[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    using GetFactory = IPluginFactory*(PLUGIN_API*) ();
    auto getFactory = impl->module != nullptr ? reinterpret_cast<GetFactory> (dlsym (impl->module, "GetPluginFactory")) : nullptr;
    // The factory is asked for only if the symbol was found. The reference it returns is kept in
    // impl for the destructor to release.
    if (getFactory == nullptr || (impl->factory = getFactory()) == nullptr)
    {
        error = "no plug-in factory in " + binaries[0].getFullPathName();
        return;
    }

    TUID controllerClass {};
    // The component itself names the class of its controller, so this makes the kind of controller
    // JUCE's host would make. The last test catches a factory that reports success but leaves the
    // pointer null.
    if (component->getControllerClassId (controllerClass) != kResultTrue
        || impl->factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&impl->controller)) != kResultOk
        || impl->controller == nullptr)
    {
        error = "the factory makes no edit controller";
        return;
    }
    // A refusal does not return yet: it is reported further down together with a failed
    // connection, and the flag keeps ~Impl from terminating a controller that never initialised.
    impl->initialised = impl->controller->initialize (nullptr) == kResultTrue;

    // If the second query fails, the reference from the first is already in impl and is released
    // with it.
    if (component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&impl->componentConnection)) != kResultOk
        || impl->controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&impl->controllerConnection)) != kResultOk)
    {
        error = "component or controller is no connection point";
        return;
    }
    // Only the controller learns of the component: the instance keeps its own controller.
    impl->connected = impl->controllerConnection->connect (impl->componentConnection) == kResultTrue;

    // The mapping is queried only after the controller has initialised and connected, so one
    // message covers all three failures.
    if (! impl->initialised || ! impl->connected
        || impl->controller->queryInterface (Vst::IMidiMapping::iid, reinterpret_cast<void**> (&impl->midiMapping)) != kResultOk)
        error = "the controller does not initialise, connect or map MIDI controllers";
}

// Defaulted here, not in the class, because unique_ptr can delete Impl only where Impl is a
// complete type.
Vst3ControllerProbe::~Vst3ControllerProbe() = default;

// Keeps three answers apart: kResultTrue sets the first field, kResultFalse the second, and any
// other result leaves both false, so an error is not mistaken for "not assigned".
Vst3ControllerProbe::Assignment Vst3ControllerProbe::midiControllerAssignment (int32_t busIndex, int16_t channel, int16_t controller) const
{
    // Set beforehand, so that a plug-in which leaves the id alone returns this recognisable value
    // and not an indeterminate one.
    Vst::ParamID id = 0xdeadbeef;
    const auto result = impl->midiMapping->getMidiControllerAssignment (busIndex, channel, controller, id);
    return { result == kResultTrue, result == kResultFalse, id };
}

bool Vst3ControllerProbe::hasParameter (uint32_t id) const
{
    // An empty set doubles as "not read yet". The ids are read once and kept, so parameters added
    // later go unseen, while a controller that listed none is asked again at the next call.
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
/** Which of the raw host's threads runs: the host's, or one inside process(). */
thread_local bool insideProcess = false;

/** The host's side of the plug-in's calls: each recorded with the thread it came from. */
class RecordingComponentHandler : public Vst::IComponentHandler, public Vst::IComponentHandler2
{
public:
    // Both bases derive from FUnknown, so a plain request for FUnknown must be answered through
    // one fixed base to give the same pointer each time. The casts matter: the two interfaces sit
    // at different addresses in the object.
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queried, FUnknown::iid.toTUID())
            || FUnknownPrivate::iidEqual (queried, Vst::IComponentHandler::iid.toTUID()))
        {
            *obj = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual (queried, Vst::IComponentHandler2::iid.toTUID()))
        {
            *obj = static_cast<Vst::IComponentHandler2*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Owned by the raw host, which outlives the plug-in's references.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    using Call = Vst3RawHost::Call;
    // The fields run kind, id, flags, value, thread. The last is left empty in each of these calls
    // because record() fills it in on the calling thread.
    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return record ({ Call::Kind::beginEdit, id, 0, 0.0, {} }); }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue v) override { return record ({ Call::Kind::performEdit, id, 0, v, {} }); }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return record ({ Call::Kind::endEdit, id, 0, 0.0, {} }); }
    tresult PLUGIN_API restartComponent (int32 flags) override { return record ({ Call::Kind::restart, 0, flags, 0.0, {} }); }
    tresult PLUGIN_API setDirty (TBool) override { return record ({ Call::Kind::dirty, 0, 0, 0.0, {} }); }
    // Neither recorded nor carried out: kResultFalse tells the plug-in that no editor was opened.
    tresult PLUGIN_API requestOpenEditor (FIDString) override { return kResultFalse; }
    // Group edits are accepted but not recorded, so callsKeepTheHostsRules sees just the single
    // gestures inside them.
    tresult PLUGIN_API startGroupEdit() override { return kResultOk; }
    tresult PLUGIN_API finishGroupEdit() override { return kResultOk; }

    // Returns a copy made under the lock, so a test can walk it while the plug-in goes on calling
    // from other threads.
    std::vector<Call> recorded() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return calls;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        calls.clear();
    }

private:
    tresult record (Call call)
    {
        // insideProcess is tested first because processSilence runs process() on the host's own
        // thread: a call the plug-in makes there must count as audio although the thread id equals
        // hostThread.
        call.thread = insideProcess                              ? Vst3RawHost::Thread::audio
                      : std::this_thread::get_id() == hostThread ? Vst3RawHost::Thread::host
                                                                 : Vst3RawHost::Thread::other;
        const std::lock_guard<std::mutex> lock (mutex);
        calls.push_back (call);
        return kResultOk;
    }

    // Taken when the handler is constructed, so "the host" is whichever thread constructs the
    // Vst3RawHost.
    const std::thread::id hostThread = std::this_thread::get_id();
    mutable std::mutex mutex;
    std::vector<Call> calls;
};

/** Parameter changes in fixed storage: a queue per parameter, a few points each. */
class Changes : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queried, FUnknown::iid.toTUID())
            || FUnknownPrivate::iidEqual (queried, Vst::IParameterChanges::iid.toTUID()))
        {
            *obj = static_cast<Vst::IParameterChanges*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // Counts the queues in use, including any that were added but never given a point.
    int32 PLUGIN_API getParameterCount() override { return used; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return juce::isPositiveAndBelow (index, used) ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        // A parameter that already has a queue gets the same one back, so repeated changes collect
        // in one place. index is the loop variable itself, so it already holds the queue's
        // position on return.
        for (index = 0; index < used; ++index)
            if (queues[(size_t) index].id == id)
                return &queues[(size_t) index];
        // All 64 queues are taken: the caller gets nullptr and has to drop the change.
        if (used == int32 (queues.size()))
            return nullptr;
        // Queues are reused after clear(), so the id and count of the earlier use must be
        // overwritten. Old points may stay, as count hides them.
        index = used++;
        queues[(size_t) index].id = id;
        queues[(size_t) index].count = 0;
        return &queues[(size_t) index];
    }

    // Forgets the queues without touching their storage, so it costs the same however many were
    // used.
    void clear() { used = 0; }

    /** The last value of every parameter changed. */
    void forEachLast (const std::function<void (Vst::ParamID, double)>& f)
    {
        // "Last" means last added, whatever its sample offset. A queue without points is passed
        // over, which also keeps count - 1 from going below zero.
        for (int32 i = 0; i < used; ++i)
            if (const auto& q = queues[(size_t) i]; q.count > 0)
                f (q.id, q.points[(size_t) q.count - 1].second);
    }

private:
    struct Queue : Vst::IParamValueQueue
    {
        tresult PLUGIN_API queryInterface (const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return count; }
        tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
        {
            // An index outside 0 to count - 1 leaves offset and value as the caller had them.
            if (! juce::isPositiveAndBelow (index, count))
                return kResultFalse;
            offset = points[(size_t) index].first;
            value = points[(size_t) index].second;
            return kResultOk;
        }
        tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
        {
            // The seventeenth point is refused and index stays unset, so a caller must look at the
            // result before using it.
            if (count == int32 (points.size()))
                return kResultFalse;
            index = count++;
            points[(size_t) index] = { offset, value };
            return kResultOk;
        }

        Vst::ParamID id = 0;
        int32 count = 0;
        std::array<std::pair<int32, Vst::ParamValue>, 16> points {};
    };

    // Fixed arrays let the plug-in write its output changes during process() without any
    // allocation on the host's side.
    std::array<Queue, 64> queues;
    int32 used = 0;
};
} // namespace

// State of the raw host, shared by its two threads. automation and forwarded are guarded by
// exchangeLock; the buffers and the two Changes belong to whichever thread is running process(),
// with no lock, so process() must never run on both at once.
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
    // Each flag records a step the plug-in accepted, so the destructor reverses those steps and no
    // others.
    bool componentInitialised = false, controllerInitialised = false, connected = false, active = false;
    Output output = Output::ignored;
    RecordingComponentHandler handler;
    // Two channels each, sized by setActive to the largest block.
    std::vector<float> silence[2], result[2];
    Changes inputs, outputs;

    std::mutex exchangeLock; // between the host's thread and its audio thread
    // automation travels from the host's thread to the audio thread, forwarded the other way, to
    // be applied in idle().
    std::vector<std::pair<uint32_t, double>> automation, forwarded;
    std::thread audio;
    std::atomic<bool> audioRunning { false };

    // The order matters throughout. The audio thread is joined first, since it uses nearly
    // everything here. Processing ends before the component is deactivated, and the two sides
    // disconnect before their connection points are released. The controller lets go of the
    // handler before it terminates, while handler, a member, still exists. The module is left and
    // closed last, after the final release that runs its code.
    ~Impl()
    {
        stop();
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
        // ModuleExit pairs with a ModuleEntry that returned true, so it is skipped when entry
        // failed.
        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit")))
                exit();
        if (module != nullptr)
            dlclose (module);
    }

    void stop()
    {
        // Not joinable means never started or already stopped, so stop() may be called repeatedly.
        // Joining can take about one block period, because the thread looks at audioRunning only
        // after its sleep.
        if (audio.joinable())
        {
            audioRunning = false;
            audio.join();
        }
    }

    /** One process call on silence, with changes at its start; what the processor outputs is
        kept for the host's thread. */
    void process (int numSamples, const std::vector<std::pair<uint32_t, double>>& changes)
    {
        float* in[2] { silence[0].data(), silence[1].data() };
        float* out[2] { result[0].data(), result[1].data() };
        // Zeroed, so silenceFlags stays 0: the input is silent but not announced as such, and the
        // plug-in has to read it.
        Vst::AudioBusBuffers inputBuses {}, outputBuses {};
        inputBuses.numChannels = outputBuses.numChannels = 2;
        inputBuses.channelBuffers32 = in;
        outputBuses.channelBuffers32 = out;
        // Both are reused from call to call; without clearing, the last block's changes would be
        // sent and forwarded again.
        inputs.clear();
        outputs.clear();
        // Each change lands at sample 0. Two values for one id become two points in one queue, in
        // the order given; an id beyond the 64th gets no queue and is passed over.
        for (const auto& [id, value] : changes)
        {
            int32 queueIndex = 0, pointIndex = 0;
            if (auto* queue = inputs.addParameterData (id, queueIndex))
                queue->addPoint (0, value, pointIndex);
        }
        // Value-initialised, so the event lists and the process context stay null: the plug-in
        // gets no notes and no transport.
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBuses;
        data.outputs = &outputBuses;
        data.inputParameterChanges = &inputs;
        data.outputParameterChanges = &outputs;
        // Marks this thread for the handler's record() during the call and no longer, so calls
        // made outside it are not counted as coming from process().
        insideProcess = true;
        processor->process (data);
        insideProcess = false;

        // The lock is taken only after the plug-in has returned, so idle() and automate() wait for
        // a short copy, not for a whole process call. Each parameter contributes one value per
        // block, its last.
        if (output == Output::forwardedToController)
        {
            const std::lock_guard<std::mutex> lock (exchangeLock);
            outputs.forEachLast ([this] (Vst::ParamID id, double v)
                                 { forwarded.emplace_back (id, v); });
        }
    }
};

// Acts as a complete host without JUCE's: loads and enters the module, creates the component, its
// processor and its controller, then joins them. The first step that fails sets error and returns,
// leaving the later pointers null, so other methods may be used only when no error was set.
Vst3RawHost::Vst3RawHost (const juce::String& bundlePath, Output output) : impl (std::make_unique<Impl>())
{
    impl->output = output;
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
    // Evaluated left to right: ModuleEntry has to succeed before the factory is asked for. Storing
    // its result in entered within the condition tells the destructor whether ModuleExit is due,
    // even if the factory then turns out null.
    if (entry == nullptr || getFactory == nullptr || ! (m.entered = entry (m.module)) || (m.factory = getFactory()) == nullptr)
    {
        error = "not a VST3 module: " + binaries[0].getFullPathName();
        return;
    }

    // A factory lists controller classes too, so the category picks out the processors. The loop
    // ends at the first one that can be created.
    for (int32 i = 0; i < m.factory->countClasses() && m.component == nullptr; ++i)
    {
        PClassInfo info {};
        if (m.factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            m.factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&m.component));
    }
    // The component is initialised before its processor interface is queried. If it refuses, the
    // flag stays false and the destructor releases it without terminate.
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
    // Connected in both directions, unlike in Vst3ControllerProbe, because here both sides belong
    // to this host and must be able to send each other messages.
    m.connected = m.componentConnection != nullptr && m.controllerConnection != nullptr
                  && m.componentConnection->connect (m.controllerConnection) == kResultTrue
                  && m.controllerConnection->connect (m.componentConnection) == kResultTrue;
    if (! m.connected || m.controller->setComponentHandler (&m.handler) != kResultTrue)
        error = "component and controller do not connect, or the controller refuses a handler";
}

Vst3RawHost::~Vst3RawHost() = default;

// Returns whether the plug-in accepted the change. Call it with the audio thread stopped: it
// resizes buffers that process() reads without a lock.
bool Vst3RawHost::setActive (bool active, double sampleRate, int maxBlockSize)
{
    auto& m = *impl;
    if (! active)
    {
        // Cleared first, so that the destructor does not switch the plug-in off a second time.
        m.active = false;
        m.processor->setProcessing (false);
        return m.component->setActive (false) == kResultOk;
    }

    for (auto* v : { &m.silence[0], &m.silence[1], &m.result[0], &m.result[1] })
        v->assign (size_t (maxBlockSize), 0.0f);
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
    // The sequence follows the VST3 life cycle: buses and setup are settled while the component is
    // inactive, then it is activated. The && chain stops at the first refusal, so a plug-in that
    // will not take stereo in and out is never activated.
    m.active = m.processor->setBusArrangements (&stereo, 1, &stereo, 1) == kResultTrue
               && m.component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
               && m.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk
               && m.processor->setupProcessing (setup) == kResultOk && m.component->setActive (true) == kResultOk;
    // The result of setProcessing is not looked at: many plug-ins leave the call unimplemented and
    // still process.
    if (m.active)
        m.processor->setProcessing (true);
    return m.active;
}

// Runs on the caller's thread with the buffers the audio thread would use, so not between
// startAudio and stopAudio. It needs a successful setActive first, and numSamples may not exceed
// the maxBlockSize given there.
void Vst3RawHost::processSilence (int numSamples, const std::vector<std::pair<uint32_t, double>>& changes)
{
    impl->process (numSamples, changes);
}

void Vst3RawHost::startAudio (int blockSize)
{
    auto& m = *impl;
    // Assigning to a std::thread that is still joinable ends the program, so a running one is
    // joined first.
    m.stop();
    // Set before the thread starts; otherwise its loop could find false and end at once.
    m.audioRunning = true;
    // Used for pacing alone; the rate the plug-in works at is the one given to setActive.
    const auto rate = 44100.0;
    m.audio = std::thread ([&m, blockSize, rate]
                           {
                               auto next = std::chrono::steady_clock::now();
                               // 512 samples give 1.0e6 * 512 / 44100, cut to 11609 microseconds
                               // between blocks.
                               const auto period = std::chrono::microseconds (int64_t (1.0e6 * blockSize / rate));
                               std::vector<std::pair<uint32_t, double>> changes;
                               while (m.audioRunning)
                               {
                                   {
                                       // Held just for the swap, so automate() never waits for a
                                       // process call. changes is empty here, so automation is
                                       // left empty for the next block.
                                       const std::lock_guard<std::mutex> lock (m.exchangeLock);
                                       changes.swap (m.automation);
                                   }
                                   m.process (blockSize, changes);
                                   changes.clear();
                                   // Counted from the previous deadline, not from now, so lateness
                                   // does not add up: after a slow block sleep_until returns at
                                   // once until the loop has caught up.
                                   next += period;
                                   std::this_thread::sleep_until (next);
                               } });
}

void Vst3RawHost::stopAudio()
{
    impl->stop();
}

// Queues a change for the next block of the audio thread. It tells the controller nothing, and
// processSilence does not pick it up, having its own list of changes.
void Vst3RawHost::automate (uint32_t id, double normalised)
{
    const std::lock_guard<std::mutex> lock (impl->exchangeLock);
    impl->automation.emplace_back (id, normalised);
}

// The host's half of the exchange: call it on the host's thread to pass the processor's output
// values to the controller. With Output::ignored there is nothing to pass.
void Vst3RawHost::idle()
{
    auto& m = *impl;
    std::vector<std::pair<uint32_t, double>> changes;
    {
        const std::lock_guard<std::mutex> lock (m.exchangeLock);
        // Taken out under the lock but applied after it, so the audio thread is not held up by
        // whatever the controller does with a new value.
        changes.swap (m.forwarded);
    }
    for (const auto& [id, value] : changes)
        m.controller->setParamNormalized (id, value);
}

// Sets the controller's value alone; the processor gets a change from this host through automate()
// or the list given to processSilence.
bool Vst3RawHost::setParameter (uint32_t id, double normalised)
{
    return impl->controller->setParamNormalized (id, normalised) == kResultOk;
}

// The controller's view, not the processor's: values the processor put out in process() are passed
// on only by idle().
double Vst3RawHost::controllerValue (uint32_t id) const
{
    return impl->controller->getParamNormalized (id);
}

namespace
{
/** A growing memory stream for states. */
class StateStream : public IBStream
{
public:
    explicit StateStream (juce::MemoryBlock initial = {}) : block (std::move (initial)) {}

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queried, FUnknown::iid.toTUID()) || FUnknownPrivate::iidEqual (queried, IBStream::iid.toTUID()))
        {
            *obj = static_cast<IBStream*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Clamped to what is left: with 10 bytes stored and position 8, a request for 4 reads 2.
        // At the end, or for a negative request, it reads 0 and still reports success, so the
        // caller has to look at numBytesRead.
        const auto n = juce::jlimit (int64 (0), int64 (block.getSize()) - position, int64 (numBytes));
        std::memcpy (buffer, static_cast<const char*> (block.getData()) + position, size_t (n));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = int32 (n);
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // Refused before the conversions to size_t below, which would turn a negative count into a
        // huge one.
        if (numBytes < 0)
            return kInvalidArgument;
        // Grows only by what does not fit: with 10 bytes stored and position 8, writing 4
        // overwrites two bytes and extends the block to 12.
        if (position + numBytes > int64 (block.getSize()))
            block.setSize (size_t (position + numBytes), true);
        std::memcpy (static_cast<char*> (block.getData()) + position, buffer, size_t (numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position
                                                                      : int64 (block.getSize());
        // Keeps position between 0 and the size, which read() relies on for its upper limit. In a
        // block of 10, seeking -4 from the end gives 6, and +5 from the end stays at 10.
        position = juce::jlimit (int64 (0), int64 (block.getSize()), base + pos);
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultOk;
    }

    juce::MemoryBlock block;
    int64 position = 0;
};
} // namespace

// The component's state alone, without the controller's own. A component that writes nothing
// yields an empty block.
juce::MemoryBlock Vst3RawHost::getState()
{
    StateStream stream;
    impl->component->getState (&stream);
    return stream.block;
}

bool Vst3RawHost::setState (const juce::MemoryBlock& state)
{
    // Each side needs its own stream: after the component has read, the position of the first
    // stands at or near its end, and the controller would find nothing there.
    StateStream forComponent (state), forController (state);
    const bool component = impl->component->setState (&forComponent) == kResultOk;
    // A controller that keeps no state of its own may say so: it is told the component's anyway.
    impl->controller->setComponentState (&forController);
    return component;
}

// Asks the controller afresh at each call. An entry it gives no information for is left out, so a
// position in the list need not be the controller's index.
std::vector<Vst3RawHost::ParameterInfo> Vst3RawHost::parameters() const
{
    std::vector<ParameterInfo> list;
    for (int32 i = 0; i < impl->controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (impl->controller->getParameterInfo (i, info) == kResultTrue)
            list.push_back ({ info.id, info.flags, juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) });
    }
    return list;
}

// The match is exact, and the first of several equal titles wins. The wider return type keeps -1
// apart from every 32-bit id: even the largest comes back as 4294967295.
int64_t Vst3RawHost::parameterId (const juce::String& title) const
{
    for (const auto& p : parameters())
        if (p.title == title)
            return int64_t (p.id);
    return -1;
}

// Asked of the processor at each call, so a latency that changed after a restart request shows at
// once.
uint32_t Vst3RawHost::latencySamples() const
{
    return impl->processor->getLatencySamples();
}

std::vector<Vst3RawHost::Call> Vst3RawHost::calls() const
{
    return impl->handler.recorded();
}

void Vst3RawHost::clearCalls()
{
    impl->handler.clear();
}

std::vector<Vst3RawHost::Restart> Vst3RawHost::restarts() const
{
    std::vector<Restart> list;
    // The second field is true for the host's thread alone; calls from process() and from other
    // threads both give false.
    for (const auto& c : calls())
        if (c.kind == Call::Kind::restart)
            list.push_back ({ c.flags, c.thread == Thread::host });
    return list;
}

::testing::AssertionResult callsKeepTheHostsRules (const std::vector<Vst3RawHost::Call>& calls, bool allowRestartsFromProcess)
{
    using Kind = Vst3RawHost::Call::Kind;
    // Gestures open per parameter. They may nest: begin, begin, end, end counts 1, 2, 1, 0 and
    // passes.
    std::map<uint32_t, int> open;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        const auto& c = calls[i];
        // The exemption covers restarts made inside process() and nothing else: an edit from there
        // fails, and so does a restart from any other foreign thread.
        const bool fromProcessAllowed = allowRestartsFromProcess && c.kind == Kind::restart;
        if (c.thread != Vst3RawHost::Thread::host && ! (fromProcessAllowed && c.thread == Vst3RawHost::Thread::audio))
            return ::testing::AssertionFailure() << "call " << i << " (kind " << int (c.kind) << ", id " << c.id << ", flags " << c.flags
                                                 << ") came from " << (c.thread == Vst3RawHost::Thread::audio ? "process()" : "a thread not the host's");
        // An id not seen before starts at 0 in the map, so a lone endEdit drops to -1 and a lone
        // performEdit finds 0; both fail. Clearing the calls in the middle of a gesture would
        // therefore make its end look unmatched.
        if (c.kind == Kind::beginEdit)
            ++open[c.id];
        else if (c.kind == Kind::endEdit && --open[c.id] < 0)
            return ::testing::AssertionFailure() << "call " << i << ": endEdit (" << c.id << ") without beginEdit";
        else if (c.kind == Kind::performEdit && open[c.id] <= 0)
            return ::testing::AssertionFailure() << "call " << i << ": performEdit (" << c.id << ", " << c.value << ") outside a gesture";
    }
    // Catches a beginEdit whose endEdit never came, so the list should be taken when no gesture is
    // in progress.
    for (const auto& [id, n] : open)
        if (n != 0)
            return ::testing::AssertionFailure() << "a gesture on " << id << " never ended";
    return ::testing::AssertionSuccess();
}

namespace
{
// ViewRect stores edges, not a size: left 10, top 20, right 110, bottom 70 becomes 100 by 50 at
// (10, 20).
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
        // Checked first, because both pointers are used below.
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (toRectangle (*newSize));
        }
        // Called after the lock is released: a view that asks for another size from within onSize
        // re-enters resizeView on this thread and would otherwise block on the mutex it already
        // holds.
        view->onSize (newSize);
        return kResultTrue;
    }

    std::vector<juce::Rectangle<int>> takeRequests()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Copies the list and leaves it in place, so the repeated polling in sizeEditorView loses
        // none of the requests its final read returns.
        return requests;
    }

    // Unattached, the plug-in runs its messages on a thread of its own.
    std::mutex mutex;
    std::vector<juce::Rectangle<int>> requests;
};
} // namespace

// Makes an editor view without attaching it to a window, offers it a size and reports how it
// answered. If no view is made, viewMade stays false and the rest is empty. A view that asks for
// no size of its own runs the first wait to its limit and leaves resizeRequests empty.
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
    // A copy, because checkSizeConstraint changes the rectangle in place; the view is then given
    // the size as asked, not the corrected one.
    ViewRect checked = asked;
    view->checkSizeConstraint (&checked);
    sizing.checked = toRectangle (checked);
    view->onSize (&asked);
    // The plug-in's own message thread carries its request, if it makes one; a loaded machine
    // may keep that thread from it for over a second while the editor builds its first picture.
    pollUntil ([&]
               { return ! frame.takeRequests().empty(); },
               5000);
    // The condition is never met, so this waits out its full limit and lets further requests
    // arrive before the final size is read.
    pollUntil ([]
               { return false; },
               100);

    ViewRect after {};
    view->getSize (&after);
    sizing.after = toRectangle (after);
    sizing.resizeRequests = frame.takeRequests();
    // The frame is a local of this method, so the view has to forget it before it goes out of
    // scope.
    view->setFrame (nullptr);
    view->release();
    dispatchPendingMessages();
    return sizing;
}
} // namespace qorhost

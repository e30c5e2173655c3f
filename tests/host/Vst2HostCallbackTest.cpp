// What a VST2 plug-in calls on its host, and when. JUCE's own VST2 hosting turns the plug-in's
// calls into listener callbacks and cannot tell an automation record from a display refresh, so
// this test is a host of its own: it loads the built library through VSTPluginMain with a
// callback that records every opcode, drives it as a host does (open, program change, restored
// bank and program chunks, a bound MIDI controller) and lets the plug-in's timer run between
// steps. A load, a program change or a restore is no user's gesture: the host hears no
// audioMasterAutomate then, and one audioMasterUpdateDisplay after each change of values; a
// value moved by MIDI reaches it as an automation record inside audioMasterBeginEdit and
// audioMasterEndEdit. Built with the same quieted fst header as Vst2Interface.cpp.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qorvst2
{
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace qorvst2

namespace
{
using namespace qorvst2;
using Effect = qorvst2::AEffect;

constexpr float hostSampleRate = 44100.0f;
constexpr int hostBlockSize = 512;
constexpr int midiChannel = 1;
constexpr int controller = 20;

/** One call the plug-in made on its host. */
struct Call
{
    int opcode;
    int index;
    float value;
    bool duringHostCall; // on the host's thread, inside one of the plug-in's entry points
};

/** The host callback: answers what JUCE's wrapper asks and records everything. The plug-in calls
    it from the host's thread and from its own message thread. One instance at a time. */
class RecordingHost
{
public:
    RecordingHost() { active = this; }
    ~RecordingHost() { active = nullptr; }

    static VstIntPtr callback (Effect*, int opcode, int index, VstIntPtr, void*, float opt)
    {
        if (auto* host = active.load())
            host->record ({ opcode, index, opt, insideHostCall });

        switch (opcode)
        {
            case audioMasterVersion: return 2400;
            case audioMasterGetSampleRate: return VstIntPtr (hostSampleRate);
            case audioMasterGetBlockSize: return hostBlockSize;
            default: return 0;
        }
    }

    /** Marks the calls made on this thread while fn runs as made during a host call; the
        plug-in's own message thread may call meanwhile, outside it. */
    template <typename Fn>
    auto hostCall (Fn&& fn)
    {
        insideHostCall = true;
        struct Reset
        {
            ~Reset() { insideHostCall = false; }
        } reset;
        return fn();
    }

    std::vector<Call> takeCalls()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (calls, {});
    }

private:
    void record (const Call& call)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        calls.push_back (call);
    }

    static inline std::atomic<RecordingHost*> active { nullptr };
    static inline thread_local bool insideHostCall = false;
    std::mutex mutex;
    std::vector<Call> calls;
};

juce::String describe (const Call& c)
{
    juce::String name;
    switch (c.opcode)
    {
        case audioMasterAutomate: name = "Automate " + juce::String (c.index) + "=" + juce::String (c.value, 4); break;
        case audioMasterBeginEdit: name = "BeginEdit " + juce::String (c.index); break;
        case audioMasterEndEdit: name = "EndEdit " + juce::String (c.index); break;
        case audioMasterUpdateDisplay: name = "UpdateDisplay"; break;
        default: name = "opcode " + juce::String (c.opcode); break;
    }
    return name + (c.duringHostCall ? " (in a host call)" : "");
}

juce::String describe (const std::vector<Call>& calls)
{
    juce::StringArray texts;
    for (const auto& c : calls)
        if (c.opcode != audioMasterGetTime && c.opcode != audioMasterGetCurrentProcessLevel)
            texts.add (describe (c));
    return texts.joinIntoString (", ");
}

/** A plug-in loaded as a host loads it: its library, VSTPluginMain, then effOpen. */
class RawVst2Plugin
{
public:
    RawVst2Plugin (const char* path, RecordingHost& h) : host (h)
    {
        handle = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            error = dlerror();
            return;
        }
        using Main = Effect* (*) (audioMasterCallback);
        auto* main = reinterpret_cast<Main> (dlsym (handle, "VSTPluginMain"));
        if (main == nullptr)
        {
            error = "no VSTPluginMain";
            return;
        }
        effect = host.hostCall ([&]
                                { return main (&RecordingHost::callback); });
        if (effect == nullptr)
            error = "VSTPluginMain returned no effect";
    }

    ~RawVst2Plugin()
    {
        if (effect != nullptr)
        {
            dispatch (effMainsChanged, 0, 0);
            dispatch (effClose, 0, 0);
        }
        if (handle != nullptr)
            dlclose (handle);
    }

    bool isValid() const noexcept { return effect != nullptr; }
    const juce::String& getError() const noexcept { return error; }
    Effect& get() noexcept { return *effect; }

    VstIntPtr dispatch (int opcode, int index, VstIntPtr value, void* ptr = nullptr, float opt = 0.0f)
    {
        return host.hostCall ([&]
                              { return effect->dispatcher (effect, opcode, index, value, ptr, opt); });
    }

    void open()
    {
        dispatch (effOpen, 0, 0);
        dispatch (effSetSampleRate, 0, 0, nullptr, hostSampleRate);
        dispatch (effSetBlockSize, 0, hostBlockSize);
        dispatch (effMainsChanged, 0, 1);
    }

    /** effGetChunk: the bank (isProgram false) or the current program. */
    juce::MemoryBlock getChunk (bool isProgram)
    {
        void* data = nullptr;
        const auto size = dispatch (effGetChunk, isProgram ? 1 : 0, 0, &data);
        return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    void setChunk (juce::MemoryBlock chunk, bool isProgram)
    {
        dispatch (effSetChunk, isProgram ? 1 : 0, VstIntPtr (chunk.getSize()), chunk.getData());
    }

    float getParameter (int index)
    {
        return host.hostCall ([&]
                              { return effect->getParameter (effect, index); });
    }

    /** One block of silence, with a controller message at its start when value >= 0. */
    void processBlock (int value)
    {
        if (value >= 0)
        {
            VstMidiEvent event {};
            event.type = kVstMidiType;
            event.byteSize = int (sizeof (event));
            event.midiData[0] = (unsigned char) (0xb0 | (midiChannel - 1));
            event.midiData[1] = (unsigned char) controller;
            event.midiData[2] = (unsigned char) value;
            alignas (VstEvents) unsigned char storage[sizeof (VstEvents) + sizeof (VstEvent*)] {};
            auto* events = reinterpret_cast<VstEvents*> (storage);
            events->numEvents = 1;
            events->events[0] = reinterpret_cast<VstEvent*> (&event);
            dispatch (effProcessEvents, 0, 0, events);
        }

        const int channels = juce::jmax (effect->numInputs, effect->numOutputs);
        juce::AudioBuffer<float> in (channels, hostBlockSize), out (channels, hostBlockSize);
        in.clear();
        out.clear();
        std::vector<float*> inputs, outputs;
        for (int c = 0; c < channels; ++c)
        {
            inputs.push_back (in.getWritePointer (c));
            outputs.push_back (out.getWritePointer (c));
        }
        host.hostCall ([&]
                       { effect->processReplacing (effect, inputs.data(), outputs.data(), hostBlockSize); });
    }

private:
    RecordingHost& host;
    void* handle = nullptr;
    Effect* effect = nullptr;
    juce::String error;
};

/** Lets the plug-in's own message thread run its 50 ms timer for a while. */
void letTimePass (int ms = 300)
{
    juce::Thread::sleep (ms * qorhost::timeScale());
}

//==============================================================================
struct Row
{
    const char* label;
    const char* path;
    int parameter; // a continuous one no preset or agitation moves by itself
};

void PrintTo (const Row& row, std::ostream* os)
{
    *os << row.label;
}

const Row rows[] = {
    { "SpectrobendMono", QOR_SPECTROBEND_VST2_PATH, 5 },          // Mix
    { "SpectrobendStereo", QOR_SPECTROBEND_VST2_STEREO_PATH, 5 }, // Mix
    { "SlidespecStereo", QOR_SLIDESPEC_VST2_STEREO_PATH, 7 },     // Mix
    { "ZoravevuStereo", QOR_EQUALIZE_VST2_STEREO_PATH, 11 },      // Left Level
    { "ZoravevuMono", QOR_EQUALIZE_VST2_PATH, 6 },                // Level
    { "ContrastStereo", QOR_CONTRAST_VST2_STEREO_PATH, 11 },      // Mix
};

class Vst2HostCalls : public ::testing::TestWithParam<Row>
{
protected:
    /** Success when every audioMasterAutomate lies inside an audioMasterBeginEdit and
        audioMasterEndEdit of its parameter (open gestures carry over from step to step). */
    ::testing::AssertionResult automatesOnlyInsideGestures (const std::vector<Call>& calls)
    {
        for (const auto& c : calls)
        {
            if (c.opcode == audioMasterBeginEdit)
                openGestures.insert (c.index);
            else if (c.opcode == audioMasterEndEdit)
                openGestures.erase (c.index);
            else if (c.opcode == audioMasterAutomate && openGestures.count (c.index) == 0)
                return ::testing::AssertionFailure() << describe (c) << " outside a gesture; calls: " << describe (calls);
        }
        return ::testing::AssertionSuccess();
    }

    static int count (const std::vector<Call>& calls, int opcode)
    {
        return (int) std::count_if (calls.begin(), calls.end(), [opcode] (const Call& c)
                                    { return c.opcode == opcode; });
    }

    std::set<int> openGestures;
};

TEST_P (Vst2HostCalls, LoadsAndRestoresAreNoGesturesButRefreshTheHostsDisplay)
{
    RecordingHost host;
    RawVst2Plugin plugin (GetParam().path, host);
    ASSERT_TRUE (plugin.isValid()) << plugin.getError();
    ASSERT_GE (plugin.get().numPrograms, 3);

    plugin.open();
    letTimePass();
    {
        SCOPED_TRACE ("opened");
        const auto calls = host.takeCalls();
        EXPECT_TRUE (automatesOnlyInsideGestures (calls));
        EXPECT_EQ (count (calls, audioMasterAutomate), 0) << describe (calls);
    }

    const auto bank = plugin.getChunk (false);
    const auto program = plugin.getChunk (true);
    ASSERT_GT (bank.getSize(), program.getSize());
    ASSERT_GT (program.getSize(), 0u);

    struct Step
    {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        { "the host selects a program", [&]
          { plugin.dispatch (effSetProgram, 0, 2); } },
        { "the host selects the first program, as at a load", [&]
          { plugin.dispatch (effSetProgram, 0, 0); } },
        { "the host restores a bank", [&]
          { plugin.setChunk (bank, false); } },
        { "the host restores a program", [&]
          { plugin.setChunk (program, true); } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        host.takeCalls();
        step.run();
        letTimePass();
        const auto calls = host.takeCalls();
        EXPECT_TRUE (automatesOnlyInsideGestures (calls));
        EXPECT_EQ (count (calls, audioMasterAutomate), 0) << describe (calls);
        EXPECT_EQ (count (calls, audioMasterUpdateDisplay), 1) << describe (calls);
    }

    // Time passing alone tells the host nothing.
    letTimePass();
    EXPECT_EQ (count (host.takeCalls(), audioMasterUpdateDisplay), 0);
}

TEST_P (Vst2HostCalls, ABoundControllersValueIsAnnouncedInsideAGesture)
{
    RecordingHost host;
    RawVst2Plugin plugin (GetParam().path, host);
    ASSERT_TRUE (plugin.isValid()) << plugin.getError();
    plugin.open();

    const int p = GetParam().parameter;
    auto bank = plugin.getChunk (false);
    ASSERT_TRUE (qorhost::bindControllerInEffectState (bank.getData(), bank.getSize(), p, midiChannel, controller));
    plugin.setChunk (bank, false);
    letTimePass();
    EXPECT_TRUE (automatesOnlyInsideGestures (host.takeCalls()));

    const int value = plugin.getParameter (p) < 0.5f ? 96 : 32;
    const float expected = float (value) / 128.0f;
    plugin.processBlock (value);
    for (int i = 0; i < 4; ++i)
        plugin.processBlock (-1);
    letTimePass();

    EXPECT_FLOAT_EQ (plugin.getParameter (p), expected);
    const auto calls = host.takeCalls();
    EXPECT_TRUE (automatesOnlyInsideGestures (calls));
    const bool announced = std::any_of (calls.begin(), calls.end(), [&] (const Call& c)
                                        { return c.opcode == audioMasterAutomate && c.index == p && c.value == expected && ! c.duringHostCall; });
    EXPECT_TRUE (announced) << describe (calls);
    EXPECT_TRUE (openGestures.empty()) << "a gesture left open";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, Vst2HostCalls, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<Row>& row)
                          { return std::string (row.param.label); });
} // namespace

#pragma once

#include "HostSupport.h"
#include "RealtimeChecks.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/** Charges the allocations and locks a RealtimeScope saw while the host called into a plug-in
    to the code that made them: the host, the framework inside the plug-in (JUCE's format
    wrapper and library, the VST SDKs, the C++ library) or the project's own code. */
namespace qorhost
{
/** The functions of one shared object mapped into this process, named from its file's static
    symbol table. The plug-ins are built with hidden visibility, so dladdr() names only their few
    exports; .symtab (kept unless the file is stripped) names every function. */
class LoadedModuleSymbols
{
public:
    /** The module mapped from path, or from a file inside path when path is a bundle folder
        (compared by real path). Not valid, with getError() saying why, when no such module is
        mapped or its file has no readable symbol table. */
    explicit LoadedModuleSymbols (const juce::String& path);

    /** This program's own functions. */
    static LoadedModuleSymbols ofThisProgram();

    bool isValid() const noexcept { return ! functions.empty(); }
    const juce::String& getError() const noexcept { return error; }
    const juce::String& getFile() const noexcept { return file; }

    /** True when a return address lies in the module's mapped segments. */
    bool contains (const void* returnAddress) const noexcept;

    /** The mangled name of the function a return address returns into, or nullptr. */
    const std::string* functionAt (const void* returnAddress) const noexcept;

private:
    struct Range
    {
        std::uintptr_t start, end;
    };
    struct Function
    {
        std::uintptr_t start, end;
        std::string name;
    };

    LoadedModuleSymbols() = default;
    void find (const std::string& wanted, bool mainProgram);
    bool readSymbols (std::uintptr_t loadBias);

    std::vector<Range> segments;
    std::vector<Function> functions; // sorted by start
    juce::String file, error;
};

/** Who answers for an event. */
enum class Owner
{
    host,      // no frame in the plug-in, or the plug-in called the hosting code, which did it
    framework, // only the framework's functions in the plug-in
    project    // at least one of the project's functions in the plug-in
};

struct ChargedEvent
{
    RealtimeEvent::Kind kind = RealtimeEvent::Kind::allocation;
    Owner owner = Owner::host;
    /** Demangled name of the innermost plug-in function that is not an allocation or lock
        helper (the C++ library, JUCE's critical section): the caller the event is charged to. */
    std::string caller;
    /** The plug-in's frames, innermost first, one demangled name a line, for failure messages. */
    std::string stack;
};

/** True for the mangled name of a framework function: JUCE (wrappers included), the VST SDKs,
    the C++ library. Everything else in a plug-in is the project's code. */
bool isFrameworkFunction (const std::string& mangledName);

std::string demangle (const std::string& mangledName);

const char* kindName (RealtimeEvent::Kind kind);

/** Charges the first count events to their owners and callers. host is this program, whose
    hosting code the plug-in calls back (a host's event list, for example). */
std::vector<ChargedEvent> chargeEvents (const std::vector<RealtimeEvent>& events, int count,
                                        const LoadedModuleSymbols& plugin, const LoadedModuleSymbols& host);

/** An allocation or lock that JUCE's own wrapper makes inside a plug-in, outside the project's
    code: excluded from the real-time rule by the name of the function it is charged to. */
struct FrameworkCall
{
    /** How often the wrapper makes it. */
    enum class Frequency
    {
        perCall,      // in every process call
        perValue,     // for values it passes on to its parameter listeners
        oncePerThread // the first parameter value a thread hands over: its thread-local flag's storage
    };

    RealtimeEvent::Kind kind;
    /** Parts of the charged caller's demangled name: the function that makes the call, and the
        ones an optimised build inlines it into. */
    std::vector<const char*> callers;
    Frequency frequency = Frequency::perCall;

    bool matches (const ChargedEvent& e) const;
};

/** What JUCE's wrapper of format does in every process call: its callback lock and, for VST3,
    the by-value copy of a channel mapping (allocated and freed) while it maps the host's buffers. */
std::vector<FrameworkCall> wrapperProcessCalls (Format format);

/** The lock JUCE takes to pass a value on to its parameter listeners. */
FrameworkCall listenerLock();

/** The storage of a thread-local flag, the first time a thread hands format's wrapper a value
    (named by the function an optimised build inlines it into, or by its own). */
FrameworkCall firstValueOnAThread (Format format);

/** The events a run of process calls made, each charged: the project's own, the known
    framework calls (counted), and the unexplained rest. Every call the test makes runs through
    measure(), on the thread that makes the process calls. */
class RealtimeTally
{
public:
    RealtimeTally (const LoadedModuleSymbols& plugin, const LoadedModuleSymbols& host, std::vector<FrameworkCall> known,
                   size_t logSize = 1024);

    /** Runs call under a recording scope; a counted call's events are charged, the others (a
        warm-up) only run. The log is allocated beforehand: nothing here allocates in the scope. */
    template <typename Call>
    void measure (Call&& call, bool counted = true)
    {
        int recorded = 0, seen = 0;
        {
            RealtimeScope scope (log);
            call();
            recorded = scope.recorded();
            seen = scope.allocations() + scope.deallocations() + scope.locks();
        }
        if (counted)
            charge (recorded, seen);
    }

    /** Success when every event was recorded, none was the project's, every framework event is
        a known one, each per-call one came exactly once a counted call and each once-per-thread
        one at most once. */
    ::testing::AssertionResult isClean() const;

    int calls() const noexcept { return numCalls; }

private:
    void charge (int recorded, int seen);

    const LoadedModuleSymbols& pluginSymbols;
    const LoadedModuleSymbols& hostSymbols;
    std::vector<FrameworkCall> knownCalls;
    std::vector<RealtimeEvent> log;
    int numCalls = 0, unrecorded = 0;
    std::vector<int> knownCounts; // per entry of knownCalls
    std::vector<ChargedEvent> project, unexplained;
};

/** Plays signal in place in numCalls calls of blockSize, each made by call (block, index) under
    tally.measure() and followed by the host's messages; the first warmUpCalls are not counted.
    before (index), when given, runs ahead of each call outside the measurement (what a host
    does between its calls). */
template <typename Before, typename Call>
void playMeasured (RealtimeTally& tally, juce::AudioBuffer<float>& signal, int blockSize, int numCalls, int warmUpCalls,
                   Before&& before, Call&& call)
{
    for (int i = 0; i < numCalls; ++i)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), i * blockSize, blockSize);
        before (i);
        tally.measure ([&]
                       { call (block, i); },
                       i >= warmUpCalls);
        dispatchPendingMessages();
    }
}

template <typename Call>
void playMeasured (RealtimeTally& tally, juce::AudioBuffer<float>& signal, int blockSize, int numCalls, int warmUpCalls, Call&& call)
{
    playMeasured (
        tally, signal, blockSize, numCalls, warmUpCalls, [] (int) {}, std::forward<Call> (call));
}
} // namespace qorhost

#pragma once

#include "RealtimeChecks.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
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
} // namespace qorhost

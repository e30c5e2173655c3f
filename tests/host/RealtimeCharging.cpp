/*
 * Attributes allocations and locks, recorded as call stacks, to the code that caused them: the
 * project, the framework or the host. LoadedModuleSymbols finds a module mapped into this process
 * and reads its function symbols from the ELF file, shifted to the module's load address, so the
 * module has to be mapped by then. chargeEvents looks up each frame in two such tables, the
 * plug-in's and the host program's, and picks an owner and a caller. RealtimeTally adds these up
 * call by call, sets known framework events apart, and isClean turns the totals into a test
 * result.
 */
#include "RealtimeCharging.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <string_view>

namespace qorhost
{
namespace
{
// Empty for a null, empty or unresolvable path, which the callers take as "no such file". Symbolic
// links are resolved so that two spellings of one file compare equal.
std::string realPath (const char* path)
{
    std::string result;
    if (path == nullptr || *path == 0)
        return result;
    if (char* resolved = ::realpath (path, nullptr))
    {
        result = resolved;
        // realpath allocated this buffer with malloc, as it was given none to fill.
        std::free (resolved);
    }
    return result;
}

// Passed through dl_iterate_phdr's void pointer: wanted and mainProgram go in, the other fields
// are filled by the first module that matches.
struct ModuleSearch
{
    std::string wanted; // a file, or a folder whose files all count
    bool mainProgram = false;
    std::string found;
    // What to add to an address in the file to get the one in memory.
    std::uintptr_t loadBias = 0;
    // Start and end address of each loaded segment, the end exclusive.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> segments;
};

// Callback of dl_iterate_phdr: 0 moves on to the next module, 1 ends the walk, so the first match
// wins. With mainProgram set, the first module visited is accepted as it is.
int findModule (dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<ModuleSearch*> (data);
    // The main program comes first, with an empty name.
    const auto path = search.mainProgram ? search.wanted : realPath (info->dlpi_name);
    if (path.empty())
        return 0;

    // The '/' check keeps a folder from matching a sibling with a longer name: "/a/Qor.vst3" takes
    // "/a/Qor.vst3/x.so" but not "/a/Qor.vst3x/x.so".
    const bool isWanted = path == search.wanted
                          || (path.size() > search.wanted.size() && path.compare (0, search.wanted.size(), search.wanted) == 0
                              && path[search.wanted.size()] == '/');
    if (! isWanted)
        return 0;

    search.found = path;
    search.loadBias = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& header = info->dlpi_phdr[i];
        // Only PT_LOAD headers describe mapped memory. p_memsz also covers the zero-filled part
        // that the file does not hold. Bias 0x7000, p_vaddr 0x1000 and p_memsz 0x200 give 0x8000
        // to 0x8200.
        if (header.p_type == PT_LOAD)
            search.segments.emplace_back (info->dlpi_addr + header.p_vaddr, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    return 1;
}

/** Copies a T out of data at offset; false when it does not lie wholly inside. */
template <typename T>
bool readAt (const juce::MemoryBlock& data, std::uint64_t offset, T& out)
{
    // Compared by subtraction, after the offset is known to be inside: offset + sizeof (T) could
    // wrap around for a huge offset from a damaged file.
    if (offset > data.getSize() || data.getSize() - offset < sizeof (T))
        return false;
    // A copy, because the offset need not be aligned for T.
    std::memcpy (&out, static_cast<const char*> (data.getData()) + offset, sizeof (T));
    return true;
}

bool startsWith (std::string_view s, std::string_view prefix)
{
    return s.substr (0, prefix.size()) == prefix;
}

/** The encoding after "_Z" of a mangled function name, thunk and local-entity prefixes
    removed (a local entity, such as a lambda, belongs to the function that encloses it). */
std::string_view functionEncoding (std::string_view name)
{
    if (startsWith (name, "_ZTh") || startsWith (name, "_ZTv"))
    {
        // Call offsets: _ZThn<offset>_ or _ZTv<offset>_<offset>_, then the target's encoding.
        int separators = name[3] == 'h' ? 1 : 2;
        // For "_ZThn16_N3Foo3barEv" the scan passes "n16_" and leaves "N3Foo3barEv". A name that
        // ends too early leaves an empty encoding.
        size_t pos = 4;
        while (separators > 0 && pos < name.size())
            if (name[pos++] == '_')
                --separators;
        return name.substr (pos);
    }
    // Has to be tested before "_Z", which these names start with too; the leftover "Z" would hide
    // the enclosing function's namespace from the prefix checks.
    if (startsWith (name, "_ZZ"))
        return name.substr (3);
    if (startsWith (name, "_Z"))
        return name.substr (2);
    // Not a C++ mangled name, such as a C function: the empty result matches no prefix, so it
    // counts as neither helper nor framework.
    return {};
}

/** The first name component of an encoding: its namespace or class, CV and ref qualifiers of
    nested names skipped. */
std::string_view outerComponent (std::string_view encoding)
{
    if (startsWith (encoding, "N"))
    {
        size_t pos = 1;
        // "NK4juce6String6lengthEv", a const member function, becomes "4juce6String6lengthEv".
        while (pos < encoding.size() && std::strchr ("rVKRO", encoding[pos]) != nullptr)
            ++pos;
        return encoding.substr (pos);
    }
    return encoding;
}

bool isStandardLibrary (std::string_view component)
{
    // The two-letter entries are the C++ ABI's abbreviations for std and its common types; the
    // others are namespace names preceded by their length.
    for (auto* prefix : { "St", "Sa", "Sb", "Ss", "Si", "So", "Sd", "9__gnu_cxx", "10__cxxabiv1" })
        if (startsWith (component, prefix))
            return true;
    return false;
}

/** Functions through which code allocates or locks without being the one that decided to: the
    C++ library, JUCE's critical section and heap block. */
bool isHelper (const std::string& mangledName)
{
    // Affects only which frame is named as the caller; chargeEvents decides the owner without it.
    const auto component = outerComponent (functionEncoding (mangledName));
    return isStandardLibrary (component) || startsWith (component, "4juce15CriticalSection")
           || startsWith (component, "4juce9HeapBlock");
}

// For the stack lines only. A caller is kept whole, because FrameworkCall::matches searches its
// text.
std::string shortened (std::string text)
{
    constexpr size_t limit = 200;
    if (text.size() > limit)
        text = text.substr (0, limit) + "...";
    return text;
}

// Names a frame for which the host's table gave no function: the module's file name, with the
// symbol if dladdr knows one, or "?" if the address belongs to no module.
std::string describeOutsideFrame (const void* address)
{
    Dl_info info {};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return "?";
    std::string text = juce::File (info.dli_fname).getFileName().toStdString();
    if (info.dli_sname != nullptr)
        text += ": " + demangle (info.dli_sname);
    return text;
}
} // namespace

//==============================================================================
LoadedModuleSymbols::LoadedModuleSymbols (const juce::String& path)
{
    // A failure is not thrown: find leaves the reason in error.
    find (realPath (path.toRawUTF8()), false);
}

// The loader reports the main program without a name, so its path comes from the /proc link and
// the match relies on it being visited first.
LoadedModuleSymbols LoadedModuleSymbols::ofThisProgram()
{
    LoadedModuleSymbols program;
    program.find (realPath ("/proc/self/exe"), true);
    return program;
}

void LoadedModuleSymbols::find (const std::string& wanted, bool mainProgram)
{
    ModuleSearch search;
    search.wanted = wanted;
    search.mainProgram = mainProgram;
    // An empty wanted must not reach findModule: as the prefix of every path it would match the
    // first module with an absolute one.
    if (search.wanted.empty())
    {
        error = "no such file";
        return;
    }

    dl_iterate_phdr (findModule, &search);
    if (search.found.empty())
    {
        error = "no module mapped from " + juce::String (wanted);
        return;
    }

    file = search.found;
    for (const auto& s : search.segments)
        segments.push_back ({ s.first, s.second });

    // readSymbols sets a more precise error when the file is unreadable or of the wrong kind, and
    // that one is kept. The segments are stored by now, so contains works even without symbols.
    if (! readSymbols (search.loadBias) && error.isEmpty())
        error = "no function symbols in " + file;
}

// Reads the file and not the mapped image, since the static symbol table is not part of what gets
// loaded. Leaves functions sorted by start address; false if there are none.
bool LoadedModuleSymbols::readSymbols (std::uintptr_t loadBias)
{
    juce::MemoryBlock data;
    if (! juce::File (file).loadFileAsData (data))
    {
        error = "cannot read " + file;
        return false;
    }

    Elf64_Ehdr header {};
    // The section headers are read below as an array of Elf64_Shdr, so their stated size has to
    // agree with that type.
    if (! readAt (data, 0, header) || std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof (Elf64_Shdr))
    {
        error = file + " is not a 64-bit ELF file";
        return false;
    }

    // The static table names everything; the dynamic one only the exports.
    for (const Elf64_Word wantedType : { Elf64_Word (SHT_SYMTAB), Elf64_Word (SHT_DYNSYM) })
    {
        for (unsigned i = 0; i < header.e_shnum; ++i)
        {
            Elf64_Shdr table {}, strings {};
            if (! readAt (data, header.e_shoff + std::uint64_t (i) * sizeof (Elf64_Shdr), table) || table.sh_type != wantedType)
                continue;
            // sh_link is the index of the section holding the table's names. That section is
            // checked as a whole here, because the names are then read through a plain pointer and
            // not through readAt.
            if (table.sh_link >= header.e_shnum || table.sh_entsize != sizeof (Elf64_Sym)
                || ! readAt (data, header.e_shoff + std::uint64_t (table.sh_link) * sizeof (Elf64_Shdr), strings)
                || strings.sh_offset > data.getSize() || data.getSize() - strings.sh_offset < strings.sh_size)
                continue;

            const auto* names = static_cast<const char*> (data.getData()) + strings.sh_offset;
            for (std::uint64_t s = 0; s < table.sh_size / sizeof (Elf64_Sym); ++s)
            {
                Elf64_Sym symbol {};
                if (! readAt (data, table.sh_offset + s * sizeof (Elf64_Sym), symbol))
                    break;
                const auto type = ELF64_ST_TYPE (symbol.st_info);
                // Undefined symbols are imports whose code lies in another module, and a symbol of
                // size 0 would make a range that holds no address.
                if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF || symbol.st_size == 0
                    || symbol.st_name >= strings.sh_size)
                    continue;

                const auto* name = names + symbol.st_name;
                const auto length = ::strnlen (name, strings.sh_size - symbol.st_name);
                if (length == strings.sh_size - symbol.st_name)
                    continue; // not terminated inside the table

                // Symbol values are relative to the load bias: bias 0x7000, value 0x230 and size
                // 0x40 give 0x7230 up to but not including 0x7270.
                const auto start = loadBias + symbol.st_value;
                functions.push_back ({ start, start + symbol.st_size, std::string (name, length) });
            }
        }

        // The dynamic table is a fallback, read only if the static one gave nothing, so its
        // exports are not listed twice.
        if (! functions.empty())
            break;
    }

    // functionAt's binary search needs this order.
    std::sort (functions.begin(), functions.end(), [] (const Function& a, const Function& b)
               { return a.start < b.start; });
    return ! functions.empty();
}

bool LoadedModuleSymbols::contains (const void* returnAddress) const noexcept
{
    // One byte back, as in functionAt, so that both place a call at the very end of a range alike.
    const auto a = reinterpret_cast<std::uintptr_t> (returnAddress) - 1;
    return std::any_of (segments.begin(), segments.end(), [a] (const Range& r)
                        { return a >= r.start && a < r.end; });
}

const std::string* LoadedModuleSymbols::functionAt (const void* returnAddress) const noexcept
{
    // The byte before a return address is still inside the call, and so inside the caller even
    // when the call is its last instruction.
    const auto a = reinterpret_cast<std::uintptr_t> (returnAddress) - 1;
    // Finds the first function that starts after a; candidates lie before it. With functions at
    // 100 to 140 and 200 to 210, 205 steps back to the second and is inside, while 150 steps back
    // to the first, is past its end and gets null.
    auto it = std::upper_bound (functions.begin(), functions.end(), a, [] (std::uintptr_t v, const Function& f)
                                { return v < f.start; });
    // Aliases share an address, so the one holding a may be a few entries back.
    for (int tries = 0; tries < 8 && it != functions.begin(); ++tries)
    {
        --it;
        if (a < it->end)
            return &it->name;
    }
    return nullptr;
}

//==============================================================================
bool isFrameworkFunction (const std::string& mangledName)
{
    // Judged by the outermost name alone: a project class derived from a JUCE class is the
    // project's, while a juce template instantiated with a project type is the framework's.
    const auto component = outerComponent (functionEncoding (mangledName));
    if (component.empty())
        return false; // unmangled or unknown: counted as the project's, to be looked at
    if (isStandardLibrary (component))
        return true;
    // The number is the length of the name, so "4juce" does not match a namespace such as
    // juceThing, mangled as "9juceThing".
    for (auto* prefix : { "4juce", "9Steinberg", "14JuceVSTWrapper" })
        if (startsWith (component, prefix))
            return true;
    return false;
}

// Text that is not a mangled name comes back unchanged, as chargeEvents' "(unnamed function)"
// does.
std::string demangle (const std::string& mangledName)
{
    int status = 0;
    char* text = abi::__cxa_demangle (mangledName.c_str(), nullptr, nullptr, &status);
    if (text == nullptr)
        return mangledName;
    std::string result (text);
    std::free (text);
    return result;
}

const char* kindName (RealtimeEvent::Kind kind)
{
    switch (kind)
    {
        case RealtimeEvent::Kind::allocation: return "allocation";
        case RealtimeEvent::Kind::deallocation: return "deallocation";
        case RealtimeEvent::Kind::lock: return "lock";
    }
    return "?";
}

// Gives one ChargedEvent per recorded event, in the same order. Frames run from the innermost
// outwards, so the frame at f - 1 was called by the one at f.
std::vector<ChargedEvent> chargeEvents (const std::vector<RealtimeEvent>& events, int count,
                                        const LoadedModuleSymbols& plugin, const LoadedModuleSymbols& host)
{
    std::vector<ChargedEvent> charged;
    // count is limited to the log's size, so a larger one does not read past its end.
    for (int e = 0; e < juce::jmin (count, int (events.size())); ++e)
    {
        const auto& event = events[(size_t) e];
        ChargedEvent c;
        c.kind = event.kind;

        bool anyPluginFrame = false, anyProjectFrame = false, hostCallback = false;
        for (int f = 0; f < event.numFrames; ++f)
        {
            const void* address = event.frames[(size_t) f];
            if (! plugin.contains (address))
                continue;

            // Only at the innermost plug-in frame, where control left the plug-in. With f at 0 no
            // callee was recorded.
            if (! anyPluginFrame && f > 0)
            {
                // What the plug-in called: the allocator or the lock (through the hooks), or the
                // hosting code of this program, which then did the work itself.
                const void* callee = event.frames[(size_t) f - 1];
                const auto* hostFunction = host.contains (callee) ? host.functionAt (callee) : nullptr;
                // A hook of this program is not a framework function and so does not count as a
                // callback; JUCE's hosting code does.
                hostCallback = hostFunction != nullptr && isFrameworkFunction (*hostFunction);
                c.stack += "  calls " + (hostFunction != nullptr ? shortened (demangle (*hostFunction)) : describeOutsideFrame (callee)) + "\n";
            }

            anyPluginFrame = true;
            const auto* name = plugin.functionAt (address);
            const std::string mangled = name != nullptr ? *name : std::string ("(unnamed function)");
            // A frame without a symbol is held against the project, so that it shows up in the
            // result and is not passed over.
            if (name == nullptr || ! isFrameworkFunction (mangled))
                anyProjectFrame = true;
            // The innermost frame that is not a helper. It can be a framework function even when a
            // project frame further out makes the project the owner.
            if (c.caller.empty() && (name == nullptr || ! isHelper (mangled)))
                c.caller = demangle (mangled);
            c.stack += "  " + shortened (demangle (mangled)) + "\n";
        }

        // One project frame anywhere in the stack outweighs the rest. With std::vector called by a
        // juce function called by project code, the owner is the project and the caller the juce
        // function. Without a project frame, the host owns what its callback did or what never
        // touched the plug-in; what remains is the framework's.
        c.owner = anyProjectFrame ? Owner::project : (! anyPluginFrame || hostCallback) ? Owner::host
                                                                                        : Owner::framework;
        charged.push_back (std::move (c));
    }
    return charged;
}

//==============================================================================
bool FrameworkCall::matches (const ChargedEvent& e) const
{
    // One of the callers is enough, found anywhere in the demangled name, so namespaces and
    // argument lists need not be spelled out.
    return e.kind == kind && std::any_of (callers.begin(), callers.end(), [&] (const char* c)
                                          { return e.caller.find (c) != std::string::npos; });
}

std::vector<FrameworkCall> wrapperProcessCalls (Format format)
{
    using Kind = RealtimeEvent::Kind;
    // Two names for the buffer mapper's events: an inlined setUpInputChannels has no frame of its
    // own, and its work then appears under processAudio.
    if (format == Format::vst3)
        return { { Kind::lock, { "JuceVST3Component::processAudio<float>" } },
                 { Kind::allocation, { "ClientBufferMapperData<float>::setUpInputChannels", "JuceVST3Component::processAudio<float>" } },
                 { Kind::deallocation, { "ClientBufferMapperData<float>::setUpInputChannels", "JuceVST3Component::processAudio<float>" } } };
    return { { Kind::lock, { "JuceVSTWrapper::internalProcessReplacing<float>" } } };
}

FrameworkCall listenerLock()
{
    // perValue has no count to meet in isClean, since it depends on how many values were set.
    return { RealtimeEvent::Kind::lock, { "AudioProcessorParameter::sendValueChangedMessageToListeners" }, FrameworkCall::Frequency::perValue };
}

// The names are alternatives, whichever is the innermost frame that is not a helper. The count is
// kept per tally and not per thread, so a tally that sees two new threads can exceed the one
// allowed.
FrameworkCall firstValueOnAThread (Format format)
{
    if (format == Format::vst3)
        return { RealtimeEvent::Kind::allocation, { "JuceVST3Component::processParameterChanges", "setValueAndNotifyIfChanged" }, FrameworkCall::Frequency::oncePerThread };
    return { RealtimeEvent::Kind::allocation, { "JuceVSTWrapper::setParameterCB", "ThreadLocalValue<bool>::get", "setValueAndNotifyIfChanged" }, FrameworkCall::Frequency::oncePerThread };
}

//==============================================================================
RealtimeTally::RealtimeTally (const LoadedModuleSymbols& plugin, const LoadedModuleSymbols& host, std::vector<FrameworkCall> known,
                              size_t logSize)
    : pluginSymbols (plugin), hostSymbols (host), knownCalls (std::move (known)), log (logSize), knownCounts (knownCalls.size(), 0)
{
}

// Call once per measured call, while the log still holds its events: numCalls is what isClean
// compares the per-call counts with. seen also counts events that did not fit, so 300 seen with
// 256 recorded adds 44 to unrecorded.
void RealtimeTally::charge (int recorded, int seen)
{
    ++numCalls;
    unrecorded += seen - recorded;
    for (auto& e : chargeEvents (log, recorded, pluginSymbols, hostSymbols))
    {
        // The host's own work says nothing about the plug-in.
        if (e.owner == Owner::host)
            continue;
        if (e.owner == Owner::project)
        {
            project.push_back (std::move (e));
            continue;
        }
        // The first match takes the event, so with overlapping entries the order of knownCalls
        // decides which count goes up.
        const auto known = std::find_if (knownCalls.begin(), knownCalls.end(), [&] (const FrameworkCall& f)
                                         { return f.matches (e); });
        if (known == knownCalls.end())
            unexplained.push_back (std::move (e));
        else
            ++knownCounts[(size_t) std::distance (knownCalls.begin(), known)];
    }
}

::testing::AssertionResult RealtimeTally::isClean() const
{
    const auto describe = [] (const std::vector<ChargedEvent>& events)
    {
        std::string text;
        // At most four events, to keep a failure message readable.
        for (size_t i = 0; i < std::min (events.size(), size_t (4)); ++i)
            text += std::string (kindName (events[i].kind)) + " charged to " + events[i].caller + "\n" + events[i].stack;
        return text;
    };
    std::string failures;
    // Lost events fail the result by themselves, since nobody can tell whom they belonged to.
    if (unrecorded != 0)
        failures += std::to_string (unrecorded) + " events the log had no room for\n";
    if (! project.empty())
        failures += std::to_string (project.size()) + " allocations or locks in the project's code, the first:\n" + describe (project);
    if (! unexplained.empty())
        failures += std::to_string (unexplained.size()) + " framework allocations or locks not known to be JUCE's:\n" + describe (unexplained);
    // The wrapper's per-call work is seen in every call (the hooks do see into the plug-in); what
    // it does once for a new thread, at most once.
    for (size_t i = 0; i < knownCalls.size(); ++i)
    {
        const auto& f = knownCalls[i];
        // Over 100 calls a perCall entry has to be seen exactly 100 times: 99 fails, and so does
        // 101. A oncePerThread entry passes with 0 or 1.
        const bool wrong = (f.frequency == FrameworkCall::Frequency::perCall && knownCounts[i] != numCalls)
                           || (f.frequency == FrameworkCall::Frequency::oncePerThread && knownCounts[i] > 1);
        if (wrong)
            failures += std::string (kindName (f.kind)) + " in " + f.callers.front() + " seen " + std::to_string (knownCounts[i])
                        + " times in " + std::to_string (numCalls) + " calls\n";
    }
    if (failures.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures;
}
} // namespace qorhost

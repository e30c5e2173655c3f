#pragma once

#include "core/MyEffect.h"
#include "core/ProgramStateHost.h"

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

/*  The state chunks of an effect whose state is its programs, written once.

    A state is the frame of core/StateFrame.h around every program (getStateInformation) or the
    current one (getCurrentProgramStateInformation), big-endian. A reader also takes bare records
    of the previous program format, converted over the programs they replace. An accepted state
    replaces the programs, the editor size and the MIDI bindings, then applies the current
    program; a refused one changes nothing.

    Threads: the host's state thread (normally the message thread), under the control lock.
*/

namespace qor
{
/** Editor sizes a conversion of a previous-format record may take. */
struct EditorSizes
{
    int storedWidth = 0, storedHeight = 0; // the size last used (MyEffect::getEditorWidth)
    int openWidth = 0, openHeight = 0;     // the open editor's on the message thread, else the stored
};

/** What the state machinery reaches of an effect's programs. */
template <typename Program>
struct ProgramAccess
{
    /** MyEffect::programsPerEffect records in host order, for the effect's life; the current
        one is getCurrentProgram(). */
    Program* records = nullptr;
    /** Selects and applies program p (control lock held). */
    std::function<void (int)> applyProgram;
    /** Optional: live values the current record takes before it is written. */
    std::function<void (Program&)> beforeWrite {};
    /** Optional: live values taken from the current record after a restore. */
    std::function<void (const Program&)> afterRead {};
};

template <typename Program, typename OldProgram>
class ProgramState;

/** An effect's state rules, as data: kept in static storage and handed to ProgramState. Each rule
    is set by name, in a constant expression:

        constexpr auto rules = qor::StateRules<P, O>{}.codes (a, b, c).limit (&limit)...;

    and complete() says whether every function and code is there. */
template <typename Program, typename OldProgram>
class StateRules
{
public:
    using Limit = bool (*) (Program&) noexcept;
    using Upgrade = void (*) (Program&) noexcept;
    using ConvertOld = void (*) (Program&, const OldProgram&, const EditorSizes&) noexcept;
    using SameSound = bool (*) (const Program&, const Program&) noexcept;

    /** The effect codes of every build whose states the effect reads. */
    [[nodiscard]] constexpr StateRules codes (uint32_t first, uint32_t second, uint32_t third) const noexcept
    {
        auto r = *this;
        r.effectCodes = { first, second, third };
        return r;
    }
    /** Holds a record's fields to their ranges; false refuses the record. */
    [[nodiscard]] constexpr StateRules limit (Limit f) const noexcept { return with (&StateRules::limitRecord, f); }
    /** The upgrade of a record of version 102, which lacks the agitation groups. */
    [[nodiscard]] constexpr StateRules upgradeFrom102 (Upgrade f) const noexcept { return with (&StateRules::upgradeRecord, f); }
    /** A record of the previous format (as stored) over the program it replaces. */
    [[nodiscard]] constexpr StateRules convertOld (ConvertOld f) const noexcept { return with (&StateRules::convertRecord, f); }
    /** What compareStateInformation compares. */
    [[nodiscard]] constexpr StateRules sameSound (SameSound f) const noexcept { return with (&StateRules::sameRecords, f); }
    /** The oldest version a full state may carry (102 unless set). */
    [[nodiscard]] constexpr StateRules oldestFull (uint32_t version) const noexcept { return with (&StateRules::minVersionAllPrograms, version); }
    /** The oldest version a one-program state may carry (102 unless set). */
    [[nodiscard]] constexpr StateRules oldestOneProgram (uint32_t version) const noexcept { return with (&StateRules::minVersionOneProgram, version); }
    /** Only "Qor " as maker; unless set, every maker of the suite. */
    [[nodiscard]] constexpr StateRules makerQorOnly() const noexcept { return with (&StateRules::qorOnly, true); }
    /** A program block may hold more whole records than are read (the rest is ignored); unless
        set, it holds exactly those read. */
    [[nodiscard]] constexpr StateRules extraRecordsIgnored() const noexcept { return with (&StateRules::extraIgnored, true); }

    /** Every function set, and every code. */
    constexpr bool complete() const noexcept
    {
        return limitRecord != nullptr && upgradeRecord != nullptr && convertRecord != nullptr && sameRecords != nullptr
               && effectCodes[0] != 0 && effectCodes[1] != 0 && effectCodes[2] != 0;
    }

private:
    friend class ProgramState<Program, OldProgram>;

    template <typename Field>
    constexpr StateRules with (Field StateRules::*field, Field value) const noexcept
    {
        auto r = *this;
        r.*field = value;
        return r;
    }

    std::array<uint32_t, 3> effectCodes {};
    Limit limitRecord = nullptr;
    Upgrade upgradeRecord = nullptr;
    ConvertOld convertRecord = nullptr;
    SameSound sameRecords = nullptr;
    uint32_t minVersionAllPrograms = 102;
    uint32_t minVersionOneProgram = 102;
    bool qorOnly = false;
    bool extraIgnored = false;
};

/** State chunks over an effect's program record (SwapToBig, SwapToHost, superState,
    editorWidth, editorHeight) and its rules; the effect is reached through its ProgramStateHost. */
template <typename Program, typename OldProgram>
class ProgramState final : public StateChunks
{
public:
    /** The version whose records lack the agitation groups. */
    static constexpr uint32_t versionBeforeAgitationGroups = 102;

    ProgramState (ProgramStateHost& owner, const StateRules<Program, OldProgram>& effectRules, ProgramAccess<Program> access)
        : host (owner), rules (effectRules), programs (std::move (access))
    {
        jassert (rules.complete());
    }

    void write (juce::MemoryBlock& dest, bool allPrograms) override
    {
        const ProgramStateHost::ScopedControl control (host);
        auto& current = currentRecord();
        for (size_t s = 0; s < std::size (current.superState); ++s)
            current.superState[s] = host.superState (int (s));
        const auto size = host.editorSize();
        current.editorWidth = size.width;
        current.editorHeight = size.height;
        if (programs.beforeWrite)
            programs.beforeWrite (current);

        std::vector<Program> copies;
        if (allPrograms)
            copies.assign (programs.records, programs.records + MyEffect::programsPerEffect);
        else
            copies.push_back (current);
        for (auto& p : copies)
            p.SwapToBig();

        dest.reset();
        host.writeStateBlocks (dest, copies.data(), copies.size() * sizeof (Program));
    }

    bool read (const void* data, int size, bool allPrograms) override
    {
        std::vector<Program> read;
        std::vector<MidiBinding> midi;
        const ProgramStateHost::ScopedControl control (host);
        if (! parse (data, size, allPrograms, true, read, midi))
            return false;

        host.stopInterpolation();
        if (allPrograms)
            std::copy (read.begin(), read.end(), programs.records);
        else
            currentRecord() = read.front();

        const auto& current = currentRecord();
        if (programs.afterRead)
            programs.afterRead (current);
        host.restoreEditorSize (current.editorWidth, current.editorHeight);
        host.applyMidiBindings (std::move (midi));

        // Hosts send no program change after restoring a project: without this the instance would
        // sound like its previous settings.
        programs.applyProgram (host.currentProgram());
        host.valuesReplacedByState();
        return true;
    }

    bool compare (const void* data, int size) override
    {
        std::vector<Program> read;
        std::vector<MidiBinding> midi;
        const ProgramStateHost::ScopedControl control (host);
        if (! parse (data, size, false, false, read, midi))
            return false;
        return rules.sameRecords (read.front(), currentRecord());
    }

private:
    Program& currentRecord() { return programs.records[host.currentProgram()]; }

    /** Reads a chunk into checked host-order records and its MIDI table, changing nothing;
        upgrade applies the version 102 upgrade. False for a chunk to refuse. */
    bool parse (const void* data, int size, bool allPrograms, bool upgrade, std::vector<Program>& read,
                std::vector<MidiBinding>& midi)
    {
        if (data == nullptr || size <= 0)
            return false;

        const size_t count = allPrograms ? (size_t) MyEffect::programsPerEffect : 1;
        const int first = allPrograms ? 0 : host.currentProgram();

        if ((size_t) size == count * sizeof (OldProgram))
        {
            // Bare records of the previous format, each converted over the program it replaces,
            // so that what that format lacks keeps its value.
            const auto sizes = editorSizes();
            read.assign (programs.records + first, programs.records + first + count);
            auto old = std::make_unique<OldProgram>();
            for (size_t k = 0; k < count; ++k)
            {
                std::memcpy (static_cast<void*> (old.get()), static_cast<const uint8_t*> (data) + k * sizeof (OldProgram), sizeof (OldProgram));
                rules.convertRecord (read[k], *old, sizes);
                if (! rules.limitRecord (read[k]))
                    return false;
            }
            midi.clear();
            return true;
        }

        StateBlocks blocks;
        if (! host.readStateBlocks (data, size, blocks, midi)
            || (rules.qorOnly && blocks.header.maker != makerQor)
            || ! acceptsHeader (blocks.header, rules.effectCodes, allPrograms ? rules.minVersionAllPrograms : rules.minVersionOneProgram)
            || ! holdsRecords (blocks.programSize, count))
            return false;

        read.resize (count);
        std::memcpy (static_cast<void*> (read.data()), blocks.program, count * sizeof (Program));
        for (auto& p : read)
        {
            p.SwapToHost();
            if (upgrade && blocks.header.version == versionBeforeAgitationGroups)
                rules.upgradeRecord (p);
            if (! rules.limitRecord (p))
                return false;
        }
        return true;
    }

    bool holdsRecords (size_t blockSize, size_t count) noexcept
    {
        if (rules.extraIgnored)
            return blockSize % sizeof (Program) == 0 && blockSize >= count * sizeof (Program);
        return blockSize == count * sizeof (Program);
    }

    EditorSizes editorSizes()
    {
        const auto stored = host.editorSize(), open = host.openEditorSize();
        EditorSizes sizes;
        sizes.storedWidth = stored.width;
        sizes.storedHeight = stored.height;
        sizes.openWidth = open.width;
        sizes.openHeight = open.height;
        return sizes;
    }

    ProgramStateHost& host;
    const StateRules<Program, OldProgram>& rules;
    ProgramAccess<Program> programs;
};

/** The state chunks over rules (static storage) and programs, reaching the effect through host. */
template <typename Program, typename OldProgram>
std::unique_ptr<StateChunks> makeProgramState (ProgramStateHost& host, const StateRules<Program, OldProgram>& rules, ProgramAccess<Program> access)
{
    return std::make_unique<ProgramState<Program, OldProgram>> (host, rules, std::move (access));
}

/** The state chunks of an effect over its rules (static storage) and its programs. */
template <typename Program, typename OldProgram>
std::unique_ptr<StateChunks> makeProgramState (MyEffect& effect, const StateRules<Program, OldProgram>& rules, ProgramAccess<Program> access)
{
    return makeProgramState (effect.getProgramStateHost(), rules, std::move (access));
}

/** The same for an effect whose programs need no more than its records and its way of applying
    one (a member of the effect or of one of its bases). */
template <typename Effect, typename Owner, typename Program, typename OldProgram>
std::unique_ptr<StateChunks> makeProgramState (Effect& effect, const StateRules<Program, OldProgram>& rules, Program* records, void (Owner::*applyProgram) (int))
{
    ProgramAccess<Program> access;
    access.records = records;
    access.applyProgram = [&effect, applyProgram] (int p)
    { (effect.*applyProgram) (p); };
    return makeProgramState (effect, rules, std::move (access));
}
} // namespace qor

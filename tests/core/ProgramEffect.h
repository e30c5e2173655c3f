/*
 * Adds program and preset storage to the probe, held in host byte order and saved big-endian.
 * Saving swaps a copy with toBig and frames it; loading passes through loadState, which checks the
 * frame, converts temporaries with toHost and stores them last. The live parameter values exist
 * twice, in the inherited vector and in the current program's record, and setIndexedParameter
 * writes both. Pasted presets use the same range rules as loaded ones, because limitPresetRecord
 * and toHost both end in limitPreset.
 */
#pragma once

#include "ProbeEffect.h"

#include <cmath>
#include <cstring>

/** A ProbeEffect that keeps programs and presets the way an effect does: 5 program records of 16
    presets, written big-endian into the state frame, read back into temporaries with every field
    checked, and stored only when the whole state is good. Parameters may be made discrete. */
class ProgramEffect : public ProbeEffect
{
public:
    static constexpr int numParams = 4;

    struct Preset
    {
        int32_t state;
        float values[numParams];
    };

    struct Program
    {
        char name[16];
        float values[numParams];
        int32_t superConfig[qor::superConfigSlots];
        int32_t editorWidth, editorHeight;
        SyncControl sync[numParams];
        Preset presets[presetsPerProgram];
    };
    // Records are copied and compared as raw bytes, so padding would put undefined bytes into
    // saved states. A preset is one int32 and four floats, 4 + 16 = 20 bytes.
    static_assert (sizeof (Preset) == 20 && sizeof (Program) == 440, "records without padding");

    static constexpr uint32_t programIdentifier = qor::fourCC ("QoPg");

    explicit ProgramEffect (const qor::Deliverable& d = ProbeEffect::deliverable, int kind = 0)
        : ProbeEffect (kind, numParams, d)
    {
        for (int k = 0; k < programsPerEffect; ++k)
        {
            auto& p = programs[(size_t) k];
            // Clears the presets and the unused end of the name as well, so that equal programs
            // are equal byte for byte.
            std::memset (&p, 0, sizeof (p));
            juce::String ("Program " + juce::String (k + 1)).copyToUTF8 (p.name, sizeof (p.name));
            // Slot s starts out pointing at preset s.
            for (int s = 0; s < qor::superConfigSlots; ++s)
                p.superConfig[s] = s;
            for (auto& sc : p.sync)
                sc = qor::defaultSyncControl();
        }
        // States from the effects in this list are accepted too, not just those carrying this
        // effect's own code.
        for (auto c : qor::deliverables::all)
            acceptedCodes.push_back (c->effectCode);
        acceptedCodes.push_back (d.effectCode);
        InitMIDI();
    }

    //==============================================================================
    bool getIndexedParameterDiscrete (int index) override { return steps[(size_t) index] > 0; }
    // A steps entry above 0 makes the parameter discrete with that many steps; 0 leaves it
    // continuous and reports 1024.
    int getIndexedParameterNumSteps (int index) override { return steps[(size_t) index] > 0 ? steps[(size_t) index] : 1024; }

    void setIndexedParameter (int index, float value) override
    {
        ProbeEffect::setIndexedParameter (index, value);
        // Writing through to the record is what makes a later save contain the change.
        programs[(size_t) currentProgram.load()].values[index] = value;
        updateEditor();
    }

    int getNumPrograms() override { return programsPerEffect; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override
    {
        // A bad index is ignored, which keeps currentProgram in range; other methods index
        // programs with it unchecked.
        if (! juce::isPositiveAndBelow (index, programsPerEffect))
            return;
        currentProgram = index;
        // The base version is named on purpose: the override would write each value back into the
        // record it came from and call updateEditor every time.
        for (int i = 0; i < numParams; ++i)
            ProbeEffect::setIndexedParameter (i, programs[(size_t) index].values[i]);
    }
    const juce::String getProgramName (int index) override
    {
        return juce::isPositiveAndBelow (index, programsPerEffect) ? juce::String (programs[(size_t) index].name) : juce::String();
    }
    void changeProgramName (int, const juce::String&) override {}

    int getProgramSize() override { return (int) sizeof (Program); }
    int getProgramID() override { return (int) programIdentifier; }

    unsigned char* getPresetPointer (int slot) override
    {
        // The pointer leads into the live record of the program that is current now. After a
        // program change it still refers to the old program, so fetch it again.
        return withPresets && juce::isPositiveAndBelow (slot, presetsPerProgram)
                   ? reinterpret_cast<unsigned char*> (&programs[(size_t) currentProgram.load()].presets[slot])
                   : nullptr;
    }
    unsigned char* getPresetPointerAP (int slot) override
    {
        return withPresets && juce::isPositiveAndBelow (slot, presetsPerProgram) ? reinterpret_cast<unsigned char*> (&presetsAP[(size_t) slot]) : nullptr;
    }
    int getPresetSize() override { return withPresets ? (int) sizeof (Preset) : 0; }

    void SetPreset (long slot, qor::PresetAction action) override
    {
        // Noted before any check, so tests also see actions and slots that have no further effect.
        lastSetPreset = { (int) slot, action };
        // Only a paste recalls the slot here. The values go through setIndexedParameter, so they
        // also become the current program's values.
        if (action == qor::PresetAction::pasted && slot >= 0 && slot < presetsPerProgram)
            for (int i = 0; i < numParams; ++i)
                setIndexedParameter (i, programs[(size_t) currentProgram.load()].presets[slot].values[i]);
    }

    bool limitPresetRecord (void* record, int size) override
    {
        // Working on a local copy keeps the caller's record unchanged on failure, since
        // limitPreset may already have limited some fields when it meets a NaN. It also makes the
        // alignment of record irrelevant.
        Preset p;
        if (size != (int) sizeof (p))
            return false;
        std::memcpy (&p, record, sizeof (p));
        if (! limitPreset (p))
            return false;
        std::memcpy (record, &p, sizeof (p));
        return true;
    }

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& dest) override
    {
        // The swap is done on copies because the live records have to stay in host order.
        auto copies = programs;
        for (auto& p : copies)
            toBig (p);
        writeStateBlocks (dest, copies.data(), sizeof (copies));
    }

    void getCurrentProgramStateInformation (juce::MemoryBlock& dest) override
    {
        auto copy = programs[(size_t) currentProgram.load()];
        toBig (copy);
        writeStateBlocks (dest, &copy, sizeof (copy));
    }

    void setStateInformation (const void* data, int size) override { lastLoadAccepted = loadState (data, size, true); }
    void setCurrentProgramStateInformation (const void* data, int size) override { lastLoadAccepted = loadState (data, size, false); }

    /** Full state (all programs) or program state; false, nothing changed, for a bad state. */
    bool loadState (const void* data, int size, bool full)
    {
        qor::StateBlocks blocks;
        std::vector<MidiBinding> midi;
        // The header check gets 101 for a full state and 102 for a single program.
        if (! readStateBlocks (data, size, blocks, midi) || ! qor::acceptsHeader (blocks.header, acceptedCodes, full ? 101u : 102u))
            return false;

        const size_t count = full ? programs.size() : 1;
        // The size must match exactly, 5 * 440 = 2200 bytes for a full state or 440 for one
        // program. This also keeps the copy below within the temporary array.
        if (blocks.programSize != count * sizeof (Program))
            return false;

        std::array<Program, programsPerEffect> read;
        std::memcpy (read.data(), blocks.program, blocks.programSize);
        // Only the first count records were filled; for a program state the other four are
        // uninitialised and must not be read.
        for (size_t k = 0; k < count; ++k)
            if (! toHost (read[k]))
                return false;

        // Nothing in the effect has changed up to this point, so every return above leaves it as
        // it was. A single program goes into the current slot, whichever program it was saved
        // from.
        if (full)
            programs = read;
        else
            programs[(size_t) currentProgram.load()] = read[0];
        const auto& current = programs[(size_t) currentProgram.load()];
        setEditorSize (current.editorWidth, current.editorHeight);
        applyMidiBindings (std::move (midi));
        return true;
    }

    //==============================================================================
    static void toBig (Program& p)
    {
        // Afterwards the floats hold swapped byte patterns and are no longer usable as numbers
        // until toHost swaps them back.
        for (auto& v : p.values)
            v = SwapFloatToBig (v);
        SwapSuperConfigToBig (p.superConfig);
        p.editorWidth = (int32_t) SwapLongToBig ((uint32_t) p.editorWidth);
        p.editorHeight = (int32_t) SwapLongToBig ((uint32_t) p.editorHeight);
        SwapSyncControlToBig (p.sync, numParams);
        for (auto& preset : p.presets)
        {
            preset.state = (int32_t) SwapLongToBig ((uint32_t) preset.state);
            for (auto& v : preset.values)
                v = SwapFloatToBig (v);
        }
    }

    /** Back to host order with every field held to its range; false for a NaN value. */
    static bool toHost (Program& p)
    {
        // Stored data may lack the terminator, so the sixteenth byte is forced to zero, leaving at
        // most 15 bytes of name.
        p.name[sizeof (p.name) - 1] = 0;
        // The assignment yields v itself, so the value is swapped first and then limited in place.
        for (auto& v : p.values)
            if (! limitValue (v = SwapFloatToHost (v)))
                return false;
        SwapSuperConfigToHost (p.superConfig);
        // -1 stays allowed because it marks an empty slot.
        for (auto& s : p.superConfig)
            s = juce::jlimit (-1, presetsPerProgram - 1, s);
        p.editorWidth = juce::jlimit (0, 8192, (int32_t) SwapLongToHost ((uint32_t) p.editorWidth));
        p.editorHeight = juce::jlimit (0, 8192, (int32_t) SwapLongToHost ((uint32_t) p.editorHeight));
        SwapSyncControlToHost (p.sync, numParams);
        // Must follow the swap, since the range checks need host order.
        for (auto& sc : p.sync)
            sc = qor::sanitisedSyncControl (sc);
        for (auto& preset : p.presets)
        {
            preset.state = (int32_t) SwapLongToHost ((uint32_t) preset.state);
            for (auto& v : preset.values)
                v = SwapFloatToHost (v);
            // Swapping comes first here too; the state and the values are limited together in this
            // call.
            if (! limitPreset (preset))
                return false;
        }
        return true;
    }

    static bool limitValue (float& v)
    {
        // Needs its own test because comparisons with NaN are false, so jlimit would return it
        // unchanged. Infinities are simply limited to 0 or 1.
        if (std::isnan (v))
            return false;
        v = juce::jlimit (0.0f, 1.0f, v);
        return true;
    }

    static bool limitPreset (Preset& p)
    {
        // On a false return the record may be partly limited, so callers pass a copy or a
        // temporary.
        p.state = juce::jlimit (0, 3, p.state);
        for (auto& v : p.values)
            if (! limitValue (v))
                return false;
        return true;
    }

    std::array<Program, programsPerEffect> programs;
    std::array<Preset, presetsPerProgram> presetsAP {}; // the second copy of each slot
    std::vector<uint32_t> acceptedCodes;
    std::vector<int> steps = std::vector<int> (numParams, 0); // 0: continuous
    // Switching this off makes both preset pointers null and the preset size 0.
    bool withPresets = true;
    // The state setters return nothing, so the result of loadState is kept here for the tests.
    bool lastLoadAccepted = false;
    // A first member of -1 stands for no SetPreset call so far.
    std::pair<int, qor::PresetAction> lastSetPreset { -1, qor::PresetAction (-1) };
};

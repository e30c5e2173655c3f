// Slidespec: the state chunks (all programs, or the current one) and the previous format.

#include "effects/slidespec/Slidespec.h"

#include "ui/MyEditor.h"

#include <cstring>

namespace
{
// Every build reads the states of every other: VST3 and AAX, VST2 stereo, VST2 mono.
constexpr uint32_t stateEffectCodes[] = { qor::fourCC ("SlsQ"), qor::fourCC ("QoSs"), qor::fourCC ("QoSm") };
constexpr uint32_t minVersion = 102;
constexpr uint32_t versionBeforeAgitationGroups = 102;
} // namespace

//==============================================================================
void Slidespec::getStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, true);
}

void Slidespec::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, false);
}

void Slidespec::writeState (juce::MemoryBlock& dest, bool allPrograms)
{
    const ScopedControl control (*this);
    auto& current = currentRecord();
    for (int s = 0; s < slidespecNumSuperSlots; ++s)
        current.superState[s] = int32_t (getSuperState (s));
    current.editorWidth = getEditorWidth();
    current.editorHeight = getEditorHeight();

    std::vector<SlidespecProgram> copies;
    if (allPrograms)
        copies.assign (programs.get(), programs.get() + programsPerEffect);
    else
        copies.push_back (current);
    for (auto& p : copies)
        p.SwapToBig();

    dest.reset();
    writeStateBlocks (dest, copies.data(), copies.size() * sizeof (SlidespecProgram));
}

//==============================================================================
void Slidespec::setStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, true);
}

void Slidespec::setCurrentProgramStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, false);
}

bool Slidespec::parseState (const void* data, int size, bool allPrograms, bool upgrade,
                            std::vector<SlidespecProgram>& read, std::vector<MidiBinding>& midi)
{
    if (data == nullptr || size <= 0)
        return false;

    const size_t count = allPrograms ? (size_t) programsPerEffect : 1;
    const int first = allPrograms ? 0 : currentProgram.load();

    if ((size_t) size == count * sizeof (SlidespecOldProgram))
    {
        // Bare records of the previous format, each converted over the program it replaces, so
        // that what that format lacks (the name) keeps its value.
        read.assign (programs.get() + first, programs.get() + first + count);
        auto old = std::make_unique<SlidespecOldProgram>();
        for (size_t k = 0; k < count; ++k)
        {
            std::memcpy (old.get(), static_cast<const uint8_t*> (data) + k * sizeof (SlidespecOldProgram), sizeof (SlidespecOldProgram));
            slidespec::ConvertAndSwapProgram (&read[k], old.get());
            if (! slidespec::limitProgram (read[k]))
                return false;
        }
        midi.clear();
        return true;
    }

    qor::StateBlocks blocks;
    if (! readStateBlocks (data, size, blocks, midi) || blocks.header.maker != qor::makerQor
        || ! qor::acceptsHeader (blocks.header, stateEffectCodes, minVersion)
        || blocks.programSize != count * sizeof (SlidespecProgram))
        return false;

    read.resize (count);
    std::memcpy (read.data(), blocks.program, blocks.programSize);
    for (auto& p : read)
    {
        p.SwapToHost();
        if (upgrade && blocks.header.version == versionBeforeAgitationGroups)
            slidespec::upgradeFrom102 (p);
        if (! slidespec::limitProgram (p))
            return false;
    }
    return true;
}

bool Slidespec::readState (const void* data, int size, bool allPrograms)
{
    std::vector<SlidespecProgram> read;
    std::vector<MidiBinding> midi;
    const ScopedControl control (*this);
    if (! parseState (data, size, allPrograms, true, read, midi))
        return false;

    StopInterpolation();
    if (allPrograms)
        std::copy (read.begin(), read.end(), programs.get());
    else
        currentRecord() = read.front();

    const auto& current = currentRecord();
    setEditorSize (current.editorWidth, current.editorHeight);
    // The window is resized on the message thread only, and through the editor's bounds.
    editorSizeFromState = true;
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* editor = dynamic_cast<MyEditor*> (getActiveEditor()); editor != nullptr && takeEditorSizeFromState())
            editor->setSize (getEditorWidth(), getEditorHeight());
    applyMidiBindings (std::move (midi));

    // Hosts send no program change after restoring a project: without this the instance would
    // sound like its previous settings.
    applyProgram (currentProgram.load());
    refreshHostView (ValuesReplaced::byHostState);
    return true;
}

bool Slidespec::compareStateInformation (const void* data, int size)
{
    std::vector<SlidespecProgram> read;
    std::vector<MidiBinding> midi;
    const ScopedControl control (*this);
    if (! parseState (data, size, false, false, read, midi))
        return false;

    const auto& a = read.front();
    const auto& b = currentRecord();
    return a.bands == b.bands && a.mix == b.mix && a.scale == b.scale && a.shift == b.shift && a.lockScale == b.lockScale
           && a.lockShift == b.lockShift;
}

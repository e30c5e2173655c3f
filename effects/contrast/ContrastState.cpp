// Contrast: the state chunks (all programs, or the current one) and the previous format.

#include "effects/contrast/Contrast.h"

#include "ui/MyEditor.h"

#include <cstring>

namespace
{
// Every build reads the states of every other: VST2 stereo, AAX, and the earlier code.
constexpr uint32_t stateEffectCodes[] = { qor::fourCC ("QoCS"), qor::fourCC ("ctrQ"), qor::fourCC ("QoCo") };
constexpr uint32_t minVersion = 102;
constexpr uint32_t versionBeforeAgitationGroups = 102;
} // namespace

//==============================================================================
void Contrast::getStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, true);
}

void Contrast::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, false);
}

void Contrast::writeState (juce::MemoryBlock& dest, bool allPrograms)
{
    const ScopedControl control (*this);
    auto& current = currentRecord();
    for (int s = 0; s < contrastNumSuperSlots; ++s)
        current.superState[s] = int32_t (getSuperState (s));
    current.editorWidth = getEditorWidth();
    current.editorHeight = getEditorHeight();

    std::vector<ContrastProgram> copies;
    if (allPrograms)
        copies.assign (programs.get(), programs.get() + programsPerEffect);
    else
        copies.push_back (current);
    for (auto& p : copies)
        p.SwapToBig();

    dest.reset();
    writeStateBlocks (dest, copies.data(), copies.size() * sizeof (ContrastProgram));
}

//==============================================================================
void Contrast::setStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, true);
}

void Contrast::setCurrentProgramStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, false);
}

bool Contrast::parseState (const void* data, int size, bool allPrograms, bool upgrade,
                           std::vector<ContrastProgram>& read, std::vector<MidiBinding>& midi)
{
    if (data == nullptr || size <= 0)
        return false;

    const size_t count = allPrograms ? (size_t) programsPerEffect : 1;
    const int first = allPrograms ? 0 : currentProgram.load();

    if ((size_t) size == count * sizeof (ContrastOldProgram))
    {
        // Bare records of the previous format, each converted over the program it replaces, so
        // that what that format lacks (the name) keeps its value; the editor keeps its size.
        read.assign (programs.get() + first, programs.get() + first + count);
        auto old = std::make_unique<ContrastOldProgram>();
        for (size_t k = 0; k < count; ++k)
        {
            std::memcpy (old.get(), static_cast<const uint8_t*> (data) + k * sizeof (ContrastOldProgram), sizeof (ContrastOldProgram));
            contrast::ConvertAndSwapProgram (&read[k], old.get());
            read[k].editorWidth = getEditorWidth();
            read[k].editorHeight = getEditorHeight();
            if (! contrast::limitProgram (read[k]))
                return false;
        }
        midi.clear();
        return true;
    }

    qor::StateBlocks blocks;
    if (! readStateBlocks (data, size, blocks, midi) || blocks.header.maker != qor::makerQor
        || ! qor::acceptsHeader (blocks.header, stateEffectCodes, minVersion)
        || blocks.programSize != count * sizeof (ContrastProgram))
        return false;

    read.resize (count);
    std::memcpy (static_cast<void*> (read.data()), blocks.program, blocks.programSize);
    for (auto& p : read)
    {
        p.SwapToHost();
        if (upgrade && blocks.header.version == versionBeforeAgitationGroups)
            contrast::upgradeFrom102 (p);
        if (! contrast::limitProgram (p))
            return false;
    }
    return true;
}

bool Contrast::readState (const void* data, int size, bool allPrograms)
{
    std::vector<ContrastProgram> read;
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
    // The records hold no size a window should not open at (limitProgram): 0 x 0 is no size.
    setEditorSize (current.editorWidth, current.editorHeight);
    // The window is resized on the message thread only, and through the editor's bounds.
    editorSizeFromState = true;
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* editor = dynamic_cast<MyEditor*> (getActiveEditor()); editor != nullptr && takeEditorSizeFromState())
        {
            const auto opening = getEditorOpeningSize();
            editor->setSize (opening.x, opening.y);
        }
    applyMidiBindings (std::move (midi));

    // Hosts send no program change after restoring a project: without this the instance would
    // sound like its previous settings.
    applyProgram (currentProgram.load());
    refreshHostView (ValuesReplaced::byHostState);
    return true;
}

bool Contrast::compareStateInformation (const void* data, int size)
{
    std::vector<ContrastProgram> read;
    std::vector<MidiBinding> midi;
    const ScopedControl control (*this);
    if (! parseState (data, size, false, false, read, midi))
        return false;

    const auto& a = read.front();
    const auto& b = currentRecord();
    return a.weak == b.weak && a.medium == b.medium && a.strong == b.strong && a.threshold1 == b.threshold1
           && a.threshold2 == b.threshold2 && a.smooth == b.smooth && a.gain == b.gain && a.mix == b.mix
           && a.bands == b.bands && a.begin == b.begin && a.end == b.end;
}

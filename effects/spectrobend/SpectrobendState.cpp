// Spectrobend: the state chunks (all programs, or the current one) and the previous format.

#include "effects/spectrobend/Spectrobend.h"

#include "ui/MyEditor.h"

#include <cstring>

namespace
{
constexpr uint32_t stateEffectCodes[] = { qor::fourCC ("Sb Q"), qor::fourCC ("QoWs"), qor::fourCC ("QoWa") };
constexpr uint32_t minVersionAllPrograms = 101;
constexpr uint32_t minVersionOneProgram = 102;
constexpr uint32_t versionBeforeAgitationGroups = 102;
} // namespace

//==============================================================================
void Spectrobend::getStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, true);
}

void Spectrobend::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, false);
}

void Spectrobend::writeState (juce::MemoryBlock& dest, bool allPrograms)
{
    const ScopedControl control (*this);
    auto& current = currentRecord();
    for (int s = 0; s < spectrobendNumSuperSlots; ++s)
        current.superState[s] = int32_t (getSuperState (s));
    current.editorWidth = getEditorWidth();
    current.editorHeight = getEditorHeight();
    current.selectedPointValue = float (selectedPoint.load());

    std::vector<SpectrobendProgram> copies;
    if (allPrograms)
        copies.assign (programs.get(), programs.get() + programsPerEffect);
    else
        copies.push_back (current);
    for (auto& p : copies)
        p.SwapToBig();

    dest.reset();
    writeStateBlocks (dest, copies.data(), copies.size() * sizeof (SpectrobendProgram));
}

//==============================================================================
void Spectrobend::setStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, true);
}

void Spectrobend::setCurrentProgramStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, false);
}

bool Spectrobend::parseState (const void* data, int size, bool allPrograms, bool upgrade,
                              std::vector<SpectrobendProgram>& read, std::vector<MidiBinding>& midi)
{
    if (data == nullptr || size <= 0)
        return false;

    const size_t count = allPrograms ? (size_t) programsPerEffect : 1;
    const int first = allPrograms ? 0 : currentProgram.load();

    if ((size_t) size == count * sizeof (SpectrobendOldProgram))
    {
        // Bare records of the previous format: converted over the programs they replace, so
        // that the fields that format lacks keep their values.
        int width = getEditorWidth(), height = getEditorHeight();
        if (juce::MessageManager::existsAndIsCurrentThread())
            if (auto* editor = getActiveEditor())
            {
                width = editor->getWidth();
                height = editor->getHeight();
            }

        read.assign (programs.get() + first, programs.get() + first + count);
        auto old = std::make_unique<SpectrobendOldProgram>();
        for (size_t k = 0; k < count; ++k)
        {
            std::memcpy (old.get(), static_cast<const uint8_t*> (data) + k * sizeof (SpectrobendOldProgram), sizeof (SpectrobendOldProgram));
            spectrobend::ConvertAndSwapProgram (&read[k], old.get(), width, height);
            if (! spectrobend::limitProgram (read[k]))
                return false;
        }
        midi.clear();
        return true;
    }

    qor::StateBlocks blocks;
    if (! readStateBlocks (data, size, blocks, midi)
        || ! qor::acceptsHeader (blocks.header, stateEffectCodes, allPrograms ? minVersionAllPrograms : minVersionOneProgram)
        || blocks.programSize != count * sizeof (SpectrobendProgram))
        return false;

    read.resize (count);
    std::memcpy (read.data(), blocks.program, blocks.programSize);
    for (auto& p : read)
    {
        p.SwapToHost();
        if (upgrade && blocks.header.version == versionBeforeAgitationGroups)
            spectrobend::upgradeFrom102 (p);
        if (! spectrobend::limitProgram (p))
            return false;
    }
    return true;
}

bool Spectrobend::readState (const void* data, int size, bool allPrograms)
{
    std::vector<SpectrobendProgram> read;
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
    selectedPoint = juce::jlimit (0, ZizuCurve::maxPoints - 1, int (current.selectedPointValue));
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

bool Spectrobend::compareStateInformation (const void* data, int size)
{
    std::vector<SpectrobendProgram> read;
    std::vector<MidiBinding> midi;
    const ScopedControl control (*this);
    if (! parseState (data, size, false, false, read, midi))
        return false;

    const auto& a = read.front();
    const auto& b = currentRecord();
    if (a.bands != b.bands || a.smooth != b.smooth || a.gain != b.gain || a.mix != b.mix || a.scale != b.scale
        || a.interpolation != b.interpolation || a.quality != b.quality || a.numPoints != b.numPoints)
        return false;
    for (int i = 0; i < spectrobend::clampPointCount (a.numPoints); ++i)
        if (a.points[i].y != b.points[i].y || a.points[i].x != b.points[i].x)
            return false;
    return true;
}

// MyEffect: state chunks, state frame, preset text and preset file.
#include "core/MyEffect.h"

#include "core/EditorLink.h"

#include "core/PresetText.h"

#include <cstring>

namespace
{
bool isPresetSlot (int slot) noexcept
{
    return slot >= 0 && slot < MyEffect::presetsPerProgram;
}
} // namespace

void MyEffect::getStateInformation (juce::MemoryBlock& dest)
{
    if (stateChunks != nullptr)
        stateChunks->write (dest, true);
}

void MyEffect::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    if (stateChunks != nullptr)
        stateChunks->write (dest, false);
    else
        juce::AudioProcessor::getCurrentProgramStateInformation (dest);
}

void MyEffect::setStateInformation (const void* data, int size)
{
    lastStateAccepted = stateChunks != nullptr && stateChunks->read (data, size, true);
}

void MyEffect::setCurrentProgramStateInformation (const void* data, int size)
{
    if (stateChunks != nullptr)
        lastStateAccepted = stateChunks->read (data, size, false);
    else
        juce::AudioProcessor::setCurrentProgramStateInformation (data, size);
}

bool MyEffect::compareStateInformation (const void* data, int size)
{
    return stateChunks == nullptr || stateChunks->compare (data, size);
}

qor::EditorSize MyEffect::StateHost::openEditorSize()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* editor = effect.getActiveEditor())
            return { editor->getWidth(), editor->getHeight() };
    return editorSize();
}

void MyEffect::restoreEditorSize (int width, int height)
{
    setEditorSize (width, height);
    // The window is resized on the message thread only, and through the editor's bounds.
    editorSizeFromState = true;
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* link = dynamic_cast<EditorLink*> (getActiveEditor()); link != nullptr && takeEditorSizeFromState())
        {
            const auto size = getEditorOpeningSize();
            link->applyStoredSize (size.x, size.y);
        }
}

//==============================================================================
void MyEffect::writeStateBlocks (juce::MemoryBlock& dest, const void* programData, size_t programSize)
{
    stateHeader header { deliverable.makerCode, deliverable.effectCode, qor::stateVersion };
    qor::SwapHeaderToBig (header);

    myMemoryBlock writer;
    writer.out = &dest;
    writer.appendBlock (&header, sizeof (header));
    writer.appendBlock (programData, programSize);

    // An effect that never built its table still writes one record per parameter.
    const auto table = midiLearner.fullTable();
    writer.appendBlock (table.data(), table.size() * sizeof (MidiBinding));
}

bool MyEffect::readStateBlocks (const void* data, int size, qor::StateBlocks& blocks, std::vector<MidiBinding>& midi)
{
    qor::StateBlocks found;
    if (size <= 0 || ! qor::splitState (data, (size_t) size, found))
        return false;

    std::vector<MidiBinding> table;
    if (found.midi != nullptr)
    {
        table = midiLearner.fullTable();
        if (! qor::decodeMidiBlock (found.midi, found.midiSize, table))
            return false;
    }

    blocks = found;
    midi = std::move (table);
    return true;
}

//==============================================================================
juce::String MyEffect::getPresetString (int slot)
{
    const ScopedControl control (*this);
    const int size = getPresetSize();
    const auto* record = isPresetSlot (slot) ? getPresetPointer (slot) : nullptr;
    if (record == nullptr || size <= 0)
        return {};
    return qor::presettext::make (deliverable.presetShortName, slot, record, (size_t) size);
}

bool MyEffect::isPresetStringValid (const juce::String& text)
{
    // As the strip has always judged it: against the record of slot 1, so an effect without
    // preset storage accepts no text.
    const int size = getPresetSize();
    if (getPresetPointer (1) == nullptr || size <= 0)
        return false;
    return qor::presettext::isValid (text, deliverable.presetShortName, (size_t) size);
}

juce::String MyEffect::getPresetStringTitle (const juce::String& text)
{
    return qor::presettext::title (text);
}

bool MyEffect::setPresetString (int slot, const juce::String& text)
{
    if (! isPresetSlot (slot) || ! isPresetStringValid (text))
        return false;

    const ScopedControl control (*this);
    const int size = getPresetSize();
    auto* record = getPresetPointer (slot);
    auto* recordAP = getPresetPointerAP (slot);
    juce::MemoryBlock decoded;
    if (record == nullptr || recordAP == nullptr
        || ! qor::presettext::decode (text, deliverable.presetShortName, (size_t) size, decoded)
        || ! limitPresetRecord (decoded.getData(), size))
        return false;

    std::memcpy (record, decoded.getData(), (size_t) size);
    std::memcpy (recordAP, decoded.getData(), (size_t) size);
    SetPreset (slot, qor::PresetAction::pasted);
    return true;
}

//==============================================================================
bool MyEffect::saveSelf (juce::FileOutputStream* stream)
{
    if (stream == nullptr || stream->failedToOpen())
        return false;

    juce::MemoryBlock state;
    getCurrentProgramStateInformation (state);
    if (state.getSize() > maxPresetFileState)
        return false;

    // JUCE opens an existing file at its end: a preset file is the whole file.
    if (! stream->setPosition (0) || stream->truncate().failed())
        return false;

    const auto id = int32_t (getProgramID());
    const auto size = int32_t (state.getSize());
    stream->write (&id, sizeof (id));
    stream->write (&size, sizeof (size));
    stream->write (state.getData(), state.getSize());
    stream->flush();
    return stream->getStatus().wasOk();
}

bool MyEffect::loadSelf (juce::FileInputStream* stream)
{
    if (stream == nullptr || stream->failedToOpen())
        return false;

    uint32_t id = 0, size = 0;
    if (stream->read (&id, sizeof (id)) != (int) sizeof (id) || stream->read (&size, sizeof (size)) != (int) sizeof (size))
        return false;

    // Files written on a big-endian machine count their size in 32-bit words.
    uint64_t stated = size;
    if (size > maxPresetFileState)
        stated = uint64_t (qor::SwapLongToHost (size)) * 4;

    const auto available = uint64_t (juce::jmax (juce::int64 (0), stream->getNumBytesRemaining()));
    const auto toRead = juce::jmin (stated, available, uint64_t (maxPresetFileState));
    if (toRead == 0)
        return false;

    juce::MemoryBlock state ((size_t) toRead);
    const int read = stream->read (state.getData(), (int) toRead);
    if (read <= 0)
        return false;

    setCurrentProgramStateInformation (state.getData(), read);
    refreshHostView (ValuesReplaced::byProgram);
    return true;
}

// The equalisers' programs, preset recall with its glide, the super slider, tempo sync per
// program and the state chunks, for the stereo and the mono records alike.

#include "effects/equalize/EqualProcessor.h"

#include "core/Utilities.h"
#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualMono.h"
#include "ui/MyEditor.h"

#include <cstring>

namespace
{
constexpr uint32_t minStateVersion = 102;
constexpr uint32_t versionBeforeAgitationGroups = 102;

template <typename Converter>
juce::String convert (Converter&& c, float v)
{
    char text[utilTextBufferSize] {};
    c (v, text);
    return juce::String (text);
}
} // namespace

template <typename Layout>
EqualProcessor<Layout>::EqualProcessor (const BusesProperties& buses, const qor::Deliverable& d)
    : Bank (buses, d, Layout::numCurves)
{
    for (int p = 0; p < programsPerEffect; ++p)
        equalize::initProgram (programs[(size_t) p]);
    for (int k = 0; k < numPresets; ++k)
        equalize::InitPreset (records->working[(size_t) k], k);
    alfa = 1.0f;
    alfaStep = 1.0f;
    superSliderActive = true;
}

//==============================================================================
template <typename Layout>
float EqualProcessor<Layout>::getIndexedParameter (int index)
{
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        if (index == Layout::amplitudeParameters[g])
            return agitationAmplitude[(size_t) g].load();
        if (index == Layout::speedParameters[g])
            return agitationSpeed[(size_t) g].load();
    }
    if (index == pLoadSpeed)
        return loadSpeed.load() ? 1.0f : 0.0f;
    if (index == Layout::agitationSwitch)
        return agitationSwitch.load();
    return isValidIndex (index) ? values[(size_t) index].load() : 0.0f;
}

template <typename Layout>
bool EqualProcessor<Layout>::setCommonParameter (int index, float v)
{
    auto& program = currentRecord();
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        if (index == Layout::amplitudeParameters[g])
        {
            (g == 0 ? program.agitAmpl1 : program.agitAmpl[g - 1]) = v;
            setAgitationGroupAmplitude (g, v);
            return true;
        }
        if (index == Layout::speedParameters[g])
        {
            const float w = SearchSyncValue (index, v);
            (g == 0 ? program.agitSpeed1 : program.agitSpeed[g - 1]) = w;
            setAgitationGroupSpeed (g, w);
            return true;
        }
    }

    if (index == Layout::agitationSwitch)
    {
        program.agitation = v;
        agitationSwitch = v;
        agitationOn = v > 0.5f;
        return true;
    }

    switch (index)
    {
        case pPreset:
            values[pPreset] = v;
            updatePresetStatus = true;
            // The preset the text shows: a host's k / 15 may fall just short of k.
            SetPreset (long (15.0f * v + 0.5f), 0);
            return true;
        case pSuperSlider:
            program.superSlider = v;
            values[pSuperSlider] = v;
            if (superSliderActive)
                MakeSuperSlider();
            superSliderActive = true;
            return true;
        case pInterSpeed:
        {
            const float w = SearchSyncValue (pInterSpeed, v);
            program.interSpeed = w;
            values[pInterSpeed] = w;
            setInterpolationSpeed (w);
            return true;
        }
        case pLoadSpeed:
            loadSpeed = v >= 0.5f;
            program.loadSpeed = loadSpeed ? 1 : 0;
            return true;
        case pFftSize:
            // The frame length is fixed at 4096: the value is kept, nothing is rebuilt.
            Layout::fftSizeField (program) = v;
            values[pFftSize] = v;
            return true;
        default:
            return false;
    }
}

template <typename Layout>
juce::String EqualProcessor<Layout>::speedText (int index, float value, bool synced)
{
    if (synced)
    {
        char text[utilTextBufferSize] {};
        SyncToDelaiStr (index, text);
        return text;
    }
    return index == pInterSpeed ? convert (FloatToInterSpeedStr, value) : convert (FloatToAgitationSpeedStr, value);
}

template <typename Layout>
bool EqualProcessor<Layout>::getCommonText (int index, juce::String& text)
{
    if (index == pLoadSpeed)
    {
        text = loadSpeed.load() ? "on" : "off";
        return true;
    }
    if (index == pFftSize)
    {
        text = juce::String (equalize::fftSize);
        return true;
    }
    if (index == Layout::agitationSwitch)
    {
        text = agitationOn.load() ? "on" : "off";
        return true;
    }
    for (int i : Layout::syncedParameters)
        if (index == i)
        {
            text = speedText (index, getIndexedParameter (index), GetSyncMode (index));
            return true;
        }
    return false;
}

//==============================================================================
template <typename Layout>
bool EqualProcessor<Layout>::stepParameterText (int index, bool up, bool large)
{
    if (! isValidIndex (index))
        return false;

    if (GetSyncMode (index))
    {
        if (up)
            IncSync (index);
        else
            DecSync (index);
        return true;
    }

    void (*step) (char*, bool) = nullptr;
    void (*parse) (char*, float*) = nullptr;
    if (index == pInterSpeed)
    {
        step = up ? IncInterSpeed : DecInterSpeed;
        parse = InterSpeedStrToFloat;
    }
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        if (index == Layout::amplitudeParameters[g])
        {
            step = up ? IncAgitationAmpl : DecAgitationAmpl;
            parse = AgitationAmplStrToFloat;
        }
        if (index == Layout::speedParameters[g])
        {
            step = up ? IncAgitationSpeed : DecAgitationSpeed;
            parse = AgitationSpeedStrToFloat;
        }
    }
    if (step == nullptr && (! getStepFunctions (index, up, step, parse) || step == nullptr || parse == nullptr))
        return false;

    char text[utilTextBufferSize] {};
    {
        const ScopedControl control (*this);
        getIndexedParameterText (index).copyToUTF8 (text, sizeof (text));
    }
    step (text, large);
    float value = 0.0f;
    parse (text, &value);
    setParameterNotifyingHost (index, value);
    return true;
}

template <typename Layout>
typename EqualProcessor<Layout>::Vector EqualProcessor<Layout>::liveVector()
{
    Vector v {};
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = getIndexedParameter (Layout::vectorParameters[i]);
    return v;
}

template <typename Layout>
void EqualProcessor<Layout>::fillCurrentSettings (Preset& record)
{
    Layout::setVector (record, liveVector());
    // A random target is a copy of this: with LoadSpeed on it glides at the current speed.
    record.interSpeed = values[pInterSpeed];
    this->copySyncControlTo (record.sync);
}

template <typename Layout>
void EqualProcessor<Layout>::RandomizePreset (Preset& target, const Preset& start, int slot)
{
    equalize::RandomizePreset (target, start, slot);
}

template <typename Layout>
void EqualProcessor<Layout>::interpolTask()
{
    if (alfa.load() < 1.0f)
        DoInterpolation();
}

//==============================================================================
template <typename Layout>
void EqualProcessor<Layout>::getStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, true);
}

template <typename Layout>
void EqualProcessor<Layout>::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    writeState (dest, false);
}

template <typename Layout>
void EqualProcessor<Layout>::writeState (juce::MemoryBlock& dest, bool allPrograms)
{
    const ScopedControl control (*this);
    auto& current = currentRecord();
    for (int s = 0; s < equalNumSuperSlots; ++s)
        current.superState[s] = int32_t (getSuperState (s));
    current.editorWidth = getEditorWidth();
    current.editorHeight = getEditorHeight();

    std::vector<Program> copies;
    if (allPrograms)
        copies.assign (programs.get(), programs.get() + programsPerEffect);
    else
        copies.push_back (current);
    for (auto& p : copies)
        p.SwapToBig();

    dest.reset();
    writeStateBlocks (dest, copies.data(), copies.size() * sizeof (Program));
}

template <typename Layout>
void EqualProcessor<Layout>::setStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, true);
}

template <typename Layout>
void EqualProcessor<Layout>::setCurrentProgramStateInformation (const void* data, int size)
{
    lastStateAccepted = readState (data, size, false);
}

template <typename Layout>
bool EqualProcessor<Layout>::parseState (const void* data, int size, bool allPrograms, bool upgrade,
                                         std::vector<Program>& read, std::vector<MidiBinding>& midi)
{
    if (data == nullptr || size <= 0)
        return false;

    const size_t count = allPrograms ? (size_t) programsPerEffect : 1;
    const int first = allPrograms ? 0 : currentProgram.load();

    if ((size_t) size == count * sizeof (OldProgram))
    {
        // Records of the previous format, converted over the programs they replace: the names
        // and what that format lacks keep their values.
        read.assign (programs.get() + first, programs.get() + first + count);
        auto old = std::make_unique<OldProgram>();
        for (size_t k = 0; k < count; ++k)
        {
            std::memcpy (old.get(), static_cast<const uint8_t*> (data) + k * sizeof (OldProgram), sizeof (OldProgram));
            equalize::ConvertAndSwapProgram (read[k], *old);
            if (! equalize::limitProgram (read[k]))
                return false;
        }
        midi.clear();
        return true;
    }

    // The program block holds whole records of this equaliser's own size: the other one's
    // records (28968 against 21292 bytes) never fit, whatever the header says.
    qor::StateBlocks blocks;
    if (! readStateBlocks (data, size, blocks, midi)
        || ! qor::acceptsHeader (blocks.header, Layout::stateCodes, minStateVersion)
        || blocks.programSize % sizeof (Program) != 0
        || blocks.programSize < count * sizeof (Program))
        return false;

    read.resize (count);
    std::memcpy (static_cast<void*> (read.data()), blocks.program, count * sizeof (Program));
    for (auto& p : read)
    {
        p.SwapToHost();
        if (upgrade && blocks.header.version == versionBeforeAgitationGroups)
            equalize::upgradeFrom102 (p);
        if (! equalize::limitProgram (p))
            return false;
    }
    return true;
}

template <typename Layout>
bool EqualProcessor<Layout>::readState (const void* data, int size, bool allPrograms)
{
    std::vector<Program> read;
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

template <typename Layout>
bool EqualProcessor<Layout>::compareStateInformation (const void* data, int size)
{
    std::vector<Program> read;
    std::vector<MidiBinding> midi;
    const ScopedControl control (*this);
    if (! parseState (data, size, false, false, read, midi))
        return false;
    return Layout::sameSound (read.front(), currentRecord());
}

template class EqualProcessor<EqualStereoLayout>;
template class EqualProcessor<EqualMonoLayout>;

// Spectrobend's chunk readers: the full state, the current program, the previous program format
// and the comparison with a stored program.
//
// Input: one mode byte, then
//   modes 0, 1, 2 (full reader, program reader, comparison): the chunk itself;
//   modes 3 to 6 (a valid full state, a valid program state, five and one previous-format
//   records): a 32-bit offset, a 32-bit length (the chunk is cut or zero-padded to it, up to the
//   template's size plus 64), then bytes written over the template at the offset.
// A refused chunk must leave the instance as it was; an accepted one must leave every stored
// value within its range and a state that reads back to itself.
#include "SpectrobendTestSupport.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
Spectrobend& effect()
{
    // Never destroyed: JUCE's own shutdown objects go before any static of ours at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new Spectrobend (qor::deliverables::vst3Warp);
    juce::ignoreUnused (juce);
    return *instance;
}

void require (bool condition, int line = __builtin_LINE())
{
    if (! condition)
    {
        std::fprintf (stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

bool inUnitRange (float v)
{
    return v >= 0.0f && v <= 1.0f;
}

/** Everything a chunk may change. */
struct Snapshot
{
    juce::MemoryBlock state;
    std::vector<float> values;
    int program = 0, width = 0, height = 0, selected = 0, points = 0;
    juce::MemoryBlock working;

    explicit Snapshot (Spectrobend& e)
        : values (sbtest::parameterValues (e)), program (e.getCurrentProgram()), width (e.getEditorWidth()),
          height (e.getEditorHeight()), selected (e.getSelectedPoint()), points (e.getNumPoints())
    {
        e.getStateInformation (state);
        for (int i = 0; i < Spectrobend::numPresets; ++i)
            working.append (&e.getWorkingPreset (i), sizeof (SpectrobendPreset));
    }

    bool operator== (const Snapshot& o) const
    {
        return state == o.state && values == o.values && program == o.program && width == o.width && height == o.height
               && selected == o.selected && points == o.points && working == o.working;
    }
};

void requireSanePreset (const SpectrobendPreset& p)
{
    require (p.state >= 0 && p.state <= 3);
    require (p.numPoints >= 2 && p.numPoints <= 32);
    for (float v : { p.bands, p.smooth, p.gain, p.mix, p.interSpeed, p.scale, p.interpolation, p.quality, p.agitAmpl1,
                     p.agitSpeed1, p.agitAmpl2, p.agitAmpl3, p.agitAmpl4, p.agitSpeed2, p.agitSpeed3, p.agitSpeed4, p.agitation })
        require (inUnitRange (v));
    for (const auto& point : p.points)
        require (inUnitRange (point.x) && inUnitRange (point.y));
    for (const auto& s : p.sync)
        require (s.able <= 1 && s.on <= 1 && s.count >= 0 && s.count <= maxStoredSyncCount && s.note >= 0 && s.note <= maxSyncNote);
}

void requireSane (Spectrobend& e)
{
    for (int k = 0; k < MyEffect::programsPerEffect; ++k)
    {
        const auto& p = e.getProgram (k);
        require (p.loadSpeed <= 1 && p.numPoints >= 2 && p.numPoints <= 32);
        require (p.editorWidth >= 0 && p.editorWidth <= 8192 && p.editorHeight >= 0 && p.editorHeight <= 8192);
        require (p.name[23] == 0);
        for (auto s : p.superState)
            require (s >= -1 && s < Spectrobend::numPresets);
        for (float v : { p.superSlider, p.interSpeed, p.bands, p.smooth, p.gain, p.mix, p.scale, p.interpolation, p.quality })
            require (inUnitRange (v));
        for (const auto& point : p.points)
            require (inUnitRange (point.x) && inUnitRange (point.y));
        for (const auto& preset : p.presets)
            requireSanePreset (preset);
        e.getProgramName (k);
    }
    for (int i = 0; i < Spectrobend::numPresets; ++i)
        requireSanePreset (e.getWorkingPreset (i));
    for (int i = 0; i < Spectrobend::numParameters; ++i)
        require (inUnitRange (e.getIndexedParameter (i)));
    require (e.getSelectedPoint() >= 0 && e.getSelectedPoint() < e.getNumPoints());
}

uint32_t readWord (const uint8_t* p)
{
    return uint32_t (p[0]) | (uint32_t (p[1]) << 8) | (uint32_t (p[2]) << 16) | (uint32_t (p[3]) << 24);
}

juce::MemoryBlock templateChunk (int mode)
{
    juce::MemoryBlock m;
    switch (mode)
    {
        case 3:
            effect().getStateInformation (m);
            break;
        case 4:
            effect().getCurrentProgramStateInformation (m);
            break;
        case 5:
            for (int k = 0; k < MyEffect::programsPerEffect; ++k)
            {
                const auto old = sbtest::oldRecord (0.2f * float (k));
                m.append (&old, sizeof (old));
            }
            break;
        default:
        {
            const auto old = sbtest::oldRecord (0.5f);
            m.append (&old, sizeof (old));
            break;
        }
    }
    return m;
}

/** Patches a template as the input says. False when the input is too short for a patch. */
bool patchedChunk (int mode, const uint8_t* data, size_t size, juce::MemoryBlock& chunk)
{
    if (size < 8)
        return false;
    chunk = templateChunk (mode);
    const size_t full = chunk.getSize();
    const size_t length = readWord (data + 4) % (full + 65);
    const size_t offset = readWord (data) % (full + 1);
    chunk.setSize (juce::jmax (length, offset + (size - 8)), true);
    chunk.copyFrom (data + 8, (int) offset, size - 8);
    chunk.setSize (length, true);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    auto& e = effect();
    const int mode = data[0] % 7;
    ++data;
    --size;

    juce::MemoryBlock chunk;
    if (mode <= 2)
        chunk.append (data, size);
    else if (! patchedChunk (mode, data, size, chunk))
        return 0;
    const bool allPrograms = mode == 0 || mode == 3 || mode == 5;
    const int chunkSize = (int) juce::jmin (chunk.getSize(), size_t (std::numeric_limits<int>::max()));

    if (mode == 2)
    {
        const Snapshot before (e);
        e.compareStateInformation (chunk.getData(), chunkSize);
        require (Snapshot (e) == before);
        return 0;
    }

    const Snapshot before (e);
    if (allPrograms)
        e.setStateInformation (chunk.getData(), chunkSize);
    else
        e.setCurrentProgramStateInformation (chunk.getData(), chunkSize);

    if (! e.wasLastStateAccepted())
    {
        require (Snapshot (e) == before);
        return 0;
    }

    requireSane (e);
    juce::MemoryBlock written, again;
    e.getStateInformation (written);
    e.setStateInformation (written.getData(), (int) written.getSize());
    require (e.wasLastStateAccepted());
    e.getStateInformation (again);
    require (again == written);
    return 0;
}

// Slidespec's chunk readers: the full state, the current program, the previous program format
// and the comparison with a stored program.
//
// Input: one mode byte, then
//   modes 0, 1, 2 (full reader, program reader, comparison): the chunk itself;
//   modes 3 to 6 (a valid full state, a valid program state, five and one previous-format
//   records): a 32-bit offset, a 32-bit length (the chunk is cut or zero-padded to it, up to the
//   template's size plus 64), then bytes written over the template at the offset.
// A refused chunk must leave the instance as it was; an accepted one must leave every stored
// value within its range and a state that reads back to itself.
#include "SlidespecTestSupport.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
Slidespec& effect()
{
    // Never destroyed: JUCE's own shutdown objects go before any static of ours at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new Slidespec (qor::deliverables::vst3Shift);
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
    int program = 0, width = 0, height = 0, fftSize = 0;
    float ratio = 0.0f, shift = 0.0f;
    juce::MemoryBlock working;

    explicit Snapshot (Slidespec& e)
        : values (sstest::parameterValues (e)), program (e.getCurrentProgram()), width (e.getEditorWidth()),
          height (e.getEditorHeight()), fftSize (e.getFftSize()), ratio (e.getRatio()), shift (e.getShiftHz())
    {
        e.getStateInformation (state);
        for (int i = 0; i < Slidespec::numPresets; ++i)
            working.append (&e.getWorkingPreset (i), sizeof (SlidespecPreset));
    }

    bool operator== (const Snapshot& o) const
    {
        return state == o.state && values == o.values && program == o.program && width == o.width && height == o.height
               && fftSize == o.fftSize && ratio == o.ratio && shift == o.shift && working == o.working;
    }
};

template <typename Record>
void requireSaneValues (const Record& r)
{
    for (float v : { r.bands, r.mix, r.scale, r.shift, r.lockScale, r.lockShift, r.interSpeed, r.agitAmpl1, r.agitSpeed1,
                     r.agitation, r.scaleAgit, r.shiftAgit, r.mixAgit, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2,
                     r.agitSpeed3, r.agitSpeed4 })
        require (inUnitRange (v));
    for (int i = 0; i < slidespecNumParameters; ++i)
    {
        const auto& s = r.sync[i];
        require (s.able <= 1 && s.on <= 1 && s.count >= 0 && s.count <= maxStoredSyncCount && s.note >= 0 && s.note <= maxSyncNote);
    }
}

void requireSane (Slidespec& e)
{
    for (int k = 0; k < MyEffect::programsPerEffect; ++k)
    {
        const auto& p = e.getProgram (k);
        require (p.loadSpeed <= 1 && inUnitRange (p.superSlider));
        require (p.editorWidth >= 0 && p.editorWidth <= 8192 && p.editorHeight >= 0 && p.editorHeight <= 8192);
        require (p.name[23] == 0);
        for (auto s : p.superState)
            require (s >= -1 && s < Slidespec::numPresets);
        requireSaneValues (p);
        for (const auto& preset : p.presets)
        {
            require (preset.state >= 0 && preset.state <= 3);
            requireSaneValues (preset);
        }
        e.getProgramName (k);
    }
    for (int i = 0; i < Slidespec::numPresets; ++i)
        requireSaneValues (e.getWorkingPreset (i));
    for (int i = 0; i < Slidespec::numParameters; ++i)
    {
        require (inUnitRange (e.getIndexedParameter (i)));
        e.getIndexedParameterText (i);
    }
    const int n = e.getFftSize();
    require (n >= 256 && n <= 8192 && (n & (n - 1)) == 0);
    require (e.getRatio() >= 0.5f && e.getRatio() <= 2.0f);
    require (std::abs (e.getShiftHz()) <= 4000.1f);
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
                const auto old = sstest::oldRecord (0.2f * float (k));
                m.append (&old, sizeof (old));
            }
            break;
        default:
        {
            const auto old = sstest::oldRecord (0.5f);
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

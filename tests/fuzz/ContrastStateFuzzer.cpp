// Contrast's chunk readers: the full state, the current program, the previous program format
// and the comparison with a stored program.
//
// Input: one mode byte, then
//   modes 0, 1, 2 (full reader, program reader, comparison): the chunk itself;
//   modes 3 to 6 (a valid full state, a valid program state, five and one previous-format
//   records): a 32-bit offset, a 32-bit length (the chunk is cut or zero-padded to it, up to the
//   template's size plus 64), then bytes written over the template at the offset.
// A refused chunk must leave the instance as it was; an accepted one must leave every stored
// value within its range, the live values and the table finite, and a state that reads back to
// itself.
#include "ContrastTestSupport.h"
#include "ui/MyEditor.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
Contrast& effect()
{
    // Never destroyed: JUCE's own shutdown objects go before any static of ours at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new Contrast (qor::deliverables::vstContrastStereo);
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
    int program = 0, width = 0, height = 0, fftSize = 0, bandBins = 0;
    float gain = 0.0f;
    std::array<float, contrast::tableSize> table {};
    juce::MemoryBlock working;

    explicit Snapshot (Contrast& e)
        : values (cttest::parameterValues (e)), program (e.getCurrentProgram()), width (e.getEditorWidth()),
          height (e.getEditorHeight()), fftSize (e.getFftSize()), bandBins (e.getBinsPerBand()), gain (e.getLinearGain()),
          table (e.getTransferTable())
    {
        e.getStateInformation (state);
        for (int i = 0; i < Contrast::numPresets; ++i)
            working.append (&e.getWorkingPreset (i), sizeof (ContrastPreset));
    }

    bool operator== (const Snapshot& o) const
    {
        return state == o.state && values == o.values && program == o.program && width == o.width && height == o.height
               && fftSize == o.fftSize && bandBins == o.bandBins && gain == o.gain && table == o.table && working == o.working;
    }
};

template <typename Record>
void requireSaneValues (const Record& r)
{
    for (float v : { r.weak, r.medium, r.strong, r.threshold1, r.threshold2, r.smooth, r.gain, r.mix, r.bands, r.begin, r.end,
                     r.interSpeed, r.agitAmpl1, r.agitSpeed1, r.agitation, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2,
                     r.agitSpeed3, r.agitSpeed4 })
        require (inUnitRange (v));
    for (float v : r.agitChoice)
        require (inUnitRange (v));
    for (int i = 0; i < contrastNumParameters; ++i)
    {
        const auto& s = r.sync[i];
        require (s.able <= 1 && s.on <= 1 && s.count >= 0 && s.count <= maxStoredSyncCount && s.note >= 0 && s.note <= maxSyncNote);
    }
}

void requireSane (Contrast& e)
{
    for (int k = 0; k < MyEffect::programsPerEffect; ++k)
    {
        const auto& p = e.getProgram (k);
        require (p.loadSpeed <= 1 && inUnitRange (p.superSlider) && inUnitRange (p.fftSize));
        // A stored size is the editor's own bounds, or 0 x 0 (the design size).
        require ((p.editorWidth == 0 && p.editorHeight == 0)
                 || (p.editorWidth > 0 && p.editorWidth <= MyEditor::maxStoredWidth && p.editorHeight > 0
                     && p.editorHeight <= MyEditor::maxStoredHeight));
        require (p.name[23] == 0);
        for (auto s : p.superState)
            require (s >= -1 && s < Contrast::numPresets);
        requireSaneValues (p);
        for (const auto& preset : p.presets)
        {
            require (preset.state <= 3);
            requireSaneValues (preset);
        }
        e.getProgramName (k);
    }
    for (int i = 0; i < Contrast::numPresets; ++i)
        requireSaneValues (e.getWorkingPreset (i));
    for (int i = 0; i < Contrast::numParameters; ++i)
    {
        require (inUnitRange (e.getIndexedParameter (i)));
        e.getIndexedParameterText (i);
    }
    require (e.getIndexedParameter (Contrast::pThreshold2) >= e.getIndexedParameter (Contrast::pThreshold1));
    require (e.getIndexedParameter (Contrast::pEnd) > e.getIndexedParameter (Contrast::pBegin));
    for (float g : e.getTransferTable())
        require (std::isfinite (g) && g >= 0.0f);
    require (e.getFftSize() == 2048);
    const int bins = e.getBinsPerBand();
    require (bins >= 1 && bins <= 1024 && (bins & (bins - 1)) == 0);
    require (std::isfinite (e.getLinearGain()) && e.getLinearGain() > 0.0f);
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
                const auto old = cttest::oldRecord (0.2f * float (k));
                m.append (&old, sizeof (old));
            }
            break;
        default:
        {
            const auto old = cttest::oldRecord (0.5f);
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

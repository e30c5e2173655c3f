// The equalisers' chunk readers: the full state, the current program, the previous program
// format and the comparison with the current program, for the stereo and the mono equaliser.
//
// Input: one byte choosing the equaliser (bit 3: mono) and the mode (bits 0..2), then
//   modes 0, 1, 2 (full reader, program reader, comparison): the chunk itself;
//   modes 3 to 7 (a valid full state, a valid program state, five and one previous-format
//   records, the other equaliser's program state under the same codes): a 32-bit offset, a
//   32-bit length (the chunk is cut or zero-padded to it, up to the template's size plus 64),
//   then bytes written over the template at the offset.
// A refused chunk must leave the instance as it was; an accepted one must leave every stored
// value within its range and a state that reads back to itself.
#include "effects/equalize/Equalize.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
// The AAX build's codes are the same for both equalisers: only the records tell them apart.
const qor::Deliverable& deliverable = qor::deliverables::aaxEqual;

template <typename Effect>
Effect& instance();

template <>
Equal& instance<Equal>()
{
    // Never destroyed: JUCE's own shutdown objects go before any static of ours at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* e = new Equal (deliverable, false);
    juce::ignoreUnused (juce);
    return *e;
}

template <>
EqualMono& instance<EqualMono>()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* e = new EqualMono (deliverable);
    juce::ignoreUnused (juce);
    return *e;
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

template <typename Effect>
struct Snapshot
{
    juce::MemoryBlock state, working;
    std::vector<float> values;
    int program = 0, width = 0, height = 0;

    explicit Snapshot (Effect& e) : program (e.getCurrentProgram()), width (e.getEditorWidth()), height (e.getEditorHeight())
    {
        e.getStateInformation (state);
        for (int i = 0; i < e.getMyNumParameters(); ++i)
            values.push_back (e.getIndexedParameter (i));
        for (int k = 0; k < equalNumPresets; ++k)
            working.append (&e.getWorkingPreset (k), sizeof (typename Effect::Preset));
    }

    bool operator== (const Snapshot& o) const
    {
        return state == o.state && working == o.working && values == o.values && program == o.program && width == o.width
               && height == o.height;
    }
};

void requireSaneSync (const SyncControl* sync, int count)
{
    for (int i = 0; i < count; ++i)
        require (sync[i].able <= 1 && sync[i].on <= 1 && sync[i].count >= 0 && sync[i].count <= maxStoredSyncCount
                 && sync[i].note >= 0 && sync[i].note <= maxSyncNote);
}

void requireSanePreset (const EqualPreset& p)
{
    require (p.state >= 0 && p.state <= 3 && p.link <= 1);
    for (int b = 0; b < equalNumBands; ++b)
        require (inUnitRange (p.bandsLeft[b]) && inUnitRange (p.bandsRight[b]));
    for (float v : { p.levelLeft, p.levelRight, p.interSpeed, p.agitAmpl1, p.agitSpeed1, p.agitation })
        require (inUnitRange (v));
    for (int m = 0; m < 4; ++m)
        require (inUnitRange (p.agitModes[m]));
    requireSaneSync (p.sync, equalStereoParameters);
}

void requireSanePreset (const EqualMonoPreset& p)
{
    require (p.state >= 0 && p.state <= 3);
    for (float b : p.bands)
        require (inUnitRange (b));
    for (float v : { p.level, p.interSpeed, p.agitAmpl1, p.agitSpeed1, p.agitation, p.gainsMode, p.levelMode })
        require (inUnitRange (v));
    requireSaneSync (p.sync, equalMonoParameters);
}

template <typename Program>
void requireSaneProgram (const Program& p, int syncCount)
{
    require (p.format == 1 && p.loadSpeed <= 1 && p.name[23] == 0);
    require (p.editorWidth >= 0 && p.editorWidth <= 8192 && p.editorHeight >= 0 && p.editorHeight <= 8192);
    for (auto s : p.superState)
        require (s >= -1 && s < equalNumPresets);
    require (inUnitRange (p.superSlider) && inUnitRange (p.interSpeed));
    requireSaneSync (p.sync, syncCount);
    for (const auto& preset : p.presets)
        requireSanePreset (preset);
}

template <typename Effect>
void requireSane (Effect& e)
{
    for (int k = 0; k < MyEffect::programsPerEffect; ++k)
    {
        requireSaneProgram (e.getProgram (k), e.getMyNumParameters());
        e.getProgramName (k);
    }
    for (int k = 0; k < equalNumPresets; ++k)
        requireSanePreset (e.getWorkingPreset (k));
    for (int i = 0; i < e.getMyNumParameters(); ++i)
        require (inUnitRange (e.getIndexedParameter (i)));
    for (int c = 0; c < e.getNumCurves(); ++c)
    {
        require (std::isfinite (e.getLevelGain (c)));
        for (int b = 0; b < equalNumBands; ++b)
            require (std::isfinite (e.getBandGain (c, b)));
    }
}

uint32_t readWord (const uint8_t* p)
{
    return uint32_t (p[0]) | (uint32_t (p[1]) << 8) | (uint32_t (p[2]) << 16) | (uint32_t (p[3]) << 24);
}

template <typename Effect, typename Other>
juce::MemoryBlock templateChunk (int mode)
{
    auto& e = instance<Effect>();
    juce::MemoryBlock m;
    switch (mode)
    {
        case 3: e.getStateInformation (m); break;
        case 4: e.getCurrentProgramStateInformation (m); break;
        case 5:
        case 6:
        {
            // Zeroed old records whose tempo-sync counts read 1: they convert cleanly.
            auto old = std::make_unique<typename Effect::OldProgram>();
            std::memset (static_cast<void*> (old.get()), 0, sizeof (*old));
            for (auto& s : old->sync)
                s.count = int32_t (qor::SwapLongToBig (1));
            for (int k = 0; k < (mode == 5 ? 5 : 1); ++k)
                m.append (old.get(), sizeof (*old));
            break;
        }
        default: instance<Other>().getCurrentProgramStateInformation (m); break;
    }
    return m;
}

template <typename Effect, typename Other>
bool patchedChunk (int mode, const uint8_t* data, size_t size, juce::MemoryBlock& chunk)
{
    if (size < 8)
        return false;
    chunk = templateChunk<Effect, Other> (mode);
    const size_t full = chunk.getSize();
    const size_t length = readWord (data + 4) % (full + 65);
    const size_t offset = readWord (data) % (full + 1);
    chunk.setSize (juce::jmax (length, offset + (size - 8)), true);
    chunk.copyFrom (data + 8, (int) offset, size - 8);
    chunk.setSize (length, true);
    return true;
}

template <typename Effect, typename Other>
int run (int mode, const uint8_t* data, size_t size)
{
    auto& e = instance<Effect>();
    juce::MemoryBlock chunk;
    if (mode <= 2)
        chunk.append (data, size);
    else if (! patchedChunk<Effect, Other> (mode, data, size, chunk))
        return 0;
    const bool allPrograms = mode == 0 || mode == 3 || mode == 5;
    const int chunkSize = (int) juce::jmin (chunk.getSize(), size_t (std::numeric_limits<int>::max()));

    const Snapshot<Effect> before (e);
    if (mode == 2)
    {
        e.compareStateInformation (chunk.getData(), chunkSize);
        require (Snapshot<Effect> (e) == before);
        return 0;
    }

    if (allPrograms)
        e.setStateInformation (chunk.getData(), chunkSize);
    else
        e.setCurrentProgramStateInformation (chunk.getData(), chunkSize);

    if (! e.wasLastStateAccepted())
    {
        require (Snapshot<Effect> (e) == before);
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] & 7;
    const bool mono = (data[0] & 8) != 0;
    return mono ? run<EqualMono, Equal> (mode, data + 1, size - 1) : run<Equal, EqualMono> (mode, data + 1, size - 1);
}

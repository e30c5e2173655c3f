// The equalisers' chunk readers: the full state, the current program, the previous program
// format and the comparison with the current program, for the stereo and the mono equaliser,
// through the shared harness (EffectStateFuzz.h).
//
// Input: one byte choosing the equaliser (bit 3: mono) and the mode (bits 0..2), then as the
// harness reads it; modes 5 to 7 are five and one previous-format records and the other
// equaliser's program state under the same codes.
#include "EffectStateFuzz.h"
#include "effects/equalize/Equalize.h"

#include <cmath>
#include <cstring>

using namespace qorfuzz;

namespace
{
// The AAX build's codes are the same for both equalisers: only the records tell them apart.
const qor::Deliverable& deliverable = qor::deliverables::aaxEqual;

template <typename Effect>
Effect& instance();

template <>
Equal& instance<Equal>()
{
    return keptInstance<Equal> (deliverable, false);
}

template <>
EqualMono& instance<EqualMono>()
{
    return keptInstance<EqualMono> (deliverable);
}

void requireSanePreset (const EqualPreset& p)
{
    require (qor::slotStateOf (p.state).has_value() && p.link <= 1);
    for (int b = 0; b < equalNumBands; ++b)
        require (inUnitRange (p.bandsLeft[b]) && inUnitRange (p.bandsRight[b]));
    for (float v : { float (p.levelLeft), float (p.levelRight), p.interSpeed, p.agitAmpl1, p.agitSpeed1, p.agitation })
        require (inUnitRange (v));
    for (int m = 0; m < 4; ++m)
        require (inUnitRange (p.agitModes[m]));
    requireSaneSync (p.sync, equalStereoParameters);
}

void requireSanePreset (const EqualMonoPreset& p)
{
    require (qor::slotStateOf (p.state).has_value());
    for (float b : p.bands)
        require (inUnitRange (b));
    for (float v : { float (p.level), p.interSpeed, p.agitAmpl1, p.agitSpeed1, p.agitation, float (p.gainsMode), float (p.levelMode) })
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

template <typename Effect, typename Other>
juce::MemoryBlock templateChunk (int mode)
{
    auto& e = instance<Effect>();
    juce::MemoryBlock m;
    switch (mode)
    {
        case 3:
        case 4: m = ownStateTemplate (e, mode); break;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] & 7;
    const bool mono = (data[0] & 8) != 0;
    if (mono)
        return runStateInput<StateSnapshot<EqualMono>> (instance<EqualMono>(), mode, data + 1, size - 1, requireSane<EqualMono>,
                                                        templateChunk<EqualMono, Equal>);
    return runStateInput<StateSnapshot<Equal>> (instance<Equal>(), mode, data + 1, size - 1, requireSane<Equal>, templateChunk<Equal, EqualMono>);
}

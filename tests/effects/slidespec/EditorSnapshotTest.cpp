// Pictures of Slidespec's editor at its design size, at twice it and at free sizes, written to
// build/tests/effects/slidespec/snapshots/, with the pixels that carry meaning checked.
#include "EditorTestSupport.h"
#include "tests/support/SnapshotSizes.h"

using namespace sseditortest;
using P = Slidespec::Parameter;

namespace
{
/** A shift up and a scale up, some mix, the agitation of the shift on, and a chord through the
    effect so that the pad shows a spectrum. */
void dress (OpenEditor& e)
{
    auto& fx = *e.effect;
    fx.setParameterNotifyingHost (P::pFreqShift, 0.62f);
    fx.setParameterNotifyingHost (P::pFreqScale, 0.7f);
    fx.setParameterNotifyingHost (P::pMix, 0.8f);
    fx.setParameterNotifyingHost (P::pLockScale, 1.0f);
    fx.setParameterNotifyingHost (P::pShiftAgit, 1.0f);
    fx.setPlayConfigDetails (2, 2, 44100.0, 512);
    fx.prepareToPlay (44100.0, 512);
    std::vector<float> chord (32768, 0.0f);
    for (double hz : { 220.0, 440.0, 660.0, 1320.0, 2500.0, 5000.0 })
    {
        const auto tone = sstest::sine ((int) chord.size(), hz, 44100.0, 0.12 * 440.0 / (hz + 220.0));
        for (size_t i = 0; i < chord.size(); ++i)
            chord[i] += tone[i];
    }
    sstest::process (fx, chord, 2, 512);
    e.editor->updateParametersFromFilter();
    e.tick();
    e.tick();
    e.tick();
}
} // namespace

TEST (SlidespecSnapshots, DesignSizeTwiceAndFreeSizes)
{
    snapshotAtSizes<OpenEditor> ({
                                     { 520, 380, 1.0f, "editor-520x380" },
                                     { 520, 380, 2.0f, "editor-520x380@2x" },
                                     { 1040, 760, 1.0f, "editor-1040x760" },
                                     { 900, 420, 1.0f, "editor-900x420" },
                                 },
                                 dress, snapshot);
}

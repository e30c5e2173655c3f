// Pictures of Spectrobend's editor at its design size, at twice it and at a free size, written
// to build/tests/effects/spectrobend/snapshots/, with the pixels that carry meaning checked.
#include "EditorTestSupport.h"
#include "tests/support/SnapshotSizes.h"

using namespace sbeditortest;

namespace
{
/** A curve with a few points, in "curve" mode, and a tone through the effect. */
void dress (OpenEditor& e)
{
    auto& fx = *e.effect;
    const PointF curve[] = { { 0.0f, 0.0f, 0, {} }, { 0.42f, 0.3f, 0, {} }, { 0.5f, 0.55f, 1, {} }, { 0.9f, 0.8f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
    fx.SetPointsGraph (curve, 5, 2);
    // As the panel follows an edit: the selected point's frequencies.
    fx.setParameterNotifyingHost (Spectrobend::pInputFrequency, 0.5f);
    fx.setParameterNotifyingHost (Spectrobend::pOutputFrequency, 0.55f);
    fx.setIndexedParameter (Spectrobend::pInterpolation, 1.0f);
    fx.setIndexedParameter (Spectrobend::pScale, 0.5f);
    fx.setIndexedParameter (Spectrobend::pMix, 1.0f);
    fx.setPlayConfigDetails (1, 1, sbtest::sampleRate, 512);
    fx.prepareToPlay (sbtest::sampleRate, 512);
    fx.step (10.0);
    sbtest::process (fx, sbtest::sine (32768, 1000.0), 1, 512);
    e.editor->updateParametersFromFilter();
    e.editor->timerCallback();
}
} // namespace

TEST (SpectrobendSnapshots, DesignSizeTwiceAndAFreeSize)
{
    snapshotAtSizes<OpenEditor> ({
                                     { 540, 380, 1.0f, "editor-540x380" },
                                     { 540, 380, 2.0f, "editor-540x380@2x" },
                                     { 1080, 760, 1.0f, "editor-1080x760" },
                                     { 900, 420, 1.0f, "editor-900x420" },
                                 },
                                 dress, snapshot);
}

// Pictures of Contrast's editor at its design size, at twice it and at free sizes, written to
// build/tests/effects/contrast/snapshots/, with the pixels that carry meaning checked.
#include "EditorTestSupport.h"
#include "tests/support/SnapshotSizes.h"

using namespace cteditortest;
using P = Contrast::Parameter;

namespace
{
/** Weak lowered, strong raised, a narrower range, some agitation, and a chord through the effect
    so that the view shows both spectra. */
void dress (OpenEditor& e)
{
    auto& fx = *e.effect;
    fx.setParameterNotifyingHost (P::pWeak, 0.05f);
    fx.setParameterNotifyingHost (P::pStrong, 1.0f);
    fx.setParameterNotifyingHost (P::pThreshold1, 0.4f);
    fx.setParameterNotifyingHost (P::pThreshold2, 0.75f);
    fx.setParameterNotifyingHost (P::pBegin, 0.02f);
    fx.setParameterNotifyingHost (P::pEnd, 0.6f);
    fx.setParameterNotifyingHost (P::pMix, 0.8f);
    fx.setParameterNotifyingHost (P::pGainAgit, 1.0f);
    fx.setParameterNotifyingHost (P::pAgitation, 1.0f);
    fx.setPlayConfigDetails (2, 2, 44100.0, 512);
    fx.prepareToPlay (44100.0, 512);
    std::vector<float> chord (32768, 0.0f);
    for (double hz : { 220.0, 440.0, 660.0, 1320.0, 2500.0, 5000.0, 9000.0 })
    {
        const auto tone = cttest::sine ((int) chord.size(), hz, 44100.0, 0.12 * 440.0 / (hz + 220.0));
        for (size_t i = 0; i < chord.size(); ++i)
            chord[i] += tone[i];
    }
    // A little noise, so that the weak bands have something to lower.
    juce::Random random (7);
    for (auto& x : chord)
        x += 0.002f * (random.nextFloat() - 0.5f);
    cttest::process (fx, chord, 2, 512);
    e.editor->updateParametersFromFilter();
    e.tick();
    e.tick();
    e.tick();
}
} // namespace

TEST (ContrastSnapshots, DesignSizeTwiceAndFreeSizes)
{
    snapshotAtSizes<OpenEditor> (
        {
            { 540, 380, 1.0f, "editor-540x380" },
            { 540, 380, 2.0f, "editor-540x380@2x" },
            { 1080, 760, 1.0f, "editor-1080x760" },
            { 900, 420, 1.0f, "editor-900x420" },
            { 600, 700, 1.0f, "editor-600x700" },
        },
        dress, snapshot,
        [] (OpenEditor& e, const juce::Image& image, const SnapshotSize& s)
        {
            // The view's lines where the values put them, in their colours.
            auto& v = e.view();
            const auto at = [&] (int x, int y)
            { return image.getPixelAt (juce::roundToInt ((float) (v.getX() + x) * s.scale), juce::roundToInt ((float) (v.getY() + y) * s.scale)); };
            const int line2 = (int) std::floor (v.getThresholdLine2() * (float) v.getHeight());
            const int end = (int) std::floor (0.6f * (float) v.getWidth());
            EXPECT_TRUE (uitest::near (at (end + 5, line2), ContrastView::palette.threshold2, 40)) << at (end + 5, line2).toDisplayString (true);
            EXPECT_TRUE (uitest::near (at (end, 3), ContrastView::palette.range, 40)) << at (end, 3).toDisplayString (true);
            // The panel's background around it.
            EXPECT_TRUE (uitest::near (image.getPixelAt (juce::roundToInt (2.0f * s.scale), juce::roundToInt ((float) (s.h - 30) * s.scale)),
                                       juce::Colour (0xff4e564e), 8));
        });
}

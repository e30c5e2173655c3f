// Pictures of both equalisers' editors at their design size, on a screen of twice the density,
// at twice the design size and at a free size, written to
// build/tests/effects/equalize/snapshots/, with the pixels that carry meaning checked.
#include "EditorTestSupport.h"
#include "tests/support/SnapshotSizes.h"

#include <cmath>

using namespace eqeditortest;

namespace
{
/** A chord of tones through the effect, so that the curves show their bands' levels. */
std::vector<float> chord()
{
    std::vector<float> x (32768, 0.0f);
    for (double hz : { 100.0, 250.0, 630.0, 1600.0, 4000.0, 10000.0 })
    {
        const auto tone = eqtest::sine ((int) x.size(), hz, 44100.0, 0.12);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += tone[i];
    }
    return x;
}

/** A curve with a shape: a low shelf, a dip in the middle, a lift of the highs. */
float shape (int band, float tilt)
{
    const float t = (float) band / 30.0f;
    const float dB = 6.0f * std::exp (-t * 8.0f) - 9.0f * std::exp (-std::pow ((t - 0.5f) / 0.12f, 2.0f)) + tilt * 8.0f * t * t;
    char text[32] {};
    std::snprintf (text, sizeof (text), "%.1f", (double) dB);
    float x = 0.0f;
    GainStrToFloat (text, &x);
    return x;
}

template <typename Open>
void dress (Open& e, int firstBand, int curves, int selectionBand)
{
    auto& fx = *e.effect;
    for (int c = 0; c < curves; ++c)
        for (int k = 0; k < 31; ++k)
            fx.setParameterNotifyingHost (firstBand + 31 * c + k, shape (k, c == 0 ? 1.0f : -0.6f));
    eqtest::prepare (fx, 44100.0, 512);
    eqtest::process (fx, chord(), curves, 512);
    e.editor->updateParametersFromFilter();
    // A band selected with Shift (it blinks), and one the host highlights.
    auto& curve = e.curve (0);
    const int x = curve.getColumn (selectionBand).getCentreX();
    uitest::click (curve, (float) x, 10.0f, uitest::leftButton (juce::ModifierKeys::shiftModifier));
    e.editor->SetControlHighliteInfo (firstBand + 20, 1, 1);
    for (int i = 0; i < 4; ++i)
        e.tick();
}
} // namespace

TEST (EqualizeSnapshots, StereoAtItsDesignSizeTwiceAndAFreeSize)
{
    snapshotAtSizes<OpenStereo> (
        {
            { 560, 458, 1.0f, "stereo-560x458" },
            { 560, 458, 2.0f, "stereo-560x458@2x" },
            { 1120, 916, 1.0f, "stereo-1120x916" },
            { 1000, 520, 1.0f, "stereo-1000x520" },
        },
        [] (OpenStereo& e)
        {
            e.effect->setParameterNotifyingHost (Equal::pLink, 1.0f);
            e.effect->setParameterNotifyingHost (Equal::pLink, 0.0f);
            dress (e, Equal::pLeftBand1, 2, 5);
        },
        snapshot);
}

TEST (EqualizeSnapshots, MonoAtItsDesignSizeTwiceAndAFreeSize)
{
    snapshotAtSizes<OpenMono> (
        {
            { 550, 380, 1.0f, "mono-550x380" },
            { 550, 380, 2.0f, "mono-550x380@2x" },
            { 1100, 760, 1.0f, "mono-1100x760" },
            { 980, 430, 1.0f, "mono-980x430" },
        },
        [] (OpenMono& e)
        { dress (e, EqualMono::pBand1, 1, 5); },
        snapshot);
}

// Spectrobend's editor driven headless: its window and layout, every control setting its
// parameter inside host gestures with undo, the refresh that follows the processor, the curve
// editor's edits reaching the sound, and the spectrum strips.
#include "EditorTestSupport.h"

#include "core/Utilities.h"
#include "ui/UiServices.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <thread>

using namespace uitest;
using paneltest::centreOf;
using paneltest::dragBy;
using namespace sbeditortest;
using P = Spectrobend::Parameter;

namespace
{
/** Magnitude of x's component at hz (one Hann-windowed DFT bin). */
double level (const std::vector<float>& x, size_t from, size_t length, double hz)
{
    std::complex<double> acc;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (sbtest::twoPi * double (i) / double (length));
        acc += w * double (x[from + i]) * std::polar (1.0, -sbtest::twoPi * hz * double (i) / sbtest::sampleRate);
    }
    return std::abs (acc);
}

/** Prepares the effect as a host would, fully wet. */
void prepare (RecordingSpectrobend& fx, int channels = 1)
{
    fx.setPlayConfigDetails (channels, channels, sbtest::sampleRate, 512);
    fx.prepareToPlay (sbtest::sampleRate, 512);
    fx.setParameterNotifyingHost (P::pMix, 1.0f);
}

} // namespace

//==============================================================================
TEST (SpectrobendEditor, TheParameterColumnFollowsTheHeight)
{
    OpenEditor e;
    auto& p = e.panel();
    const std::pair<juce::Component*, int> rows[] = {
        { p.gainLabel.get(), 17 },
        { p.mixLabel.get(), 52 },
        { p.smoothLabel.get(), 86 },
        { p.bandsPopup.get(), 116 },
        { p.scalePopup.get(), 144 },
        { p.interpolationPopup.get(), 171 },
        { p.qualityPopup.get(), 200 },
        { p.freqInLabel.get(), 226 },
        { p.freqOutLabel.get(), 254 },
        { p.gainCaption.get(), 6 },
        { p.mixCaption.get(), 41 },
        { p.smoothCaption.get(), 75 },
        { p.gainSlider.get(), 17 },
        { p.gainAgitButton.get(), 17 },
    };
    for (const auto& [c, y] : rows)
        EXPECT_EQ (c->getY(), y) << c->getName() << " " << c->getBounds().toString();

    // The rest of the layout is in the editors' table.
    e.editor->setSize (800, 600);
    EXPECT_EQ (p.curveControl->getPointCount(), 2) << "a resize keeps the curve";
}

//==============================================================================
TEST (SpectrobendEditor, CurveEditsReachTheProcessorAndTheSound)
{
    OpenEditor e;
    auto& fx = *e.effect;
    prepare (fx);
    HostView host (fx);
    // A curve of even height, so that its middle is a whole pixel.
    e.editor->setSize (540, 381);
    auto& curve = e.curve();
    ASSERT_EQ (curve.getHeight() % 2, 0);
    const float W = (float) curve.getWidth(), H = (float) curve.getHeight();

    // The upper end of the identity dragged down to half: 3000 Hz goes to 1500 Hz.
    curve.mouseMove (mouseEvent (curve, W - 1.0f, 1.0f, {}));
    press (curve, W - 1.0f, 1.0f);
    drag (curve, W, H * 0.5f);
    release (curve, W, H * 0.5f);
    pump();
    auto points = e.processorPoints();
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[1].x, 1.0f);
    EXPECT_FLOAT_EQ (points[1].y, 0.5f);
    EXPECT_EQ (fx.getSelectedPoint(), 1);
    EXPECT_FLOAT_EQ (host.last (P::pOutputFrequency), 0.5f) << "the host hears of the selected point";
    EXPECT_FLOAT_EQ (host.last (P::pInputFrequency), 1.0f);

    const auto in = sbtest::sine (65536, 3000.0);
    const auto out = sbtest::process (fx, in, 1, 512).out[0];
    const double at1500 = level (out, 32768, 16384, 1500.0), at3000 = level (out, 32768, 16384, 3000.0);
    EXPECT_GT (at1500, 0.01 * level (in, 32768, 16384, 3000.0));
    EXPECT_LT (20.0 * std::log10 (at3000 / at1500), -50.0);

    // Adding and removing points, and the wheel.
    curve.mouseMove (mouseEvent (curve, W * 0.5f, H * 0.5f, {}));
    click (curve, W * 0.5f, H * 0.6f);
    EXPECT_EQ (e.processorPoints().size(), 3u);
    EXPECT_EQ (fx.getSelectedPoint(), 1);
    wheel (curve, 0.1f);
    EXPECT_FLOAT_EQ (e.processorPoints()[1].y, curve.getPoints()[1].y);
    EXPECT_TRUE (curve.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (e.processorPoints().size(), 2u);

    // A refresh queued before an edit cannot undo it: the edit reached the processor first.
    fx.updateEditor();
    e.effect->timerCallback(); // posts the refresh
    curve.mouseMove (mouseEvent (curve, W * 0.25f, H * 0.2f, {}));
    click (curve, W * 0.25f, H * 0.2f);
    pump();
    EXPECT_EQ (curve.getPointCount(), 3);
    EXPECT_EQ (e.processorPoints().size(), 3u);
}

TEST (SpectrobendEditor, TheCurveFollowsTheProcessorsPointAtTheNextRefresh)
{
    OpenEditor e;
    auto& fx = *e.effect;
    const PointF three[] = { { 0.0f, 0.0f, 0, {} }, { 0.5f, 0.5f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
    fx.SetPointsGraph (three, 3, 1);
    fx.setParameterNotifyingHost (P::pOutputFrequency, 0.9f);
    fx.setParameterNotifyingHost (P::pInputFrequency, 0.3f);
    e.editor->updateParametersFromFilter();
    auto& curve = e.curve();
    EXPECT_EQ (curve.getCurrentPoint(), 1);
    EXPECT_FLOAT_EQ (curve.getPoints()[1].y, 0.9f);
    EXPECT_FLOAT_EQ (curve.getPoints()[1].x, 0.3f);
    EXPECT_EQ (e.panel().freqOutLabel->getText(), fx.getIndexedParameterText (P::pOutputFrequency));

    fx.setParameterNotifyingHost (P::pInterpolation, 1.0f);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (curve.getInterMode(), 1.0f);
    EXPECT_NE (curve.getDisplayCurve()[50].y, -1.0f);
}

//==============================================================================
TEST (SpectrobendEditor, TheStripsFollowTheSpectraAndFadeWhenTheAudioStops)
{
    OpenEditor e;
    auto& fx = *e.effect;
    prepare (fx);
    auto& strip = *e.panel().inputView;
    auto& outStrip = *e.panel().outputView;
    const int L = strip.getStripLength();

    e.editor->timerCallback();
    for (float l : strip.getLevels())
        ASSERT_EQ (l, 0.0f) << "nothing before any audio";

    // A 5 kHz tone on the linear scale: the peak sits at 5000 / 22050 of the strip.
    sbtest::process (fx, sbtest::sine (16384, 5000.0), 1, 512);
    e.editor->timerCallback();
    const auto& levels = strip.getLevels();
    const int peak = (int) (std::max_element (levels.begin(), levels.end()) - levels.begin());
    EXPECT_NEAR (peak, 5000.0 / 22050.0 * L, 2.0);
    EXPECT_GT (levels[(size_t) peak], 150.0f);
    const auto& outLevels = outStrip.getLevels();
    const int outPeak = (int) (std::max_element (outLevels.begin(), outLevels.end()) - outLevels.begin());
    EXPECT_NEAR (outPeak, 5000.0 / 22050.0 * outStrip.getStripLength(), 3.0) << "the identity curve: out where it came in";

    const auto image = sbeditortest::snapshot (*e.editor, "editor-tone-5000Hz");
    const int y = strip.getY() + strip.getHeight() / 2;
    const auto lit = image.getPixelAt (strip.getX() + peak, y);
    const auto dark = image.getPixelAt (strip.getX() + peak + L / 4, y);
    EXPECT_GT (lit.getBrightness(), 0.6f);
    EXPECT_LT (dark.getBrightness(), 0.2f);

    // The audio stops: within a second of ticks the strips show nothing.
    for (int tick = 0; tick < 20; ++tick)
        e.editor->timerCallback();
    for (float l : strip.getLevels())
        ASSERT_EQ (l, 0.0f);
    for (float l : outStrip.getLevels())
        ASSERT_EQ (l, 0.0f);
    const auto after = sbeditortest::snapshot (*e.editor, "editor-after-audio-stopped");
    EXPECT_LT (after.getPixelAt (strip.getX() + peak, y).getBrightness(), 0.05f);
}

//==============================================================================

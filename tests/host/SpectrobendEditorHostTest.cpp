// Spectrobend's editor as a host shows it: the VST3 plug-in loaded through JUCE's hosting, its
// editor in a real window (run under Xvfb by tests/ui/run-under-xvfb.sh), driven with the
// pointer through the X server's test extension and read back from the screen. Pictures of the
// hosted window go to build/tests/host/snapshots/.
#include "HostWindow.h"

#include <cmath>

namespace
{
using namespace qorhost;

// The parameters the tests drive, by index.
constexpr int bandsIndex = 4, mixIndex = 5, gainIndex = 6, inputFrequencyIndex = 11, outputFrequencyIndex = 12;

// Where the panel puts things, for a window of width W and height H (its layout formulas).
juce::Rectangle<int> curveArea (int W, int H) { return { 20, 5, W - 292, H - 119 }; }
juce::Rectangle<int> gainSliderArea (int W) { return { W - 258, 17, 104, 14 }; }
juce::Rectangle<int> mixSliderArea (int W) { return { W - 259, 52, 104, 14 }; }

void expectCurveField (const juce::Image& shot, int W, int H)
{
    EXPECT_LT (shot.getPixelAt (curveArea (W, H).getCentreX() + 100, curveArea (W, H).getY() + 20).getBrightness(), 0.2f);
}

// Opened, resized by the host, and opened again by an instance given the state: the panel's
// ground at the bottom, the light parameter column, the curve's dark field.
const EditorWindowRow editorWindow { { "VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, 540, 380 }, { { 800, 600 } }, false, "vst3-editor-", { { { -130, -30 }, panelGround }, { { -160, -100 }, panelLight } }, expectCurveField };

INSTANTIATE_TEST_SUITE_P (Spectrobend, EditorWindow, ::testing::Values (editorWindow), editorLabel<EditorWindowRow>);

//==============================================================================
class SpectrobendWindowed : public WindowedPluginTest
{
protected:
    SpectrobendWindowed() : WindowedPluginTest (Format::vst3, QOR_SPECTROBEND_VST3_PATH) {}
};
} // namespace

TEST_F (SpectrobendWindowed, APointerDragOnTheCurveChangesTheSoundAndTheHostSeesIt)
{
    prepare (*plugin);
    setHostedParameter (*plugin, mixIndex, 1.0f);
    ASSERT_NE (openWindow (*plugin), nullptr);
    // A curve of even height, so that its middle is a whole pixel.
    window->setSize (540, 381);
    paintedWindow();
    ASSERT_EQ (window->getHeight(), 381);
    const auto curve = curveArea (540, 381);

    ParameterWatch output (*plugin->getParameters()[outputFrequencyIndex]);
    ParameterWatch input (*plugin->getParameters()[inputFrequencyIndex]);

    // The upper end of the identity, dragged down to half its height: 3000 Hz goes to 1500 Hz.
    dragWithPointer (curve.getTopLeft() + juce::Point<int> (curve.getWidth() - 1, 1),
                     curve.getTopLeft() + juce::Point<int> (curve.getWidth(), curve.getHeight() / 2));
    EXPECT_TRUE (pollUntil ([&]
                            { return std::abs (output.last - 0.5f) < 1.0e-6f; },
                            patienceMs))
        << "the host's view of the selected point's output: " << output.last;
    EXPECT_FLOAT_EQ (plugin->getParameters()[outputFrequencyIndex]->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (input.last, 1.0f);
    saveSnapshot (grabWindow(), "vst3-editor-curve-halved");

    const auto tone = sine (2, 65536, 3000.0, 0.5f);
    const auto out = processInBlocks (*plugin, tone, blockSize);
    const auto level = [] (const juce::AudioBuffer<float>& x, double hz)
    { return windowedLevel (x, 0, 32768, 16384, hz, hostRate); };
    const double at1500 = level (out, 1500.0), at3000 = level (out, 3000.0);
    EXPECT_GT (at1500, 0.01 * level (tone, 3000.0));
    EXPECT_LT (20.0 * std::log10 (at3000 / at1500), -50.0);
}

TEST_F (SpectrobendWindowed, WithTheEditorOpenALatencyChangeReachesTheHostWhileRunning)
{
    // The host's run loop drives the plug-in's messages once an editor is attached: a new FFT
    // size reaches the host on its thread at once, with no activation in between.
    prepare (*plugin);
    ASSERT_NE (openWindow (*plugin), nullptr);
    ASSERT_EQ (plugin->getLatencySamples(), 2048);
    setHostedParameter (*plugin, bandsIndex, 0.0f);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    EXPECT_TRUE (pollUntil ([&]
                            { return plugin->getLatencySamples() == 256; },
                            3000,
                            [&]
                            {
                                block.clear();
                                plugin->processBlock (block, midi);
                            }))
        << "the host's latency: " << plugin->getLatencySamples();
}

TEST_F (SpectrobendWindowed, ASliderDragIsOneHostGestureAndAutomationMovesTheSlider)
{
    ASSERT_NE (openWindow (*plugin), nullptr);
    const int W = window->getWidth();

    // The gain slider, dragged with the pointer: one gesture, and the host follows the value.
    ParameterWatch gain (*plugin->getParameters()[gainIndex]);
    const float before = plugin->getParameters()[gainIndex]->getValue();
    const auto slider = gainSliderArea (W);
    dragWithPointer (slider.getCentre(), slider.getCentre() + juce::Point<int> (-30, 0));
    EXPECT_TRUE (pollUntil ([&]
                            { return gain.ends > 0; },
                            patienceMs));
    EXPECT_TRUE (gain.madeGestures (1));
    EXPECT_GT (gain.changes, 0);
    EXPECT_LT (plugin->getParameters()[gainIndex]->getValue(), before);
    EXPECT_FLOAT_EQ (gain.last, plugin->getParameters()[gainIndex]->getValue());

    // Host automation of Mix: the slider's track turns light beyond the new value.
    const auto mix = mixSliderArea (W);
    const juce::Point<int> probe (mix.getX() + mix.getWidth() * 6 / 10, mix.getY() + 6);
    const auto track = [&]
    { return screen.grab ({ origin.x + probe.x, origin.y + probe.y, 1, 2 }); };
    const float darkBefore = juce::jmin (track().getPixelAt (0, 0).getBrightness(), track().getPixelAt (0, 1).getBrightness());
    EXPECT_LT (darkBefore, 0.5f) << "Mix starts at 100 %: the track is dark all along";

    setHostedParameter (*plugin, mixIndex, 0.3f);
    EXPECT_TRUE (pollUntil ([&]
                            {
                                         const auto t = track();
                                         return juce::jmin (t.getPixelAt (0, 0).getBrightness(), t.getPixelAt (0, 1).getBrightness()) > 0.7f; },
                            patienceMs))
        << "the slider follows the host's value at the next refresh";
    saveSnapshot (grabWindow(), "vst3-editor-mix-automated");
}

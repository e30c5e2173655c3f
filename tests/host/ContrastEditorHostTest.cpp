// Contrast's editor as a host shows it: the VST2 plug-in loaded through JUCE's hosting, its
// editor in a real window (run under Xvfb by tests/ui/run-under-xvfb.sh), driven with the
// pointer through the X server's test extension and read back from the screen, and opened and
// closed again and again while audio runs. Pictures of the hosted window go to
// build/tests/host/snapshots/.
#include "HostWindow.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
using namespace qorhost;

constexpr int endIndex = 14;

// Where the panel puts things, for a window of width W and height H (its layout formulas).
juce::Rectangle<int> viewArea (int W, int H) { return { 6, 33, W - 236, H - 132 }; }
juce::Rectangle<int> undoArea (int W, int H) { return { W - 79, H - 113, 36, 14 }; }

juce::AudioBuffer<float> tone (int length, double hz, int from = 0)
{
    return sine (2, length, hz, 0.25f, from);
}

double rms (const juce::AudioBuffer<float>& x, int from, int length)
{
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += (double) x.getSample (0, i) * (double) x.getSample (0, i);
    return std::sqrt (sum / length);
}

//==============================================================================
void expectView (const juce::Image& shot, int W, int H)
{
    const auto view = viewArea (W, H);
    EXPECT_TRUE (isDeepBlue (shot.getPixelAt (view.getX() + view.getWidth() / 3, view.getY() + 10)));
    const int threshold2 = view.getY() + (int) std::floor ((1.0f - 0.66f) * (float) view.getHeight());
    EXPECT_TRUE (pixelIsNear (shot, { view.getCentreX(), threshold2 }, juce::Colour (247, 193, 132), 30));
}

// Opened, resized by the host to twice the design size (the view grows, the controls keep their
// size), and opened again by an instance given the state: the panel's ground at the bottom, the
// light values frame, the view's deep blue with Threshold 2 (0.66) in its orange across it.
const EditorWindowRow editorWindow { { "VST2Stereo", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, 540, 380 }, { { 1080, 760 } }, false, "vst2-contrast-", { { { -130, -8 }, panelGround }, { { -160, 150 }, panelLight } }, expectView };

INSTANTIATE_TEST_SUITE_P (Contrast, EditorWindow, ::testing::Values (editorWindow), editorLabel<EditorWindowRow>);

//==============================================================================
class ContrastWindowed : public WindowedPluginTest
{
protected:
    ContrastWindowed() : WindowedPluginTest (Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH) {}

    /** The level of a 3 kHz tone through the plug-in, once it has settled. */
    double toneLevel()
    {
        const auto out = processInBlocks (*plugin, tone (65536, 3000.0), blockSize);
        return rms (out, 32768, 32768);
    }
};
} // namespace

TEST_F (ContrastWindowed, APointerDragInTheViewChangesTheSoundInsideAGestureThatUndoes)
{
    prepare (*plugin);
    const double processed = toneLevel();
    ASSERT_NE (openWindow (*plugin), nullptr);
    const int W = window->getWidth(), H = window->getHeight();
    const auto view = viewArea (W, H);

    // The End line, at the right edge of the view, dragged left of 3 kHz: the tone now passes
    // the effect untouched.
    auto& end = *plugin->getParameters()[endIndex];
    ParameterWatch watch (end);
    const float endBefore = end.getValue();
    const juce::Point<int> from { view.getRight() - 2, view.getCentreY() }, to { view.getX() + view.getWidth() / 20, view.getCentreY() };
    const auto undoDisabled = grab (undoArea (W, H));
    dragWithPointer (from, to);
    EXPECT_TRUE (pollUntil ([&]
                            { return watch.ends > 0; },
                            patienceMs));
    EXPECT_TRUE (watch.madeGestures (1));
    EXPECT_GT (watch.changes, 0);
    EXPECT_LT (end.getValue(), 0.1f);
    EXPECT_FLOAT_EQ (watch.last, end.getValue()) << "the host follows";
    saveSnapshot (grabWindow(), "vst2-contrast-range-dragged");

    const double untouched = toneLevel();
    EXPECT_GT (std::abs (20.0 * std::log10 (untouched / processed)), 1.0) << processed << " then " << untouched;
    EXPECT_NEAR (untouched, 0.25 / std::sqrt (2.0), 0.01) << "outside the range the tone passes as it came";

    // The plug-in's undo, clicked with the pointer, takes the drag back; the host hears it.
    clickUndoOnceEnabled (undoArea (W, H), undoDisabled);
    EXPECT_TRUE (pollUntil ([&]
                            { return end.getValue() == endBefore; },
                            patienceMs))
        << end.getValue();
    EXPECT_FLOAT_EQ (watch.last, endBefore);
    EXPECT_NEAR (toneLevel(), processed, processed * 0.02);
}

TEST_F (ContrastWindowed, OpeningAndClosingTheEditorWhileAudioRunsLeavesNothingBehind)
{
    prepare (*plugin);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
                       {
                           int played = 0;
                           juce::MidiBuffer midi;
                           while (running)
                           {
                               auto block = tone (blockSize, 1000.0, played);
                               played += blockSize;
                               plugin->processBlock (block, midi);
                               ++blocks;
                               std::this_thread::sleep_for (std::chrono::milliseconds (1));
                           } });

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        window.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        window->setTopLeftPosition (origin.x, origin.y);
        window->addToDesktop (0);
        window->setVisible (true);
        if (cycle % 20 == 0)
            window->setSize (540 + cycle, 380 + cycle / 2);
        // JUCE's VST2 hosting (the test host's) looks for the plug-in's window on a timer of its
        // own: a window closed before it ran has it clear a window that is gone, whatever the
        // plug-in, so every window stays open for a few of its ticks.
        keepDispatching (cycle % 20 == 0 ? 150 : 60);
        closeWindow();
    }
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);

    // Still whole: a last window shows the spectrum of what played.
    ASSERT_NE (openWindow (*plugin), nullptr);
    saveSnapshot (grabWindow(), "vst2-contrast-after-open-close");
}

// Slidespec's editor as a host shows it: the VST3 plug-in loaded through JUCE's hosting, its
// editor in a real window (run under Xvfb by tests/ui/run-under-xvfb.sh), driven with the
// pointer through the X server's test extension and read back from the screen. Pictures of the
// hosted window go to build/tests/host/snapshots/.
#include "HostWindow.h"

#include <cmath>

namespace
{
using namespace qorhost;

constexpr int shiftIndex = 5, scaleIndex = 6;

// Where the panel puts things, for a window of width W and height H (its layout formulas).
juce::Rectangle<int> padArea (int W, int H) { return { 8, 26, W - 148, H - 128 }; }
juce::Rectangle<int> undoArea (int W, int H) { return { W - 79, H - 114, 36, 14 }; }
constexpr int ballSize = 16;

/** The pad's pixel for values x and y (the ball's centre), in window coordinates. */
juce::Point<int> padPoint (juce::Rectangle<int> pad, double x, double y)
{
    return pad.getPosition() + juce::Point<int> (ballSize / 2 + juce::roundToInt (x * (pad.getWidth() - ballSize)), ballSize / 2 + juce::roundToInt ((1.0 - y) * (pad.getHeight() - ballSize)));
}

juce::AudioBuffer<float> tone (int length, double hz, int from = 0)
{
    return sine (2, length, hz, 0.25f, from);
}

/** Is this screen pixel the pad's spectrum line (light blue, not the amber ball, not the
    fainter grid and ticks)? */
bool isLine (juce::Colour c)
{
    return c.getBlue() > 200 && c.getGreen() > 140 && c.getRed() < 180;
}

/** The column of the pad whose line stands highest, and that height above the pad's bottom
    edge in pixels (-1, 0 when no column shows a line). The label row at the top is left out. */
std::pair<int, int> highestColumn (const juce::Image& pad)
{
    int best = -1, height = 0;
    for (int x = 10; x < pad.getWidth() - 10; ++x)
        for (int y = 20; y < pad.getHeight(); ++y)
            if (isLine (pad.getPixelAt (x, y)))
            {
                if (pad.getHeight() - y > height)
                {
                    height = pad.getHeight() - y;
                    best = x;
                }
                break;
            }
    return { best, height };
}

//==============================================================================
void expectPad (const juce::Image& shot, int W, int H)
{
    const auto pad = padArea (W, H);
    EXPECT_TRUE (isDeepBlue (shot.getPixelAt (pad.getX() + pad.getWidth() / 4, pad.getY() + pad.getHeight() / 3)));
    const auto ball = shot.getPixelAt (pad.getCentreX() - 3, pad.getCentreY() - 3);
    EXPECT_GT (ball.getRed(), 200) << ball.toDisplayString (false);
}

// Opened, resized by the host to twice the design size (the pad grows, the controls keep their
// size), and opened again by an instance given the state: the panel's ground at the bottom, the
// light display frame, the pad's deep blue with the amber ball at its centre.
const EditorWindowRow editorWindow { { "VST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, 520, 380 }, { { 1040, 760 } }, false, "vst3-slidespec-", { { { -130, -8 }, panelGround }, { { -100, 150 }, panelLight } }, expectPad };

INSTANTIATE_TEST_SUITE_P (Slidespec, EditorWindow, ::testing::Values (editorWindow), editorLabel<EditorWindowRow>);

//==============================================================================
class SlidespecWindowed : public WindowedPluginTest
{
protected:
    SlidespecWindowed() : WindowedPluginTest (Format::vst3, QOR_SLIDESPEC_VST3_PATH) {}

    /** The number a parameter's host text shows (Hz for the shift, semitones for the scale). */
    double shown (int index) { return plugin->getParameters()[index]->getCurrentValueAsText().getDoubleValue(); }
};
} // namespace

TEST_F (SlidespecWindowed, APointerDragOnThePadShiftsAndScalesTheSoundInsideGesturesAndUndoes)
{
    prepare (*plugin);
    ASSERT_NE (openWindow (*plugin), nullptr);
    const int W = window->getWidth(), H = window->getHeight();
    const auto pad = padArea (W, H);

    ParameterWatch shift (*plugin->getParameters()[shiftIndex]);
    ParameterWatch scale (*plugin->getParameters()[scaleIndex]);
    const auto undoDisabled = grab (undoArea (W, H));
    dragWithPointer (padPoint (pad, 0.5, 0.5), padPoint (pad, 0.7, 0.6));
    EXPECT_TRUE (pollUntil ([&]
                            { return shift.ends > 0 && scale.ends > 0; },
                            patienceMs));
    EXPECT_TRUE (shift.madeGestures (1));
    EXPECT_TRUE (scale.madeGestures (1));
    EXPECT_GT (shift.changes, 0);
    EXPECT_NEAR (plugin->getParameters()[shiftIndex]->getValue(), 0.7f, 0.01f);
    EXPECT_NEAR (plugin->getParameters()[scaleIndex]->getValue(), 0.6f, 0.01f);
    EXPECT_FLOAT_EQ (shift.last, plugin->getParameters()[shiftIndex]->getValue()) << "the host follows";
    EXPECT_FLOAT_EQ (scale.last, plugin->getParameters()[scaleIndex]->getValue());
    saveSnapshot (grabWindow(), "vst3-slidespec-pad-moved");

    // A 1000 Hz sine comes out at 1000 · 2^(k/12) + s.
    const double s = shown (shiftIndex), k = shown (scaleIndex);
    ASSERT_GT (s, 100.0);
    ASSERT_GT (k, 1.0);
    const double expected = 1000.0 * std::pow (2.0, k / 12.0) + s;
    const auto out = processInBlocks (*plugin, tone (65536, 1000.0), blockSize);
    const auto level = [&] (double hz)
    { return windowedLevel (out, 0, 32768, 16384, hz, hostRate); };
    EXPECT_GT (level (expected), 20.0 * level (1000.0)) << expected << " Hz";

    // The plug-in's undo, clicked with the pointer, takes both back in one step; the host
    // hears it as gestures of its own.
    clickUndoOnceEnabled (undoArea (W, H), undoDisabled);
    EXPECT_TRUE (pollUntil ([&]
                            { return plugin->getParameters()[shiftIndex]->getValue() == 0.5f && plugin->getParameters()[scaleIndex]->getValue() == 0.5f; },
                            patienceMs))
        << plugin->getParameters()[shiftIndex]->getValue() << " " << plugin->getParameters()[scaleIndex]->getValue();
    EXPECT_FLOAT_EQ (shift.last, 0.5f);
    EXPECT_FLOAT_EQ (scale.last, 0.5f);
    EXPECT_TRUE (shift.madeGestures (2));

    // The ball goes back to the centre at the next refresh.
    EXPECT_TRUE (pollUntil ([&]
                            { return grab ({ pad.getCentreX() - 3, pad.getCentreY() - 3, 1, 1 }).getPixelAt (0, 0).getRed() > 200; },
                            patienceMs));
}

TEST_F (SlidespecWindowed, ThePadFollowsTheOutputSpectrumWhileAudioRuns)
{
    prepare (*plugin);
    // A shift of about +1000 Hz, as the host's automation sets it.
    auto* shiftParameter = plugin->getParameters()[shiftIndex];
    setHostedParameter (*plugin, shiftIndex, shiftParameter->getValueForText ("1000"));
    const double s = shown (shiftIndex);
    ASSERT_NEAR (s, 1000.0, 5.0);
    ASSERT_NE (openWindow (*plugin), nullptr);
    const auto pad = padArea (window->getWidth(), window->getHeight());
    const auto padImage = [&]
    { return grab (pad); };
    EXPECT_LT (highestColumn (padImage()).second, 4) << "no line above the bottom edge before any audio";

    // A 3000 Hz tone, block after block, as a host plays it: the line peaks at 4000 Hz.
    int played = 0;
    const auto play = [&]
    {
        auto block = tone (blockSize, 3000.0, played);
        played += blockSize;
        juce::MidiBuffer midi;
        plugin->processBlock (block, midi);
    };
    const int expected = (int) ((3000.0 + s) / (hostRate / 2.0) * pad.getWidth());
    std::pair<int, int> peak { -1, 0 };
    int polls = 0;
    EXPECT_TRUE (pollUntil ([&]
                            {
                                if (++polls % 20 != 0)
                                    return false;
                                peak = highestColumn (padImage());
                                return std::abs (peak.first - expected) <= 3 && peak.second > pad.getHeight() / 2; },
                            patienceMs, play))
        << "the line's peak at column " << peak.first << ", " << peak.second << " pixels high; expected column " << expected;
    saveSnapshot (grabWindow(), "vst3-slidespec-tone-3000Hz-shifted-1000Hz");

    // The shift moves back to 0 while the audio runs: so does the peak, to 3000 Hz.
    setHostedParameter (*plugin, shiftIndex, 0.5f);
    const int unshifted = (int) (3000.0 / (hostRate / 2.0) * pad.getWidth());
    EXPECT_TRUE (pollUntil ([&]
                            {
                                if (++polls % 20 != 0)
                                    return false;
                                peak = highestColumn (padImage());
                                return std::abs (peak.first - unshifted) <= 3; },
                            patienceMs, play))
        << "the line's peak at column " << peak.first << "; expected column " << unshifted;

    // The audio stops: the line falls to the bottom edge and shows nothing stale.
    EXPECT_TRUE (pollUntil ([&]
                            { return highestColumn (padImage()).second < 4; },
                            patienceMs))
        << "still " << highestColumn (padImage()).second << " pixels high";
    saveSnapshot (grabWindow(), "vst3-slidespec-after-audio-stopped");
}

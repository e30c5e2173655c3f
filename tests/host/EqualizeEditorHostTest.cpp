// Zoravevu's editors as a host shows them: the stereo and the mono VST2 plug-in loaded through
// JUCE's hosting, each editor in a real window (run under Xvfb by tests/ui/run-under-xvfb.sh),
// driven with the pointer through the X server's test extension and read back from the screen.
// Pictures of the hosted windows go to build/tests/host/snapshots/.
#include "HostWindow.h"

#include <cmath>
#include <memory>

namespace
{
using namespace qorhost;

constexpr int band1000Hz = 17;

/** What differs between the two plug-ins: paths, sizes and where the panel puts things (its
    layout formulas for a window of width W and height H). */
struct Plugin
{
    const char* snapshotPrefix;
    const char* path;
    int channels;
    int designWidth, designHeight;
    int freeWidth, freeHeight;
    int firstBand;
    juce::Rectangle<int> (*curve) (int W, int H);
    juce::Rectangle<int> (*undo) (int W, int H);
};

const Plugin stereo { "vst2-zoravevu-stereo-", QOR_EQUALIZE_VST2_STEREO_PATH, 2, 560, 458, 1000, 520, 15,
                      [] (int W, int H)
                      { return juce::Rectangle<int> (23, 26, W - 155, juce::roundToInt ((H - 96) / 2.0) - 30); },
                      [] (int W, int H)
                      { return juce::Rectangle<int> (W - 80, H - 113, 36, 14); } };
const Plugin mono { "vst2-zoravevu-mono-", QOR_EQUALIZE_VST2_PATH, 1, 550, 380, 980, 430, 8,
                    [] (int W, int H)
                    { return juce::Rectangle<int> (8, 25, W - 144, H - 125); },
                    [] (int W, int H)
                    { return juce::Rectangle<int> (W - 80, H - 114, 36, 14); } };

/** The curve editor's geometry: its knob is fixed at the design size's layout. */
struct CurveGeometry
{
    explicit CurveGeometry (juce::Rectangle<int> area, int designCurveWidth)
        : bounds (area), knob (juce::jmax (2, (int) ((float) designCurveWidth / 31.0f - 4.0f))),
          travel (juce::jmax (area.getHeight() - knob, 3) - 2) {}

    juce::Rectangle<int> column (int band) const
    {
        const float w = (float) bounds.getWidth() / 31.0f;
        return { bounds.getX() + (int) ((float) band * w), bounds.getY(), (int) w, bounds.getHeight() };
    }
    /** The knob's centre for a value, in window coordinates. */
    juce::Point<int> knobAt (int band, float value) const
    {
        return { column (band).getCentreX(), bounds.getY() + knob / 2 + (int) ((float) travel * (1.0f - value)) };
    }

    juce::Rectangle<int> bounds;
    int knob, travel;
};

/** A pixel of a level bar: blue, orange or red, strongly coloured (the ground is a dark slate,
    the grooves and knobs grey). */
bool isBar (juce::Colour c)
{
    return c.getSaturation() > 0.6f && c.getBrightness() > 0.55f;
}

/** How high the bar of a column stands above the column's bottom, in pixels (0: none). */
int barHeight (const juce::Image& curve, int x)
{
    for (int y = 0; y < curve.getHeight(); ++y)
        for (int dx = -1; dx <= 2; ++dx)
            if (isBar (curve.getPixelAt (juce::jlimit (0, curve.getWidth() - 1, x + dx), y)))
                return curve.getHeight() - y;
    return 0;
}

juce::AudioBuffer<float> tone (int channels, int length, double hz, int from = 0)
{
    return sine (channels, length, hz, 0.1f, from);
}

double amplitude (const juce::AudioBuffer<float>& x, int channel, int from, int length, double hz)
{
    double s = 0.0, c = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * (from + i) / hostRate;
        s += x.getSample (channel, from + i) * std::sin (phase);
        c += x.getSample (channel, from + i) * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / length;
}

//==============================================================================
/** Opened, its resize corner dragged with the pointer to twice the design size and then to a
    free size, and opened again by an instance given the state: the panel's ground at the bottom,
    the curve's dark ground, the light frame round the curve. */
EditorWindowRow editorWindow (const char* label, const Plugin& p)
{
    return { { label, Format::vst2, p.path, p.designWidth, p.designHeight },
             { { 2 * p.designWidth, 2 * p.designHeight }, { p.freeWidth, p.freeHeight } },
             true,
             p.snapshotPrefix,
             { { { -140, -8 }, panelGround } },
             [&p] (const juce::Image& shot, int w, int h)
             {
                 const auto area = p.curve (w, h);
                 const auto ground = shot.getPixelAt (area.getX() + 3, area.getBottom() - 3);
                 EXPECT_LT (ground.getBrightness(), 0.25f) << ground.toDisplayString (false);
                 EXPECT_TRUE (pixelIsNear (shot, { area.getX() - 4, area.getCentreY() }, panelLight));
             } };
}

INSTANTIATE_TEST_SUITE_P (ZoravevuStereo, EditorWindow, ::testing::Values (editorWindow ("VST2", stereo)), editorLabel<EditorWindowRow>);
INSTANTIATE_TEST_SUITE_P (ZoravevuMono, EditorWindow, ::testing::Values (editorWindow ("VST2", mono)), editorLabel<EditorWindowRow>);

//==============================================================================
class ZoravevuWindowed : public WindowedPluginTest
{
protected:
    explicit ZoravevuWindowed (const Plugin& p) : WindowedPluginTest (Format::vst2, p.path), kind (p) {}

    CurveGeometry curve() const
    {
        return CurveGeometry (kind.curve (window->getWidth(), window->getHeight()), kind.curve (kind.designWidth, kind.designHeight).getWidth());
    }

    juce::String name (const juce::String& what) const { return kind.snapshotPrefix + what; }

    /** The tone's level through the plug-in (left or mono channel), after its latency. */
    double toneLevel (double hz)
    {
        const auto out = processInBlocks (*plugin, tone (kind.channels, 32768, hz), blockSize);
        return amplitude (out, 0, 12288, 20480, hz);
    }

    juce::AudioProcessorParameter& band (int b) { return *plugin->getParameters()[kind.firstBand + b]; }

    //==========================================================================
    void aPointerDragRaisesABandAndItsToneInsideAGestureThatUndoes()
    {
        prepare (*plugin, kind.channels);
        ASSERT_NE (openWindow (*plugin), nullptr);
        const float flat = band (band1000Hz).getValue();
        const double before = toneLevel (1000.0);

        // The 1000 Hz band's knob dragged above the top: +12 dB.
        ParameterWatch watch (band (band1000Hz));
        const auto g = curve();
        const auto undo = kind.undo (window->getWidth(), window->getHeight());
        const auto undoDisabled = grab (undo);
        dragWithPointer (g.knobAt (band1000Hz, flat), g.knobAt (band1000Hz, 1.0f) - juce::Point<int> (0, 15));
        EXPECT_TRUE (pollUntil ([&]
                                { return watch.ends > 0; },
                                patienceMs));
        EXPECT_TRUE (watch.madeGestures (1));
        EXPECT_FLOAT_EQ (band (band1000Hz).getValue(), 1.0f);
        EXPECT_FLOAT_EQ (watch.last, 1.0f) << "the host follows";
        EXPECT_EQ (band (band1000Hz).getCurrentValueAsText().trim(), "12");
        EXPECT_FLOAT_EQ (band (band1000Hz - 1).getValue(), flat) << "its neighbours stay";
        saveSnapshot (grabWindow(), name ("band-raised"));

        // The sound follows: the tone comes out 12 dB louder.
        EXPECT_NEAR (20.0 * std::log10 (toneLevel (1000.0) / before), 12.0, 0.5);

        // The plug-in's undo, clicked with the pointer, takes the drag back; the host hears it
        // as a gesture of its own.
        clickUndoOnceEnabled (undo, undoDisabled);
        EXPECT_TRUE (pollUntil ([&]
                                { return band (band1000Hz).getValue() == flat; },
                                patienceMs))
            << band (band1000Hz).getValue();
        EXPECT_FLOAT_EQ (watch.last, flat);
        EXPECT_TRUE (watch.madeGestures (2));
        EXPECT_NEAR (20.0 * std::log10 (toneLevel (1000.0) / before), 0.0, 0.2);
    }

    void hostAutomationOfABandMovesTheCurveAtTheNextRefresh()
    {
        ASSERT_NE (openWindow (*plugin), nullptr);
        const auto g = curve();
        // A point of the knob's upper half, beside the groove and above the index line.
        const auto top = g.knobAt (5, 1.0f) + juce::Point<int> (-3, -2);
        const auto knobShown = [&]
        { return grab ({ top.x, top.y, 1, 1 }).getPixelAt (0, 0).getBrightness() > 0.5f; };
        EXPECT_FALSE (knobShown()) << "at 0 dB the knob is lower";
        setHostedParameter (*plugin, kind.firstBand + 5, 1.0f);
        EXPECT_TRUE (pollUntil (knobShown, patienceMs)) << grab ({ top.x, top.y, 1, 1 }).getPixelAt (0, 0).toDisplayString (false) << " " << band (5).getValue() << " at " << top.toString();
        saveSnapshot (grabWindow(), name ("band-automated"));
        setHostedParameter (*plugin, kind.firstBand + 5, 0.0f);
        EXPECT_TRUE (pollUntil ([&]
                                { return ! knobShown(); },
                                patienceMs));
    }

    void theLevelsFollowTheOutputWhileAudioRunsAndFallSilentAfter()
    {
        prepare (*plugin, kind.channels);
        ASSERT_NE (openWindow (*plugin), nullptr);
        const auto g = curve();
        const auto curveImage = [&]
        { return grab (g.bounds); };
        const auto barOf = [&] (const juce::Image& image, int b)
        { return barHeight (image, g.column (b).getCentreX() - g.bounds.getX()); };
        EXPECT_EQ (barOf (curveImage(), band1000Hz), 0) << "no bar before any audio";

        // A 1000 Hz tone, block after block, as a host plays it: its band's bar rises above the
        // others.
        int played = 0;
        const auto play = [&]
        {
            auto block = tone (kind.channels, blockSize, 1000.0, played);
            played += blockSize;
            juce::MidiBuffer midi;
            plugin->processBlock (block, midi);
        };
        int polls = 0, loud = 0, far = 0;
        EXPECT_TRUE (pollUntil ([&]
                                {
                                    if (++polls % 20 != 0)
                                        return false;
                                    const auto image = curveImage();
                                    loud = barOf (image, band1000Hz);
                                    far = barOf (image, 4);
                                    return loud > g.bounds.getHeight() / 2 && far < loud / 2; },
                                patienceMs, play))
            << "the 1000 Hz band's bar " << loud << " pixels high, 50 Hz's " << far;
        saveSnapshot (grabWindow(), name ("tone-1000Hz"));

        // The tone moves to 4000 Hz while the audio runs: so does the highest bar.
        int other = 0;
        EXPECT_TRUE (pollUntil ([&]
                                {
                                    if (++polls % 20 != 0)
                                        return false;
                                    const auto image = curveImage();
                                    other = barOf (image, 23);
                                    return other > g.bounds.getHeight() / 2; },
                                patienceMs, [&]
                                {
                                    auto block = tone (kind.channels, blockSize, 4000.0, played);
                                    played += blockSize;
                                    juce::MidiBuffer midi;
                                    plugin->processBlock (block, midi); }))
            << "the 4000 Hz band's bar " << other << " pixels high";

        // The audio stops: every bar falls, nothing stale stays on screen.
        EXPECT_TRUE (pollUntil ([&]
                                {
                                    const auto image = curveImage();
                                    for (int b = 0; b < 31; ++b)
                                        if (barOf (image, b) > 3)
                                            return false;
                                    return true; },
                                patienceMs));
        saveSnapshot (grabWindow(), name ("after-audio-stopped"));
    }

    const Plugin& kind;
};

class ZoravevuStereoWindowed : public ZoravevuWindowed
{
protected:
    ZoravevuStereoWindowed() : ZoravevuWindowed (stereo) {}
};

class ZoravevuMonoWindowed : public ZoravevuWindowed
{
protected:
    ZoravevuMonoWindowed() : ZoravevuWindowed (mono) {}
};
} // namespace

TEST_F (ZoravevuStereoWindowed, APointerDragRaisesABandAndItsToneInsideAGestureThatUndoes) { aPointerDragRaisesABandAndItsToneInsideAGestureThatUndoes(); }
TEST_F (ZoravevuStereoWindowed, HostAutomationOfABandMovesTheCurveAtTheNextRefresh) { hostAutomationOfABandMovesTheCurveAtTheNextRefresh(); }
TEST_F (ZoravevuStereoWindowed, TheLevelsFollowTheOutputWhileAudioRunsAndFallSilentAfter) { theLevelsFollowTheOutputWhileAudioRunsAndFallSilentAfter(); }

TEST_F (ZoravevuMonoWindowed, APointerDragRaisesABandAndItsToneInsideAGestureThatUndoes) { aPointerDragRaisesABandAndItsToneInsideAGestureThatUndoes(); }
TEST_F (ZoravevuMonoWindowed, HostAutomationOfABandMovesTheCurveAtTheNextRefresh) { hostAutomationOfABandMovesTheCurveAtTheNextRefresh(); }
TEST_F (ZoravevuMonoWindowed, TheLevelsFollowTheOutputWhileAudioRunsAndFallSilentAfter) { theLevelsFollowTheOutputWhileAudioRunsAndFallSilentAfter(); }

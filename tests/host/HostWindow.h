#pragma once

// What the windowed host tests share: the X server the plug-ins' windows live on (the pointer
// and the screen's pixels), the host's view of one parameter, and a fixture that loads a plug-in
// and shows its editor in a window of its own, as a host does. Pictures go to
// build/tests/host/snapshots/.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

typedef struct _XDisplay Display;

namespace qorhost
{
/** The X server of DISPLAY: the pointer, through the test extension, and the screen. */
class Screen
{
public:
    Screen();
    ~Screen();

    bool isOpen() const noexcept { return display != nullptr; }
    bool hasTestExtension() const;
    void moveTo (juce::Point<int> p);
    void button (bool down);
    /** The screen's pixels in area. */
    juce::Image grab (juce::Rectangle<int> area);
    /** Whether window and each window inside it that fills its parent from the top left have the
        size wanted (a plug-in's window inside a host's follows the host's a little later). */
    bool fills (unsigned long window, juce::Rectangle<int> wanted);
    /** Paints window, with all windows inside it, in marker, and has each of them told that it
        was uncovered, so that its owner repaints all of it. */
    void overpaint (unsigned long window, juce::Colour marker);

private:
    Display* display;
};

/** Gestures and values the host's view of a parameter receives. */
struct ParameterWatch : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatch (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterWatch() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float v) override
    {
        ++changes;
        last = v;
    }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    /** Success when the host has seen exactly n gestures, each begun and ended. */
    ::testing::AssertionResult madeGestures (int n) const
    {
        if (begins == n && ends == n)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << begins << " gestures begun and " << ends << " ended, " << n << " expected";
    }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, begins = 0, ends = 0;
    float last = -1.0f;
};

/** Dispatches the host's messages for ms milliseconds. */
void keepDispatching (int ms);

/** How long a windowed test waits for what the plug-in does in its own time (a paint, a resize,
    the effect of a pointer action) before it fails: long, as the suite runs beside heavy load;
    scaled by timeScale() as every bound is. */
constexpr int patienceMs = 10000;

/** Dispatches the host's messages until condition holds (true), or false after timeoutMs. Wait
    for the effect a test needs with this, never for a fixed time. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = patienceMs);

/** Whether two pictures have the same size and pixels. */
bool sameImage (const juce::Image& a, const juce::Image& b);

/** Writes image as <name>.png into build/tests/host/snapshots/. */
void saveSnapshot (const juce::Image& image, const juce::String& name);

/** Whether each of the colours' components is less than tolerance apart. */
bool isNear (juce::Colour a, juce::Colour b, int tolerance = 12);

/** Success when the picture's pixel at p is near colour (see isNear). */
::testing::AssertionResult pixelIsNear (const juce::Image& image, juce::Point<int> p, juce::Colour colour, int tolerance = 12);

/** Success when c is the deep blue ground of a display (a pad, a view): blue well above red,
    and dark. */
::testing::AssertionResult isDeepBlue (juce::Colour c);

/** A sine at hz of amplitude on every channel, at hostRate, starting from sample from of its
    course (so that blocks of it played in turn join up). */
juce::AudioBuffer<float> sine (int channels, int length, double hz, float amplitude, int from = 0);

/** A plug-in loaded through JUCE's hosting, its editor shown in a window of its own at
    (40, 40); skipped without a display. */
class WindowedPluginTest : public ::testing::Test
{
protected:
    WindowedPluginTest (Format format, juce::String path);

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<juce::AudioPluginInstance> load();
    /** The plug-in's editor in its window, painted (see paintedWindow()). */
    juce::AudioProcessorEditor* openWindow (juce::AudioPluginInstance& p);
    void closeWindow();
    /** Takes the plug-in's state, closes its window and releases it; then another instance,
        given that state, opens its window: nullptr (a failure reported) when it cannot. */
    juce::AudioProcessorEditor* reopenWithState();
    juce::Point<int> onScreen (juce::Point<int> p) const { return origin + p; }
    /** The window's pixels now, painted or not. */
    juce::Image grabWindow();
    /** The window's pixels once the plug-in has painted all of it at the editor's current size:
        the windows have that size, and every pixel, painted over in a marker colour with a
        repaint asked for, has been painted again. A failure is reported (and the last grab
        returned) when that does not happen within patienceMs. Content that moves (spectra while
        audio runs) is taken as painted, not as still. */
    juce::Image paintedWindow();
    /** The window's pixels in area (window coordinates). */
    juce::Image grab (juce::Rectangle<int> area);
    /** A press at from, a drag through the middle to to and a release, with the pointer. */
    void dragWithPointer (juce::Point<int> from, juce::Point<int> to);
    void clickWithPointer (juce::Point<int> at);
    /** Clicks the plug-in's undo button in area with the pointer, once a refresh has enabled
        it (its pixels are no longer disabled's). */
    void clickUndoOnceEnabled (juce::Rectangle<int> area, const juce::Image& disabled);

    /** Prepares p to play blocks of blockSize at hostRate. */
    static void prepare (juce::AudioPluginInstance& p, int channels = 2);
    static constexpr int blockSize = 512;

    const Format format;
    const juce::String path;
    Screen screen;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    const juce::Point<int> origin { 40, 40 };

private:
    /** The pointer to at, from a pixel beside it, and its button pressed there. */
    void pressAt (juce::Point<int> at);
};

//==============================================================================
/** An editor a host shows: the plug-in and the editor's design size. */
struct EditorRow
{
    const char* label;
    Format format;
    const char* path;
    int designWidth, designHeight;
};

inline void PrintTo (const EditorRow& row, std::ostream* os)
{
    *os << row.label;
}

template <typename Row>
std::string editorLabel (const ::testing::TestParamInfo<Row>& row)
{
    return row.param.label;
}

/** A pixel the panel paints in one colour at every size: a negative x counts from the right
    edge, a negative y from the bottom. */
struct PanelPixel
{
    juce::Point<int> at;
    juce::Colour colour;
};

/** The panels' ground, and the light of their frames and parameter columns. */
const juce::Colour panelGround (0xff4e564e), panelLight (0xffededed);

/** An editor opened, resized and opened again by another instance from the state the first one
    stored (EditorSizeHostTest.cpp): each effect's file instantiates it with its own rows, in a
    process of its own (tests/host/CMakeLists.txt). */
struct EditorWindowRow : EditorRow
{
    /** The sizes the window is given in turn after the design size: by the host, or with the
        pointer on the editor's resize corner. The last one is the size the state keeps. */
    std::vector<juce::Point<int>> sizes;
    bool resizedByCorner;
    /** The pictures' names: the prefix, then the size ("540x380"). */
    const char* snapshotPrefix;
    /** What the screen shows of the panel at any size: pixels of its ground and frames, and
        what its own views show (expectPanel). */
    std::vector<PanelPixel> pixels;
    std::function<void (const juce::Image& shot, int width, int height)> expectPanel;
};

class EditorWindow : public WindowedPluginTest,
                     public ::testing::WithParamInterface<EditorWindowRow>
{
protected:
    EditorWindow() : WindowedPluginTest (GetParam().format, GetParam().path) {}
};
} // namespace qorhost

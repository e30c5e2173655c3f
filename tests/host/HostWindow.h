#pragma once

// What the windowed host tests share: the X server the plug-ins' windows live on (the pointer
// and the screen's pixels), the host's view of one parameter, and a fixture that loads a plug-in
// and shows its editor in a window of its own, as a host does. Pictures go to
// build/tests/host/snapshots/.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <memory>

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

    juce::AudioProcessorParameter& parameter;
    int changes = 0, begins = 0, ends = 0;
    float last = -1.0f;
};

/** Dispatches the host's messages for ms milliseconds. */
void keepDispatching (int ms);

/** Writes image as <name>.png into build/tests/host/snapshots/. */
void saveSnapshot (const juce::Image& image, const juce::String& name);

/** A plug-in loaded through JUCE's hosting, its editor shown in a window of its own at
    (40, 40); skipped without a display. */
class WindowedPluginTest : public ::testing::Test
{
protected:
    WindowedPluginTest (Format format, juce::String path);

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<juce::AudioPluginInstance> load();
    /** The plug-in's editor in its window, painted. */
    juce::AudioProcessorEditor* openWindow (juce::AudioPluginInstance& p);
    void closeWindow();
    /** Takes the plug-in's state, closes its window and releases it; then another instance,
        given that state, opens its window: nullptr (a failure reported) when it cannot. */
    juce::AudioProcessorEditor* reopenWithState();
    juce::Point<int> onScreen (juce::Point<int> p) const { return origin + p; }
    juce::Image grabWindow();
    /** The window's pixels in area (window coordinates). */
    juce::Image grab (juce::Rectangle<int> area);
    /** A press at from, a drag through the middle to to and a release, with the pointer. */
    void dragWithPointer (juce::Point<int> from, juce::Point<int> to);
    void clickWithPointer (juce::Point<int> at);

    const Format format;
    const juce::String path;
    Screen screen;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    const juce::Point<int> origin { 40, 40 };
};
} // namespace qorhost

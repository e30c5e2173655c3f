#pragma once

#include "core/EditorLink.h"
#include "core/MyEffect.h"
#include "ui/MyArialFont.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The aspect rule of every editor's resize corner: with Shift held (or alwaysKeepRatio) the
    window keeps the proportions the ratio component had when the drag began; without it the
    window resizes freely, never below the minimum size.

    Threads: message thread (mouse events of the corner). */
class MyBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ~MyBoundsConstrainer() override = default;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                      bool stretchingBottom, bool stretchingRight) override;
    void resizeStart() override;

    /** ratioComponent keeps its proportions; mainComponent is what the rule sizes. */
    void setRatioComponent (juce::Component* ratioComponent, juce::Component* mainComponent);

    double ratio = 2.0;
    double widthDiff = 0.0;
    double heightDiff = 0.0;
    juce::Component* ratioComponent = nullptr;
    juce::Component* mainComponent = nullptr;
    int32_t extraHeight = 0;
    bool alwaysKeepRatio = false;
};

/** The base of every effect's editor window. It holds one effect panel (setPanel), keeps it
    filling the window, owns the resize corner and its constrainer, the tooltip window (while the
    pointer is over the editor) and the
    editors' default look, records the window size in the processor, and turns the processor's
    change messages into updateParametersFromFilter().

    Threads: message thread, except setSize(), which any thread may call (a state being restored
    carries an editor size): it is applied on the message thread. */
class MyEditor : public juce::AudioProcessorEditor,
                 public juce::ChangeListener,
                 public EditorLink
{
public:
    /** Largest stored width and height a window opens at; beyond, the design size. */
    static constexpr int maxStoredWidth = 4000;
    static constexpr int maxStoredHeight = 16384;

    explicit MyEditor (MyEffect* processor);
    ~MyEditor() override;

    MyEffect& getEffect() const noexcept { return effect; }

    /** One text step of a parameter up or down (the value labels' drags). */
    virtual void IncrParametre (long) {}
    virtual void DecrParametre (long) {}
    /** Message thread: the host highlights (on != 0) or clears the controls of a parameter. */
    void SetControlHighliteInfo (long, short, short) override {}
    /** Message thread: every tick of the processor's 50 ms timer. */
    virtual void timerCallback() {}
    /** Message thread: text typed into a value label; the processor parses it, the value is held
        to 0..1 (a text that parses to nothing is refused) and set as the editor sets values. */
    virtual void setParameter (long parameterIndex, juce::String text);
    virtual int getUIWidth() { return 0; }
    virtual int getUIHeight() { return 0; }
    /** Any thread. A zero dimension is ignored; a negative one, a width above maxStoredWidth or a
        height above maxStoredHeight gives the panel's design size; smaller sizes are raised to
        it. Applied on the message thread. */
    virtual void setSize (int width, int height);
    /** Message thread: the processor's change message. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Message thread: copies every changed parameter into the controls. */
    virtual void updateParametersFromFilter() = 0;

    /** Message thread: the host's highlight request, as a colour index 0..3 (red, blue, green,
        yellow; any other colour 0). */
    void setControlHighlight (ParameterControlHighlightInfo info) override;

    // Message thread: painting and layout (the panel fills the window, the size is recorded).
    // Whoever sets the bounds, a size below the panel's design size is raised to it.
    void paint (juce::Graphics&) override {}
    void resized() override;

    /** The size a window opens at for a stored size, given the panel's design size. */
    static juce::Point<int> openingSize (int storedWidth, int storedHeight, juce::Point<int> designSize) noexcept;

    // Message thread: the pointer entering or leaving the editor or any of its controls.
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::ResizableCornerComponent* getCorner() const noexcept { return corner.get(); }
    /** The tooltip window, which exists only while the pointer is over the editor. */
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    MyBoundsConstrainer& getBoundsConstrainer() noexcept { return constrainer; }
    float getScale() const noexcept { return scale; }

protected:
    /** The derived editor's construction: adds the panel (already at its design size), the resize
        corner (not in AudioSuite), installs the constrainer and opens at the stored size. */
    void setPanel (juce::Component& panel);

    std::unique_ptr<juce::ResizableCornerComponent> corner;
    MyBoundsConstrainer constrainer;
    // Polls the pointer several times a second: made when the pointer enters, dropped when it
    // leaves, so that an editor nobody points at wakes nothing for its tips.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    float scale = 1.0f;
    std::unique_ptr<juce::LookAndFeel_V3> lookAndFeel;

private:
    void processorTimerTick() override { timerCallback(); }
    void applyStoredSize (int width, int height) override { setSize (width, height); }
    void applySize (int width, int height);
    void tellParentOfRaisedSize();

    MyEffect& effect;
    MyArialFont::User fontUser;
    juce::Component* panel = nullptr;
    juce::Point<int> designSize;
    bool parentToBeTold = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyEditor)
};

// The editor base: opening size, the bounded stored size, size records, text entry, the refresh
// protocol, host highlight and the aspect rule of the resize corner.

#include "UiTestSupport.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <vector>

using namespace uitest;

namespace
{
struct OpeningCase
{
    int storedWidth, storedHeight, expectedWidth, expectedHeight;
};

std::unique_ptr<TestEditor> openEditor (UiEffect& effect)
{
    return std::unique_ptr<TestEditor> (static_cast<TestEditor*> (effect.createEditorIfNeeded()));
}
} // namespace

TEST (Editor, OpensAtTheStoredSizeBoundedToTheDesignSize)
{
    const int W = TestPanel::designWidth, H = TestPanel::designHeight;
    const OpeningCase cases[] = {
        { 0, 0, W, H },           // nothing stored
        { -5, 500, W, H },        // negative width
        { 4001, 500, W, H },      // too wide
        { 4000, 500, 4000, 500 }, // the widest kept
        { 100, 100, W, H },       // raised to the design size
        { 800, 100, 800, H },     // height raised, width kept
        { 800, 5000, 800, 5000 }, // tall windows are kept
        { 800, 16385, W, H },     // too tall
        { 800, -1, W, H },        // negative height
    };
    for (const auto& c : cases)
    {
        const auto size = MyEditor::openingSize (c.storedWidth, c.storedHeight, { W, H });
        EXPECT_EQ (size, juce::Point<int> (c.expectedWidth, c.expectedHeight)) << c.storedWidth << " x " << c.storedHeight;
    }

    UiEffect effect;
    effect.setEditorSize (900, 0);
    auto editor = openEditor (effect);
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), H);
    EXPECT_EQ (editor->panel.getBounds(), juce::Rectangle<int> (0, 0, 900, H));
    ASSERT_NE (editor->getCorner(), nullptr);
    EXPECT_EQ (editor->getCorner()->getBounds(), juce::Rectangle<int> (900 - 12, H - 12, 12, 12));
    EXPECT_EQ (editor->getConstrainer(), &editor->getBoundsConstrainer());
    EXPECT_EQ (effect.getEditorWidth(), 900);
    EXPECT_EQ (effect.getEditorHeight(), H);
}

TEST (Editor, AudioSuiteHasNoCorner)
{
    UiEffect effect;
    effect.setAs (true);
    auto editor = openEditor (effect);
    EXPECT_EQ (editor->getCorner(), nullptr);
    EXPECT_EQ (editor->getWidth(), TestPanel::designWidth);
}

TEST (Editor, SetSizeIgnoresZeroAndBoundsWhatAStateCarries)
{
    UiEffect effect;
    auto editor = openEditor (effect);
    editor->setSize (700, 500);
    EXPECT_EQ (editor->getBounds().getWidth(), 700);
    EXPECT_EQ (effect.getEditorWidth(), 700);

    editor->setSize (0, 900);
    EXPECT_EQ (editor->getWidth(), 700);
    editor->setSize (5000, 500);
    EXPECT_EQ (editor->getWidth(), TestPanel::designWidth);
    editor->setSize (800, 20000);
    EXPECT_EQ (editor->getHeight(), TestPanel::designHeight);
    editor->setSize (-3, 400);
    EXPECT_EQ (editor->getWidth(), TestPanel::designWidth);
}

TEST (Editor, AnAaxHostsStoredSizeIsBoundedToo)
{
    // AAX builds apply a restored size at the processor's next timer tick.
    static constexpr qor::Deliverable aax { "com.velmor.test.aax", qor::PluginFormat::aax, "Qor Probe", 10.0, 2, "Probe",
                                            qor::fourCC ("Qor "), qor::fourCC ("QoPr"), "" };
    UiEffect effect (aax);
    auto editor = openEditor (effect);
    for (const auto& c : { OpeningCase { 8000, 600, TestPanel::designWidth, TestPanel::designHeight },
                           OpeningCase { 700, 500, 700, 500 } })
    {
        effect.setEditorSize (c.storedWidth, c.storedHeight);
        effect.requestEditorResize();
        effect.timerCallback();
        EXPECT_EQ (editor->getWidth(), c.expectedWidth) << c.storedWidth;
        EXPECT_EQ (editor->getHeight(), c.expectedHeight) << c.storedWidth;
    }
    editor.reset();
    effect.stopHousekeeping();
}

TEST (Editor, ASizeFromAnotherThreadIsAppliedOnTheMessageThread)
{
    UiEffect effect;
    auto editor = openEditor (effect);
    juce::Thread::launch ([&]
                          { editor->setSize (640, 480); });
    ASSERT_TRUE (pumpUntil ([&]
                            { return editor->getWidth() == 640; }));
    EXPECT_EQ (editor->getHeight(), 480);

    // A pending size for an editor that is gone reaches nothing.
    std::atomic<bool> posted { false };
    juce::Thread::launch ([&]
                          {
                              editor->setSize (700, 500);
                              posted = true; });
    while (! posted)
        juce::Thread::sleep (1);
    editor.reset();
    pump();
}

TEST (Editor, ResizingRecordsTheSizeDividedByTheScale)
{
    UiEffect effect;
    auto editor = openEditor (effect);
    editor->juce::Component::setSize (1081, 761);
    EXPECT_EQ (effect.getEditorWidth(), (int) (1081.0f / editor->getScale()));
    EXPECT_EQ (effect.getEditorHeight(), (int) (761.0f / editor->getScale()));
    EXPECT_EQ (editor->panel.getWidth(), 1081);
}

namespace
{
/** What JUCE's VST2 and VST3 wrappers do with the editor: the host's window size goes straight
    into the editor's bounds, and the editor's own changes of size are ignored meanwhile. */
struct FormatWrapper : juce::Component
{
    void resized() override
    {
        ignoringChild = true;
        getChildComponent (0)->setBounds (getLocalBounds());
        ignoringChild = false;
    }
    void childBoundsChanged (juce::Component* child) override
    {
        if (! ignoringChild)
            hostAskedFor.push_back (child->getBounds());
    }

    bool ignoringChild = false;
    std::vector<juce::Rectangle<int>> hostAskedFor;
};
} // namespace

TEST (Editor, NoWayOfSettingItsBoundsTakesItBelowTheDesignSize)
{
    const int W = TestPanel::designWidth, H = TestPanel::designHeight;
    struct Request
    {
        int width, height, expectedWidth, expectedHeight;
    };
    const Request requests[] = {
        { W - 20, H - 20, W, H },               // smaller both ways
        { 2 * W, H - 80, 2 * W, H },            // wide but too short
        { W - 100, 2 * H, W, 2 * H },           // tall but too narrow
        { W - 1, H, W, H },                     // one pixel short
        { W, H, W, H },                         // the design size
        { W + 300, H + 200, W + 300, H + 200 }, // larger: taken as asked
    };

    UiEffect effect;
    auto editor = openEditor (effect);
    for (const auto& r : requests)
    {
        SCOPED_TRACE (juce::String (r.width) + " x " + juce::String (r.height));
        editor->setBounds (0, 0, r.width, r.height);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, r.expectedWidth, r.expectedHeight));
        EXPECT_EQ (editor->panel.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (editor->getCorner()->getBounds(), juce::Rectangle<int> (r.expectedWidth - 12, r.expectedHeight - 12, 12, 12));
        EXPECT_EQ (effect.getEditorWidth(), (int) (float (r.expectedWidth) / editor->getScale()));
        EXPECT_EQ (effect.getEditorHeight(), (int) (float (r.expectedHeight) / editor->getScale()));
    }

    // Inside a format wrapper the host's smaller window is raised too, and once the wrapper is
    // done the editor's size reaches it, so that it asks the host for a window that fits.
    FormatWrapper wrapper;
    wrapper.addAndMakeVisible (*editor);
    wrapper.setSize (2 * W, H - 80);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 2 * W, H));
    EXPECT_TRUE (wrapper.hostAskedFor.empty());
    pump();
    ASSERT_EQ (wrapper.hostAskedFor.size(), 1u);
    EXPECT_EQ (wrapper.hostAskedFor[0], juce::Rectangle<int> (0, 0, 2 * W, H));

    // A wrapper that already fits the editor hears nothing more.
    wrapper.setSize (2 * W, H);
    pump();
    EXPECT_EQ (wrapper.hostAskedFor.size(), 1u);
    wrapper.removeChildComponent (editor.get());
}

TEST (Editor, TypedTextIsParsedHeldAndNaNRefused)
{
    UiEffect effect;
    auto editor = openEditor (effect);
    editor->setParameter (0, "0.25");
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 0.25f);
    editor->setParameter (0, "7");
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 1.0f);
    editor->setParameter (0, "-3");
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 0.0f);
    editor->setParameter (0, "0.5");
    editor->setParameter (0, "nan");
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 0.5f);
    editor->setParameter (99, "0.5"); // no such parameter: nothing happens
}

TEST (Editor, ATypedTimeBelowTheRangeGivesTheFloorNotALogOfANegative)
{
    for (const char* typed : { "-10", "-0.01", "nan", "abc" })
    {
        char text[32];
        juce::String (typed).copyToUTF8 (text, sizeof (text));
        float x = -1.0f;
        InterSpeedStrToFloat (text, &x);
        EXPECT_EQ (x, 0.0f) << typed;
        AgitationSpeedStrToFloat (text, &x);
        EXPECT_EQ (x, 0.0f) << typed;
    }

    // Typed into a time label, through the editor.
    UiEffect effect;
    auto editor = openEditor (effect);
    editor->setParameter (UiEffect::interpolationTime, "2.0");
    EXPECT_GT (effect.getIndexedParameter (UiEffect::interpolationTime), 0.0f);
    editor->panel.label.juce::Label::setText ("-10", juce::sendNotificationSync);
    EXPECT_EQ (effect.getIndexedParameter (UiEffect::interpolationTime), 0.0f);
}

TEST (Editor, ChangeMessagesRefreshOnceAndStartWithEveryParameterChanged)
{
    UiEffect effect;
    effect.setIndexedParameter (0, 0.75f);
    auto editor = openEditor (effect);
    EXPECT_EQ (editor->panel.slider.getValue(), 0.75) << "the first refresh sets every control";

    pump();
    const int before = editor->refreshCount;
    for (int i = 0; i < 5; ++i)
        effect.sendChangeMessage();
    pump();
    EXPECT_EQ (editor->refreshCount, before + 1);
}

TEST (Editor, HasATooltipWindowOnlyWhileThePointerIsOverIt)
{
    UiEffect effect;
    auto editor = openEditor (effect);
    EXPECT_EQ (editor->getTooltipWindow(), nullptr) << "nobody points at a fresh editor";

    // The editor hears every control's enter and exit; an exit says where the pointer went.
    struct Step
    {
        bool enter;
        float x, y; // in the slider's coordinates
        bool windowAfter;
    };
    auto& slider = editor->panel.slider;
    const auto inside = slider.getLocalPoint (editor.get(), editor->getLocalBounds().getCentre().toFloat());
    const Step steps[] = {
        { true, 2.0f, 2.0f, true },           // onto a control
        { false, inside.x, inside.y, true },  // to another place of the editor
        { false, -5000.0f, -5000.0f, false }, // out of the window
        { false, -5000.0f, -5000.0f, false }, // again: nothing to drop
        { true, 2.0f, 2.0f, true },           // back in
        { true, 3.0f, 3.0f, true },           // onto another control: the same window
    };
    const juce::TooltipWindow* previous = nullptr;
    for (const auto& step : steps)
    {
        const auto e = mouseEvent (slider, step.x, step.y, {});
        if (step.enter)
            editor->mouseEnter (e);
        else
            editor->mouseExit (e);
        EXPECT_EQ (editor->getTooltipWindow() != nullptr, step.windowAfter) << step.enter << " " << step.x;
        if (step.enter && previous != nullptr)
        {
            EXPECT_EQ (editor->getTooltipWindow(), previous) << "entering another control keeps the window";
        }
        previous = editor->getTooltipWindow();
    }
}

TEST (Editor, TheHostsHighlightColoursMapToTheFourIndices)
{
    UiEffect effect;
    auto editor = openEditor (effect);
    const std::pair<juce::Colour, juce::Colour> cases[] = {
        { juce::Colours::red, juce::Colour (0xffff0000) },
        { juce::Colours::blue, juce::Colour (0xff6495ed) },
        { juce::Colours::green, juce::Colour (0xff90ee90) },
        { juce::Colours::yellow, juce::Colour (0xffffff00) },
        { juce::Colours::purple, juce::Colour (0xffff0000) },
    };
    for (const auto& [host, shown] : cases)
    {
        editor->setControlHighlight ({ 1, true, host });
        EXPECT_EQ (editor->panel.label.getHighlightColour(), shown);
    }
    editor->setControlHighlight ({ 1, false, juce::Colours::red });
    EXPECT_EQ (editor->panel.label.getHighlightColour(), juce::Colours::transparentBlack);
    EXPECT_EQ (editor->getControlParameterIndex (editor->panel.popup), 2);
    EXPECT_EQ (editor->getControlParameterIndex (editor->panel.presets), -1);
}

TEST (Editor, TheCornerResizesFreelyAboveTheDesignSizeAndKeepsTheRatioWithShift)
{
    juce::Component panel;
    panel.setSize (400, 200);
    MyBoundsConstrainer c;
    c.setMinimumSize (400, 200);
    c.setRatioComponent (&panel, &panel);
    const juce::Rectangle<int> limits;

    auto check = [&] (juce::Rectangle<int> bounds, juce::Rectangle<int> previous)
    {
        c.checkBounds (bounds, previous, limits, false, false, true, true);
        return bounds;
    };

    // Free: any proportions, never below the minimum.
    EXPECT_EQ (check ({ 0, 0, 900, 250 }, { 0, 0, 400, 200 }), juce::Rectangle<int> (0, 0, 900, 250));
    EXPECT_EQ (check ({ 0, 0, 300, 100 }, { 0, 0, 400, 200 }), juce::Rectangle<int> (0, 0, 400, 200));

    // Shift: the proportions the panel had when the drag began.
    panel.setSize (600, 200);
    c.resizeStart();
    {
        HeldModifiers shift (juce::ModifierKeys::shiftModifier);
        const auto kept = check ({ 0, 0, 900, 500 }, { 0, 0, 600, 200 });
        EXPECT_NEAR ((double) kept.getWidth() / kept.getHeight(), 3.0, 0.02);
        const auto small = check ({ 0, 0, 350, 300 }, { 0, 0, 600, 200 });
        EXPECT_GE (small.getWidth(), 400);
        EXPECT_GE (small.getHeight(), 200);
        EXPECT_NEAR ((double) small.getWidth() / small.getHeight(), 3.0, 0.02);
    }
    // Released mid-drag: free again.
    EXPECT_EQ (check ({ 0, 0, 900, 500 }, { 0, 0, 600, 200 }), juce::Rectangle<int> (0, 0, 900, 500));
}

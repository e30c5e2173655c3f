#pragma once

#include "ProgramEffect.h"

#include "ui/AboutComponent.h"
#include "ui/MidiBindComponent.h"
#include "ui/MyEditor.h"
#include "ui/MyJuceButtons.h"
#include "ui/MyJuceLabel.h"
#include "ui/MyJucePopup.h"
#include "ui/MyJucePresets.h"
#include "ui/MyJuceSlider.h"
#include "ui/MyJuceSlider2D.h"
#include "ui/MyJuceSuperPreset.h"
#include "ui/MyJuceVuMeter.h"
#include "ui/OSCConfigComponent.h"
#include "ui/UiServices.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

/** What the editor tests share: a small effect that records the gestures the editor opens, a
    test editor whose panel composes one control of each kind the way effect panels do, and the
    mouse, modifier, message-loop and snapshot helpers. Everything runs on the test program's main
    thread, which is JUCE's message thread. */
namespace uitest
{
/** The processor the controls drive: ProgramEffect (4 parameters, programs, state with editor size
    and MIDI bindings) that records every gesture begin and end. */
class UiEffect : public ProgramEffect
{
public:
    static constexpr int interpolationTime = 1;

    explicit UiEffect (const qor::Deliverable& d = ProbeEffect::deliverable);
    ~UiEffect() override;

    /** Parameter 1 is a time, as an interpolation time is: text and parsing of that converter. */
    juce::String getIndexedParameterText (int index) override;
    float getIndexedParameterValueFromText (int index, juce::String text) override;

    void beginParameterChangeGesture (int index) override;
    void endParameterChangeGesture (int index) override;
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    /** "begin i" / "end i" in order. */
    juce::StringArray gestures;
    /** Every gesture begun has ended. */
    bool gesturesBalanced() const;
};

/** Gestures as the host sees them, per parameter. */
class HostGestures : public juce::AudioProcessorListener
{
public:
    explicit HostGestures (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostGestures() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> begins, ends;

private:
    juce::AudioProcessor& processor;
};

/** Records what a control reports to its owner. */
class Recorder : public juce::Slider::Listener,
                 public juce::ChangeListener,
                 public juce::ActionListener,
                 public juce::Button::Listener
{
public:
    void sliderValueChanged (juce::Slider*) override { events.add ("value"); }
    void sliderDragStarted (juce::Slider*) override { events.add ("start"); }
    void sliderDragEnded (juce::Slider*) override { events.add ("end"); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override { events.add (message); }
    void buttonClicked (juce::Button* b) override { events.add (b->isDown() ? "click down" : "click up"); }

    /** For a label: the code it published at each message. */
    MyJuceLabel* label = nullptr;
    juce::StringArray events;
};

class TestEditor;

/** One control of each kind, wired to UiEffect as every effect panel wires its controls:
    slider 0, label 1, choice 2, agitation switch 3, the preset strip (loads through 0), the
    super-preset selector, a pad, a meter, the OSC and MIDI panels and their buttons. */
class TestPanel : public juce::Component,
                  public juce::ChangeListener,
                  public juce::ActionListener,
                  public juce::Slider::Listener,
                  public juce::Label::Listener,
                  public juce::Button::Listener
{
public:
    static constexpr int designWidth = 420;
    static constexpr int designHeight = 300;

    explicit TestPanel (TestEditor& editor);
    ~TestPanel() override;

    void refresh();
    void highlight (long parameter, bool on, short colourIndex);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String&) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void buttonClicked (juce::Button*) override;

    TestEditor& editor;
    MyJuceSlider slider { "new slider" };
    MyJuceLabel label { "new label", "123" };
    MyJucePopup popup { "new label", "123" };
    MySelectAgitButton agitButton { "new button" };
    MyJuceSimpleTextButton oscButton { "new button" };
    MyJuceSimpleTextButton midiButton { "new button" };
    MyJucePresets presets { "preset" };
    MyJuceSuperPreset superPreset { "superpreset" };
    MyJuceSlider2D pad { "pad" };
    MyJuceVuMeter meter { "meter" };
    OSCConfigComponent oscPanel;
    MidiBindComponent midiPanel;
};

class TestEditor : public MyEditor
{
public:
    explicit TestEditor (UiEffect* effect);
    ~TestEditor() override;

    void updateParametersFromFilter() override;
    void IncrParametre (long index) override;
    void DecrParametre (long index) override;
    void SetControlHighliteInfo (long index, short on, short colour) override;
    int getControlParameterIndex (juce::Component&) override;

    int refreshCount = 0;
    TestPanel panel { *this };
};

//==============================================================================
/** Sets JUCE's current modifier keys for the life of the object. */
class HeldModifiers
{
public:
    explicit HeldModifiers (juce::ModifierKeys mods) { juce::ModifierKeys::currentModifiers = mods; }
    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = {}; }
};

juce::ModifierKeys leftButton (int extraFlags = 0);

/** A mouse event on c at (x, y) in its coordinates, from the main mouse source. */
juce::MouseEvent mouseEvent (juce::Component& c, float x, float y, juce::ModifierKeys mods, bool dragged = false, int clicks = 1);

/** Press, drag and release as the mouse source would deliver them; modifiers held meanwhile. */
void press (juce::Component& c, float x, float y, juce::ModifierKeys mods = leftButton());
void drag (juce::Component& c, float x, float y, juce::ModifierKeys mods = leftButton());
void release (juce::Component& c, float x, float y, juce::ModifierKeys mods = {});
void click (juce::Component& c, float x, float y, juce::ModifierKeys mods = leftButton());
void wheel (juce::Component& c, float deltaY, float deltaX = 0.0f, bool reversed = false);

/** Delivers every message waiting on the message thread (change messages, async updates). */
void pump();
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

//==============================================================================
/** The folder the snapshots are written to (under the build tree). */
juce::File snapshotFolder();
/** Renders c at scale and writes it as <name>.png into the snapshot folder; returns the image. */
juce::Image snapshot (juce::Component& c, const juce::String& name, float scale = 1.0f);
/** The colour of a pixel of an image rendered at scale 1. */
juce::Colour pixel (const juce::Image& image, int x, int y);
/** Rough colour equality (anti-aliasing leaves a few steps). */
bool near (juce::Colour a, juce::Colour b, int tolerance = 24);

/** Answers the controls' menus: records each menu and answers with the next queued result (0,
    dismissed, when none is queued). Restores JUCE's own presenter when destroyed. */
class MenuAnswers
{
public:
    MenuAnswers();
    ~MenuAnswers();

    std::vector<int> results;
    std::vector<juce::PopupMenu> menus;
    std::vector<juce::PopupMenu::Options> options;
    /** Item texts of the last menu shown, ticks marked with a leading '*'. */
    juce::StringArray lastItems() const;
    /** Answers handed back so far (each one later, on the message thread). */
    int delivered() const noexcept { return *deliveries; }

private:
    std::shared_ptr<int> deliveries = std::make_shared<int> (0);
};

/** Answers OK/Cancel questions with the queued answers; records the titles. */
class QuestionAnswers
{
public:
    QuestionAnswers();
    ~QuestionAnswers();

    std::vector<bool> answers;
    juce::StringArray titles, messages;
};

/** A clipboard of the test's own; every read counts. */
class FakeClipboard
{
public:
    FakeClipboard();
    ~FakeClipboard();

    juce::String text;
    int reads = 0;
    std::function<void()> afterRead;
};
//==============================================================================
/** An effect that records the gestures its editor opens ("begin i" / "end i", in order), and
    deletes its editor before itself, as hosts do. */
template <typename Base>
class RecordingEffect : public Base
{
public:
    using Base::Base;

    ~RecordingEffect() override { delete this->getActiveEditor(); }

    void beginParameterChangeGesture (int index) override
    {
        gestures.add ("begin " + juce::String (index));
        Base::beginParameterChangeGesture (index);
    }

    void endParameterChangeGesture (int index) override
    {
        gestures.add ("end " + juce::String (index));
        Base::endParameterChangeGesture (index);
    }

    juce::StringArray gestures;
};

/** What the host hears: values (also in the order they came) and gestures per parameter index. */
class HostView : public juce::AudioProcessorListener
{
public:
    explicit HostView (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostView() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values[index].push_back (value);
        order.push_back (index);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    /** The last value the host was told, -1 when none. */
    float last (int index) const
    {
        const auto it = values.find (index);
        return it == values.end() || it->second.empty() ? -1.0f : it->second.back();
    }

    std::map<int, std::vector<float>> values;
    std::vector<int> order; // the indices of the values, as they came
    std::map<int, int> begins, ends;

private:
    juce::AudioProcessor& processor;
};

/** Every gesture of a RecordingEffect's list begun was ended, per parameter, and none ended
    before it began. */
bool balanced (const juce::StringArray& gestures);
/** How many entries of the list are what. */
int count (const juce::StringArray& gestures, const juce::String& what);

/** An effect with its editor open, as a host opens it; the editor is closed first when it goes.
    An effect's tests derive from it to put the editor on their clocks. */
template <typename EffectType, typename EditorType>
struct OpenedEditor
{
    using Effect = EffectType;
    using Editor = EditorType;

    OpenedEditor()
        : effect (std::make_unique<Effect>()),
          editor (static_cast<Editor*> (effect->createEditorIfNeeded()))
    {
    }

    ~OpenedEditor()
    {
        closeEditor();
        pump();
    }

    void closeEditor()
    {
        delete effect->getActiveEditor();
        editor = nullptr;
    }

    auto& panel() { return editor->getPanel(); }

    std::unique_ptr<Effect> effect;
    Editor* editor;
};

/** Renders c at scale and writes it as <name>.png into folder; returns the image. */
juce::Image snapshotInto (const juce::File& folder, juce::Component& c, const juce::String& name, float scale = 1.0f);
/** A thread feeding a processor blocks of 256 samples of a steady signal until stopped (at the
    latest when it goes): the audio side of the tests that open and close editors meanwhile. */
class AudioRunning
{
public:
    /** The sample of a channel at a phase (0.07 radians a sample). */
    using Signal = std::function<float (int channel, double phase)>;

    AudioRunning (juce::AudioProcessor& p, int channels, Signal signal = stereoSines);
    ~AudioRunning();

    void stop();
    /** Blocks processed so far. */
    int blocks() const noexcept { return count.load(); }

    /** 0.3 sin on the left, 0.2 sin at 1.3 times the phase on the right. */
    static float stereoSines (int channel, double phase);

private:
    std::atomic<bool> running { true };
    std::atomic<int> count { 0 };
    std::thread thread;
};
} // namespace uitest

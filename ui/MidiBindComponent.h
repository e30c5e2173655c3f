#pragma once

#include "ui/MyJuceButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MyEditor;
class MyEffect;
class MidiView;

/** The MIDI binding table as a list: one row per parameter with its binding's channel, kind and
    number, each edited from a menu. Edits go straight into the processor's table (no undo, no
    host notification) and are saved with the state.

    Threads: message thread; menus answer later, and only while the component exists. */
class MidiViewComponent : public juce::Component,
                          public juce::TableListBoxModel
{
public:
    explicit MidiViewComponent (MyEffect* effect);
    ~MidiViewComponent() override;

    // Message thread: the table's questions and clicks, and layout.
    int getNumRows() override { return rowCount; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked (int row, int column, const juce::MouseEvent&) override;
    void resized() override;

    /** The text of a cell ("-" where there is nothing to show, empty for a row without record). */
    juce::String cellText (int row, int column) const;
    /** The menu a click on a cell opens; empty for cells without one. */
    juce::PopupMenu cellMenu (int row, int column) const;
    /** Applies a menu answer to a cell (0: dismissed). */
    void applyMenuResult (int row, int column, int result);

    juce::TableListBox& getTable() noexcept { return table; }

private:
    MyEffect* effect;
    juce::TableListBox table { "midi table", this };
    int rowCount = 0;
    juce::TableHeaderComponent* header = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiViewComponent)
};

/** The window titled "MIDI Binding" around a MidiViewComponent, modal while open. The binding
    panel owns it; closing it asks the owner to delete it (onClose).

    Threads: message thread. */
class MidiView : public juce::DocumentWindow
{
public:
    MidiView (MyEffect* effect, juce::Component* panel);
    ~MidiView() override;

    /** Message thread: the window's close button. */
    void closeButtonPressed() override;

    MidiViewComponent& getContent() noexcept { return *content; }
    std::function<void()> onClose;

private:
    MyEffect* effect;
    MidiViewComponent* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiView)
};

/** The small panel shown while the processor is in MIDI binding mode: the parameter last
    touched and its binding, with Close, UnBind, Reset All (after a confirmation) and View (the
    table window).

    Threads: message thread. */
class MidiBindComponent : public juce::Component,
                          public juce::ChangeListener,
                          public juce::Label::Listener,
                          public juce::Button::Listener
{
public:
    static constexpr int panelWidth = 274;
    static constexpr int panelHeight = 50;

    explicit MidiBindComponent (MyEditor* editor);
    ~MidiBindComponent() override;

    /** Shows the panel and switches binding mode on. */
    void open();
    /** Shows the current parameter and its binding while in binding mode. */
    void updateParametersFromFilter();

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    /** Message thread: Close, UnBind, Reset All, View. */
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label*) override {}

    // Message thread: painting and layout.
    void paint (juce::Graphics&) override;
    void resized() override;

    MidiView* getView() const noexcept { return view.get(); }
    juce::Label& getParameterLabel() noexcept { return parameterLabel; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    MyJuceSimpleTextButton& getCloseButton() noexcept { return closeButton; }
    MyJuceSimpleTextButton& getUnbindButton() noexcept { return unbindButton; }
    MyJuceSimpleTextButton& getResetAllButton() noexcept { return resetAllButton; }
    MyJuceSimpleTextButton& getViewButton() noexcept { return viewButton; }

private:
    void openView();

    MyEditor* editor;
    juce::Label parameterCaption, messageCaption, parameterLabel, messageLabel;
    MyJuceSimpleTextButton closeButton, unbindButton, resetAllButton, viewButton;
    std::unique_ptr<MidiView> view;
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiBindComponent)
};

#pragma once

#include "core/Utilities.h"
#include "ui/MyEditor.h"
#include "ui/PanelCommon.h"
#include "ui/RefreshPacing.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

/** The shared controls' parameters of an effect that names them the house's way. */
template <typename Effect>
PanelCommon::SharedParameters sharedParametersOf()
{
    return { Effect::pPreset, Effect::pSuperSlider, Effect::pInterSpeed, Effect::pLoadSpeed, Effect::pAgitation, { Effect::pAgitation1Ampl, Effect::pAgitation2Ampl, Effect::pAgitation3Ampl, Effect::pAgitation4Ampl }, { Effect::pAgitation1Speed, Effect::pAgitation2Speed, Effect::pAgitation3Speed, Effect::pAgitation4Speed } };
}

/** The way an effect panel is built. A panel declares its controls, in the order they stack,
    each with the parameter it stands for; the builder creates them in the house style, listens
    to them, turns their reports into parameter changes inside host gestures, writes values back
    into them from updateParametersFromFilter(), lights them for the host, names their parameters
    and sizes the panel at its design. It places the shared controls and paints the ground the
    panel declares (its lit frames and its wells); the panel keeps its own views, its special
    controls and the places of its own, and hears about them through the hooks below.

    Gestures are keyed by the control that opened them: a knob ends the parameter it began even
    when the agitation group changed meanwhile, a second begin from the same control is not
    sent twice, and every gesture still open ends when the panel closes.

    Threads: message thread. */
class PanelBuilder : public juce::Component,
                     public PanelCommon,
                     public juce::ChangeListener,
                     public juce::ActionListener,
                     public juce::Slider::Listener,
                     public juce::Label::Listener,
                     public juce::Button::Listener
{
public:
    /** The effect's name on the panel's ground, rendered once when the panel is built; the
        family's logo, the maker's logo and the signature are every panel's. */
    struct Artwork
    {
        /** Draws the name into an area of width x height. */
        void (*drawEffectName) (juce::Graphics&, juce::Rectangle<float>);
        int width, height;
        /** How far above the panel's bottom the name's top lies; it is centred across. */
        int top;
    };

    /** How the text of a parameter steps: up, down (large: Command held), and its parse back
        into a value. */
    struct TextSteps
    {
        void (*up) (char* text, bool large);
        void (*down) (char* text, bool large);
        void (*parse) (char* text, float* value);
    };
    static constexpr TextSteps percentSteps { IncPerCent, DecPerCent, PerCentStrToFloat };
    static constexpr TextSteps gainSteps { IncGainAC, DecGainAC, GainACStrToFloat };

    /** Where a panel's footer has its remote panels and its undo buttons: each panel has them a
        pixel or more its own way. */
    struct FooterPlaces
    {
        /** The remote panels' left edge, left of the panel's centre. */
        int remotePanelsLeft;
        /** Undo's left edge from the panel's right (redo lies 38 further right), and the
            buttons' top from the panel's bottom. */
        int undoLeft, undoTop;
    };

    ~PanelBuilder() override;

    // Message thread: layout, painting and keys (every key goes on to the window and host).
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    // Message thread: the controls' reports.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void buttonClicked (juce::Button*) override;

    /** Message thread: copies every changed value into its control, then the panel's own, and
        the presets, super-preset slots and undo state always. */
    void updateParametersFromFilter();
    /** Message thread: the host's highlight of the controls of a parameter. */
    void SetControlHighliteInfo (long parameter, short on, short colourIndex);
    /** The parameter a control stands for, -1 for none. */
    int getControlParameterIndex (juce::Component& c);
    /** Message thread: the Alt-click values of the sliders, and the panel's own. */
    void initDefaultValues();
    /** Parameters whose gesture the panel opened and has not ended yet. */
    std::vector<int> openGestureParameters() const;
    /** Ends every gesture still open and stops hearing the controls listenTo() named; the
        editor calls it before the panel goes, while the panel's controls still exist. */
    void closePanel();

    /** Message thread, on the editor's tick: the panel's live views (spectra, levels). */
    virtual void updateView() {}
    /** One text step of parameter i (large: Command held) and the value it parses to; false
        for a parameter without text steps. The shared controls' steps and those declared with
        textSteps() are handled already. */
    virtual bool stepOwnText (int, bool, char*, bool, float&) { return false; }
    /** One step of parameter i's text, set as the editor sets values; a tempo-synced parameter
        steps its note instead. Parameters outside the effect are left alone. A panel whose
        effect steps its own texts replaces it. */
    virtual void stepParameter (long i, bool up);

protected:
    /** numParameters: the effect's parameter count. */
    PanelBuilder (MyEditor* editor, const SharedParameters& parameters, const Artwork& artwork, int numParameters,
                  const FooterPlaces& footerPlaces);

    //==============================================================================
    // Declarations: each creates its control, adds it on top of the others and styles it.

    /** Any child of the panel's own, added on top. */
    template <typename T>
    T* add (std::unique_ptr<T>& field, std::unique_ptr<T> child)
    {
        field = std::move (child);
        addAndMakeVisible (*field);
        return field.get();
    }
    /** A frame painted by the panel, transparent to the mouse. */
    juce::Component* frame (std::unique_ptr<juce::Component>& field, const char* name);
    /** A linear slider of a parameter, upright or across. */
    MyJuceSlider* slider (std::unique_ptr<MyJuceSlider>& field, const char* tooltip, int parameter, bool upright);
    /** The editable value of a parameter (no tooltip: nullptr). */
    MyJuceLabel* valueLabel (std::unique_ptr<MyJuceLabel>& field, const char* tooltip, int parameter);
    /** The choices of a parameter. */
    MyJucePopup* choice (std::unique_ptr<MyJucePopup>& field, const char* tooltip, int parameter,
                         std::initializer_list<const char*> items);
    /** A caption in the panel's style (regular Arial 11, black, not editable). */
    juce::Label* caption (std::unique_ptr<juce::Label>& field, const char* text,
                          juce::Justification justification = juce::Justification::centredLeft);
    /** A switch of a parameter; shows says whether it is on (else: a value other than 0). */
    MyJuceSimpleTextButton* switchButton (std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip, int parameter,
                                          const char* offText, const char* onText, std::function<bool()> shows = {});
    /** A button that sets its parameter to 1 while it is down and to 0 when it comes up, each
        inside a gesture; the numChanged parameters from firstChanged that a press changes are
        in the same gesture, so that a host's undo takes them back together. */
    MyJuceSimpleTextButton* pushButton (std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip, int parameter,
                                        const char* text, int firstChanged, int numChanged);
    /** The agitation selector of a parameter. */
    MySelectAgitButton* agitSelector (std::unique_ptr<MySelectAgitButton>& field, int parameter);
    /** Agitation selectors, each of its parameter, in the order they stack. */
    struct AgitSelectorRow
    {
        std::unique_ptr<MySelectAgitButton>& field;
        int parameter;
    };
    void agitSelectors (std::initializer_list<AgitSelectorRow> rows);
    /** A control of the panel's own that stands for parameter (for the host's menus). */
    void names (juce::Component& control, int parameter);
    /** A declared control that names no parameter to the host's menus. */
    void unnamed (juce::Component& control);
    /** A declared control that the host's highlights leave alone. */
    void unlit (juce::Component& control);
    /** The value of a declared control is written by the panel's refreshOwnControls(). */
    void refreshedByPanel (juce::Component& control);
    /** The parameters whose text steps the same way. */
    void textSteps (std::initializer_list<int> parameters, const TextSteps& steps);

    /** The shared groups, each in its stacking order: the presets strip with the recall time
        and its memory switch and the super-preset slots; the super slider; the Save and Load
        buttons; the agitation knobs, switch and values; the footer (logo, new-version link,
        remote panels, agitation group, Midi, OSC, undo, redo, documentation). The remote panel
        either stacks under the undo buttons or above everything. */
    void presetColumn (std::function<bool()> loadSpeedShows = {}, const char* loadSpeedText = "M");
    void superSliderRow();
    void configurationButtons();
    void agitationControls();
    void footer (bool remotePanelOnTop);

    /** The places of the shared controls (the right column, the super slider and the footer,
        the new-version link centred), before the panel places its own. */
    void placeSharedControls();
    /** Makes the ground's pictures and sets the design size (the first layout). */
    void placeAtDesignSize (int width, int height);
    /** The end of the construction: the shared controls' wiring, the defaults, the first
        refresh; the remote panels hidden. */
    void finishBuild();

    /** A control of the panel's own whose reports come to the hooks below, until the panel
        closes. */
    void listenTo (juce::ChangeBroadcaster& control);
    void listenTo (juce::ActionBroadcaster& control);
    void listenTo (MyReportingSlider& control);

    /** The panel's own ground, painted over the shared one: the light inside of its value
        frames, then wells of a colour under its views, each in the order declared. */
    void lightFrames (std::initializer_list<const juce::Component*> frames);
    void wells (juce::Colour colour, std::initializer_list<const juce::Component*> components);

    //==============================================================================
    // Hooks for the panel's own views and controls.

    /** Places the panel's own controls in a panel of W x H, after the shared ones. */
    virtual void placeOwnControls (int W, int H) = 0;
    /** Paints the panel's own marks over its controls. */
    virtual void paintOwnOverChildren (juce::Graphics&) {}
    /** The refresh of the panel's own controls, the control lock held; changed() reads the
        flags the builder has read already. */
    virtual void refreshOwnControls() {}
    /** The Alt-click values of the panel's own controls. */
    virtual void initOwnDefaults() {}
    /** A report of one of the panel's own controls; true when it was one. */
    virtual bool ownChange (juce::ChangeBroadcaster*) { return false; }
    virtual bool ownAction (const juce::String&) { return false; }
    virtual bool ownSliderChanged (juce::Slider*) { return false; }
    virtual bool ownSliderDragStarted (juce::Slider*) { return false; }
    virtual bool ownSliderDragEnded (juce::Slider*) { return false; }

    /** The host's highlight of a control of the panel's own; false when the parameter has none. */
    virtual bool highlightOwnControl (long, bool, short) { return false; }
    /** The parameter of a control of the panel's own, -1 for none. */
    virtual int ownControlParameter (juce::Component&) { return -1; }

    /** Whether a parameter changed since the last refresh: the builder's read of the flag when
        a declared control stands for it, the processor's otherwise (which clears it). */
    bool changed (int parameter);

    /** Gestures keyed by the control that opened them. */
    void beginGesture (const void* control, int parameter);
    void endGestures (const void* control);
    /** Ends one gesture a control opened, when it is open. */
    void endGesture (const void* control, int parameter);

    MyEffect& fx() const noexcept { return effectRef; }
    MyEditor& getEditor() const noexcept { return *editor; }
    int parameterCount() const noexcept { return numParameters; }

    juce::Image familyNameImage, effectNameImage, makerLogoImage, signatureImage;

private:
    enum class Kind
    {
        slider,
        knob,
        valueLabel,
        choice,
        switchButton,
        pushButton,
        agitSelector,
        named
    };

    /** A declared control: what it is, the parameter it stands for (the agitation knobs and
        their values: the selected group's), how it lights, whether the builder refreshes it. */
    struct Control
    {
        juce::Component* component;
        Kind kind;
        int parameter;
        void (*highlight) (juce::Component&, bool, short);
        bool refreshed;
        std::function<bool()> shows;
        bool named = true;
        /** A push button's: the parameters its press changes. */
        int firstChanged = 0, numChanged = 0;
    };

    template <typename T>
    static void highlightOf (juce::Component& c, bool on, short colourIndex)
    {
        static_cast<T&> (c).SetControlHighliteInfo (on, colourIndex);
    }

    void declare (juce::Component& c, Kind kind, int parameter, void (*highlight) (juce::Component&, bool, short),
                  std::function<bool()> shows = {});
    /** The parameter a control edits now, -1 when it is none of the declared. */
    int parameterOf (const juce::Component* c, std::initializer_list<Kind> kinds) const;
    int parameterOf (const Control& c) const;
    MyJuceLabel* styleValueLabel (MyJuceLabel& label, bool knobValue);
    void knob (std::unique_ptr<juce::Slider>& field, const char* tooltip, int parameter);
    MyJuceSimpleTextButton* textButton (std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip,
                                        const char* offText, const char* onText, bool toggle);
    void labelStep (MyJuceLabel& label, int parameter);
    void presetsChanged();
    void pushed (juce::Button& button, const Control& control);
    bool declaredStep (int i, bool up, char* text, bool large, float& value) const;
    bool agitationMessage (const juce::String& message);

    MyEditor* editor;
    MyEffect& effectRef;
    const Artwork artwork;
    const int numParameters;
    const FooterPlaces footerLayout;
    std::vector<Control> controls;
    std::vector<std::pair<const void*, int>> openGestures;
    /** What closePanel() does to stop hearing a control of the panel's own, while it lives. */
    struct Detachment
    {
        juce::Component::SafePointer<juce::Component> control;
        std::function<void()> detach;
    };
    void detachOnClose (juce::Component* control, std::function<void()> detach);
    std::vector<Detachment> detachments;
    std::vector<const juce::Component*> litFrames;
    std::vector<std::pair<juce::Colour, const juce::Component*>> wellGrounds;
    /** Declared text steps, by parameter. */
    std::vector<std::pair<int, TextSteps>> steps;
    /** The flags read by the refresh under way, per parameter (sized once). */
    std::vector<char> changedNow, readNow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelBuilder)
};

/** The panel of one effect that shows live spectra, designed at width x height: the effect
    typed, the shared controls' parameters named the house's way, and the spectra paced: the
    panel shows each new frame and, once the audio has stopped, fades what it shows one step a
    tick until nothing is lit any more.

    Threads: message thread. */
template <typename Effect, int width, int height>
class EffectPanel : public PanelBuilder
{
public:
    static constexpr int designWidth = width, designHeight = height;

    /** Message thread, on the editor's tick. */
    void updateView() override
    {
        using Step = qor::ui::RefreshPacing::Step;
        const auto step = spectraPacing.next (effect().getSpectrumFrameCount(), juce::Time::getMillisecondCounter());
        if (step == Step::frame)
            showSpectra();
        else if (step == Step::fade)
            spectraPacing.fadeDone (fadeSpectra());
    }

protected:
    /** The fade starts after three ticks without a new frame, the first of them included.
        framesSeen: the frame count taken as shown already (-1: none, the first tick shows what
        there is). */
    EffectPanel (MyEditor* ownerEditor, const Artwork& ground, std::int64_t framesSeen, const FooterPlaces& footerPlaces)
        : PanelBuilder (ownerEditor, sharedParametersOf<Effect>(), ground, Effect::numParameters, footerPlaces),
          spectraPacing (0, 3, framesSeen)
    {
    }

    Effect& effect() const { return static_cast<Effect&> (fx()); }

    /** The newest spectra into the panel's views. */
    virtual void showSpectra() = 0;
    /** One step of the views' fade; false once nothing is lit. */
    virtual bool fadeSpectra() = 0;

private:
    qor::ui::RefreshPacing spectraPacing;
};

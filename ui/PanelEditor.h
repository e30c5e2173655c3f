#pragma once

#include "ui/MyEditor.h"
#include "ui/PanelBuilder.h"
#include "ui/PanelCommon.h"

#include <functional>
#include <type_traits>

/** An effect's editor window around its one panel: the panel fills the window, takes the
    processor's refreshes and the host's highlights, and names the parameter of each control; the
    value labels' steps go to stepParameter(). Panel is constructed from the editor and has
    updateParametersFromFilter(), updateView(), SetControlHighliteInfo() and
    getControlParameterIndex(). A panel built by PanelBuilder takes the steps; other panels'
    editors step themselves.

    Threads: message thread. */
template <typename Panel>
class PanelEditor : public MyEditor
{
public:
    void updateParametersFromFilter() override { panel.updateParametersFromFilter(); }
    void SetControlHighliteInfo (long parameter, short on, short colourIndex) override
    {
        panel.setVisible (true);
        panel.SetControlHighliteInfo (parameter, on, colourIndex);
    }
    int getControlParameterIndex (juce::Component& c) override { return panel.getControlParameterIndex (c); }
    /** One text step of a parameter up or down (Command: the large step). */
    void IncrParametre (long parameter) override { stepParameter (parameter, true); }
    void DecrParametre (long parameter) override { stepParameter (parameter, false); }

    /** Message thread, every processor tick: the panel's live view (at most every
        viewIntervalMs), and a size a state brought. The editor's one timer function. */
    void timerCallback() override
    {
        const auto now = millisecondCounter();
        if (now - lastViewRefresh >= viewIntervalMs)
        {
            panel.updateView();
            lastViewRefresh = now;
        }
        // A state restored off the message thread carried a size: applied here, bounded.
        auto& fx = getEffect();
        if (fx.takeEditorSizeFromState())
        {
            const auto size = fx.getEditorOpeningSize();
            setSize (size.x, size.y);
        }
    }

    Panel& getPanel() noexcept { return panel; }

    /** The clock of the view's refresh (tests give their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

protected:
    /** viewInterval: the least time between two refreshes of the panel's live view. */
    explicit PanelEditor (MyEffect* effectToEdit, juce::uint32 viewInterval = 0)
        : MyEditor (effectToEdit), panel (this), viewIntervalMs (viewInterval)
    {
        // The window opens at the stored size: a size a state brought before is taken already.
        getEffect().takeEditorSizeFromState();
        setPanel (panel);
    }

    /** A tempo-synced parameter steps its note instead; parameters outside the effect are left
        alone. */
    virtual void stepParameter (long parameter, bool up)
    {
        if constexpr (std::is_base_of_v<PanelBuilder, Panel>)
            panel.stepParameter (parameter, up);
    }

    Panel panel;

private:
    const juce::uint32 viewIntervalMs;
    juce::uint32 lastViewRefresh = 0;
};

namespace qor::ui
{
/** One step of parameter i's text, up or down, set as the editor sets values: a tempo-synced
    parameter steps its note instead. textStep steps the text (large: Command held) and parses
    it back into value; false for a parameter without text steps, which is left alone, as is a
    value that is not a number. The caller checks that i is one of the effect's parameters. */
void stepParameterText (MyEffect& fx, int i, bool up,
                        const std::function<bool (char* text, bool large, float& value)>& textStep);
/** The text steps every effect shares, of the recall time and the agitation amplitudes and
    speeds; false when i is none of these. */
bool stepSharedText (const PanelCommon::SharedParameters& shared, int i, bool up, char* text, bool large, float& value);
} // namespace qor::ui

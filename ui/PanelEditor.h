#pragma once

#include "ui/MyEditor.h"
#include "ui/PanelCommon.h"

#include <functional>

/** An effect's editor window around its one panel: the panel fills the window, takes the
    processor's refreshes and the host's highlights, and names the parameter of each control; the
    value labels' steps go to stepParameter(). Panel is constructed from the editor and has
    updateParametersFromFilter(), SetControlHighliteInfo() and getControlParameterIndex().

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

    Panel& getPanel() noexcept { return panel; }

    /** The clock of the view's refresh (tests give their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

protected:
    explicit PanelEditor (MyEffect* effectToEdit)
        : MyEditor (effectToEdit), panel (this)
    {
    }

    virtual void stepParameter (long parameter, bool up) = 0;

    Panel panel;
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

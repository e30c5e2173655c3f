#pragma once

// Gestures on a panel's controls as the mouse delivers them, for the editor tests of every
// effect.
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace paneltest
{
inline juce::Point<float> centreOf (const juce::Component& c)
{
    return c.getLocalBounds().toFloat().getCentre();
}

/** A press, a drag of dy pixels (up for negative) and a release, as the mouse delivers them. */
inline void dragBy (juce::Component& c, float dy, juce::ModifierKeys extra = {})
{
    const auto p = centreOf (c);
    const auto mods = uitest::leftButton (extra.getRawFlags());
    uitest::press (c, p.x, p.y, mods);
    uitest::drag (c, p.x, p.y + dy * 0.5f, mods);
    uitest::drag (c, p.x, p.y + dy, mods);
    uitest::release (c, p.x, p.y + dy, mods);
}

/** A drag that raises a slider: right along a horizontal one, up along an upright one or a knob. */
inline void dragForward (juce::Slider& s)
{
    const auto centre = centreOf (s);
    const bool horizontal = s.getSliderStyle() == juce::Slider::LinearHorizontal;
    const float x = horizontal ? centre.x + 20.0f : centre.x, y = horizontal ? centre.y : centre.y - 30.0f;
    uitest::press (s, centre.x, centre.y);
    uitest::drag (s, x, y);
    uitest::release (s, x, y);
    uitest::pump();
}

/** A slider's drag set its parameter to `after` inside one gesture the host saw begin; the
    slider and the host's view show the new value. */
template <typename Effect>
void expectOneGestureTo (Effect& fx, uitest::HostView& host, const juce::Slider& s, int index, float after)
{
    EXPECT_FLOAT_EQ ((float) s.getValue(), after);
    EXPECT_EQ (uitest::count (fx.gestures, "begin " + juce::String (index)), 1) << fx.gestures.joinIntoString (", ");
    EXPECT_EQ (uitest::count (fx.gestures, "end " + juce::String (index)), 1);
    EXPECT_EQ (host.begins[index], 1);
    EXPECT_FLOAT_EQ (host.last (index), after) << "the host's view follows";
}

/** The open panel's undo button takes a slider's parameter back to `before`, and the refresh
    the slider. */
template <typename Open>
void undoBackTo (Open& e, const juce::Slider& s, int index, float before)
{
    e.editor->updateParametersFromFilter();
    ASSERT_TRUE (e.panel().undoButton->isEnabled());
    uitest::click (*e.panel().undoButton, 5, 5);
    EXPECT_FLOAT_EQ (e.effect->getIndexedParameter (index), before);
    e.editor->updateParametersFromFilter();
    EXPECT_FLOAT_EQ ((float) s.getValue(), before) << "the refresh moves the control back";
}

/** A value label of an open editor dragged by dy (Command held if asked), then the refresh: the
    drag is one gesture of the label's parameter, whose end the host sees once. */
template <typename Open>
void dragValueLabel (Open& e, uitest::HostView& host, juce::Component& label, int index, float dy, bool command)
{
    auto& fx = *e.effect;
    fx.gestures.clear();
    dragBy (label, dy, command ? juce::ModifierKeys::commandModifier : 0);
    e.editor->updateParametersFromFilter();
    const juce::StringArray expected { "begin " + juce::String (index), "end " + juce::String (index) };
    EXPECT_EQ (fx.gestures, expected);
    EXPECT_EQ (host.ends[index], 1);
}

/** A click on a cell of an open panel's preset strip recalls that preset inside a gesture, and
    the recall glides; a click on the strip's caption then only stops it. */
template <typename Open>
void recallAndStopOnTheStrip (Open& e, int cell)
{
    auto& fx = *e.effect;
    auto& strip = *e.panel().presets;
    const auto centre = strip.getCellBounds (cell).getCentre();
    uitest::click (strip, centre.x, centre.y);
    uitest::pump();
    EXPECT_NEAR (fx.getIndexedParameter (0), (float) cell / 15.0f, 1.0e-6f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 0", "end 0" }));
    EXPECT_LT (fx.getAlfa(), 1.0f) << "a recall glides";

    fx.gestures.clear();
    const auto caption = strip.getCaptionBounds().getCentre();
    uitest::click (strip, caption.x, caption.y);
    uitest::pump();
    EXPECT_EQ (fx.gestures.size(), 0) << "a caption click only stops the recall";
    EXPECT_EQ (fx.getAlfa(), 1.0f);
}
} // namespace paneltest

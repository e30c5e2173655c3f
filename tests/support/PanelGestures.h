#pragma once

// Gestures on a panel's controls as the mouse delivers them, for the editor tests of every
// effect.
#include "UiTestSupport.h"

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
} // namespace paneltest

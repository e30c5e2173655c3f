/*
 * Turns one step of a value label into a parameter change: the shown text is stepped, parsed back
 * and sent to the host, while a synced parameter steps without going through text. stepSharedText
 * fits the textStep callback's contract, its false meaning that i needs another step or none.
 */
#include "ui/PanelEditor.h"

#include "core/Utilities.h"

#include <algorithm>
#include <cmath>

namespace qor::ui
{
void stepParameterText (MyEffect& fx, int i, bool up,
                        const std::function<bool (char* text, bool large, float& value)>& textStep)
{
    // Room beyond what the text may hold: a step may lengthen it.
    char text[utilTextBufferSize + 2] {};
    fx.getIndexedParameterText (i).copyToUTF8 (text, utilTextBufferSize);
    if (fx.GetSyncMode (i))
    {
        if (up)
            fx.IncSync (i);
        else
            fx.DecSync (i);
        return;
    }

    float v = 0.0f;
    // NaN is refused before the clamp, because jlimit only compares and would pass it on.
    if (! textStep (text, juce::ModifierKeys::currentModifiers.isCommandDown(), v) || std::isnan (v))
        return;
    fx.setParameterNotifyingHost (i, juce::jlimit (0.0f, 1.0f, v));
}

bool stepSharedText (const PanelCommon::SharedParameters& shared, int i, bool up, char* text, bool large, float& value)
{
    const auto among = [i] (const std::array<int, 4>& indices)
    { return std::find (indices.begin(), indices.end(), i) != indices.end(); };

    // Each branch steps text in place first, so value is parsed from the stepped text.
    if (i == shared.interSpeed)
    {
        (up ? IncInterSpeed : DecInterSpeed) (text, large);
        InterSpeedStrToFloat (text, &value);
    }
    else if (among (shared.amplitude))
    {
        (up ? IncAgitationAmpl : DecAgitationAmpl) (text, large);
        AgitationAmplStrToFloat (text, &value);
    }
    else if (among (shared.speed))
    {
        (up ? IncAgitationSpeed : DecAgitationSpeed) (text, large);
        AgitationSpeedStrToFloat (text, &value);
    }
    else
        return false;
    return true;
}
} // namespace qor::ui

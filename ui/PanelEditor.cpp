#include "ui/PanelEditor.h"

#include "core/Utilities.h"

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
    if (! textStep (text, juce::ModifierKeys::currentModifiers.isCommandDown(), v) || std::isnan (v))
        return;
    fx.setParameterNotifyingHost (i, juce::jlimit (0.0f, 1.0f, v));
}
} // namespace qor::ui

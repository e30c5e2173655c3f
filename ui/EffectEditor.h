#pragma once

#include "ui/PanelEditor.h"

/** An effect's editor window around its one panel: the panel filling it, the resize corner, the
    size kept by the processor, the panel's live view at most every viewInterval milliseconds
    (0: at every processor tick), and the value labels' steps. An effect's editor is this over
    its panel; nothing of it is the effect's own.

    Threads: message thread. */
template <typename Panel, juce::uint32 viewInterval = 0>
class EffectEditor final : public PanelEditor<Panel>
{
public:
    /** Least time between two refreshes of the panel's live view. */
    static constexpr juce::uint32 viewIntervalMs = viewInterval;

    explicit EffectEditor (MyEffect* effectToEdit)
        : PanelEditor<Panel> (effectToEdit, viewInterval)
    {
    }

    ~EffectEditor() override
    {
        // The panel ends its gestures while its controls still exist.
        this->panel.closePanel();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectEditor)
};

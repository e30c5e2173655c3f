#pragma once

#include "effects/equalize/EqualMono.h"
#include "effects/equalize/EqualPanel.h"
#include "ui/EffectEditor.h"

/** The mono equaliser's panel: one curve with its selected band, gain and output level, the
    presets, recall time, agitation and super slider as every panel has them. A 550 x 380 design
    laid out by formulas of the current width and height: the curve grows with the window, the
    controls keep their size.

    Threads: message thread. */
class EqualMonoComponent : public EqualPanelOf<EqualMonoLayout, 550, 380>
{
public:
    explicit EqualMonoComponent (MyEditor* editor);

    std::unique_ptr<juce::Component> cadreLeft;

private:
    void placeOwnControls (int W, int H) override;
    int selectedBandOf (int curve) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualMonoComponent)
};

/** The mono equaliser's editor window: the curve's levels at every processor tick. */
using EqualMonoEditor = EffectEditor<EqualMonoComponent>;

#pragma once

#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualPanel.h"
#include "ui/EffectEditor.h"

/** The stereo equaliser's panel: the left curve above the right one, each with its selected
    band, gain and output level; Copy L->R, Copy R->L, Flip and Link in the right column under
    the agitation; the presets, recall time and super slider as every panel has them. A 560 x 458
    design laid out by formulas of the current width and height: the curves grow with the window,
    the controls keep their size.

    Threads: message thread. */
class EqualComponent : public EqualPanelOf<EqualStereoLayout, 560, 458>
{
public:
    explicit EqualComponent (MyEditor* editor);

    /** The frames of the right curve, of both curves and of the left curve; the ground lights
        the left and the right one. */
    std::unique_ptr<juce::Component> cadreRight, cadre, cadreLeft;
    std::unique_ptr<MyJuceSimpleTextButton> copyLeftToRightButton, copyRightToLeftButton, flipButton, linkButton;
    std::unique_ptr<juce::Label> leftName, rightName;

private:
    void placeOwnControls (int W, int H) override;
    int selectedBandOf (int curve) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualComponent)
};

/** The stereo equaliser's editor window: the curves' levels about ten times a second. */
using EqualEditor = EffectEditor<EqualComponent, 81>;

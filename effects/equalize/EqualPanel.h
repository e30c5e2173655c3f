#pragma once

#include "effects/equalize/EqualControl.h"
#include "ui/PanelBuilder.h"

#include <array>
#include <functional>
#include <memory>

class EqualBase;

/** What the stereo and the mono equaliser panels share on top of PanelBuilder: for each curve
    its curve editor, selected-band read-outs, output level and agitation switches, and the
    curves' level display. The derived panel declares its curves and its own controls, lays
    everything out and paints its frames.

    A press on a curve opens one gesture per band until its release; a reset writes every band
    inside gestures of its own. Texts step as the effect steps them.

    Threads: message thread. */
class EqualPanel : public PanelBuilder
{
public:
    static constexpr int numBands = EqualControl::numBands;
    /** Refreshes of the curve's levels fall silent after this long without a new frame (at
        least; slow sample rates wait for more than two frames), and fall by this much a refresh. */
    static constexpr juce::uint32 staleMs = 250;
    static constexpr float fallPerRefresh = 12.0f / 64.0f; // 12 dB in the levels' unit

    /** The parameters of a curve's controls: its first band (the others follow), its
        selected band's gain, its output level, its selected band and its agitation switches.
        A -1 report of the curve editor writes the selected band last when selectedBandLast,
        so that it stays selected. */
    struct CurveParameters
    {
        int firstBand, gain, level, band, gainsAgit, levelAgit;
        bool selectedBandLast;
    };

    /** One curve's controls and the parameters they stand for. */
    struct Curve
    {
        std::unique_ptr<MyJuceLabel> bandLabel, gainLabel, levelLabel;
        std::unique_ptr<MyJuceSlider> levelSlider;
        std::unique_ptr<EqualControl> editor;
        std::unique_ptr<MySelectAgitButton> gainsAgitButton, levelAgitButton;
        std::unique_ptr<juce::Label> bandCaption, gainCaption, levelCaption;
        CurveParameters parameters {};
        std::array<float, numBands> shownLevels {};
    };

    /** Message thread: the newest band levels into the curve editors; once the audio has stopped
        handing frames over, the bars fall to silence. Levels measured before the panel opened
        are never shown. */
    void updateView() override;
    void stepParameter (long parameter, bool up) override;

    int getNumCurves() const noexcept { return numCurves; }
    Curve& getCurve (int c) noexcept { return curves[(size_t) juce::jlimit (0, numCurves - 1, c)]; }

    /** The clock of the level display (tests give their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

protected:
    /** The shared controls' parameters of an equaliser layout. */
    template <typename Layout>
    static SharedParameters sharedParametersOfLayout()
    {
        const auto four = [] (const int (&p)[4])
        { return std::array<int, 4> { p[0], p[1], p[2], p[3] }; };
        return { 0, 1, 2, 3, Layout::agitationSwitch, four (Layout::amplitudeParameters), four (Layout::speedParameters) };
    }

    EqualPanel (MyEditor* editor, const SharedParameters& parameters, int effectParameters, int numCurves,
                const FooterPlaces& footerPlaces);

    EqualBase& effect() const;

    /** The derived panel's construction: the curve controls (first band, then the other
        parameters of curve c), created in the order they stack. */
    void curveReadouts (Curve& curve);
    void curveEditor (Curve& curve);
    void curveAgitSelectors (Curve& curve);
    /** The shared controls under the curves, the pictures and the design size; then the first
        refresh. */
    void finishEqualPanel (int designWidth, int designHeight);

    /** The selected band of a curve, 0..30. */
    virtual int selectedBandOf (int curve) = 0;
    /** One step of parameter i's text, as the effect steps it (large: Command held). */
    virtual void stepText (int i, bool up, bool large) = 0;

    void paintOwnOverChildren (juce::Graphics&) override;
    void refreshOwnControls() override;
    bool ownChange (juce::ChangeBroadcaster*) override;
    bool highlightOwnControl (long parameter, bool on, short colourIndex) override;
    int ownControlParameter (juce::Component&) override;

    std::array<Curve, 2> curves;

private:
    void curveReport (Curve& curve, int curveNumber);
    void refreshCurve (Curve& curve);
    juce::uint32 staleAfterMs() const;

    const int numCurves;
    juce::Image curveBackground;
    int64_t lastFrames = 0;
    juce::uint32 lastFrameTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualPanel)
};

/** The panel of the equaliser of a Layout (its effect's class, parameters and curves), designed
    at width x height; its texts step as the effect steps them.

    Threads: message thread. */
template <typename Layout, int width, int height>
class EqualPanelOf : public EqualPanel
{
public:
    static constexpr int designWidth = width, designHeight = height;

protected:
    using Effect = typename Layout::Effect;
    using P = typename Effect::Parameter;

    EqualPanelOf (MyEditor* ownerEditor, const FooterPlaces& footerPlaces)
        : EqualPanel (ownerEditor, sharedParametersOfLayout<Layout>(), Layout::numParameters, Layout::numCurves, footerPlaces)
    {
    }

    Effect& equal() const { return static_cast<Effect&> (effect()); }
    void stepText (int i, bool up, bool large) override { equal().stepParameterText (i, up, large); }
};

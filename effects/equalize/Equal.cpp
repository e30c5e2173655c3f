/*
 * Adds to the shared equaliser what only the stereo one has: its extra parameter rows, its bus
 * layouts and the actions that work on two curves. A write to one of those rows reaches the setter
 * named by then, and a read comes back through the getter named by readBy, the two meeting in a
 * stored flag. The setters move band gains through the indexed parameters, so a copied or swapped
 * band takes the same path as one that was set directly.
 */
#include "effects/equalize/Equal.h"

#include "effects/equalize/EqualEditor.h"
#include "effects/equalize/EqualTexts.h"

//==============================================================================
namespace T = equalize::texts;

//==============================================================================
void Equal::ownRows (Row* r)
{
    using Shared = qor::EffectRows<Equal>;
    // Both directions share one setter and one getter, which tell them apart by the index they
    // receive.
    for (int i : { pCopyLeftToRight, pCopyRightToLeft })
        r[(size_t) i] = Row { { i == pCopyLeftToRight ? "Copy L->R" : "Copy R->L", 0.0f, 2, true, T::blank, nullptr } }
                            .notStored()
                            .then (&Equal::copySet)
                            .readBy (&Equal::copyValue);
    r[pFlip] = Row { { "Flip", 0.0f, 2, true, T::blank, nullptr } }.notStored().then (&Equal::flipSet).readBy (&Equal::flipValue);
    r[pLink] = Row { { "Link", 0.0f, 2, true, T::linked, T::switchValue } }
                   .notStored()
                   .then (&Equal::linkSet)
                   .readBy (&Equal::linkValue)
                   .shownBy (&Equal::linkText);
    // The selector is tied to the first band alone; otherBandsFollow then carries its mode to the
    // other 30.
    r[pLeftGainsAgit] = Shared::selector ({ "Left Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue }, pLeftBand1)
                            .then (&Equal::otherBandsFollow);
    r[pRightGainsAgit] = Shared::selector ({ "Right Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue }, pRightBand1)
                             .then (&Equal::otherBandsFollow);
}

//==============================================================================
Equal::Equal (const qor::Deliverable& d, bool acceptsMonoLayout)
    : EqualProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                      d),
      acceptMono (acceptsMonoLayout)
{
    // Called from this body because Equal's overrides are in force by now; virtual calls made from
    // a base constructor would not reach them.
    startUp();
}

bool Equal::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in.isDisabled() || out.isDisabled())
        return false;
    if (in == juce::AudioChannelSet::stereo() && out == juce::AudioChannelSet::stereo())
        return true;
    // Mono needs both the AAX format and an instance built for it. Mixed layouts, such as mono in
    // and stereo out, match neither test and are refused.
    return getDeliverable().format == qor::PluginFormat::aax && acceptMono
           && in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* Equal::createEditor()
{
    return new EqualEditor (this);
}

//==============================================================================
void Equal::copyCurve (bool leftToRight)
{
    const int from = leftToRight ? pLeftBand1 : pRightBand1;
    const int to = leftToRight ? pRightBand1 : pLeftBand1;
    for (int k = 0; k < numBands; ++k)
    {
        setIndexedParameter (to + k, getIndexedParameter (from + k));
        notifyHostLater (to + k);
    }
}

// Each value from 0.5 up copies again, with no need to fall back first: repeating a copy gives the
// same curve, unlike repeating a flip.
void Equal::copySet (int index, float v)
{
    const bool on = v >= 0.5f;
    (index == pCopyLeftToRight ? copyLeftToRight : copyRightToLeft) = on;
    if (on)
        copyCurve (index == pCopyLeftToRight);
}

float Equal::copyValue (int index)
{
    return (index == pCopyLeftToRight ? copyLeftToRight : copyRightToLeft).load() ? 1.0f : 0.0f;
}

void Equal::flipSet (int, float v)
{
    // The exchange stores the new state and returns the former one, so a second 1.0 in a row does
    // not swap the curves back; the value has to drop below 0.5 first.
    const bool wasOn = flip.exchange (v >= 0.5f);
    if (v > 0.5f && ! wasOn)
        for (int k = 0; k < numBands; ++k)
        {
            // Both gains are read before either is written: 0.3 and 0.7 become 0.7 and 0.3, where
            // reading the right one later could return a value just overwritten.
            const float a = getIndexedParameter (pLeftBand1 + k), b = getIndexedParameter (pRightBand1 + k);
            setIndexedParameter (pLeftBand1 + k, b);
            setIndexedParameter (pRightBand1 + k, a);
            notifyHostLater (pLeftBand1 + k);
            notifyHostLater (pRightBand1 + k);
        }
}

void Equal::linkSet (int, float v)
{
    link = v >= 0.5f;
    currentRecord().link = link ? 1 : 0;
}

void Equal::otherBandsFollow (int index, float v)
{
    // Starts one past the target, since the selector itself handles that band.
    const int first = targetOf (index);
    for (int p = first + 1; p < first + numBands; ++p)
        setAgitationForParam (p, index, v);
}

//==============================================================================
void Equal::applyProgramExceptions (const EqualProgram& program)
{
    // A program's right curve is its own: copying the left one over it (as a glide into a
    // linked preset does) would change the stored program at every selection. The hidden value
    // follows in the program order: nothing hangs on it, but live and stored agree.
    applyVector (Programs::vectorOf (program), false);
}

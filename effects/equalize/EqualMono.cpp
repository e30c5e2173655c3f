/*
 * Sets up the equaliser with one channel in and one out, its own parameter row and its editor. A
 * change of the gains selector reaches gainsModeSet through the hook in that row and is passed on
 * from there to every band.
 */
#include "effects/equalize/EqualMono.h"

#include "effects/equalize/EqualMonoEditor.h"
#include "effects/equalize/EqualTexts.h"

namespace T = equalize::texts;

//==============================================================================
void EqualMono::ownRows (Row* r)
{
    r[pGainsAgit] = Row { { "Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue } }
                        .then (&EqualMono::gainsModeSet);
}

//==============================================================================
EqualMono::EqualMono (const qor::Deliverable& d)
    : EqualProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::mono(), true)
                          .withOutput ("Output", juce::AudioChannelSet::mono(), true),
                      d)
{
    startUp();
}

bool EqualMono::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Both sides must be mono. A disabled input or output has an empty channel set and is refused
    // as well.
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::mono()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* EqualMono::createEditor()
{
    // The caller takes ownership of the new editor.
    return new EqualMonoEditor (this);
}

//==============================================================================
void EqualMono::gainsModeSet (int index, float v)
{
    // Each of the 31 bands gets the same mode value, together with the index of the selector it
    // came from.
    for (int p = pBand1; p < pBand1 + numBands; ++p)
        setAgitationForParam (p, index, v);
}

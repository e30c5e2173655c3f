#include "effects/equalize/EqualMono.h"

#include "effects/equalize/EqualMonoEditor.h"
#include "effects/equalize/EqualTexts.h"

namespace T = equalize::texts;

//==============================================================================
void EqualMono::ownRows (Row* r)
{
    r[pGainsAgit] = Row { { "Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue } }
                        .field ([] (auto& p) -> float&
                                { return p.gainsMode; })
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
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::mono()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* EqualMono::createEditor()
{
    return new EqualMonoEditor (this);
}

//==============================================================================
void EqualMono::gainsModeSet (int index, float v)
{
    for (int p = pBand1; p < pBand1 + numBands; ++p)
        setAgitationForParam (p, index, v);
}

//==============================================================================
void EqualMono::applyProgramValues (const EqualMonoProgram& program)
{
    // Copies: each set below writes its field of this very program back.
    const auto stored = Programs::vectorOf (program);
    const float fftSizeValue = program.fftSizeParameter, interSpeed = program.interSpeed;
    const float load = program.loadSpeed != 0 ? 1.0f : 0.0f;

    setIndexedParameter (pLevel, stored[0]);
    // The stored value, so that selecting a program leaves it as it was.
    setIndexedParameter (pFftSize, fftSizeValue);
    setIndexedParameter (pInterSpeed, interSpeed);
    setIndexedParameter (pLoadSpeed, load);
    for (int b = 0; b < numBands; ++b)
        setIndexedParameter (pBand1 + b, stored[(size_t) (1 + b)]);
    setEach (stored, 32);
}

// The channel layouts each Spectrobend build accepts: what JUCE's wrappers present to hosts.
#include "effects/spectrobend/Spectrobend.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

TEST (SpectrobendBuses, AOneInputBuildIsMonoOnly_TheOthersMonoOrStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool mono, stereo; // accepted by the one-input build, by the others
    };
    const Case cases[] {
        { Set::mono(), Set::mono(), true, true },
        { Set::stereo(), Set::stereo(), false, true },
        { Set::mono(), Set::stereo(), false, false },
        { Set::stereo(), Set::mono(), false, false },
        { Set::disabled(), Set::mono(), false, false },
        { Set::mono(), Set::disabled(), false, false },
        { Set::disabled(), Set::disabled(), false, false },
        { Set::createLCR(), Set::createLCR(), false, false },
        { Set::discreteChannels (2), Set::discreteChannels (2), false, false },
    };

    namespace q = qor::deliverables;
    for (const auto* d : { &q::vst3Warp, &q::vstSpectrobend, &q::vstSpectrobendStereo })
    {
        Spectrobend effect (*d);
        const bool oneInput = d->maxInputChannels == 1;
        for (const auto& c : cases)
            EXPECT_EQ (effect.checkBusesLayoutSupported (layout (c.in, c.out)), oneInput ? c.mono : c.stereo)
                << d->identifier << ": " << c.in.getDescription() << " in, " << c.out.getDescription() << " out";

        // The build starts in a layout it accepts, with as many channels as it takes in.
        EXPECT_TRUE (effect.checkBusesLayoutSupported (effect.getBusesLayout())) << d->identifier;
        EXPECT_EQ (effect.getTotalNumInputChannels(), d->maxInputChannels) << d->identifier;
        EXPECT_EQ (effect.getTotalNumOutputChannels(), d->maxInputChannels) << d->identifier;
        // JUCE's VST2 wrapper presents the largest channel count a bus accepts.
        EXPECT_EQ (effect.getBus (true, 0)->getMaxSupportedChannels (64), d->maxInputChannels) << d->identifier;
        EXPECT_EQ (effect.getBus (false, 0)->getMaxSupportedChannels (64), d->maxInputChannels) << d->identifier;
    }
}
} // namespace

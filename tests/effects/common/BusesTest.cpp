// Channel layouts and AAX identifiers, as a table over the effects that give their own
// identifiers to each layout.
#include "EffectTraits.h"

#include <gtest/gtest.h>

using namespace effecttest;

// The alias lets the shared fixture template run under this suite's own name, which googletest
// also uses as the template it instantiates for each effect type.
template <typename T>
using Buses = EffectCase<T>;
TYPED_TEST_SUITE (Buses, EffectsWithAaxIdentifiers, EffectName);

TYPED_TEST (Buses, LayoutsAndAaxIdentifiers)
{
    using T = TypeParam;
    typename T::Effect effect (T::deliverable());
    using Set = juce::AudioChannelSet;
    // Builds a layout with a single input bus and a single output bus.
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (effect.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (effect.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    // Matching sides are not enough: 5.1 in and out is refused too, so only mono to mono and
    // stereo to stereo pass here.
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));

    // The last argument asks for the AudioSuite identifier, so aaxIdentifiers must be ordered
    // mono, mono AudioSuite, stereo, stereo AudioSuite.
    EXPECT_EQ (effect.getAAXPluginIDForMainBusConfig (Set::mono(), Set::mono(), false), int (T::aaxIdentifiers[0]));
    EXPECT_EQ (effect.getAAXPluginIDForMainBusConfig (Set::mono(), Set::mono(), true), int (T::aaxIdentifiers[1]));
    EXPECT_EQ (effect.getAAXPluginIDForMainBusConfig (Set::stereo(), Set::stereo(), false), int (T::aaxIdentifiers[2]));
    // Stereo into mono is refused as a layout above, yet it still yields a stereo identifier.
    EXPECT_EQ (effect.getAAXPluginIDForMainBusConfig (Set::stereo(), Set::mono(), true), int (T::aaxIdentifiers[3]));
    EXPECT_EQ (effect.getAAXPluginIDForMainBusConfig (Set::create5point1(), Set::stereo(), false), int (qor::fourCC ("unkw")));
}

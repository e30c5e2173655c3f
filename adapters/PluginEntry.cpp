// The entry of every deliverable: hands the deliverable's constant record to its effect's factory.
// The build names the effect's header, its factory and the record, and for a format that creates
// its instance from the host's channel counts (AAX) the factory that takes them, when the effect
// has one.
#include QOR_EFFECT_HEADER

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return QOR_EFFECT_FACTORY (QOR_DELIVERABLE_RECORD);
}

#if defined(QOR_CHANNEL_ENTRY)
juce::AudioProcessor* createPluginFilter (int inputChannels, int outputChannels);

juce::AudioProcessor* createPluginFilter (int inputChannels, int outputChannels)
{
#if defined(QOR_EFFECT_CHANNEL_FACTORY)
    return QOR_EFFECT_CHANNEL_FACTORY (QOR_DELIVERABLE_RECORD, inputChannels, outputChannels);
#else
    // An effect with one processor for every layout.
    juce::ignoreUnused (inputChannels, outputChannels);
    return QOR_EFFECT_FACTORY (QOR_DELIVERABLE_RECORD);
#endif
}
#endif

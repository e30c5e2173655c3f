/*
 * Creates the equaliser processors, choosing between EqualMono and Equal by the number of input
 * channels: createEqualize takes it from the build's record, createPluginFilter from its caller.
 */
#include "effects/equalize/Equalize.h"

juce::AudioProcessor* createPluginFilterSS (const qor::Deliverable& deliverable, bool acceptMono)
{
    return new Equal (deliverable, acceptMono);
}

juce::AudioProcessor* createPluginFilterMM (const qor::Deliverable& deliverable)
{
    return new EqualMono (deliverable);
}

juce::AudioProcessor* createEqualize (const qor::Deliverable& deliverable)
{
    if (deliverable.maxInputChannels == 1)
        return createPluginFilterMM (deliverable);
    return createPluginFilterSS (deliverable, deliverable.format == qor::PluginFormat::aax);
}

juce::AudioProcessor* createPluginFilter (const qor::Deliverable& deliverable, int inputChannels, int)
{
    // acceptMono is false here even for AAX; a count of 0 or above 1 gets the stereo class.
    return inputChannels == 1 ? createPluginFilterMM (deliverable) : createPluginFilterSS (deliverable, false);
}

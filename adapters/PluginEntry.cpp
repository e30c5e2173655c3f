// The entry of every deliverable: hands the deliverable's constant record to its effect's factory.
// The build names the effect's header, its factory and the record.
#include QOR_EFFECT_HEADER

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return QOR_EFFECT_FACTORY (QOR_DELIVERABLE_RECORD);
}

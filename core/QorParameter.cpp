#include "core/QorParameter.h"

#include "core/MyEffect.h"

QorParameter::QorParameter (MyEffect& e, int i)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (juce::String (i)), juce::String()),
      owner (e), index (i)
{
}

float QorParameter::getValue() const { return owner.getParameterForHost (index); }

// Hosts call this from any thread, their audio thread included: the value is parked without a
// lock (range and NaN checked there) and applied on the control side.
void QorParameter::setValue (float v) { owner.setParameterFromHost (index, v); }

float QorParameter::getDefaultValue() const { return owner.getIndexedDefaultValue (index); }
juce::String QorParameter::getName (int) const { return owner.getIndexedParameterName (index); }
int QorParameter::getNumSteps() const { return owner.getIndexedParameterNumSteps (index); }
bool QorParameter::isDiscrete() const { return owner.getIndexedParameterDiscrete (index); }
bool QorParameter::isAutomatable() const { return owner.isIndexedParameterAutomatable (index); }
bool QorParameter::isMetaParameter() const { return owner.isMetaIndexedParameter (index); }

// Texts read the effect's records (curves, sync settings): on the control side, with the values
// hosts parked applied first. Hosts ask for texts from their user-interface threads.
juce::String QorParameter::getText (float v, int) const
{
    const MyEffect::ScopedControl control (owner);
    return owner.getIndexedParameterTextFromValue (index, v, 64);
}

float QorParameter::getValueForText (const juce::String& t) const
{
    const MyEffect::ScopedControl control (owner);
    return owner.getIndexedParameterValueFromText (index, t);
}

juce::String QorParameter::getCurrentValueAsText() const
{
    const MyEffect::ScopedControl control (owner);
    return owner.getIndexedParameterText (index);
}

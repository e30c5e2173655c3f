#include "core/QorParameter.h"

#include "core/MyEffect.h"

QorParameter::QorParameter (MyEffect& e, int i)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (juce::String (i)), juce::String()),
      owner (e), index (i)
{
}

float QorParameter::getValue() const { return owner.getIndexedParameter (index); }

void QorParameter::setValue (float v)
{
    // Values reach here from hosts and stored automation: keep them in range and refuse NaN.
    if (! std::isnan (v))
        owner.setIndexedParameter (index, juce::jlimit (0.0f, 1.0f, v));
}

float QorParameter::getDefaultValue() const { return owner.getIndexedDefaultValue (index); }
juce::String QorParameter::getName (int) const { return owner.getIndexedParameterName (index); }
int QorParameter::getNumSteps() const { return owner.getIndexedParameterNumSteps (index); }
bool QorParameter::isDiscrete() const { return owner.getIndexedParameterDiscrete (index); }
juce::String QorParameter::getText (float v, int) const { return owner.getIndexedParameterTextFromValue (index, v, 64); }
float QorParameter::getValueForText (const juce::String& t) const { return owner.getIndexedParameterValueFromText (index, t); }
bool QorParameter::isAutomatable() const { return owner.isIndexedParameterAutomatable (index); }
bool QorParameter::isMetaParameter() const { return owner.isMetaIndexedParameter (index); }
juce::String QorParameter::getCurrentValueAsText() const { return owner.getIndexedParameterText (index); }

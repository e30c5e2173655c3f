#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MyEffect;

/** The host-visible parameter of one index: identifier = the decimal index, range 0..1. Every
    question of the host is forwarded to the owning effect by index. */
class QorParameter : public juce::AudioProcessorParameterWithID
{
public:
    QorParameter (MyEffect& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override { return false; }
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::String getCurrentValueAsText() const override;

    int getIndex() const noexcept { return index; }

    /** -1 when the parameter is not agitated, else its agitation group 0..3. */
    int getAgitationGroup() const noexcept { return agitationGroup.load(); }
    void setAgitationGroup (int group) noexcept { agitationGroup = juce::jlimit (-1, 3, group); }

    const juce::NormalisableRange<float> range { 0.0f, 1.0f };

private:
    MyEffect& owner;
    const int index;
    std::atomic<int> agitationGroup { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorParameter)
};

#pragma once

#include <juce_events/juce_events.h>

/** The registry of the live effect instances of one loaded plug-in module. Instances hold it
    through a juce::SharedResourcePointer, so the first creates it and the last deletes it. */
class PluginManager : public juce::ChangeBroadcaster
{
public:
    PluginManager() = default;
    ~PluginManager() override = default;

    /** Any thread. Registers listener once, at the end of the list. */
    void addPlugin (juce::ChangeListener* listener);

    /** Any thread. Unregisters every occurrence of listener; unknown listeners are ignored. */
    void removePlugin (juce::ChangeListener* listener);

    /** Asynchronous change message to every registered instance. */
    void sendMessages() { sendChangeMessage(); }

    int getNumPlugins() const;
    bool contains (juce::ChangeListener* listener) const;
    juce::ChangeListener* getPlugin (int index) const;

private:
    juce::CriticalSection lock;
    juce::Array<juce::ChangeListener*> plugins;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginManager)
};

/*
 * Keeps an indexable list of listeners beside the broadcaster's own, changing both under one lock.
 */
#include "core/PluginManager.h"

void PluginManager::addPlugin (juce::ChangeListener* listener)
{
    const juce::ScopedLock sl (lock);
    removeChangeListener (listener);
    // A repeated add moves the listener to the end instead of listing it twice.
    plugins.removeAllInstancesOf (listener);
    plugins.add (listener);
    addChangeListener (listener);
}

void PluginManager::removePlugin (juce::ChangeListener* listener)
{
    const juce::ScopedLock sl (lock);
    removeChangeListener (listener);
    plugins.removeAllInstancesOf (listener);
}

int PluginManager::getNumPlugins() const
{
    const juce::ScopedLock sl (lock);
    return plugins.size();
}

bool PluginManager::contains (juce::ChangeListener* listener) const
{
    const juce::ScopedLock sl (lock);
    return plugins.contains (listener);
}

juce::ChangeListener* PluginManager::getPlugin (int index) const
{
    const juce::ScopedLock sl (lock);
    // An index out of range gives nullptr, as juce::Array's operator[] checks it.
    return plugins[index];
}

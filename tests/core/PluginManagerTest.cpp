/*
 * Tests the registry of listeners, first directly with bare listeners and then through the shared
 * instance that ProbeEffect objects enter and leave by themselves. The second test depends on
 * scope: the shared registry lives only as long as something holds a reference to it.
 */
#include "core/PluginManager.h"
#include "ProbeEffect.h"

#include <gtest/gtest.h>

namespace
{
struct Listener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};
} // namespace

TEST (PluginManager, RegistersEachListenerOnceAtTheEnd)
{
    PluginManager manager;
    Listener a, b;
    manager.addPlugin (&a);
    manager.addPlugin (&b);
    // Adding a registered listener again moves it to the end: a, b becomes b, a and the count
    // stays 2.
    manager.addPlugin (&a);
    ASSERT_EQ (manager.getNumPlugins(), 2);
    EXPECT_EQ (manager.getPlugin (0), &b);
    EXPECT_EQ (manager.getPlugin (1), &a);

    Listener stranger;
    manager.removePlugin (&stranger);
    EXPECT_EQ (manager.getNumPlugins(), 2);
    manager.removePlugin (&a);
    EXPECT_FALSE (manager.contains (&a));
    EXPECT_EQ (manager.getNumPlugins(), 1);
}

TEST (PluginManager, ProcessorsShareOneRegistryThatGoesWithTheLast)
{
    {
        auto first = std::make_unique<ProbeEffect>();
        auto second = std::make_unique<ProbeEffect>();
        juce::SharedResourcePointer<PluginManager> registry;
        EXPECT_EQ (registry->getNumPlugins(), 2);
        EXPECT_TRUE (registry->contains (first.get()));
        EXPECT_TRUE (registry->contains (second.get()));
        // The local registry pointer keeps the instance alive here, so the count shows one effect
        // leaving and not a new registry.
        second.reset();
        EXPECT_EQ (registry->getNumPlugins(), 1);
    }
    // Everything released: a new user gets a new, empty registry.
    juce::SharedResourcePointer<PluginManager> fresh;
    EXPECT_EQ (fresh.getReferenceCount(), 1);
    EXPECT_EQ (fresh->getNumPlugins(), 0);
}

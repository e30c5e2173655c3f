// The window-load tool's own opening of a VST2 editor, as a host opens one without JUCE's VST2
// window: the interface is read as tests/host/Vst2Interface.cpp reads it (the build turns fst's
// warnings off for this file).
#include "HostSupport.h"

namespace qorvst2
{
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace qorvst2

namespace qorbench
{
namespace
{
qorvst2::AEffect* effectOf (juce::AudioPluginInstance& instance)
{
    // JUCE's VST2 hosting hands out the plug-in's AEffect as its platform data; only a VST2
    // instance gets here (the tool opens its own window for VST2 plug-ins only).
    return static_cast<qorvst2::AEffect*> (instance.getPlatformSpecificData());
}

juce::pointer_sized_int dispatch (juce::AudioPluginInstance& instance, int opcode, void* ptr)
{
    auto* effect = effectOf (instance);
    return effect != nullptr ? (juce::pointer_sized_int) effect->dispatcher (effect, opcode, 0, 0, ptr, 0.0f) : 0;
}
} // namespace

bool openVst2Editor (juce::AudioPluginInstance& instance, void* parentWindow)
{
    auto* effect = effectOf (instance);
    if (effect == nullptr || (effect->flags & qorvst2::effFlagsHasEditor) == 0)
        return false;
    // Plug-ins answer effEditOpen in their own ways: what counts is the window they make.
    dispatch (instance, qorvst2::effEditOpen, parentWindow);
    return true;
}

void idleVst2Editor (juce::AudioPluginInstance& instance)
{
    dispatch (instance, qorvst2::effEditIdle, nullptr);
}

void closeVst2Editor (juce::AudioPluginInstance& instance)
{
    dispatch (instance, qorvst2::effEditClose, nullptr);
}
} // namespace qorbench

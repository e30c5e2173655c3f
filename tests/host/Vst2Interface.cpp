// The one place the test host reads the VST2 interface itself, exactly as the hosting library
// was compiled against it (tests/host/vst2fix first, then Debian's fst; the wrapper header's
// static_asserts check the sizes the hosting code relies on). fst marks what it has
// not documented with #warning and deprecation attributes, and the wrapper header uses
// #include_next; the build turns those warnings off for this file only (GCC 12 cannot do it
// with pragmas in C++).
#include "HostSupport.h"

namespace qorvst2
{
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace qorvst2

namespace qorhost
{
namespace
{
/** The plug-in's AEffect, or nullptr when the instance is no VST2 plug-in. */
qorvst2::AEffect* aeffectOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
        ::AEffect* effect = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    // JUCE's hosting hands out the plug-in's AEffect under an opaque type; it is the VST2 one.
    return reinterpret_cast<qorvst2::AEffect*> (visitor.effect);
}
} // namespace

Vst2Presentation rawVst2Presentation (juce::AudioPluginInstance& instance)
{
    auto* effect = aeffectOf (instance);
    if (effect == nullptr)
        return { false, 0, 0, 0 };
    return { true, effect->numInputs, effect->numOutputs, int64_t (effect->dispatcher (effect, qorvst2::effGetTailSize, 0, 0, nullptr, 0.0f)) };
}

juce::String rawVst2ParameterName (juce::AudioPluginInstance& instance, int index)
{
    auto* effect = aeffectOf (instance);
    if (effect == nullptr)
        return {};

    char name[256] = {};
    effect->dispatcher (effect, qorvst2::effGetParamName, index, 0, name, 0.0f);
    return juce::String::fromUTF8 (name);
}

juce::Rectangle<int> rawVst2EditorRect (juce::AudioPluginInstance& instance)
{
    auto* effect = aeffectOf (instance);
    if (effect == nullptr)
        return {};

    qorvst2::ERect* rect = nullptr;
    effect->dispatcher (effect, qorvst2::effEditGetRect, 0, 0, &rect, 0.0f);
    if (rect == nullptr)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (rect->left, rect->top, rect->right, rect->bottom);
}
} // namespace qorhost

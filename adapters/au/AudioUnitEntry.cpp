// The exported entry of an Audio Unit deliverable library: its component description and the
// table of functions a host opens instances through (adapters/au/AudioUnitInterface.h). The build
// names the two exports, the subtype code and the deliverable's record.
#include "adapters/ModuleRuntime.h"
#include "adapters/au/AudioUnitWrapper.h"

#include QOR_EFFECT_HEADER

// The host's opaque handle: open() builds it, close() deletes it, and the other calls find the
// wrapper through wrapperOf().
struct QorAuInstance
{
    // Declared before the wrapper so that it is destroyed after it; the wrapped processor needs
    // JUCE until its destructor has finished.
    qor::adapters::ScopedModuleRuntime runtime;
    std::unique_ptr<qor::au::AudioUnitWrapper> wrapper;
};

namespace
{
using qor::au::AudioUnitWrapper;

// One record serves both the exported entry and each wrapper open() makes, so the two cannot
// disagree. fourCC packs four characters into 32 bits, the first in the highest byte; "aufx" is
// the Audio Unit type for effects.
const QorAuComponentInfo componentInfo {
    qor::fourCC ("aufx"), QOR_DELIVERABLE_RECORD.effectCode, qor::fourCC ("Oxtq"), 0x30A00, QOR_DELIVERABLE_RECORD.name
};

// Turns a null instance into a null wrapper, which the calls below answer with
// qorAuInvalidArgument.
AudioUnitWrapper* wrapperOf (QorAuInstance* instance)
{
    return instance != nullptr ? instance->wrapper.get() : nullptr;
}

// Returns null when the factory gives no processor; the half-built instance is then freed on the
// way out, together with its JUCE set-up.
QorAuInstance* open()
{
    // Comes first because its runtime member has to set JUCE up before the processor is
    // constructed.
    auto instance = std::make_unique<QorAuInstance>();
    // The AudioProcessor constructor reads this type, so it is set before the factory call and
    // reset straight after.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AudioUnit);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    if (processor == nullptr)
        return nullptr;
    // The wrapper takes over the processor; release() then hands the whole instance to the host,
    // which must give it back to close().
    instance->wrapper = std::make_unique<AudioUnitWrapper> (std::move (processor), componentInfo);
    return instance.release();
}

// Accepts null, since deleting null does nothing.
void close (QorAuInstance* instance)
{
    delete instance;
}

// The wrapper judges the rate and the frame count; its refusal reaches the host as
// qorAuInvalidArgument, the same code as a null instance.
int32_t initialize (QorAuInstance* instance, double sampleRate, int32_t maxFrames)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr)
        return qorAuInvalidArgument;
    return w->initialize (sampleRate, maxFrames) ? qorAuNoError : qorAuInvalidArgument;
}

int32_t getParameterCount (QorAuInstance* instance, int32_t* count)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr || count == nullptr)
        return qorAuInvalidArgument;
    *count = (int32_t) w->getParameterIds().size();
    return qorAuNoError;
}

// Writes as many ids as fit but reports the total. With 12 parameters and a capacity of 5, five
// ids are written and count is 12; a capacity of 0 with null ids just asks for the number.
int32_t getParameterIds (QorAuInstance* instance, uint32_t* ids, int32_t capacity, int32_t* count)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr || count == nullptr || capacity < 0 || (capacity > 0 && ids == nullptr))
        return qorAuInvalidArgument;
    const auto& all = w->getParameterIds();
    for (size_t i = 0; i < all.size() && i < (size_t) capacity; ++i)
        ids[i] = all[i];
    *count = (int32_t) all.size();
    return qorAuNoError;
}

int32_t getParameter (QorAuInstance* instance, uint32_t id, float* value)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr || value == nullptr)
        return qorAuInvalidArgument;
    return w->getParameterValue (id, *value) ? qorAuNoError : qorAuInvalidParameter;
}

// The value goes to the wrapper as it came; a false answer from there becomes
// qorAuInvalidParameter.
int32_t setParameter (QorAuInstance* instance, uint32_t id, float value)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr)
        return qorAuInvalidArgument;
    return w->setParameterValue (id, value) ? qorAuNoError : qorAuInvalidParameter;
}

int32_t getParameterText (QorAuInstance* instance, uint32_t id, char* text, int32_t capacity)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr)
        return qorAuInvalidArgument;
    auto* p = w->findParameter (id);
    if (p == nullptr)
        return qorAuInvalidParameter;
    // Text longer than the buffer is cut and still counts as success; only a null buffer or a
    // capacity of 0 or less is an error.
    return qor::adapters::copyText (p->getCurrentValueAsText(), text, capacity) ? qorAuNoError : qorAuInvalidArgument;
}

int32_t getValueTextCount (QorAuInstance* instance, uint32_t id, int32_t* count)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr || count == nullptr)
        return qorAuInvalidArgument;
    // Looked up first so that an unknown id is an error, while a known parameter without value
    // texts succeeds with a count of 0.
    if (w->findParameter (id) == nullptr)
        return qorAuInvalidParameter;
    const auto* texts = w->getValueTexts (id);
    *count = texts != nullptr ? texts->size() : 0;
    return qorAuNoError;
}

int32_t getValueText (QorAuInstance* instance, uint32_t id, int32_t index, char* text, int32_t capacity)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr)
        return qorAuInvalidArgument;
    const auto* texts = w->getValueTexts (id);
    // With 3 texts the indices 0 to 2 pass. An id without texts gives the same error as an index
    // out of range, so getValueTextCount() is the call that tells them apart.
    if (texts == nullptr || ! juce::isPositiveAndBelow (index, texts->size()))
        return qorAuInvalidParameter;
    return qor::adapters::copyText ((*texts)[index], text, capacity) ? qorAuNoError : qorAuInvalidArgument;
}

int32_t setBypass (QorAuInstance* instance, int32_t on)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr)
        return qorAuInvalidArgument;
    w->setBypassed (on != 0);
    return qorAuNoError;
}

int32_t getLatency (QorAuInstance* instance, int32_t* samples)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr || samples == nullptr)
        return qorAuInvalidArgument;
    *samples = w->getProcessor().getLatencySamples();
    return qorAuNoError;
}

// Checks only the instance; the buffers, counts and events go to the wrapper, whose result code is
// returned as it is.
int32_t render (QorAuInstance* instance, float* const* channels, int32_t numChannels, int32_t numFrames,
                const QorAuMidiEvent* events, int32_t numEvents)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr)
        return qorAuInvalidArgument;
    return w->render (channels, numChannels, numFrames, events, numEvents);
}

// Calls the sink once for each entry of the saved dictionary, on the calling thread and before
// returning. The key and data pointers belong to that dictionary, so the sink must copy what it
// wants to keep.
int32_t saveState (QorAuInstance* instance, QorAuStateSink sink, void* context)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr || sink == nullptr)
        return qorAuInvalidArgument;
    for (const auto& [key, data] : w->saveState())
        sink (context, key.c_str(), data.getData(), (int32_t) data.getSize());
    return qorAuNoError;
}

// Gathers the host's entries into a dictionary and hands it over in one piece. No entries at all
// is allowed and gives the wrapper an empty dictionary to judge.
int32_t restoreState (QorAuInstance* instance, const QorAuStateEntry* entries, int32_t numEntries)
{
    auto* w = wrapperOf (instance);
    if (w == nullptr || numEntries < 0 || (numEntries > 0 && entries == nullptr))
        return qorAuInvalidArgument;

    // Filled completely before the wrapper sees it, so a bad entry, even the last one, returns
    // with the plug-in's state untouched.
    qor::au::StateDictionary state;
    for (int32_t i = 0; i < numEntries; ++i)
    {
        const auto& e = entries[i];
        // An entry of size 0 may have null data; a missing key or a negative size refuses the
        // whole state.
        if (e.key == nullptr || e.size < 0 || (e.size > 0 && e.data == nullptr))
            return qorAuInvalidState;
        // The memory block copies the bytes, so the host may free its entries once the call
        // returns.
        if (! state.emplace (e.key, juce::MemoryBlock (e.data, (size_t) e.size)).second)
            return qorAuInvalidState; // the same key twice: no way to tell which one counts
    }
    return w->restoreState (state) ? qorAuNoError : qorAuInvalidState;
}

// Positional, so the order must match QorAuInterface: getParameterCount and getLatency, for
// example, have the same signature, and the compiler would not notice a swap.
const QorAuInterface auInterface {
    qorAuInterfaceVersion, &componentInfo, open, close, initialize, getParameterCount, getParameterIds,
    getParameter, setParameter, getParameterText, getValueTextCount, getValueText, setBypass, getLatency,
    render, saveState, restoreState
};
} // namespace

QOR_MODULE_EXPORT const QorAuInterface* QOR_AU_FACTORY_NAME();
QOR_MODULE_EXPORT const QorAuComponentInfo* QOR_AU_ENTRY_NAME();

// Returns a table with static storage, valid while the library stays loaded and not the host's to
// free.
QOR_MODULE_EXPORT const QorAuInterface* QOR_AU_FACTORY_NAME()
{
    return &auInterface;
}

// Gives the host the description without opening an instance, so no processor is created for it.
QOR_MODULE_EXPORT const QorAuComponentInfo* QOR_AU_ENTRY_NAME()
{
    return &componentInfo;
}

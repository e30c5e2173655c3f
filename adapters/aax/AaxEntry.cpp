// The exported entry of an AAX deliverable library (adapters/aax/AaxInterface.h): the
// description pass and the instances. The build names the deliverable's record, its AAX settings
// and its effect's factories.
#include "adapters/ModuleRuntime.h"
#include "adapters/aax/AaxProcessor.h"

#include QOR_EFFECT_HEADER

#include <cmath>

// adapters/PluginEntry.cpp defines this overload only when QOR_CHANNEL_ENTRY is set, so a build of
// this library without that definition fails at link time.
juce::AudioProcessor* createPluginFilter (int inputChannels, int outputChannels);

// What the host holds as an opaque pointer: create() allocates it, destroy() deletes it, and the
// calls in between reach the processor through processorOf().
struct QorAaxInstance
{
    // Must stay the first member: members are destroyed in reverse order, so JUCE is still set up
    // while the processor and its effect are torn down.
    qor::adapters::ScopedModuleRuntime runtime;
    std::unique_ptr<qor::aax::AaxProcessor> processor;
};

namespace
{
using qor::aax::AaxProcessor;
constexpr const qor::aax::Settings& settings = QOR_AAX_SETTINGS;

// Lets the calls below answer a null instance with an error code instead of dereferencing it.
AaxProcessor* processorOf (QorAaxInstance* instance)
{
    return instance != nullptr ? instance->processor.get() : nullptr;
}

// Fills the description in two steps: the fixed texts and codes from the settings, then the
// layouts by asking a temporary processor. If the factory gives no processor, the first part is
// already written and numLayouts is still 0.
int32_t describe (QorAaxDescription* d)
{
    if (d == nullptr)
        return qorAaxNullArgument;
    *d = {};
    // Each text is cut to its field: a 32-byte name holds at most 31 bytes of UTF-8 and the
    // terminator.
    qor::adapters::copyText (settings.effectIdentifier, d->effectIdentifier, (int) sizeof (d->effectIdentifier));
    qor::adapters::copyText (settings.name, d->name, (int) sizeof (d->name));
    qor::adapters::copyText (settings.name, d->packageName, (int) sizeof (d->packageName));
    qor::adapters::copyText (settings.manufacturerName, d->manufacturerName, (int) sizeof (d->manufacturerName));
    qor::adapters::copyText (settings.name, d->midiInputName, (int) sizeof (d->midiInputName));
    d->category = settings.category;
    d->manufacturerId = settings.manufacturerId;
    d->productId = settings.productId;
    d->packageVersion = settings.packageVersion;
    d->chunkType = settings.chunkType;
    d->midiChannelMask = settings.midiChannelMask;
    d->bypassCapable = 1;

    // One describing processor, asked for every main-bus layout it accepts.
    const qor::adapters::ScopedModuleRuntime runtime;
    // JUCE's AudioProcessor constructor picks up the wrapper type set here, so it has to be set
    // before the factory runs. It is put back afterwards so that a processor made later does not
    // take it over.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    if (processor == nullptr)
        return qorAaxNotInitialised;

    // Main-bus input and output counts: mono, mono to stereo, stereo. Their order is the order of
    // the described layouts.
    const std::pair<int, int> candidates[] = { { 1, 1 }, { 1, 2 }, { 2, 2 } };
    for (const auto& [in, out] : candidates)
    {
        // A fresh copy on each pass, so a refused candidate leaves nothing behind; buses other
        // than the first keep the processor's own layout.
        auto layout = processor->getBusesLayout();
        if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty() || d->numLayouts >= QOR_AAX_MAX_LAYOUTS)
            break;
        const auto inSet = juce::AudioChannelSet::canonicalChannelSet (in);
        const auto outSet = juce::AudioChannelSet::canonicalChannelSet (out);
        layout.inputBuses.getReference (0) = inSet;
        layout.outputBuses.getReference (0) = outSet;
        if (! processor->checkBusesLayoutSupported (layout))
            continue;
        // Accepted layouts are packed without gaps: if only 1 to 2 is refused, 2 to 2 lands at
        // index 1 and numLayouts ends at 2.
        auto& l = d->layouts[d->numLayouts++];
        l.inputChannels = in;
        l.outputChannels = out;
        // The last argument selects the identifier: false for the real-time plug-in, true for its
        // AudioSuite form. Both depend on the channel sets, so each layout gets its own pair.
        l.pluginId = (uint32_t) processor->getAAXPluginIDForMainBusConfig (inSet, outSet, false);
        l.audioSuiteId = (uint32_t) processor->getAAXPluginIDForMainBusConfig (inSet, outSet, true);
    }
    return qorAaxSuccess;
}

// A null controller becomes one with null callbacks, which effectInit() treats as a host that
// answers nothing. No effect exists until effectInit() runs.
QorAaxInstance* create (const QorAaxHostController* controller)
{
    auto instance = std::make_unique<QorAaxInstance>();
    // The lambda picks the two-argument overload; the bare name is overloaded and could not be
    // turned into a Factory.
    instance->processor = std::make_unique<AaxProcessor> ([] (int in, int out)
                                                          { return createPluginFilter (in, out); },
                                                          controller != nullptr ? *controller : QorAaxHostController {});
    // Ownership passes to the host here, until it calls destroy().
    return instance.release();
}

// Deleting null does nothing, so a null instance is accepted.
void destroy (QorAaxInstance* instance)
{
    delete instance;
}

int32_t effectInit (QorAaxInstance* instance)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->effectInit() : qorAaxNullArgument;
}

int32_t getNumberOfChunks (QorAaxInstance* instance, int32_t* count)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->getNumberOfChunks (count) : qorAaxNullArgument;
}

int32_t getChunkIdFromIndex (QorAaxInstance* instance, int32_t index, uint32_t* chunkType)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->getChunkIdFromIndex (index, chunkType) : qorAaxNullArgument;
}

int32_t getChunkSize (QorAaxInstance* instance, uint32_t chunkType, uint32_t* size)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->getChunkSize (chunkType, size) : qorAaxNullArgument;
}

int32_t getChunk (QorAaxInstance* instance, uint32_t chunkType, QorAaxChunk* chunk)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->getChunk (chunkType, chunk) : qorAaxNullArgument;
}

int32_t setChunk (QorAaxInstance* instance, uint32_t chunkType, const QorAaxChunk* chunk)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->setChunk (chunkType, chunk) : qorAaxNullArgument;
}

int32_t compareActiveChunk (QorAaxInstance* instance, const QorAaxChunk* chunk, int32_t* equal)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->compareActiveChunk (chunk, equal) : qorAaxNullArgument;
}

int32_t process (QorAaxInstance* instance, float* const* channels, int32_t numChannels, int32_t numFrames, int32_t bypass,
                 const QorAaxMidiPacket* packets, int32_t numPackets)
{
    auto* p = processorOf (instance);
    return p != nullptr ? p->process (channels, numChannels, numFrames, bypass != 0, packets, numPackets) : qorAaxNullArgument;
}

int32_t getParameterCount (QorAaxInstance* instance, int32_t* count)
{
    auto* p = processorOf (instance);
    if (p == nullptr || count == nullptr)
        return qorAaxNullArgument;
    *count = p->getPublishedParameterCount();
    return qorAaxSuccess;
}

int32_t getChannels (QorAaxInstance* instance, int32_t* inputs, int32_t* outputs)
{
    auto* p = processorOf (instance);
    if (p == nullptr || inputs == nullptr || outputs == nullptr)
        return qorAaxNullArgument;
    // The processor appears during effectInit(), so before that there are no channels to report.
    if (p->getProcessor() == nullptr)
        return qorAaxNotInitialised;
    *inputs = p->getProcessor()->getMainBusNumInputChannels();
    *outputs = p->getProcessor()->getMainBusNumOutputChannels();
    return qorAaxSuccess;
}

int32_t getLatency (QorAaxInstance* instance, int32_t* samples)
{
    auto* p = processorOf (instance);
    if (p == nullptr || samples == nullptr)
        return qorAaxNullArgument;
    if (p->getProcessor() == nullptr)
        return qorAaxNotInitialised;
    *samples = p->getProcessor()->getLatencySamples();
    return qorAaxSuccess;
}

// Finds a parameter for the two calls below. The index is checked against the published count,
// which stays 0 until a preparation succeeds, so a processor whose first layout was refused
// exposes no parameters. With 12 published, 0 to 11 pass while -1 and 12 give null.
juce::AudioProcessorParameter* publishedParameter (QorAaxInstance* instance, int32_t index)
{
    auto* p = processorOf (instance);
    if (p == nullptr || p->getProcessor() == nullptr || ! juce::isPositiveAndBelow (index, p->getPublishedParameterCount()))
        return nullptr;
    return p->getProcessor()->getParameters()[index];
}

// A null instance, an unready processor and a bad index all come back as qorAaxInvalidArgument,
// because publishedParameter() folds them into one null.
int32_t getParameter (QorAaxInstance* instance, int32_t index, float* value)
{
    auto* parameter = publishedParameter (instance, index);
    if (parameter == nullptr || value == nullptr)
        return qorAaxInvalidArgument;
    *value = parameter->getValue();
    return qorAaxSuccess;
}

int32_t setParameter (QorAaxInstance* instance, int32_t index, float value)
{
    auto* parameter = publishedParameter (instance, index);
    // NaN has to be caught before the clamp: its comparisons are all false, so jlimit would pass
    // it through unchanged.
    if (parameter == nullptr || std::isnan (value))
        return qorAaxInvalidArgument;
    // 1.5 is stored as 1.0 and -0.2 as 0.0. setValue does not report the change back to the host,
    // as setValueNotifyingHost would.
    parameter->setValue (juce::jlimit (0.0f, 1.0f, value));
    return qorAaxSuccess;
}

// Filled by position, so the order must follow QorAaxInterface. Several entries share a signature,
// such as getNumberOfChunks, getParameterCount and getLatency, and swapping those would still
// compile.
const QorAaxInterface aaxInterface {
    qorAaxInterfaceVersion, describe, create, destroy, effectInit, getNumberOfChunks, getChunkIdFromIndex,
    getChunkSize, getChunk, setChunk, compareActiveChunk, process, getParameterCount, getChannels, getLatency,
    getParameter, setParameter
};
} // namespace

QOR_MODULE_EXPORT const QorAaxInterface* qorAaxInterface();

// The table has static storage: the host must not free it, and the pointer holds for as long as
// the library is loaded.
QOR_MODULE_EXPORT const QorAaxInterface* qorAaxInterface()
{
    return &aaxInterface;
}

/*
 * Drives plug-ins through JUCE's hosting classes for tests and measures the audio they return. A
 * test loads an instance, changes its parameters or state, runs blocks through it and compares the
 * output with a delayed, scaled copy of the input. Plug-ins answer some calls by posting messages,
 * so the helpers that change or process a plug-in also drain the message queue, and must run on
 * the message thread. Waiting goes through one bounded poll whose time limits stretch with
 * timeScale().
 */
#include "HostSupport.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define QOR_HOST_HAS_VALGRIND_H 1
#else
#define QOR_HOST_HAS_VALGRIND_H 0
#endif

namespace juce
{
// Defined in JUCE's juce_linux_Messaging.cpp and used by its Linux plug-in wrappers; not in a
// public header. Dispatches one pending message, or returns false when none is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace qorhost
{
// Makes a new format object per call. The callers here use it as a temporary, so it is gone once
// the scan or the instantiation returns.
std::unique_ptr<juce::AudioPluginFormat> createFormat (Format format)
{
    if (format == Format::vst3)
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::VSTPluginFormat>();
}

std::unique_ptr<juce::PluginDescription> scanPlugin (Format format, const juce::String& path, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    createFormat (format)->findAllTypesForFile (types, path);

    // A file holding several types fails just as an empty one does, so a caller never gets an
    // arbitrary first type.
    if (types.size() != 1)
    {
        error = "expected one plug-in type in " + path + ", found " + juce::String (types.size());
        return {};
    }
    // removeAndReturn takes the description out of the owning array; otherwise the array's
    // destructor would delete it under the returned pointer.
    return std::unique_ptr<juce::PluginDescription> (types.removeAndReturn (0));
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (Format format, const juce::PluginDescription& description, juce::String& error)
{
    // The literal rate equals hostRate in the header but is not tied to it: changing that constant
    // leaves this one as it is.
    return createFormat (format)->createInstanceFromDescription (description, 44100.0, 512, error);
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, const juce::String& path, juce::String& error)
{
    if (auto description = scanPlugin (format, path, error))
        return createInstance (format, *description, error);
    return {};
}

// Leaves the caller's pointer null, so calling it again, or with an empty pointer, only dispatches
// messages.
void releasePlugin (std::unique_ptr<juce::AudioPluginInstance>& plugin)
{
    if (plugin != nullptr)
        plugin->releaseResources();
    // JUCE's VST3 hosting handles a plug-in's restart request (a latency change) on the message
    // thread and reaches the deleted instance if it is still queued: deliver it first.
    dispatchPendingMessages();
    plugin.reset();
    dispatchPendingMessages();
}

void setHostedParameter (juce::AudioPluginInstance& plugin, int index, float value)
{
    // The value is the normalised one, 0 to 1. The index must be that of an existing parameter,
    // because the element is dereferenced at once.
    plugin.getParameters()[index]->setValue (value);
    dispatchPendingMessages();
}

void applySettings (juce::AudioPluginInstance& plugin, const std::vector<Setting>& settings)
{
    // Messages are dispatched after each value, not once at the end, so a later setting meets a
    // plug-in that has already handled what the earlier ones posted.
    for (const auto& s : settings)
        setHostedParameter (plugin, s.index, s.value);
}

void dispatchPendingMessages()
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    // Passing true makes the call return false on an empty queue instead of waiting for a message.
    // Messages posted by the handlers themselves are drained in the same loop.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// AddressSanitizer is known at build time: GCC defines a macro, Clang answers __has_feature. The
// second test is nested because a preprocessor without __has_feature could not parse it in a
// combined condition.
int timeScale()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int sanitizedScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr int sanitizedScale = 4;
#else
    constexpr int sanitizedScale = 1;
#endif
#else
    constexpr int sanitizedScale = 1;
#endif

#if QOR_HOST_HAS_VALGRIND_H
    // Valgrind can only be detected at run time, as the same binary runs with or without it. The
    // static keeps the first answer, and valgrind's factor replaces the sanitizer's rather than
    // multiplying it.
    static const int scale = RUNNING_ON_VALGRIND ? 25 : sanitizedScale;
    return scale;
#else
    return sanitizedScale;
#endif
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool pollUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& step)
{
    // The scale is applied here, so callers pass unscaled timeouts: 2000 ms becomes 50 s at a
    // scale of 25. Durations compared inside a condition are not covered and need their own
    // scaling.
    const auto deadline = nowMs() + double (timeoutMs) * timeScale();
    for (;;)
    {
        if (step)
            step();
        // Dispatching comes between step and condition so that whatever the step made the plug-in
        // post is delivered before the condition looks at it.
        dispatchPendingMessages();
        if (condition())
            return true;
        // The deadline is checked after the condition, so the condition is tested at least once
        // even with a timeout of 0.
        if (nowMs() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
}

int countProcessThreads()
{
    // Linux lists one directory per thread here, the calling thread included.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

int settledThreadCount (int quietMs, int timeoutMs)
{
    int last = countProcessThreads();
    auto lastChange = nowMs();
    // Each change of the count restarts the quiet period. The poll's result is ignored: if the
    // count never settles, the last one seen is returned.
    pollUntil ([&]
               {
        const int count = countProcessThreads();
        if (count != last)
        {
            last = count;
            lastChange = nowMs();
        }
        return nowMs() - lastChange >= double (quietMs) * timeScale(); },
               timeoutMs);
    return last;
}

::testing::AssertionResult isIndexedParameter (const juce::AudioProcessorParameter* parameter, int index, const juce::String& name)
{
    // A null parameter also gives null from the cast and ends in the first failure, so the checks
    // below can dereference it. The identifier must be the index in decimal, such as "3" for index
    // 3.
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameter);
    if (hosted == nullptr)
        return ::testing::AssertionFailure() << "parameter " << index << " is not a hosted parameter";
    if (hosted->getParameterID() != juce::String (index) || parameter->getParameterIndex() != index || parameter->getName (1024) != name)
        return ::testing::AssertionFailure() << "parameter " << index << " has identifier \"" << hosted->getParameterID()
                                             << "\", index " << parameter->getParameterIndex() << ", name \""
                                             << parameter->getName (1024) << "\"; expected \"" << name << "\"";
    return ::testing::AssertionSuccess();
}

//==============================================================================
// JUCE's hosting keeps a VST3 plug-in's state as an XML element whose "IComponent" child holds
// the component's bytes in base 64.

juce::MemoryBlock vst3ComponentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    juce::MemoryBlock component;
    // Data that is not JUCE's binary XML gives a null pointer, and XML without the child is
    // skipped; either way the returned block stays empty.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), int (hostState.getSize())))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

void setVst3ComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component)
{
    juce::XmlElement xml ("VST3PluginState");
    // MemoryBlock's base 64 is JUCE's own variant with the size in front, so it must be written by
    // toBase64Encoding to match the fromBase64Encoding used for reading.
    xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    plugin.setStateInformation (hostState.getData(), int (hostState.getSize()));
    dispatchPendingMessages();
}

bool bindControllerInEffectState (void* state, size_t size, int parameter, int channel, int controller)
{
    auto* bytes = static_cast<uint8_t*> (state);
    constexpr size_t recordSize = 20;
    size_t offset = 0, last = 0, lastSize = 0;
    // Walks the three length-prefixed blocks, keeping offset <= size so that the unsigned
    // subtractions cannot wrap. Each length is compared with the bytes left, since adding it to
    // offset first could overflow. Afterwards last and lastSize describe the third block.
    for (int block = 0; block < 3; ++block)
    {
        uint32_t length = 0;
        if (size - offset < sizeof (length))
            return false;
        // memcpy because a length may sit at an unaligned address after a block of arbitrary size.
        std::memcpy (&length, bytes + offset, sizeof (length));
        offset += sizeof (length);
        if (length > size - offset)
            return false;
        last = offset;
        lastSize = length;
        offset += length;
    }
    // The whole record must fit: parameter 2 needs 60 bytes and is written at bytes 40 to 59 of
    // the block. Nothing has been written up to here, so each false return leaves the state
    // untouched.
    if (parameter < 0 || size_t (parameter + 1) * recordSize > lastSize)
        return false;

    // Five 32-bit integers, which must add up to recordSize; a different count would leave part of
    // the record stale or spill into the next one.
    const int32_t record[] = { 1, channel, controller, 60, 0 }; // kind 1: a controller
    std::memcpy (bytes + last + size_t (parameter) * recordSize, record, sizeof (record));
    return true;
}

bool bindControllerInVst3State (juce::MemoryBlock& component, int parameter, int channel, int controller)
{
    constexpr size_t envelopeSize = 176;
    if (component.getSize() < envelopeSize)
        return false;
    auto* bytes = static_cast<char*> (component.getData());
    // The size occupies bytes 172 to 175, and the effect's state starts at 176. Passing this size
    // on, rather than all the remaining bytes, keeps the edit out of whatever follows the effect's
    // state.
    const auto effectSize = (size_t) juce::ByteOrder::bigEndianInt (bytes + envelopeSize - 4);
    return effectSize <= component.getSize() - envelopeSize
           && bindControllerInEffectState (bytes + envelopeSize, effectSize, parameter, channel, controller);
}

//==============================================================================
int hostChannels (const juce::AudioProcessor& plugin)
{
    // processBlock reads its input from and writes its output to the same buffer, so one input and
    // two outputs need two channels.
    return juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
}

int settleLatency (juce::AudioPluginInstance& plugin, int blockSize, int expected, int quietMs, int timeoutMs)
{
    juce::AudioBuffer<float> block (hostChannels (plugin), blockSize);
    juce::MidiBuffer midi;
    // The host's own figure: a VST3 plug-in tells it on the host's thread, which JUCE's hosting
    // reaches from its message thread.
    int last = plugin.getLatencySamples();
    auto lastChange = nowMs();
    pollUntil (
        [&]
        {
            const int latency = plugin.getLatencySamples();
            if (latency != last)
            {
                last = latency;
                lastChange = nowMs();
            }
            // Both parts are needed: the expected figure may be passed through briefly on the way
            // to another one. On a timeout the function still returns the current latency, so
            // callers must compare it themselves.
            return latency == expected && nowMs() - lastChange >= double (quietMs) * timeScale();
        },
        timeoutMs,
        [&]
        {
            // The previous call left its output in this buffer, so it is cleared again to keep
            // feeding silence.
            block.clear();
            plugin.processBlock (block, midi);
        });
    return plugin.getLatencySamples();
}

juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                          int blockSize, bool bypassedCall)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    // Only whole blocks are processed. With 1100 samples and blocks of 512, the last 76 samples of
    // the result would still be the input.
    for (int start = 0; start + blockSize <= output.getNumSamples(); start += blockSize)
    {
        // This buffer refers to output's memory instead of copying it, so the plug-in replaces the
        // copied input in place.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, blockSize);
        midi.clear();
        if (bypassedCall)
            plugin.processBlockBypassed (block, midi);
        else
            plugin.processBlock (block, midi);
        dispatchPendingMessages();
    }
    return output;
}

void flushDelay (juce::AudioPluginInstance& plugin, int blockSize, int latency)
{
    // Rounds the latency up to whole blocks and adds one more: 1000 samples in blocks of 512 give
    // 2023 / 512 = 3 blocks, and a latency of 0 still gives one.
    const int blocks = (latency + 2 * blockSize - 1) / blockSize;
    juce::AudioBuffer<float> silent (hostChannels (plugin), blocks * blockSize);
    silent.clear();
    processInBlocks (plugin, silent, blockSize);
}

int measurementLength (int blockSize, int latency)
{
    // For a latency of 1000 and blocks of 512 this is 9703 / 512 = 18 blocks, or 9216 samples. The
    // minimum of 4 matters for large blocks: 4096 with no latency would otherwise give only 2.
    const int blocks = (latency + 8192 + blockSize - 1) / blockSize;
    return juce::jmax (4, blocks) * blockSize;
}

namespace
{
struct Partial
{
    double frequency, amplitude, phase;
};

/** Sample n holds the sines at time n + origin. */
void addSines (juce::AudioBuffer<float>& signal, int channel, std::initializer_list<Partial> partials, double sampleRate, int origin = 0)
{
    // Overwrites the channel rather than mixing into it. The time is computed afresh from n for
    // each sample, so no phase error builds up over long signals.
    for (int n = 0; n < signal.getNumSamples(); ++n)
    {
        double value = 0.0;
        for (const auto& p : partials)
            value += p.amplitude * std::sin (juce::MathConstants<double>::twoPi * p.frequency * (n + origin) / sampleRate + p.phase);
        signal.setSample (channel, n, float (value));
    }
}
} // namespace

juce::AudioBuffer<float> makeTestSignal (int numSamples)
{
    // The amplitudes add up to 0.55 and 0.48, so neither channel can reach full scale at unity
    // gain.
    juce::AudioBuffer<float> signal (2, numSamples);
    addSines (signal, 0, { { 220.5, 0.25, 0.0 }, { 1000.0, 0.2, 0.3 }, { 5512.5, 0.1, 1.1 } }, 44100.0);
    addSines (signal, 1, { { 330.0, 0.22, 0.7 }, { 1750.0, 0.18, 2.0 }, { 7300.0, 0.08, 0.4 } }, 44100.0);
    return signal;
}

juce::AudioBuffer<float> makeBinCentredSignal (int numChannels, int numSamples, double sampleRate, int fadeInSamples)
{
    // At 44100 Hz the step is 689.0625 Hz, and both patterns repeat every 64 samples. Even
    // channels share one set of sines and odd channels the other, so channels 0 and 2 are
    // identical.
    const double step = sampleRate / 64.0;
    juce::AudioBuffer<float> signal (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Origin 1: sample n is the sines at time n + 1, so each is zero (and odd) at sample −1.
        if (channel % 2 == 0)
            addSines (signal, channel, { { 2 * step, 0.3, 0.0 }, { 7 * step, 0.2, 0.0 }, { 10 * step, 0.1, 0.0 } }, sampleRate, 1);
        else
            addSines (signal, channel, { { 3 * step, 0.25, 0.0 }, { 5 * step, 0.2, 0.0 }, { 13 * step, 0.08, 0.0 } }, sampleRate, 1);
    }

    // With no fade the loop does not run, which also avoids dividing by zero. Squaring the rise
    // flattens the onset: halfway through, rise is 0.5 and the gain 0.25.
    for (int n = 0; n < juce::jmin (fadeInSamples, numSamples); ++n)
    {
        const double rise = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * n / fadeInSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            signal.setSample (channel, n, float (signal.getSample (channel, n) * rise * rise));
    }
    return signal;
}

float peak (const juce::AudioBuffer<float>& buffer, int start, int num)
{
    float result = 0.0f;
    // The range is cut off at the buffer's end, and an empty one gives 0, which is how a latency
    // of 0 passes the silence check in isDelayedCopy.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int n = start; n < juce::jmin (start + num, buffer.getNumSamples()); ++n)
            result = juce::jmax (result, std::abs (buffer.getSample (channel, n)));
    return result;
}

double delayedCopyErrorDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int delay, float gain,
                           int from)
{
    double errorEnergy = 0.0, referenceEnergy = 0.0;
    const int channels = juce::jmin (output.getNumChannels(), input.getNumChannels());
    for (int channel = 0; channel < channels; ++channel)
    {
        // Starting at delay or later keeps n - delay from going negative. The input must be long
        // enough to cover output's length minus the delay.
        for (int n = juce::jmax (from, delay); n < output.getNumSamples(); ++n)
        {
            const double reference = double (gain) * input.getSample (channel, n - delay);
            const double error = output.getSample (channel, n) - reference;
            errorEnergy += error * error;
            referenceEnergy += reference * reference;
        }
    }

    // Tested first, so silence matching silence counts as exact. A range without samples also ends
    // here and reads as a perfect match.
    if (errorEnergy <= 0.0)
        return -std::numeric_limits<double>::infinity();
    if (referenceEnergy <= 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10 (errorEnergy / referenceEnergy);
}

double windowedLevel (const juce::AudioBuffer<float>& x, int channel, int from, int length, double hz, double rate)
{
    constexpr double twoPi = 6.283185307179586;
    std::complex<double> acc;
    // The phasor is advanced by one complex multiplication per sample instead of a new sine and
    // cosine each time.
    const auto rotation = std::polar (1.0, -twoPi * hz / rate);
    std::complex<double> turn (1.0, 0.0);
    const float* data = x.getReadPointer (channel);
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * double (i) / double (length));
        acc += w * double (data[from + i]) * turn;
        turn *= rotation;
    }
    // A sine of amplitude A contributes A / 2 at its frequency, and the Hann window sums to length
    // / 2, so the magnitude is A * length / 4. The factor 4 / length undoes that, whatever the
    // sine's phase.
    return 4.0 * std::abs (acc) / double (length);
}

int bestMatchingDelay (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, float gain, int maxDelay)
{
    int best = 0;
    double bestError = std::numeric_limits<double>::infinity();
    // A delay as long as the output would leave nothing to compare and score as exact, hence the
    // second bound. The strict comparison below keeps the smallest delay on ties.
    for (int delay = 0; delay <= maxDelay && delay < output.getNumSamples(); ++delay)
    {
        const auto error = delayedCopyErrorDb (output, input, delay, gain);
        if (error < bestError)
        {
            bestError = error;
            best = delay;
        }
    }
    return best;
}

::testing::AssertionResult isDelayedCopy (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input,
                                          int latency, float gain, double maxErrorDb, float silence)
{
    const auto lead = peak (output, 0, latency);
    const auto errorDb = delayedCopyErrorDb (output, input, latency, gain);
    if (lead < silence && errorDb < maxErrorDb)
        return ::testing::AssertionSuccess() << "error " << errorDb << " dB";

    // The delay search runs only on failure, as it compares the buffers again for every candidate
    // up to 4096 samples past the expected latency.
    return ::testing::AssertionFailure() << "output is not " << gain << " x the input delayed by " << latency
                                         << " samples after " << latency << " silent ones: peak of the first "
                                         << latency << " samples " << lead << ", error " << errorDb
                                         << " dB; best matching delay " << bestMatchingDelay (output, input, gain, latency + 4096);
}
} // namespace qorhost

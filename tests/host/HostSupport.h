#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** What the host tests need around JUCE's own plug-in hosting: loading, message dispatching on
    the host's message thread, bounded polling, and the audio measurements. Everything here runs
    on the test program's main thread, which is the host's JUCE message thread. */
namespace qorhost
{
enum class Format
{
    vst3,
    vst2
};

/** Scans path with JUCE's VST3 or VST2 format; the one plug-in type found there, or nullptr (and
    error filled) when there is not exactly one. */
std::unique_ptr<juce::PluginDescription> scanPlugin (Format format, const juce::String& path, juce::String& error);

/** Instantiates a scanned plug-in; nullptr (and error filled) when that fails. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (Format format, const juce::PluginDescription& description, juce::String& error);

/** scanPlugin, then createInstance. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, const juce::String& path, juce::String& error);

/** JUCE's format object for format. */
std::unique_ptr<juce::AudioPluginFormat> createFormat (Format format);

/** Dispatches every message pending on the host's message thread. JUCE 7 has modal loops off,
    so runDispatchLoopUntil() is unavailable; this uses the same per-message entry point JUCE's
    own Linux plug-in wrappers use to drive a message loop they do not own. */
void dispatchPendingMessages();

/** 1 normally; larger under AddressSanitizer and much larger under valgrind, where everything
    (the plug-ins' housekeeping threads too) runs slower. Every time bound is multiplied by it. */
int timeScale();

double nowMs();

/** Runs step (if any), dispatches messages and tests condition, about once a millisecond, until
    condition holds (true) or timeoutMs × timeScale() have passed (false). */
bool pollUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& step = {});

/** Number of threads of this process. */
int countProcessThreads();

/** Polls until the thread count has not changed for quietMs (bounded), then returns it. */
int settledThreadCount (int quietMs = 100, int timeoutMs = 2000);

/** The parameter name exactly as a VST2 host receives it from effGetParamName (JUCE's VST2 host
    trims what it shows); empty when the instance is not a VST2 plug-in. */
juce::String rawVst2ParameterName (juce::AudioPluginInstance& instance, int index);

//==============================================================================
/** Stereo sum of sines without DC, different on each channel so that swapped or shared
    channels show. */
juce::AudioBuffer<float> makeTestSignal (int numSamples);

/** Largest absolute sample over every channel in [start, start + num). */
float peak (const juce::AudioBuffer<float>& buffer, int start, int num);

/** Error of output against gain × input delayed by delay, over the samples from delay on, in dB
    relative to that reference (−inf when exact, +inf when the reference is silent but the output
    is not). */
double delayedCopyErrorDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int delay, float gain);

/** The delay in [0, maxDelay] with the smallest delayedCopyErrorDb, for failure messages. */
int bestMatchingDelay (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, float gain, int maxDelay);
} // namespace qorhost

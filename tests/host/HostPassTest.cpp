// The one pass every built plug-in goes through, as a host really drives it: JUCE's hosting on
// the built file, the message thread dispatching (timers and housekeeping live), an audio thread
// of its own in real-time mode fed faster than real time. Odd, changing and fixed block sizes
// against the reported latency, a real-time run against an offline render, a thousand instance
// lifetimes, non-finite input (in the wet path too), automation of every parameter on the audio
// thread, and fuzzed states in the host's own envelopes. A new deliverable joins by one row of
// the table.
#include "HostSupport.h"
#include "HostedEffects.h"
#include "RealtimeCharging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using qorhost::Format;
using qorhost::Setting;
using Kind = RealtimeEvent::Kind;

constexpr double hostRate = 44100.0;
constexpr int largestHostBlock = 4096;
constexpr int latencyQuietMs = 150;
constexpr int latencyTimeoutMs = 3000;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// A thousand lifetimes in the plain build. Under AddressSanitizer each load maps and poisons a
// whole plug-in library (its JUCE included) again and a thousand take over a minute per
// deliverable: a quarter of them there.
constexpr int lifetimeCycles = sanitized ? 250 : 1000;

/** What JUCE's own wrapper does inside the plug-in: in every process call, for the values it
    passes on to its listeners, and once for a thread that hands values over. */
std::vector<qorhost::FrameworkCall> wrapperCalls (Format format)
{
    auto calls = qorhost::wrapperProcessCalls (format);
    calls.push_back (qorhost::listenerLock());
    calls.push_back (qorhost::firstValueOnAThread (format));
    return calls;
}

const std::vector<qorhost::FrameworkCall> vst3Calls = wrapperCalls (Format::vst3);
const std::vector<qorhost::FrameworkCall> vst2Calls = wrapperCalls (Format::vst2);

/** One built deliverable and what the pass needs to know of its effect. */
struct Deliverable
{
    const char* label;
    Format format;
    const char* path;
    int channels;
    int numParameters; // the effect's own, all automated
    /** Settings under which the output is neutralGain × the input delayed by latency. */
    std::vector<Setting> neutral;
    float neutralGain;
    int latency;
    /** Still neutral, with the heaviest smoothing and the largest FFT a host can choose. */
    std::vector<Setting> heaviest;
    int heaviestLatency;
    /** The largest FFT the effect runs at all (a stored state may choose it). */
    int maxFftSize;
    /** The parameter that smooths the effect's frames over time, or the nearest it has; -1 for
        none. */
    int smoothingIndex;
    const std::vector<qorhost::FrameworkCall>* frameworkCalls;
};

void PrintTo (const Deliverable& d, std::ostream* os)
{
    *os << d.label;
}

// Spectrobend: Bands at 0.5 runs 2048 points, at 1 8192; Quality at 1 overlaps eight frames, the
// dry path at twice the input. Slidespec's dry path carries the Hann window's overlap-add of 1.5
// and the bins' √2/2; it smooths no frames, its glide between settings (InterSpeed) comes
// nearest. Zoravevu: flat curves by default, a fixed 4096 points, nothing smoothed. Contrast:
// Smooth at 1 freezes the gains at unity. The defaults run the wet path at the same latency as
// the neutral settings.
namespace sb = qorhost::spectrobend;
namespace ss = qorhost::slidespec;
namespace eq = qorhost::equalize;
namespace ct = qorhost::contrast;
const std::vector<Setting> spectrobendNeutral { { sb::mix, 0.0f }, { sb::quality, 0.0f }, { sb::bands, 0.5f } };
const std::vector<Setting> spectrobendHeaviest { { sb::mix, 0.0f }, { sb::quality, 1.0f }, { sb::bands, 1.0f }, { sb::smooth, 1.0f } };
const std::vector<Setting> slidespecNeutral { { ss::mix, 0.0f }, { ss::bands, 0.5f } };
const std::vector<Setting> slidespecHeaviest { { ss::mix, 0.0f }, { ss::bands, 1.0f }, { ss::interSpeed, 1.0f } };
const float slidespecDryGain = float (1.5 * 0.7071067811865476);

const Deliverable deliverables[] {
    { "Warp", Format::vst3, QOR_SPECTROBEND_VST3_PATH, 2, sb::numParameters, spectrobendNeutral, 1.0f, 2048, spectrobendHeaviest, 8192, 8192, sb::smooth, &vst3Calls },
    { "Spectrobend", Format::vst2, QOR_SPECTROBEND_VST2_PATH, 1, sb::numParameters, spectrobendNeutral, 1.0f, 2048, spectrobendHeaviest, 8192, 8192, sb::smooth, &vst2Calls },
    { "SpectrobendStereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, 2, sb::numParameters, spectrobendNeutral, 1.0f, 2048, spectrobendHeaviest, 8192, 8192, sb::smooth, &vst2Calls },
    { "Shift", Format::vst3, QOR_SLIDESPEC_VST3_PATH, 2, ss::numParameters, slidespecNeutral, slidespecDryGain, 2048, slidespecHeaviest, 8192, 8192, ss::interSpeed, &vst3Calls },
    { "SlidespecStereo", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, 2, ss::numParameters, slidespecNeutral, slidespecDryGain, 2048, slidespecHeaviest, 8192, 8192, ss::interSpeed, &vst2Calls },
    { "EqualizeStereo", Format::vst2, QOR_EQUALIZE_VST2_STEREO_PATH, 2, eq::stereoParameters, {}, 1.0f, 4096, { { eq::interSpeed, 1.0f } }, 4096, 4096, -1, &vst2Calls },
    { "Equalize", Format::vst2, QOR_EQUALIZE_VST2_PATH, 1, eq::monoParameters, {}, 1.0f, 4096, { { eq::interSpeed, 1.0f } }, 4096, 4096, -1, &vst2Calls },
    { "ContrastStereo", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, 2, ct::numParameters, { { ct::mix, 0.0f } }, 1.0f, 2048, { { ct::mix, 1.0f }, { ct::smooth, 1.0f } }, 2048, 16384, ct::smooth, &vst2Calls },
};

// Changing on every call, most dividing no hop, empty calls among them.
const int oddBlockSizes[] { 441, 480, 1000, 300, 0, 512, 1, 4096, 0, 333, 2048, 7, 1023, 64, 0, 4095, 129, 1024 };

/** A host's calls over a signal: (start, size) pairs. */
using Calls = std::vector<std::pair<int, int>>;

/** The host's calls over a signal of length samples: (start, size) pairs, the sizes cycling
    through oddBlockSizes (the last one cut to what is left). */
Calls blockSchedule (int length)
{
    Calls calls;
    for (int start = 0, i = 0; start < length; ++i)
    {
        const int size = oddBlockSizes[(size_t) i % std::size (oddBlockSizes)];
        const int n = juce::jmin (size, length - start);
        calls.emplace_back (start, n);
        start += n;
    }
    return calls;
}

/** The host's calls over a signal of length samples, all of size (the last one cut). */
Calls fixedSchedule (int length, int size)
{
    Calls calls;
    for (int start = 0; start < length; start += size)
        calls.emplace_back (start, juce::jmin (size, length - start));
    return calls;
}

/** Uniform white noise within ±level, different on each channel, the same for the same seed. */
juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, unsigned seed, float level = 0.3f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-level, level);
    juce::AudioBuffer<float> noise (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numSamples; ++n)
            noise.setSample (c, n, uniform (random));
    return noise;
}

/** Runs work on an audio thread of its own while this thread, the host's message thread, keeps
    dispatching messages (timers, the plug-ins' restart requests), as a host's message loop does. */
void runOnAudioThread (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread audio ([&]
                       {
        work();
        done = true; });
    while (! done.load())
    {
        qorhost::dispatchPendingMessages();
        juce::Thread::sleep (1);
    }
    audio.join();
    qorhost::dispatchPendingMessages();
}

bool allFinite (const juce::AudioBuffer<float>& buffer, int start, int num)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float* x = buffer.getReadPointer (c);
        for (int n = start; n < start + num; ++n)
            if (! std::isfinite (x[n]))
                return false;
    }
    return true;
}

/** RMS over every channel of [start, start + num), in dB. */
double rmsDb (const juce::AudioBuffer<float>& buffer, int start, int num)
{
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = start; n < start + num; ++n)
            sum += double (buffer.getSample (c, n)) * double (buffer.getSample (c, n));
    return 10.0 * std::log10 (juce::jmax (sum / double (buffer.getNumChannels() * num), 1.0e-30));
}

/** The first sample where a and b differ on any channel, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int n = 0; n < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++n)
        for (int c = 0; c < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++c)
            if (a.getSample (c, n) != b.getSample (c, n))
                return n;
    return -1;
}

/** Error of a against b over [from, to), in dB relative to b. */
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
{
    double error = 0.0, reference = 0.0;
    for (int c = 0; c < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int n = from; n < to; ++n)
        {
            const double d = double (a.getSample (c, n)) - double (b.getSample (c, n));
            error += d * d;
            reference += double (b.getSample (c, n)) * double (b.getSample (c, n));
        }
    if (error <= 0.0)
        return -std::numeric_limits<double>::infinity();
    return 10.0 * std::log10 (error / juce::jmax (reference, 1.0e-30));
}

//==============================================================================
class HostPass : public ::testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
        plugin = load();
        ASSERT_NE (plugin, nullptr);
        ASSERT_GE (plugin->getParameters().size(), GetParam().numParameters);
    }

    void TearDown() override { qorhost::releasePlugin (plugin); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = qorhost::loadPlugin (GetParam().format, GetParam().path, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static void apply (juce::AudioPluginInstance& instance, const std::vector<Setting>& settings)
    {
        for (const auto& s : settings)
            qorhost::setHostedParameter (instance, s.index, s.value);
    }

    /** Prepared for blocks of up to blockSize, in real time or not, settled at the expected
        latency, then prepared again so that the delay holds silence. */
    static int prepareSettled (juce::AudioPluginInstance& instance, int expectedLatency, int blockSize = largestHostBlock,
                               bool nonRealtime = false)
    {
        instance.releaseResources();
        instance.setNonRealtime (nonRealtime);
        instance.prepareToPlay (hostRate, blockSize);
        const int latency = qorhost::settleLatency (instance, juce::jmin (512, blockSize), expectedLatency, latencyQuietMs, latencyTimeoutMs);
        instance.releaseResources();
        instance.prepareToPlay (hostRate, blockSize);
        qorhost::dispatchPendingMessages();
        return latency;
    }

    static void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& signal, int start, int n, juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        midi.clear();
        instance.processBlock (block, midi);
    }

    /** An instance and the signal it plays in place. */
    struct Lane
    {
        juce::AudioPluginInstance& instance;
        juce::AudioBuffer<float>& signal;
    };

    /** Plays the lanes in calls on an audio thread of its own, taking turns in every call as a
        host's tracks do. */
    static void playInCalls (std::initializer_list<Lane> lanes, const Calls& calls)
    {
        runOnAudioThread ([&]
                          {
            juce::MidiBuffer midi;
            midi.ensureSize (256);
            for (const auto& [start, n] : calls)
                for (const auto& lane : lanes)
                    process (lane.instance, lane.signal, start, n, midi); });
    }

    juce::MemoryBlock hostState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock m;
        instance.getStateInformation (m);
        return m;
    }

    void loadHostState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& m)
    {
        instance.setStateInformation (m.getData(), int (m.getSize()));
        qorhost::dispatchPendingMessages();
    }

    /** Impulses then a steady signal through the prepared plugin, under the neutral settings, in
        the calls schedule gives for the signal's length: the latency reported after every call,
        each impulse out exactly that late, and no stretch of the steady signal silent. */
    void playImpulsesAndTone (const std::function<Calls (int length)>& schedule)
    {
        const auto& d = GetParam();
        // Impulses far enough apart to be measured one by one, then a steady signal.
        const int spacing = d.latency + d.maxFftSize + 1237;
        const int firstImpulse = 2 * d.maxFftSize + 17;
        constexpr int numImpulses = 6;
        const int toneStart = firstImpulse + numImpulses * spacing;
        const int toneLength = d.latency + 4 * d.maxFftSize + 20000;
        const int length = toneStart + toneLength;

        juce::AudioBuffer<float> input (d.channels, length);
        input.clear();
        for (int k = 0; k < numImpulses; ++k)
            for (int c = 0; c < d.channels; ++c)
                input.setSample (c, firstImpulse + k * spacing + 97 * k, c == 0 ? 1.0f : -0.5f);
        const auto tone = qorhost::makeBinCentredSignal (d.channels, toneLength, hostRate, d.maxFftSize);
        for (int c = 0; c < d.channels; ++c)
            input.copyFrom (c, toneStart, tone, c, 0, toneLength);

        auto output = input;
        const auto calls = schedule (length);
        std::vector<int> latencies (calls.size(), -1);
        runOnAudioThread ([&]
                          {
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        for (size_t i = 0; i < calls.size(); ++i)
        {
            process (*plugin, output, calls[i].first, calls[i].second, midi);
            latencies[i] = plugin->getLatencySamples();
        } });

        for (size_t i = 0; i < calls.size(); ++i)
            ASSERT_EQ (latencies[i], d.latency) << "after call " << i << " of " << calls[i].second << " samples";

        for (int k = 0; k < numImpulses; ++k)
        {
            const int at = firstImpulse + k * spacing + 97 * k;
            for (int c = 0; c < d.channels; ++c)
            {
                const float* o = output.getReadPointer (c);
                const auto peak = std::max_element (o + at, o + at + d.latency + d.maxFftSize, [] (float a, float b)
                                                    { return std::abs (a) < std::abs (b); });
                EXPECT_EQ (peak - o, at + d.latency) << "impulse " << k << ", channel " << c;
                EXPECT_NEAR (*peak, (c == 0 ? 1.0f : -0.5f) * d.neutralGain, 0.03f * d.neutralGain) << "impulse " << k << ", channel " << c;
            }
        }

        // Once the frames are past the onset, the steady signal comes out delayed by the latency in
        // every stretch of output, however the calls cut it.
        const int from = toneStart + d.latency + 2 * d.maxFftSize;
        constexpr int stretch = 64;
        for (int n = from; n + stretch <= length; n += stretch)
            ASSERT_GT (qorhost::peak (output, n, stretch), 0.05f) << "silent output at sample " << n;

        juce::AudioBuffer<float> expected (d.channels, length);
        expected.clear();
        for (int c = 0; c < d.channels; ++c)
            expected.addFrom (c, d.latency, input, c, 0, length - d.latency, d.neutralGain);
        EXPECT_LT (differenceDb (output, expected, from, length), -40.0)
            << "best matching delay of the steady signal "
            << qorhost::bestMatchingDelay (juce::AudioBuffer<float> (output.getArrayOfWritePointers(), d.channels, toneStart, toneLength),
                                           juce::AudioBuffer<float> (input.getArrayOfWritePointers(), d.channels, toneStart, toneLength),
                                           d.neutralGain, d.latency + 1024);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

//==============================================================================
TEST_P (HostPass, OddChangingBlocksKeepTheReportedLatencyExactAndNeverFallSilent)
{
    apply (*plugin, GetParam().neutral);
    ASSERT_EQ (prepareSettled (*plugin, GetParam().latency), GetParam().latency);
    playImpulsesAndTone (blockSchedule);
}

//==============================================================================
TEST_P (HostPass, AThousandLifetimesLeaveNothingRunning)
{
    const auto& d = GetParam();
    qorhost::releasePlugin (plugin);
    juce::String error;
    const auto description = qorhost::scanPlugin (d.format, d.path, error);
    ASSERT_NE (description, nullptr) << error;
    const int threadsBefore = qorhost::settledThreadCount();

    auto signal = qorhost::makeTestSignal (1024);
    juce::MidiBuffer midi;
    for (int cycle = 0; cycle < lifetimeCycles; ++cycle)
    {
        auto instance = qorhost::createInstance (d.format, *description, error);
        ASSERT_NE (instance, nullptr) << "cycle " << cycle << ": " << error;
        const int blockSize = oddBlockSizes[(size_t) cycle % std::size (oddBlockSizes)];
        instance->setNonRealtime (false);
        instance->prepareToPlay (hostRate, juce::jmax (1, blockSize));
        juce::AudioBuffer<float> block (d.channels, blockSize);
        block.clear();
        for (int call = 0; call < 3; ++call)
        {
            for (int c = 0; c < d.channels; ++c)
                block.copyFrom (c, 0, signal, c, call * 100, blockSize > 0 ? juce::jmin (blockSize, 700) : 0);
            midi.clear();
            instance->processBlock (block, midi);
            ASSERT_TRUE (allFinite (block, 0, blockSize)) << "cycle " << cycle;
        }
        qorhost::releasePlugin (instance);
    }

    EXPECT_EQ (qorhost::settledThreadCount (200, 5000), threadsBefore);
}

//==============================================================================
TEST_P (HostPass, NonFiniteInputGivesFiniteOutputAndTheEffectRecovers)
{
    const auto& d = GetParam();
    auto reference = load();
    ASSERT_NE (reference, nullptr);
    for (auto* instance : { plugin.get(), reference.get() })
    {
        apply (*instance, d.heaviest);
        ASSERT_EQ (prepareSettled (*instance, d.heaviestLatency), d.heaviestLatency);
    }

    const int burstStart = 2 * d.maxFftSize + 11;
    const int recoveryTime = d.heaviestLatency + 2 * d.maxFftSize;
    const int length = burstStart + 6000 + recoveryTime + 3 * d.maxFftSize;
    const auto clean = qorhost::makeBinCentredSignal (d.channels, length, hostRate, d.maxFftSize);
    auto input = clean;

    struct Bad
    {
        int offset, channel;
        float value;
    };
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Bad bads[] {
        { 0, 0, std::numeric_limits<float>::quiet_NaN() },
        { 301, d.channels - 1, inf },
        { 777, 0, -inf },
        { 1500, d.channels - 1, 1.0e25f },
        { 1502, 0, -1.0e25f },
        { 2222, 0, std::numeric_limits<float>::signaling_NaN() },
    };
    for (const auto& b : bads)
        input.setSample (b.channel, burstStart + b.offset, b.value);

    // A whole call of NaN, on every channel: the call that starts after the single samples.
    const auto calls = blockSchedule (length);
    int burstEnd = burstStart + 2223;
    for (const auto& [start, n] : calls)
        if (start >= burstEnd && n > 100)
        {
            for (int c = 0; c < d.channels; ++c)
                juce::FloatVectorOperations::fill (input.getWritePointer (c, start), std::numeric_limits<float>::quiet_NaN(), n);
            burstEnd = start + n;
            break;
        }
    ASSERT_LT (burstEnd + recoveryTime + d.maxFftSize, length);

    // The reference plays the same, with silence where the bad samples were.
    auto referenceInput = input;
    for (int c = 0; c < d.channels; ++c)
        for (int n = burstStart; n < burstEnd; ++n)
            if (! std::isfinite (referenceInput.getSample (c, n)) || std::abs (referenceInput.getSample (c, n)) > 1.0e20f)
                referenceInput.setSample (c, n, 0.0f);

    auto output = input;
    auto expected = referenceInput;
    playInCalls ({ { *plugin, output }, { *reference, expected } }, calls);

    for (const auto& [start, n] : calls)
        ASSERT_TRUE (allFinite (output, start, n)) << "a call of " << n << " samples at " << start;
    EXPECT_LT (differenceDb (output, expected, burstEnd + recoveryTime, length), -80.0);
    EXPECT_GT (qorhost::peak (expected, burstEnd + recoveryTime, length - burstEnd - recoveryTime), 0.05f);
    qorhost::releasePlugin (reference);
}

//==============================================================================
// Ten seconds of audio in the plain build. Under AddressSanitizer the effects run several times
// slower and each case plays its signal twice: two seconds there, still many housekeeping ticks.
constexpr int realtimeSeconds = sanitized ? 2 : 10;

TEST_P (HostPass, RealTimeRunMatchesTheOfflineRenderAndNeverFallsSilent)
{
    const auto& d = GetParam();
    const int length = realtimeSeconds * int (hostRate);
    const auto noise = makeNoise (d.channels, length, 0x7e57u);
    const auto calls = blockSchedule (length);

    // The defaults run the wet path, the neutral settings the dry one.
    const std::pair<const char*, std::vector<Setting>> cases[] { { "defaults", {} }, { "neutral settings", d.neutral } };
    for (const auto& [name, settings] : cases)
    {
        SCOPED_TRACE (name);
        auto live = load();
        auto offline = load();
        ASSERT_TRUE (live != nullptr && offline != nullptr);
        apply (*live, settings);
        apply (*offline, settings);
        ASSERT_EQ (prepareSettled (*live, d.latency), d.latency);
        ASSERT_EQ (prepareSettled (*offline, d.latency, largestHostBlock, true), d.latency);

        auto liveOutput = noise;
        auto offlineOutput = noise;
        playInCalls ({ { *live, liveOutput } }, calls);
        playInCalls ({ { *offline, offlineOutput } }, calls);

        ASSERT_TRUE (allFinite (liveOutput, 0, length));
        constexpr int stretch = 64;
        for (int c = 0; c < d.channels; ++c)
            for (int n = d.latency; n + stretch <= length; n += stretch)
            {
                const float* o = liveOutput.getReadPointer (c, n);
                ASSERT_TRUE (std::any_of (o, o + stretch, [] (float x)
                                          { return x != 0.0f; }))
                    << "silence at sample " << n << ", channel " << c;
            }
        EXPECT_LE (differenceDb (liveOutput, offlineOutput, 0, length), -100.0)
            << "the first difference at sample " << firstDifference (liveOutput, offlineOutput);

        qorhost::releasePlugin (live);
        qorhost::releasePlugin (offline);
    }
}

//==============================================================================
// Below, at and above the hops and the FFT sizes, and the sizes hosts use.
const int fixedBlockSizes[] { 1, 32, 100, 441, 480, 512, 1000, 1024, 1025, 4096 };

TEST_P (HostPass, FixedBlockSizesKeepTheReportedLatencyExactAndNeverFallSilent)
{
    const auto& d = GetParam();
    apply (*plugin, d.neutral);
    for (const int size : fixedBlockSizes)
    {
        SCOPED_TRACE ("blocks of " + std::to_string (size) + " samples");
        ASSERT_EQ (prepareSettled (*plugin, d.latency, size), d.latency);
        playImpulsesAndTone ([size] (int length)
                             { return fixedSchedule (length, size); });
        if (HasFatalFailure())
            return;
    }
}

//==============================================================================
TEST_P (HostPass, NonFiniteBlockInTheWetPathLeavesTheOutputFiniteAndBackAtItsLevel)
{
    const auto& d = GetParam();
    const int burstFrom = 2 * d.maxFftSize + 11;
    const int recoveryTime = d.latency + 2 * d.maxFftSize;
    const int length = burstFrom + largestHostBlock + recoveryTime + 4 * d.maxFftSize;
    const auto clean = makeNoise (d.channels, length, 0xbad5eedu);
    const auto calls = blockSchedule (length);

    // One whole call of non-finite samples, every kind on every channel.
    const auto burst = *std::find_if (calls.begin(), calls.end(), [&] (const std::pair<int, int>& call)
                                      { return call.first >= burstFrom && call.second > 100; });
    const int burstEnd = burst.first + burst.second;
    ASSERT_LE (burstEnd + recoveryTime + d.maxFftSize, length);
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), inf, -inf, std::numeric_limits<float>::signaling_NaN() };
    auto input = clean;
    for (int c = 0; c < d.channels; ++c)
        for (int n = 0; n < burst.second; ++n)
            input.setSample (c, burst.first + n, bad[(size_t) (n + c) % std::size (bad)]);

    // The effect's smoothing off and at half, as far as it has one; its defaults otherwise.
    const std::vector<float> smoothings = d.smoothingIndex >= 0 ? std::vector<float> { 0.0f, 0.5f } : std::vector<float> { -1.0f };
    for (const float smoothing : smoothings)
    {
        SCOPED_TRACE (smoothing < 0.0f ? std::string ("defaults") : "smoothing at " + std::to_string (smoothing));
        auto hit = load();
        auto twin = load();
        ASSERT_TRUE (hit != nullptr && twin != nullptr);
        for (auto* instance : { hit.get(), twin.get() })
        {
            if (smoothing >= 0.0f)
                qorhost::setHostedParameter (*instance, d.smoothingIndex, smoothing);
            ASSERT_EQ (prepareSettled (*instance, d.latency), d.latency);
        }

        auto output = input;
        auto expected = clean;
        playInCalls ({ { *hit, output }, { *twin, expected } }, calls);

        for (const auto& [start, n] : calls)
            ASSERT_TRUE (allFinite (output, start, n)) << "a call of " << n << " samples at " << start;
        // Back at the level of the twin that never met the bad block, in every FFT's length.
        for (int n = burstEnd + recoveryTime; n + d.maxFftSize <= length; n += d.maxFftSize)
        {
            const double level = rmsDb (expected, n, d.maxFftSize);
            ASSERT_GT (level, -40.0) << "the twin silent at sample " << n;
            EXPECT_NEAR (rmsDb (output, n, d.maxFftSize), level, 3.0) << "at sample " << n;
        }

        qorhost::releasePlugin (hit);
        qorhost::releasePlugin (twin);
    }
}

//==============================================================================
TEST_P (HostPass, AutomatingEveryParameterOnTheAudioThreadNeitherAllocatesNorLocks)
{
    const auto& d = GetParam();
    const qorhost::LoadedModuleSymbols symbols (d.path);
    ASSERT_TRUE (symbols.isValid()) << symbols.getError();
    const auto host = qorhost::LoadedModuleSymbols::ofThisProgram();
    ASSERT_TRUE (host.isValid()) << host.getError();
    ASSERT_EQ (prepareSettled (*plugin, d.latency), d.latency);

    // Each parameter several times, the edges first: 0, 1, just inside them, the middle, then
    // values drawn with a fixed seed.
    constexpr int perCall = 3, rounds = 8;
    std::vector<float> values;
    std::mt19937 random (20261212);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < d.numParameters; ++i)
        {
            const float edges[] { 0.0f, 1.0f, 1.0e-7f, 0.9999999f, 0.5f };
            values.push_back (r < int (std::size (edges)) ? edges[(size_t) (r + i) % std::size (edges)] : uniform (random));
        }

    // The odd sizes without the empty calls, so that the wrapper's per-call work counts exactly.
    const int numCalls = int (values.size()) / perCall;
    std::vector<std::pair<int, int>> calls;
    int length = 0;
    for (int i = 0, k = 0; i < numCalls; ++k)
        if (const int n = oddBlockSizes[(size_t) k % std::size (oddBlockSizes)]; n > 0)
        {
            calls.emplace_back (length, n);
            length += n;
            ++i;
        }
    auto signal = qorhost::makeBinCentredSignal (d.channels, length, hostRate, 2048);

    qorhost::RealtimeTally tally (symbols, host, *d.frameworkCalls, 8192);
    const auto& parameters = plugin->getParameters();

    runOnAudioThread ([&]
                      {
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        for (size_t call = 0; call < calls.size(); ++call)
        {
            const auto [start, n] = calls[call];
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), d.channels, start, n);
            tally.measure ([&]
                           {
                // The host's automation, inside its process callback.
                for (int k = 0; k < perCall; ++k)
                {
                    const size_t v = call * perCall + size_t (k);
                    parameters[int (v % size_t (d.numParameters))]->setValue (values[v]);
                }
                plugin->processBlock (block, midi); });
            EXPECT_TRUE (allFinite (block, 0, n)) << "call " << call;
        } });

    // The wrapper's own per-call work is seen in every call (the hooks do see into the plug-in);
    // what it does once for a new thread, at most once.
    EXPECT_EQ (tally.calls(), int (calls.size()));
    EXPECT_TRUE (tally.isClean());
}

//==============================================================================
/** Mutations of a state with a fixed seed: bit flips, truncations, 32-bit fields (lengths,
    counts, values) overwritten with huge, negative or non-finite values in either byte order,
    and garbage appended. */
class StateMutator
{
public:
    explicit StateMutator (unsigned seed) : random (seed) {}

    juce::MemoryBlock next (const juce::MemoryBlock& original, std::string& what)
    {
        juce::MemoryBlock m (original);
        const auto size = m.getSize();
        auto* bytes = static_cast<uint8_t*> (m.getData());
        switch (count++ % 6)
        {
            case 0:
            {
                const int flips = 1 + int (random() % 8);
                for (int i = 0; i < flips && size > 0; ++i)
                    bytes[random() % size] ^= uint8_t (1u << (random() % 8));
                what = std::to_string (flips) + " bits flipped";
                break;
            }
            case 1:
            {
                const auto cut = size > 0 ? random() % size : 0;
                m.setSize (cut);
                what = "cut to " + std::to_string (cut) + " bytes";
                break;
            }
            case 2:
            case 3:
            {
                // Headers and their length fields sit at the start: half the writes go there.
                const size_t region = count % 6 == 3 ? juce::jmin (size, size_t (256)) : size;
                if (region < 4)
                    break;
                const size_t offset = (random() % (region - 3)) & ~size_t (3);
                const uint32_t value = hugeValues[random() % std::size (hugeValues)];
                const bool bigEndian = (random() & 1) != 0;
                const uint8_t b[] { uint8_t (value >> 24), uint8_t (value >> 16), uint8_t (value >> 8), uint8_t (value) };
                for (int i = 0; i < 4; ++i)
                    bytes[offset + size_t (i)] = bigEndian ? b[i] : b[3 - i];
                what = "0x" + juce::String::toHexString ((juce::int64) value).toStdString() + (bigEndian ? " big" : " little")
                       + "-endian at " + std::to_string (offset);
                break;
            }
            case 4:
            {
                const auto extra = 1 + random() % 64;
                m.setSize (size + extra, true);
                auto* grown = static_cast<uint8_t*> (m.getData());
                for (size_t i = size; i < size + extra; ++i)
                    grown[i] = uint8_t (random());
                what = std::to_string (extra) + " bytes appended";
                break;
            }
            default:
            {
                // A field cut short: a length told, its data not there.
                const auto cut = size / 2 + (size > 1 ? random() % (size / 2) : 0);
                m.setSize (cut);
                if (cut >= 8)
                    bytes = static_cast<uint8_t*> (m.getData()), bytes[random() % 8] ^= 0xff;
                what = "cut to " + std::to_string (cut) + " bytes, a header byte inverted";
                break;
            }
        }
        return m;
    }

private:
    static constexpr uint32_t hugeValues[] { 0x7fffffffu, 0xffffffffu, 0x80000000u, 0x7fc00000u, 0x7f800000u,
                                             0xff800000u, 0x4b000000u, 0x00010000u, 0x7ffffff0u, 0xfffffff8u };
    std::mt19937 random;
    int count = 0;
};

/** The host's whole state with a plug-in's part replaced, as the host's own envelope carries it:
    VST3, the component's bytes in JUCE's project record; VST2, the bank chunk in the FXB bank
    JUCE's hosting writes ('CcnK', the byte size, 'FBCh', ..., the chunk size at 156, the chunk
    at 160), its sizes told right. */
struct Envelope
{
    Format format;
    juce::MemoryBlock hostState; // a valid state, for the VST2 bank header

    static constexpr size_t vst2ChunkSizeOffset = 156, vst2ChunkOffset = 160;

    juce::MemoryBlock pluginPart() const
    {
        if (format == Format::vst3)
        {
            juce::MemoryBlock component;
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), int (hostState.getSize())))
                if (auto* child = xml->getChildByName ("IComponent"))
                    component.fromBase64Encoding (child->getAllSubText());
            return component;
        }
        if (hostState.getSize() < vst2ChunkOffset)
            return {};
        return juce::MemoryBlock (static_cast<const char*> (hostState.getData()) + vst2ChunkOffset, hostState.getSize() - vst2ChunkOffset);
    }

    juce::MemoryBlock wrap (const juce::MemoryBlock& part) const
    {
        if (format == Format::vst3)
        {
            juce::XmlElement xml ("VST3PluginState");
            xml.createNewChildElement ("IComponent")->addTextElement (part.toBase64Encoding());
            juce::MemoryBlock wrapped;
            juce::AudioProcessor::copyXmlToBinary (xml, wrapped);
            return wrapped;
        }
        juce::MemoryBlock wrapped (hostState.getData(), vst2ChunkOffset);
        wrapped.append (part.getData(), part.getSize());
        const auto put = [&] (size_t offset, uint32_t v)
        {
            const uint8_t b[] { uint8_t (v >> 24), uint8_t (v >> 16), uint8_t (v >> 8), uint8_t (v) };
            std::memcpy (static_cast<uint8_t*> (wrapped.getData()) + offset, b, 4);
        };
        put (4, uint32_t (wrapped.getSize() - 8));
        put (vst2ChunkSizeOffset, uint32_t (part.getSize()));
        return wrapped;
    }
};

TEST_P (HostPass, FuzzedStatesInTheHostsEnvelopeAreTakenWholeOrRefusedWithoutATrace)
{
    const auto& d = GetParam();
    const auto& parameters = plugin->getParameters();

    // Three states apart: the one mutated, and two the instance starts from.
    const auto stateAt = [&] (float base)
    {
        for (int i = 2; i < d.numParameters; i += 3)
            qorhost::setHostedParameter (*plugin, i, std::fmod (base + 0.137f * float (i), 1.0f));
        return hostState (*plugin);
    };
    const auto source = stateAt (0.21f);
    const juce::MemoryBlock priors[] { stateAt (0.63f), stateAt (0.05f) };
    ASSERT_NE (priors[0], priors[1]);

    const Envelope envelope { d.format, source };
    const auto part = envelope.pluginPart();
    ASSERT_GT (part.getSize(), 16u);
    // The envelope itself carries the plug-in's part unharmed.
    loadHostState (*plugin, priors[0]);
    loadHostState (*plugin, envelope.wrap (part));
    EXPECT_EQ (hostState (*plugin), source);

    StateMutator mutator (0x5eed + unsigned (d.channels));
    constexpr int numMutations = 60;
    for (int m = 0; m < numMutations; ++m)
    {
        std::string what;
        const auto mutated = envelope.wrap (mutator.next (part, what));
        SCOPED_TRACE ("mutation " + std::to_string (m) + ": " + what);

        juce::MemoryBlock before[2], after[2];
        for (int p = 0; p < 2; ++p)
        {
            loadHostState (*plugin, priors[p]);
            before[p] = hostState (*plugin);
            ASSERT_EQ (before[p], priors[p]);
            loadHostState (*plugin, mutated);
            after[p] = hostState (*plugin);
        }
        // Refused: nothing changed. Taken: whole, the same whatever came before, and the state
        // the plug-in then gives is one it takes back as it is.
        const bool refused = after[0] == before[0] && after[1] == before[1];
        if (! refused)
        {
            EXPECT_EQ (after[0], after[1]) << "taken in part: what remains depends on the state before";
            loadHostState (*plugin, after[0]);
            EXPECT_EQ (hostState (*plugin), after[0]);
        }
        for (int i = 0; i < d.numParameters; ++i)
            ASSERT_TRUE (std::isfinite (parameters[i]->getValue())) << "parameter " << i;
    }

    // It still plays.
    prepareSettled (*plugin, plugin->getLatencySamples());
    auto signal = qorhost::makeTestSignal (8 * 1024);
    const juce::AudioBuffer<float> input (signal.getArrayOfWritePointers(), d.channels, 8 * 1024);
    const auto output = qorhost::processInBlocks (*plugin, input, 1024);
    EXPECT_TRUE (allFinite (output, 0, output.getNumSamples()));
}

INSTANTIATE_TEST_SUITE_P (Deliverables, HostPass, ::testing::ValuesIn (deliverables),
                          [] (const ::testing::TestParamInfo<Deliverable>& row)
                          { return std::string (row.param.label); });
} // namespace

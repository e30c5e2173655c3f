// The Contrast plug-in as built, loaded through JUCE's VST2 hosting and checked from the
// outside: parameters by index with their texts, quiet and loud bands moved apart or together,
// the exact delay at every block size, the dry path and bypass, the state round trip through
// the host's bank and program chunks, refused chunks, and real-time safety while the host plays
// and automates every parameter.
#include "HostedInstanceTest.h"
#include "RealtimeCharging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

namespace
{
using qorhost::Format;
using Kind = RealtimeEvent::Kind;

constexpr double hostRate = 44100.0;
constexpr int numEffectParameters = 30;
constexpr int fftSize = 2048;
constexpr int latencyQuietMs = 150;
constexpr int latencyTimeoutMs = 3000;
constexpr double twoPi = 6.283185307179586;

// The effect's parameters, by index.
enum Index
{
    presetIndex = 0,
    superSliderIndex = 1,
    loadSpeedIndex = 3,
    weakIndex = 4,
    mediumIndex = 5,
    strongIndex = 6,
    threshold1Index = 7,
    smoothIndex = 9,
    gainIndex = 10,
    mixIndex = 11,
    bandsIndex = 12,
    beginIndex = 13,
    endIndex = 14,
    agitationIndex = 17,
};

// The effect's state: a 12-byte header, five programs of 16868 bytes, 30 MIDI records.
constexpr size_t programSize = 16868;
constexpr size_t fullStateSize = 84964;
constexpr size_t programStateSize = 17492;
constexpr size_t programBlockOffset = 20;

uint32_t code (const char* fourChars)
{
    return juce::ByteOrder::bigEndianInt (fourChars);
}

uint32_t bigEndianAt (const juce::MemoryBlock& data, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (data.getData()) + offset);
}

void putBigEndian (juce::MemoryBlock& data, size_t offset, uint32_t value)
{
    const uint8_t b[] = { uint8_t (value >> 24), uint8_t (value >> 16), uint8_t (value >> 8), uint8_t (value) };
    std::memcpy (static_cast<uint8_t*> (data.getData()) + offset, b, 4);
}

/** Amplitude of the sine at hz in channel c of x over [from, from + length). */
double level (const juce::AudioBuffer<float>& x, int channel, int from, int length, double hz, double rate)
{
    std::complex<double> acc;
    const auto rotation = std::polar (1.0, -twoPi * hz / rate);
    std::complex<double> turn (1.0, 0.0);
    const float* data = x.getReadPointer (channel);
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * double (i) / double (length));
        acc += w * double (data[from + i]) * turn;
        turn *= rotation;
    }
    return 4.0 * std::abs (acc) / double (length);
}

/** Error of output against input delayed by delay, over the output from `from` on, in dB. */
double delayedErrorDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int delay, int from)
{
    double error = 0.0, reference = 0.0;
    for (int c = 0; c < output.getNumChannels(); ++c)
        for (int n = juce::jmax (from, delay); n < output.getNumSamples(); ++n)
        {
            const double expected = input.getSample (c, n - delay);
            error += (output.getSample (c, n) - expected) * (output.getSample (c, n) - expected);
            reference += expected * expected;
        }
    return 10.0 * std::log10 (error / reference + 1e-30);
}

/** Band 3 and band 10 of the default 32-bin bands at 2048 points, at their centres. */
constexpr double loudHz = (32.0 * 3 + 16) * hostRate / fftSize;
constexpr double quietHz = (32.0 * 10 + 16) * hostRate / fftSize;

juce::AudioBuffer<float> twoTones (int length, double loud, double quiet)
{
    juce::AudioBuffer<float> x (2, length);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            x.setSample (c, i, float (loud * std::sin (twoPi * loudHz * i / hostRate) + quiet * std::sin (twoPi * quietHz * i / hostRate)));
    return x;
}

//==============================================================================
/** An allocation or lock that JUCE's own wrapper makes in every process call, or (not per
    call) for every value the host automates. */
struct FrameworkCall
{
    Kind kind;
    std::vector<const char*> callers;
    bool perCall = true;

    bool matches (const qorhost::ChargedEvent& e) const
    {
        return e.kind == kind && std::any_of (callers.begin(), callers.end(), [&] (const char* c)
                                              { return e.caller.find (c) != std::string::npos; });
    }
};

struct ContrastCase
{
    const char* label;
    Format format;
    const char* path;
    const char* name;
    const char* effectCode;
    std::vector<FrameworkCall> frameworkCalls;
};

void PrintTo (const ContrastCase& c, std::ostream* os)
{
    *os << c.label;
}

const ContrastCase contrastCases[] {
    { "VST2Stereo", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, "Qor Contrast Stereo", "QoCS", { { Kind::lock, { "JuceVSTWrapper::internalProcessReplacing<float>" } }, { Kind::lock, { "AudioProcessorParameter::sendValueChangedMessageToListeners" }, false } } },
};

class ContrastHosted : public qorhost::HostedInstanceTest<ContrastCase>
{
protected:
    ContrastHosted() : HostedInstanceTest (numEffectParameters, hostRate) {}

    void prepareAt (double rate, int blockSize, bool offline = false)
    {
        plugin->releaseResources();
        plugin->setNonRealtime (offline);
        plugin->prepareToPlay (rate, blockSize);
    }

    int settle (int blockSize, int expected)
    {
        return qorhost::settleLatency (*plugin, blockSize, expected, latencyQuietMs, latencyTimeoutMs);
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize, bool bypassedCall = false)
    {
        return qorhost::processInBlocks (*plugin, input, blockSize, bypassedCall);
    }

    /** Sets a value as a host's automation does and lets the plug-in take it over. */
    void setAndApply (int index, float value, int blockSize = 512)
    {
        setParameter (index, value);
        juce::AudioBuffer<float> silent (2, blockSize);
        silent.clear();
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            silent.clear();
            plugin->processBlock (silent, midi);
        }
        juce::Thread::sleep (3 * 30);
        qorhost::dispatchPendingMessages();
    }

    std::vector<float> effectValues()
    {
        std::vector<float> values;
        for (int i = 0; i < numEffectParameters; ++i)
            values.push_back (parameter (i).getValue());
        return values;
    }

    /** The tones' amplitudes through the plug-in after the gains settled. */
    std::pair<double, double> measureTones (double loud, double quiet)
    {
        const int length = int (2.5 * hostRate) / 512 * 512;
        const auto out = run (twoTones (length, loud, quiet), 512);
        const int from = int (hostRate), window = 65536;
        return { level (out, 0, from, window, loudHz, hostRate), level (out, 0, from, window, quietHz, hostRate) };
    }

    juce::MemoryBlock chunk (bool preset)
    {
        juce::MemoryBlock m;
        juce::VSTPluginFormat::getChunkData (plugin.get(), m, preset);
        return m;
    }

    void loadChunk (const juce::MemoryBlock& m, bool preset)
    {
        juce::VSTPluginFormat::setChunkData (plugin.get(), m.getData(), int (m.getSize()), preset);
        qorhost::dispatchPendingMessages();
    }
};

//==============================================================================
TEST_P (ContrastHosted, LoadsHeadlessWithItsParameters)
{
    const auto& c = GetParam();
    EXPECT_STREQ (std::getenv ("DISPLAY"), QOR_HEADLESS_DISPLAY);
    EXPECT_EQ (plugin->getName(), juce::String (c.name));
    const auto description = plugin->getPluginDescription();
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.manufacturerName, "Oxt-Qor");
    EXPECT_EQ (uint32_t (description.uniqueId), code (c.effectCode));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getNumPrograms(), 5);
    EXPECT_EQ (plugin->getProgramName (0), "Init Contrast");

    const char* const names[numEffectParameters] {
        "Preset", "SuperSlider", "InterSpeed", "LoadSpeed", "Weak", "Medium", "Strong", "Threshold1", "Threshold2", "Smooth",
        "Gain", "Mix", "Bands", "Begin", "End", "Agitation 1 Ampl", "Agitation 1 Speed", "Agitation", "Weak Agit",
        "Medium Agit", "Strong Agit", "Smooth Agit", "Mix Agit", "Gain Agit", "Agitation 2 Ampl", "Agitation 3 Ampl",
        "Agitation 4 Ampl", "Agitation 2 Speed", "Agitation 3 Speed", "Agitation 4 Speed"
    };
    const auto& params = plugin->getParameters();
    for (int i = 0; i < numEffectParameters; ++i)
    {
        EXPECT_TRUE (qorhost::isIndexedParameter (params[i], i, names[i]));
        EXPECT_EQ (qorhost::rawVst2ParameterName (*plugin, i), juce::String (names[i])) << i;
        EXPECT_TRUE (params[i]->isAutomatable()) << names[i];
    }
    // The hidden FFT-size value is not among them, nor anything else.
    EXPECT_EQ (params.size(), numEffectParameters);
}

TEST_P (ContrastHosted, TextsOfTheParametersAsTheHostShowsThem)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { loadSpeedIndex, 0.5f, "on" },
        { weakIndex, 0.1f, "10" },
        { threshold1Index, 0.8f, "65" }, // held below Threshold2 (0.66)
        { smoothIndex, 0.25f, "25" },
        { gainIndex, 96.0f / 108.0f, "0" },
        { gainIndex, 0.5f, "-42" },
        { mixIndex, 0.25f, "25 %" },
        { bandsIndex, 0.5f, "32" },
        { bandsIndex, 1.0f, "1024" },
        { beginIndex, 0.2f, "4410" },
        { endIndex, 0.5f, "11.02" },
        { endIndex, 1.0f, "22.03" }, // at most 0.999
        { agitationIndex, 0.3f, "off" },
        { agitationIndex, 0.8f, "on" },
        { 18, 6.0f / 7.0f, "on" },
    };
    prepareAt (hostRate, 512, true);
    for (const auto& c : cases)
    {
        setAndApply (c.index, c.value);
        EXPECT_EQ (parameter (c.index).getCurrentValueAsText().trim(), juce::String (c.text)) << c.index << " at " << c.value;
    }
    setAndApply (agitationIndex, 0.0f);
}

//==============================================================================
TEST_P (ContrastHosted, QuietAndLoudBandsMoveAsTheLevelsSay)
{
    prepareAt (hostRate, 512, true);
    constexpr double loud = 0.5, quiet = 0.005; // 40 dB apart
    struct Case
    {
        float weak, medium, strong;
        bool wider;
    };
    for (const auto& c : { Case { 0.0f, 0.5f, 1.0f, true }, Case { 1.0f, 0.5f, 0.0f, false } })
    {
        setAndApply (weakIndex, c.weak);
        setAndApply (mediumIndex, c.medium);
        setAndApply (strongIndex, c.strong);
        const auto [outLoud, outQuiet] = measureTones (loud, quiet);
        const double distance = 20.0 * std::log10 (outLoud / outQuiet);
        if (c.wider)
            EXPECT_GT (distance, 46.0);
        else
            EXPECT_LT (distance, 34.0);
    }

    // Outside Begin..End the bands pass as they came.
    setAndApply (beginIndex, 0.3f);
    const auto [outLoud, outQuiet] = measureTones (loud, quiet);
    EXPECT_NEAR (20.0 * std::log10 (outLoud / loud), 0.0, 0.1);
    EXPECT_GT (std::abs (20.0 * std::log10 (outQuiet / quiet)), 3.0);
}

TEST_P (ContrastHosted, AnImpulseComesOutAtTheReportedLatencyAtEveryBlockSize)
{
    // The dry mix, frozen gains (Smooth 1) and the host's bypass each give the input back.
    for (int way = 0; way < 3; ++way)
    {
        setParameter (mixIndex, way == 0 ? 0.0f : 1.0f);
        setParameter (smoothIndex, way == 1 ? 1.0f : 0.0f);
        for (const int blockSize : { 32, 441, 512, 1000, 4096 })
        {
            SCOPED_TRACE ("way " + std::to_string (way) + ", host block size " + std::to_string (blockSize));
            prepareAt (hostRate, blockSize);
            ASSERT_EQ (settle (blockSize, fftSize), fftSize);
            prepareAt (hostRate, blockSize);
            ASSERT_EQ (plugin->getLatencySamples(), fftSize);

            const int at = 3 * 8192 + 17;
            const int length = (at + 3 * 8192) / blockSize * blockSize + blockSize;
            juce::AudioBuffer<float> in (2, length);
            in.clear();
            in.setSample (0, at, 1.0f);
            in.setSample (1, at, -0.5f);
            const auto out = run (in, blockSize, way == 2);
            for (int c = 0; c < 2; ++c)
            {
                const float* o = out.getReadPointer (c);
                const auto peak = std::max_element (o, o + length, [] (float a, float b)
                                                    { return std::abs (a) < std::abs (b); });
                EXPECT_EQ (peak - o, at + fftSize) << "channel " << c;
                EXPECT_NEAR (*peak, c == 0 ? 1.0f : -0.5f, 1e-5f) << "channel " << c;
            }
            EXPECT_EQ (plugin->getLatencySamples(), fftSize);
        }
    }
}

TEST_P (ContrastHosted, DryMixAndBypassGiveTheInputDelayedExactly)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    enum class Way
    {
        mixAtZero,
        bypassParameter,
        processBlockBypassed
    };
    setParameter (weakIndex, 1.0f);
    setParameter (strongIndex, 0.0f);
    for (const auto way : { Way::mixAtZero, Way::bypassParameter, Way::processBlockBypassed })
        for (const int blockSize : { 32, 441, 1000, 4096 })
        {
            SCOPED_TRACE ("way " + std::to_string (int (way)) + ", block size " + std::to_string (blockSize));
            setParameter (mixIndex, way == Way::mixAtZero ? 0.0f : 1.0f);
            bypass->setValue (way == Way::bypassParameter ? 1.0f : 0.0f);
            prepareAt (hostRate, blockSize);
            ASSERT_EQ (settle (blockSize, fftSize), fftSize);
            prepareAt (hostRate, blockSize);

            const int length = 12 * 4096 / blockSize * blockSize;
            const auto in = qorhost::makeTestSignal (length);
            const auto out = run (in, blockSize, way == Way::processBlockBypassed);
            EXPECT_LT (qorhost::peak (out, 0, fftSize), 1e-6f);
            // From the first input sample two frames cover.
            EXPECT_LT (delayedErrorDb (out, in, fftSize, fftSize + fftSize / 2), -100.0);
        }
    bypass->setValue (0.0f);
}

//==============================================================================
TEST_P (ContrastHosted, TheStateRoundTripsThroughTheHostInBytesValuesAndSound)
{
    const auto& c = GetParam();
    const std::pair<int, float> settings[] = {
        { 2, 0.4f },
        { loadSpeedIndex, 1.0f },
        { weakIndex, 0.7f },
        { mediumIndex, 0.2f },
        { strongIndex, 0.45f },
        { threshold1Index, 0.25f },
        { 8, 0.75f },
        { smoothIndex, 0.3f },
        { gainIndex, 0.8f },
        { mixIndex, 0.9f },
        { bandsIndex, 0.7f },
        { beginIndex, 0.02f },
        { endIndex, 0.8f },
        { 15, 0.35f },
        { 16, 0.45f },
        { 19, 6.0f / 7.0f },
        { 24, 0.55f },
        { 27, 0.65f },
    };
    for (const auto& [index, value] : settings)
        qorhost::setHostedParameter (*plugin, index, value);
    const auto saved = effectValues();

    // The bank chunk holds the five programs, a preset request the current one.
    const auto bank = chunk (false);
    const auto program = chunk (true);
    ASSERT_EQ (bank.getSize(), fullStateSize);
    ASSERT_EQ (program.getSize(), programStateSize);
    EXPECT_EQ (bigEndianAt (bank, 4), code ("Qor "));
    EXPECT_EQ (bigEndianAt (bank, 8), code (c.effectCode));
    EXPECT_EQ (bigEndianAt (bank, 12), 103u);
    const int current = plugin->getCurrentProgram();
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (program.getData()) + programBlockOffset, programSize),
               juce::MemoryBlock (static_cast<const char*> (bank.getData()) + programBlockOffset + size_t (current) * programSize, programSize));

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    for (int i = 2; i < numEffectParameters; ++i)
        if (i != agitationIndex)
            qorhost::setHostedParameter (*plugin, i, saved[(size_t) i] < 0.5f ? 0.9f : 0.1f);
    EXPECT_NE (effectValues(), saved);

    plugin->setStateInformation (hostState.getData(), int (hostState.getSize()));
    qorhost::dispatchPendingMessages();
    EXPECT_EQ (effectValues(), saved);
    EXPECT_EQ (chunk (false), bank);

    // An instance set up by hand the same way sounds the same, sample for sample.
    juce::String error;
    auto reference = qorhost::loadPlugin (c.format, c.path, error);
    ASSERT_NE (reference, nullptr) << error;
    for (const auto& [index, value] : settings)
        qorhost::setHostedParameter (*reference, index, value);
    const int blockSize = 512;
    for (auto* instance : { plugin.get(), reference.get() })
    {
        instance->releaseResources();
        instance->prepareToPlay (hostRate, blockSize);
        ASSERT_EQ (qorhost::settleLatency (*instance, blockSize, fftSize, latencyQuietMs, latencyTimeoutMs), fftSize);
        instance->releaseResources();
        instance->prepareToPlay (hostRate, blockSize);
    }
    const auto input = qorhost::makeTestSignal (24 * 2048);
    const auto restored = qorhost::processInBlocks (*plugin, input, blockSize);
    const auto expected = qorhost::processInBlocks (*reference, input, blockSize);
    ASSERT_GT (qorhost::peak (expected, 0, expected.getNumSamples()), 1.0e-3f);
    int differing = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            differing += restored.getSample (ch, i) != expected.getSample (ch, i) ? 1 : 0;
    EXPECT_EQ (differing, 0);
    qorhost::releasePlugin (reference);
}

TEST_P (ContrastHosted, ForeignAndMalformedChunksChangeNothing)
{
    qorhost::setHostedParameter (*plugin, weakIndex, 0.6f);
    const auto bank = chunk (false);
    struct Case
    {
        const char* name;
        bool preset;
        std::function<void (juce::MemoryBlock&)> edit;
    };
    const Case cases[] = {
        { "Slidespec's code", false, [] (auto& m)
          { putBigEndian (m, 8, code ("QoSs")); } },
        { "a foreign maker", false, [] (auto& m)
          { putBigEndian (m, 4, code ("Abcd")); } },
        { "version 101", false, [] (auto& m)
          { putBigEndian (m, 12, 101); } },
        { "cut in the program block", false, [] (auto& m)
          { m.setSize (fullStateSize / 2); } },
        { "cut in the MIDI block", false, [] (auto& m)
          { m.setSize (fullStateSize - 5); } },
        { "a value that is not a number", false, [] (auto& m)
          { putBigEndian (m, programBlockOffset + 16, 0x7fc00000); } },
        { "five programs for one", true, [] (auto&) {} },
        { "a block length beyond the end", true, [] (auto& m)
          {
              const uint32_t huge = 0x7ffffff0;
              std::memcpy (static_cast<uint8_t*> (m.getData()) + 16, &huge, 4); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto data = bank;
        c.edit (data);
        qorhost::setHostedParameter (*plugin, mixIndex, 0.25f);
        const auto before = effectValues();
        const auto stored = chunk (false);
        loadChunk (data, c.preset);
        EXPECT_EQ (effectValues(), before);
        EXPECT_EQ (chunk (false), stored);
    }
}

//==============================================================================
struct RealtimeReport
{
    int calls = 0;
    int unrecorded = 0;
    std::vector<int> frameworkCalls;
    std::vector<qorhost::ChargedEvent> project, unexplained;
};

TEST_P (ContrastHosted, ProcessingNeitherAllocatesNorLocksWhileTheHostPlaysAndAutomates)
{
    const auto& c = GetParam();
    const qorhost::LoadedModuleSymbols symbols (c.path);
    ASSERT_TRUE (symbols.isValid()) << symbols.getError();
    const auto host = qorhost::LoadedModuleSymbols::ofThisProgram();
    ASSERT_TRUE (host.isValid()) << host.getError();

    constexpr int warmUpCalls = 8;
    constexpr int measuredCalls = 2 * numEffectParameters;
    std::vector<RealtimeEvent> log (1024);
    RealtimeReport report;
    report.frameworkCalls.assign (c.frameworkCalls.size(), 0);
    setParameter (mixIndex, 0.5f);
    setParameter (smoothIndex, 0.4f);

    const auto& parameters = plugin->getParameters();
    float v = 0.0f;
    for (const int blockSize : { 32, 1024, 4096 })
        for (const bool bypassed : { false, true })
        {
            SCOPED_TRACE ("block size " + std::to_string (blockSize) + (bypassed ? ", bypassed" : ""));
            plugin->getBypassParameter()->setValue (bypassed ? 1.0f : 0.0f);
            prepareAt (hostRate, blockSize);
            ASSERT_EQ (settle (blockSize, fftSize), fftSize);

            auto buffer = twoTones ((warmUpCalls + measuredCalls) * blockSize, 0.3, 0.01);
            juce::MidiBuffer midi;
            midi.ensureSize (256);
            for (int i = 0; i < warmUpCalls + measuredCalls; ++i)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, i * blockSize, blockSize);
                const bool measured = i >= warmUpCalls;
                // The host automates a parameter before each block, on the audio thread (the
                // preset and super slider, which recall presets, included).
                auto* automated = parameters[i % numEffectParameters];
                v = v > 1.0f ? 0.0f : v + 0.137f;
                int recorded = 0, seen = 0;
                {
                    RealtimeScope scope (log);
                    if (automated->getParameterIndex() != agitationIndex)
                        automated->setValue (v);
                    plugin->processBlock (block, midi);
                    recorded = scope.recorded();
                    seen = scope.allocations() + scope.deallocations() + scope.locks();
                }
                qorhost::dispatchPendingMessages();
                if (! measured)
                    continue;

                ++report.calls;
                report.unrecorded += seen - recorded;
                for (auto& e : qorhost::chargeEvents (log, recorded, symbols, host))
                {
                    if (e.owner == qorhost::Owner::host)
                        continue;
                    if (e.owner == qorhost::Owner::project)
                    {
                        report.project.push_back (std::move (e));
                        continue;
                    }
                    const auto known = std::find_if (c.frameworkCalls.begin(), c.frameworkCalls.end(), [&] (const FrameworkCall& f)
                                                     { return f.matches (e); });
                    if (known == c.frameworkCalls.end())
                        report.unexplained.push_back (std::move (e));
                    else
                        ++report.frameworkCalls[(size_t) std::distance (c.frameworkCalls.begin(), known)];
                }
                for (int ch = 0; ch < 2; ++ch)
                    for (int s = 0; s < blockSize; ++s)
                        ASSERT_TRUE (std::isfinite (block.getSample (ch, s)));
            }
        }
    plugin->getBypassParameter()->setValue (0.0f);

    EXPECT_EQ (report.unrecorded, 0) << "events the log had no room for";
    const auto describe = [] (const std::vector<qorhost::ChargedEvent>& events)
    {
        std::string text;
        for (size_t i = 0; i < juce::jmin (events.size(), size_t (4)); ++i)
            text += std::string (qorhost::kindName (events[i].kind)) + " charged to " + events[i].caller + "\n" + events[i].stack;
        return text;
    };
    EXPECT_TRUE (report.project.empty()) << report.project.size() << " allocations or locks in the project's code, the first:\n"
                                         << describe (report.project);
    EXPECT_TRUE (report.unexplained.empty()) << report.unexplained.size() << " framework allocations or locks not known to be JUCE's per-call work:\n"
                                             << describe (report.unexplained);
    for (size_t i = 0; i < c.frameworkCalls.size(); ++i)
    {
        if (c.frameworkCalls[i].perCall)
        {
            EXPECT_EQ (report.frameworkCalls[i], report.calls) << qorhost::kindName (c.frameworkCalls[i].kind) << " in " << c.frameworkCalls[i].callers.front();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, ContrastHosted, ::testing::ValuesIn (contrastCases),
                          [] (const ::testing::TestParamInfo<ContrastCase>& row)
                          { return std::string (row.param.label); });
} // namespace

// What the effects' deliverables do alike, tested once over tables of the deliverables: loaded
// headless, named, with the effect's parameters by index and nothing more than the format's
// wrapper adds; the texts of values; an impulse out at the reported latency at every block size;
// the dry path and the host's bypasses giving the input back; the host's state round trip; and
// processing that neither allocates nor locks once running. The parameter listing's rows are
// here; the others are each effect's, in its own file (SlidespecHostTest.cpp and the like),
// beside the behaviour that is its alone.
#include "HostedEffectTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using qorhost::Format;

using Names = std::vector<juce::String>;

// Position carries the meaning: LoadsHeadlessWithItsParameters compares entry i with parameter i,
// and the list's size, 27, is the expected count. A name inserted in the middle shifts every later
// one, so the indices in HostedEffects.h (mix = 5, outputFrequency = 12) have to move with it.
Names spectrobendNames()
{
    return { "Preset", "SuperSlider", "InterSpeed", "LoadSpeed", "Bands", "Mix", "Gain", "Smooth", "Scale",
             "Quality", "Interpolation", "Input Frequency", "Output Frequency", "Not Used",
             "Agitation 1 Ampl", "Agitation 1 Speed", "Agitation", "Gain Agit", "Mix Agit", "Smooth Agit",
             "Curve Agit", "Agitation 2 Ampl", "Agitation 3 Ampl", "Agitation 4 Ampl", "Agitation 2 Speed",
             "Agitation 3 Speed", "Agitation 4 Speed" };
}

Names slidespecNames()
{
    return { "Preset", "SuperSlider", "InterSpeed", "LoadSpeed", "Bands", "Freq Shift", "Freq Scale", "Mix", "Lock Scale",
             "Lock Shift", "Agitation 1 Ampl", "Agitation 1 Speed", "Agitation", "Scale Agit", "Shift Agit", "Mix Agit",
             "Agitation 2 Ampl", "Agitation 3 Ampl", "Agitation 4 Ampl", "Agitation 2 Speed", "Agitation 3 Speed", "Agitation 4 Speed" };
}

Names contrastNames()
{
    return { "Preset", "SuperSlider", "InterSpeed", "LoadSpeed", "Weak", "Medium", "Strong", "Threshold1", "Threshold2", "Smooth",
             "Gain", "Mix", "Bands", "Begin", "End", "Agitation 1 Ampl", "Agitation 1 Speed", "Agitation", "Weak Agit",
             "Medium Agit", "Strong Agit", "Smooth Agit", "Mix Agit", "Gain Agit", "Agitation 2 Ampl", "Agitation 3 Ampl",
             "Agitation 4 Ampl", "Agitation 2 Speed", "Agitation 3 Speed", "Agitation 4 Speed" };
}

// 15 leading names, 31 bands for each of two sides and 13 trailing names make 90. "Left Band" 1
// lands at index 15, "Right Band" 1 at 46 and "Agitation 1 Ampl" at 77.
Names equalizeStereoNames()
{
    Names names;
    for (auto* n : { "Preset", "SuperSlider", "InterSpeed", "LoadSpeed", "reserved", "Copy L->R", "Copy R->L", "Flip", "Link",
                     "Left Gain", "Right Gain", "Left Level", "Right Level", "Left Band", "Right Band" })
        names.push_back (n);
    // All the left bands come before the right ones. Padding to two characters gives band 1 two
    // spaces before its digit and band 10 just one; the names are compared exactly, so the extra
    // space counts.
    for (auto* side : { "Left", "Right" })
        for (int k = 1; k <= 31; ++k)
            names.push_back (juce::String (side) + " Band " + juce::String (k).paddedLeft (' ', 2));
    for (auto* n : { "Agitation 1 Ampl", "Agitation 1 Speed", "Agitation", "Left Gains Agit", "Right Gains Agit",
                     "Left Level Agit", "Right Level Agit", "Agitation 2 Ampl", "Agitation 3 Ampl", "Agitation 4 Ampl",
                     "Agitation 2 Speed", "Agitation 3 Speed", "Agitation 4 Speed" })
        names.push_back (n);
    return names;
}

// 8 leading names, 31 bands and 11 trailing names make 50. The bands have no side here and run
// from index 8 to 38.
Names equalizeMonoNames()
{
    Names names;
    for (auto* n : { "Preset", "SuperSlider", "InterSpeed", "LoadSpeed", "FFT Size", "Gain", "Level", "Band" })
        names.push_back (n);
    for (int k = 1; k <= 31; ++k)
        names.push_back ("Band " + juce::String (k).paddedLeft (' ', 2));
    for (auto* n : { "Agitation 1 Ampl", "Agitation 1 Speed", "Agitation", "Gains Agit", "Level Agit", "Agitation 2 Ampl",
                     "Agitation 3 Ampl", "Agitation 4 Ampl", "Agitation 2 Speed", "Agitation 3 Speed", "Agitation 4 Speed" })
        names.push_back (n);
    return names;
}

/** One deliverable as a host first sees it. */
struct Presented
{
    // Also the end of the test's name, through rowName, so GoogleTest needs it to be letters,
    // digits or underscores and unique within one table.
    const char* label;
    Format format;
    const char* path;
    const char* name;
    // Expected of the inputs and of the outputs alike.
    int channels;
    // A function rather than a list, so the tables hold plain constants and the strings are built
    // when a test asks for them.
    Names (*parameterNames)();
    /** The plug-in's unique identifier as its VST2 host reads it; nullptr: not checked. */
    const char* uniqueId;
    /** The first program's name; nullptr: not checked. */
    const char* firstProgramName;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Presented; without it a failure would print the row as raw bytes.
void PrintTo (const Presented& p, std::ostream* os)
{
    *os << p.label;
}

std::string rowName (const ::testing::TestParamInfo<Presented>& row)
{
    return row.param.label;
}

const Presented spectrobend[] {
    { "VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, "Qor Zizu", 2, spectrobendNames, nullptr, nullptr },
    { "VST2Mono", Format::vst2, QOR_SPECTROBEND_VST2_PATH, "Qor Zizu", 1, spectrobendNames, nullptr, nullptr },
    { "VST2Stereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, "Qor Zizu Stereo", 2, spectrobendNames, nullptr, nullptr },
};

const Presented slidespec[] {
    { "VST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, "Qor Shift", 2, slidespecNames, nullptr, nullptr },
    { "VST2Stereo", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, "Qor Shift Stereo", 2, slidespecNames, nullptr, nullptr },
};

// The one table that fills the last two columns, so the identifier and first program name are
// checked for this deliverable alone.
const Presented contrast[] {
    { "VST2Stereo", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, "Qor Contrast Stereo", 2, contrastNames, "QoCS", "Init Contrast" },
};

const Presented equalize[] {
    { "VST2Stereo", Format::vst2, QOR_EQUALIZE_VST2_STEREO_PATH, "Qor Zoravevu Stereo", 2, equalizeStereoNames, nullptr, nullptr },
    { "VST2Mono", Format::vst2, QOR_EQUALIZE_VST2_PATH, "Qor Zoravevu", 1, equalizeMonoNames, nullptr, nullptr },
};

class HostedEffect : public qorhost::HostedInstanceTest<Presented>
{
protected:
    // The base is told to expect as many parameters as there are names, 90 for the stereo Equalize
    // row and 50 for the mono one. GetParam() is static, so it can be called before the base is
    // constructed.
    HostedEffect() : HostedInstanceTest ((int) GetParam().parameterNames().size(), qorhost::hostRate) {}
};

//==============================================================================
TEST_P (HostedEffect, LoadsHeadlessWithItsParameters)
{
    const auto& c = GetParam();
    const auto names = c.parameterNames();
    const int numEffectParameters = (int) names.size();
    // If DISPLAY is unset, getenv gives a null pointer, which EXPECT_STREQ reports as a mismatch
    // instead of reading it.
    EXPECT_STREQ (std::getenv ("DISPLAY"), QOR_HEADLESS_DISPLAY);
    EXPECT_EQ (plugin->getName(), juce::String (c.name));
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.descriptiveName, juce::String (c.name));
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.manufacturerName, "Oxt-Qor");
    if (c.uniqueId != nullptr)
    {
        // The four characters are packed with the first as the most significant byte, so their
        // order matters; the cast keeps the comparison unsigned.
        EXPECT_EQ (uint32_t (description.uniqueId), juce::ByteOrder::bigEndianInt (c.uniqueId));
    }
    EXPECT_EQ (plugin->getTotalNumInputChannels(), c.channels);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), c.channels);
    EXPECT_EQ (plugin->getNumPrograms(), 5);
    if (c.firstProgramName != nullptr)
    {
        EXPECT_EQ (plugin->getProgramName (0), c.firstProgramName);
    }

    const auto& params = plugin->getParameters();
    for (int i = 0; i < numEffectParameters; ++i)
    {
        EXPECT_TRUE (qorhost::isIndexedParameter (params[i], i, names[(size_t) i]));
        if (c.format == Format::vst2)
        {
            EXPECT_EQ (qorhost::rawVst2ParameterName (*plugin, i), names[(size_t) i]) << i;
        }
        // A host user can automate every parameter.
        EXPECT_TRUE (params[i]->isAutomatable()) << names[(size_t) i];
    }

    // What the wrapper adds after the effect's own: VST3's "Bypass", a "Program" parameter when
    // the effect has several programs, then JUCE's MIDI controller emulation (16 channels × 130
    // controllers) unless the build turns it off. The VST2 host lists nothing more (a hidden
    // value such as Contrast's FFT size included).
    int next = numEffectParameters;
    // next walks past each parameter accounted for. "Bypass" has to be there, immediately after
    // the effect's own; "Program" is stepped over only if present. The assertion comes first
    // because params[next] is dereferenced below.
    if (c.format == Format::vst3)
    {
        ASSERT_GT (params.size(), next);
        EXPECT_EQ (params[next], plugin->getBypassParameter());
        EXPECT_EQ (params[next]->getName (1024), juce::String ("Bypass"));
        ++next;
        if (next < params.size() && params[next]->getName (1024) == "Program")
            ++next;
    }
    // Whatever remains must be nothing or, under VST3, exactly 16 × 130 = 2080 parameters. With 27
    // names plus "Bypass" and "Program", that means a total of 29 or 2109. Under VST2 next is
    // still the name count, so a single extra fails.
    const int extras = params.size() - next;
    EXPECT_TRUE (extras == 0 || (c.format == Format::vst3 && extras == 16 * 130)) << extras << " more parameters";
    for (int i = next; i < params.size(); ++i)
        ASSERT_TRUE (params[i]->getName (1024).startsWith ("MIDI CC ")) << "parameter " << i << ": " << params[i]->getName (1024);
}

// The prefix keeps equal labels apart: this table's first row runs as
// Spectrobend/HostedEffect.LoadsHeadlessWithItsParameters/VST3, and Slidespec has a VST3 row too.
INSTANTIATE_TEST_SUITE_P (Spectrobend, HostedEffect, ::testing::ValuesIn (spectrobend), rowName);
INSTANTIATE_TEST_SUITE_P (Slidespec, HostedEffect, ::testing::ValuesIn (slidespec), rowName);
INSTANTIATE_TEST_SUITE_P (Contrast, HostedEffect, ::testing::ValuesIn (contrast), rowName);
INSTANTIATE_TEST_SUITE_P (Equalize, HostedEffect, ::testing::ValuesIn (equalize), rowName);
} // namespace

namespace qorhost
{
//==============================================================================
TEST_P (ImpulseLatency, AnImpulseComesOutAtTheReportedLatencyAtEveryBlockSize)
{
    const auto& row = GetParam();
    for (const auto& way : row.ways)
    {
        applySettings (*plugin, way.settings);
        for (const int blockSize : row.blockSizes)
        {
            SCOPED_TRACE (way.name + ", host block size " + std::to_string (blockSize));
            prepareAt (hostRate, blockSize);
            // An assertion, not an expectation: the peak's position below is computed from
            // way.latency, so going on with another latency would only add misleading failures.
            ASSERT_EQ (settle (blockSize, way.latency), way.latency);
            // From a fresh start: the delay's silence ahead of the impulse.
            prepareAt (hostRate, blockSize);
            ASSERT_EQ (plugin->getLatencySamples(), way.latency);

            // Sample 24593. Being odd, it is never on the boundary of an even-sized block: with
            // blocks of 32 it falls 17 samples into one.
            const int at = 3 * 8192 + 17;
            // Whole blocks, with more than 24576 samples after the impulse. For blocks of 512,
            // 49169 / 512 rounds down to 96, and one more block makes 49664. A row's latency has
            // to fit in that tail, or the peak would lie outside the buffer.
            const int length = (at + 3 * 8192) / blockSize * blockSize + blockSize;
            juce::AudioBuffer<float> in (2, length);
            in.clear();
            // The channels differ in level and sign, so swapped, summed or inverted channels show
            // up in the check of the peak.
            in.setSample (0, at, 1.0f);
            in.setSample (1, at, -0.5f);
            const auto out = run (in, blockSize, way.bypassedCall);
            for (int c = 0; c < 2; ++c)
            {
                const float* o = out.getReadPointer (c);
                // Compares magnitudes but points at the signed sample, so the right channel's peak
                // is still expected to be negative. Of equal magnitudes the first is taken.
                const auto peak = std::max_element (o, o + length, [] (float a, float b)
                                                    { return std::abs (a) < std::abs (b); });
                EXPECT_EQ (peak - o, at + way.latency) << "channel " << c;
                EXPECT_NEAR (*peak, (c == 0 ? 1.0f : -0.5f) * way.gain, row.tolerance) << "channel " << c;
            }
            // Asked again after the run, since the latency must not change while blocks are
            // processed.
            EXPECT_EQ (plugin->getLatencySamples(), way.latency);
        }
    }
}

//==============================================================================
TEST_P (DryPath, DryMixGivesTheInputDelayedAtTheDryGainAndBypassAtUnity)
{
    const auto& row = GetParam();
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr) << "JUCE's hosting exposes a bypass for every format";

    // The value is printed in the trace below: 0 is Mix at zero, 1 the bypass parameter, 2
    // processBlockBypassed().
    enum class Way
    {
        mixAtZero,
        bypassParameter,
        processBlockBypassed
    };
    applySettings (*plugin, row.wetPath);
    for (const auto way : { Way::mixAtZero, Way::bypassParameter, Way::processBlockBypassed })
        for (const int blockSize : { 32, 441, 1000, 4096 })
        {
            SCOPED_TRACE ("way " + std::to_string (int (way)) + ", block size " + std::to_string (blockSize));
            // For both bypasses Mix is fully wet, so a bypass that did not engage would let the
            // wet path through, and row.wetPath makes that differ from the input. Mix and the
            // bypass parameter are both set on every pass, so nothing carries over from the way
            // before.
            setParameter (row.mixIndex, way == Way::mixAtZero ? 0.0f : 1.0f);
            bypass->setValue (way == Way::bypassParameter ? 1.0f : 0.0f);
            prepareAt (hostRate, blockSize);
            ASSERT_EQ (settle (blockSize, row.latency), row.latency);
            // Prepared a second time because settling has already run the plug-in; the check for
            // silence before the latency needs a fresh start.
            prepareAt (hostRate, blockSize);

            const auto in = row.signal (blockSize);
            const auto out = run (in, blockSize, way == Way::processBlockBypassed);
            // Nothing may come out before the delayed input arrives; 1e-6 is -120 dB relative to
            // full scale.
            EXPECT_LT (peak (out, 0, row.latency), 1e-6f);
            const float gain = way == Way::mixAtZero ? row.dryGain : 1.0f;
            // The gain is part of the reference, so a dry path at the wrong level fails just as a
            // wrong delay does.
            EXPECT_LT (delayedCopyErrorDb (out, in, row.latency, gain, row.compareFrom), row.maxErrorDb);
            EXPECT_EQ (plugin->getLatencySamples(), row.latency);
        }
    bypass->setValue (0.0f);
}

//==============================================================================
TEST_P (RealtimeProcessing, ProcessingNeitherAllocatesNorLocksOnceRunning)
{
    const auto& row = GetParam();
    // Two sets of symbols, the plug-in's and this program's, which the tally takes along with the
    // wrapper calls to leave out. They are declared before the tally and so outlive it.
    const LoadedModuleSymbols symbols (row.path);
    ASSERT_TRUE (symbols.isValid()) << symbols.getError();
    const auto host = LoadedModuleSymbols::ofThisProgram();
    ASSERT_TRUE (host.isValid()) << host.getError();

    constexpr int warmUpCalls = 8;
    RealtimeTally tally (symbols, host, row.frameworkCalls (row.format));
    applySettings (*plugin, row.before);
    float automationState = 0.0f;

    for (const auto& setup : row.setups)
    {
        applySettings (*plugin, setup.settings);
        for (const int blockSize : { 32, 1024, 4096 })
            for (const auto call : row.calls)
            {
                SCOPED_TRACE (setup.name + ", block size " + std::to_string (blockSize) + ", call " + std::to_string (int (call)));
                // Set on every pass, off as well as on, so that a bypassed pass does not leave the
                // next one bypassed.
                plugin->getBypassParameter()->setValue (call == HostCall::bypassParameter ? 1.0f : 0.0f);
                prepareAt (hostRate, blockSize);
                ASSERT_EQ (settle (blockSize, setup.latency), setup.latency);

                auto buffer = row.signal (hostChannels (*plugin), blockSize, warmUpCalls + row.measuredCalls);
                juce::MidiBuffer midi;
                // Reserved ahead of the calls, so that the test's own MIDI buffer has room without
                // allocating while allocations are being counted.
                midi.ensureSize (256);
                // The signal may be shorter than asked for. With measuredCalls at 40, 48 calls are
                // requested; a buffer of 30 blocks gives 30 calls, 22 of them after the warm-up. A
                // row's signal therefore has to hold more than 8 blocks for anything to be
                // measured.
                const int numCalls = juce::jmin (warmUpCalls + row.measuredCalls, buffer.getNumSamples() / blockSize);
                // The first callback runs between the measured stretches, the second is the
                // measured call itself. Both hooks are optional, and calling an empty
                // std::function would throw, hence the tests.
                playMeasured (
                    tally, buffer, blockSize, numCalls, warmUpCalls, [&] (int i)
                    {
                        if (row.betweenCalls)
                            row.betweenCalls (*plugin, i); },
                    [&] (juce::AudioBuffer<float>& block, int i)
                    {
                        if (row.inCall)
                            row.inCall (*plugin, i, automationState);
                        if (call == HostCall::processBlockBypassed)
                            plugin->processBlockBypassed (block, midi);
                        else
                            plugin->processBlock (block, midi); });
                // The buffer was processed in place, so this reads the output, warm-up included.
                // It stops at the last block played, as samples after it are still input.
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int n = 0; n < numCalls * blockSize; ++n)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n))) << "sample " << n;
            }
    }
    plugin->getBypassParameter()->setValue (0.0f);
    // One verdict for all setups, block sizes and ways of calling, since they share the tally.
    EXPECT_TRUE (tally.isClean());
}

//==============================================================================
TEST_P (StateRoundTrip, StateRoundTripRestoresParameters)
{
    const auto& row = GetParam();
    // JUCE's VST2 hosting keeps a program chunk of its own, apart from the whole state; its VST3
    // hosting hands the whole state either way.
    const bool programChunks = row.format == Format::vst2;
    // Compares the normalised values. It proves a restore only if change() ran before it and each
    // row's changed value is more than 1e-6 away from its saved one.
    const auto expectSaved = [&]
    {
        for (const auto& v : row.values)
            EXPECT_NEAR (parameter (v.index).getValue(), v.saved, 1.0e-6f) << parameter (v.index).getName (64);
    };
    const auto change = [&]
    {
        for (const auto& v : row.values)
            setParameter (v.index, v.changed);
    };
    for (const auto& v : row.values)
        setParameter (v.index, v.saved);

    juce::MemoryBlock state, program;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u) << "the plug-in wrote no state";
    if (programChunks)
    {
        plugin->getCurrentProgramStateInformation (program);
        // The program chunk must be the smaller one, which shows that the two calls do not return
        // the same data.
        ASSERT_GT (state.getSize(), program.getSize());
    }

    // Moves every value away first; otherwise a restore that did nothing would pass.
    change();
    plugin->setStateInformation (state.getData(), int (state.getSize()));
    dispatchPendingMessages();
    expectSaved();

    // The restored values reached the processing.
    const int blockSize = 512;
    // Parameters reading back correctly is not enough: the latency follows from the values
    // actually in use.
    prepare (blockSize);
    EXPECT_EQ (settle (blockSize, row.restoredLatency), row.restoredLatency);

    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    // Byte for byte the same, so saving has to be repeatable, and neither the restore nor the
    // processing since may alter what is saved.
    EXPECT_EQ (again, state);

    if (programChunks)
    {
        // The whole state has already put the values back, so they are changed again to make the
        // program chunk do the work by itself.
        change();
        plugin->setCurrentProgramStateInformation (program.getData(), int (program.getSize()));
        dispatchPendingMessages();
        expectSaved();
    }

    // A damaged state changes nothing.
    juce::MemoryBlock cut (state.getData(), state.getSize() / 2);
    // In both formats the parameters hold their saved values at this point, so expectSaved()
    // notices if the truncated data moves one of them.
    plugin->setStateInformation (cut.getData(), int (cut.getSize()));
    dispatchPendingMessages();
    expectSaved();
}

//==============================================================================
TEST_P (ParameterTexts, TextsOfTheParametersAsTheHostShowsThem)
{
    // The same index in every name table of this file, so one constant serves all effects.
    constexpr int superSlider = 1;
    const auto& row = GetParam();
    prepareAt (hostRate, 512, true);
    for (const auto& c : row.cases)
    {
        auto& p = parameter (c.index);
        if (row.format == Format::vst3)
        {
            // Any value's text, and the value of a text, straight from the plug-in.
            EXPECT_EQ (p.getText (c.value, 64).trimEnd(), juce::String (c.text).trimEnd()) << c.index << " at " << c.value;
            // The super slider shows a preset number but reads a position.
            if (c.index == superSlider)
                continue;
            // For these the text is not readable as a number, and 0 is the expected answer;
            // reading that 0 back as text would not give the original.
            if (std::find (row.unparsed.begin(), row.unparsed.end(), c.index) != row.unparsed.end())
            {
                EXPECT_EQ (p.getValueForText (c.text), 0.0f) << c.index << " " << c.text;
                continue;
            }
            // The parsed value is compared through its text, not with c.value, because a rounded
            // text can stand for many values. Trailing spaces are ignored on both sides.
            const float parsed = p.getValueForText (c.text);
            EXPECT_EQ (p.getText (parsed, 64).trimEnd(), juce::String (c.text).trimEnd()) << c.index << " " << c.text;
        }
        else
        {
            // The text read next is that of the current value, so the order matters: set, let the
            // plug-in take it over, then read.
            setAndApply (c.index, c.value, row.waitForValue);
            EXPECT_EQ (p.getCurrentValueAsText().trim(), juce::String (c.text).trim()) << c.index << " at " << c.value;
        }
    }
    for (const auto& s : row.after)
        setAndApply (s.index, s.value, row.waitForValue);
}
} // namespace qorhost

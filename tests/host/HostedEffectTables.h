#pragma once

#include "HostedInstanceTest.h"
#include "RealtimeCharging.h"
#include "tests/support/ParameterShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

/** Tables of behaviour several effects share, tested once (HostedEffectTest.cpp): each effect's
    file instantiates them with its own rows, whose columns hold what it expects. */
namespace qorhost
{
/** Settings under which an impulse comes back whole: at the latency, at the gain. */
struct ImpulseWay
{
    std::string name;
    std::vector<Setting> settings;
    bool bypassedCall; // processBlockBypassed(), as JUCE-based hosts call it
    int latency;
    float gain;
};

struct ImpulseRow : HostedRow
{
    std::vector<ImpulseWay> ways;
    std::vector<int> blockSizes;
    /** How far the impulse's peak may be from gain × the input's. */
    float tolerance;
};

/** A stereo impulse, in blocks of every size, through each way of a row. */
class ImpulseLatency : public RowTest<ImpulseRow>
{
};

//==============================================================================
/** The dry path and the host's two bypasses, each giving the input back delayed by latency:
    the dry path at dryGain with Mix at 0, the bypasses at unity. */
struct DryPathRow : HostedRow
{
    /** Settings under which the wet path alone would not give the input back. */
    std::vector<Setting> wetPath;
    int mixIndex;
    float dryGain;
    int latency;
    /** The signal the host plays in blocks of blockSize, and from which output sample on it
        must be the delayed input within maxErrorDb. */
    juce::AudioBuffer<float> (*signal) (int blockSize);
    int compareFrom;
    double maxErrorDb;
};

class DryPath : public RowTest<DryPathRow>
{
};

inline void PrintTo (const ImpulseRow& row, std::ostream* os)
{
    *os << row.label;
}

inline void PrintTo (const DryPathRow& row, std::ostream* os)
{
    *os << row.label;
}

//==============================================================================
/** How the host hands a block over. */
enum class HostCall
{
    processBlock,
    bypassParameter, // processBlock with the bypass parameter on
    processBlockBypassed
};

/** A configuration the real-time checks run under, and the latency it runs at. */
struct RealtimeSetup
{
    std::string name;
    std::vector<Setting> settings;
    int latency;
};

/** The host's process calls checked for allocations and locks once running: after 8 calls
    of warm-up, measuredCalls calls (as many as the signal holds, at most) at each block size,
    under each setup, in each way of calling. */
struct RealtimeRow : HostedRow
{
    /** Set once, before the setups. */
    std::vector<Setting> before;
    std::vector<RealtimeSetup> setups;
    std::vector<HostCall> calls;
    int measuredCalls;
    /** The signal played in place, for channels, blocks of blockSize and numCalls calls. */
    juce::AudioBuffer<float> (*signal) (int channels, int blockSize, int numCalls);
    /** A host's automation on the audio thread: inside each process call (measured with it;
        state starts at 0 and runs on through the test), or between the calls. */
    std::function<void (juce::AudioPluginInstance&, int call, float& state)> inCall;
    std::function<void (juce::AudioPluginInstance&, int call)> betweenCalls;
    /** The wrapper's own work under a format, excluded from the rule by name (and counted). */
    std::vector<FrameworkCall> (*frameworkCalls) (Format);
};

class RealtimeProcessing : public RowTest<RealtimeRow>
{
};

inline void PrintTo (const RealtimeRow& row, std::ostream* os)
{
    *os << row.label;
}

//==============================================================================
/** A value saved in the host's state, and the one it is changed to before the restore. */
struct SavedValue
{
    int index;
    float saved, changed;
};

/** The host's state and program chunks saved, the values changed, the chunks restored. */
struct RoundTripRow : HostedRow
{
    std::vector<SavedValue> values;
    /** The latency the saved values run at once restored. */
    int restoredLatency;
};

class StateRoundTrip : public RowTest<RoundTripRow>
{
};

inline void PrintTo (const RoundTripRow& row, std::ostream* os)
{
    *os << row.label;
}

//==============================================================================
/** Texts of values: a VST3 host asks for any value's text and for the value of a text; a VST2
    host knows the current value's only, so each value is set and taken over first. */
struct TextRow : HostedRow
{
    std::vector<ParameterTextRow> cases;
    /** See HostedInstanceTest::setAndApply. */
    bool waitForValue;
    /** Set the same way once the texts are read. */
    std::vector<Setting> after;
    /** Parameters whose texts read back as no value. */
    std::vector<int> unparsed;
};

class ParameterTexts : public RowTest<TextRow>
{
};

inline void PrintTo (const TextRow& row, std::ostream* os)
{
    *os << row.label;
}
} // namespace qorhost

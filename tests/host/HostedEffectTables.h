#pragma once

#include "HostedInstanceTest.h"

#include <gtest/gtest.h>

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

struct ImpulseRow
{
    const char* label;
    Format format;
    const char* path;
    int numParameters;
    std::vector<ImpulseWay> ways;
    std::vector<int> blockSizes;
    /** How far the impulse's peak may be from gain × the input's. */
    float tolerance;
};

/** A stereo impulse, in blocks of every size, through each way of a row. */
class ImpulseLatency : public HostedInstanceTest<ImpulseRow>
{
protected:
    ImpulseLatency() : HostedInstanceTest (GetParam().numParameters, 44100.0) {}
};

//==============================================================================
/** The dry path and the host's two bypasses, each giving the input back delayed by latency:
    the dry path at dryGain with Mix at 0, the bypasses at unity. */
struct DryPathRow
{
    const char* label;
    Format format;
    const char* path;
    int numParameters;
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

class DryPath : public HostedInstanceTest<DryPathRow>
{
protected:
    DryPath() : HostedInstanceTest (GetParam().numParameters, 44100.0) {}
};

template <typename Row>
std::string rowLabel (const ::testing::TestParamInfo<Row>& row)
{
    return row.param.label;
}

inline void PrintTo (const ImpulseRow& row, std::ostream* os)
{
    *os << row.label;
}

inline void PrintTo (const DryPathRow& row, std::ostream* os)
{
    *os << row.label;
}
} // namespace qorhost

#pragma once

#include "effects/spectrobend/ZizuVocoder.h"

#include <array>
#include <vector>

/** ZizuVocoder's per-frame work as it was before it moved onto the batch kernels: one bin at a
    time, libm's float atan2 and sqrt, double cos and sin. The sound-equivalence tests run it
    beside the product's vocoder on the same frames. Same contract as ZizuVocoder::process. */
class ReferenceVocoder
{
public:
    static constexpr int maxBins = ZizuVocoder::maxBins;
    static constexpr int maxChannels = ZizuVocoder::maxChannels;

    ReferenceVocoder();

    void reset() noexcept;
    void requestPhaseReset() noexcept;
    void process (float* in, float* out, int channel, const ZizuVocoder::Frame& frame,
                  float* inputDisplay, float* outputDisplay) noexcept;

private:
    struct Channel
    {
        std::vector<float> smoothMag, smoothFreq, lastPhase;
        std::vector<double> phaseAcc;
        bool phaseReset = false;
    };

    std::array<Channel, maxChannels> channels;
    std::vector<float> re, im, mag, power, freq, phase, newMag, newFreq, newPhase, shift;
};

#pragma once

#include "effects/slidespec/SlidespecShift.h"

#include <array>
#include <vector>

/** SlidespecShift's per-frame work as it was before it moved onto the batch kernels: one bin at
    a time, libm's float atan2 and sqrt, double cos and sin. The sound-equivalence tests run it
    beside the product's shift on the same frames. Same contract as SlidespecShift::Traitement. */
class ReferenceShift
{
public:
    static constexpr int maxBins = SlidespecShift::maxBins;
    static constexpr int maxChannels = SlidespecShift::maxChannels;

    ReferenceShift();

    void reset() noexcept;
    void Traitement (float* in, float* out, int channel, const SlidespecShift::Frame& frame, float* display) noexcept;

private:
    struct Channel
    {
        std::vector<float> previousPhase;
        std::vector<double> outputPhase;
    };

    std::array<Channel, maxChannels> channels;
    std::vector<float> re, im, magnitude, phase, frequency, targetMagnitude, targetFrequency, resetPhase, cosine, sine;
};

#pragma once

#include "effects/spectrobend/ZizuVocoder.h"
#include "tests/support/ReferenceFrames.h"

#include <vector>

/** What the reference vocoder keeps of each channel between frames. */
struct ReferenceVocoderChannel
{
    referenceframe::PhaseMemory<ZizuVocoder::maxBins> phases;
    std::vector<float> smoothMag, smoothFreq;
    bool phaseReset = false;
};

/** ZizuVocoder's per-frame work as it was before it moved onto the batch kernels: one bin at a
    time, libm's float atan2 and sqrt, double cos and sin. The sound-equivalence tests run it
    beside the product's vocoder on the same frames. Same contract as ZizuVocoder::process. */
class ReferenceVocoder : public referenceframe::Oracle<ZizuVocoder, ReferenceVocoderChannel>
{
public:
    ReferenceVocoder();

    void reset() noexcept;
    void requestPhaseReset() noexcept;
    void process (float* in, float* out, int channel, const ZizuVocoder::Frame& frame,
                  float* inputDisplay, float* outputDisplay) noexcept;

private:
    std::vector<float> freq, newMag, newFreq, newPhase, shift;
};

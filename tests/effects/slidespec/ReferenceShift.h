#pragma once

#include "effects/slidespec/SlidespecShift.h"
#include "tests/support/ReferenceFrames.h"

#include <vector>

/** SlidespecShift's per-frame work as it was before it moved onto the batch kernels: one bin at
    a time, libm's float atan2 and sqrt, double cos and sin. The sound-equivalence tests run it
    beside the product's shift on the same frames. Same contract as SlidespecShift::Traitement. */
class ReferenceShift : public referenceframe::Oracle<SlidespecShift, referenceframe::PhaseMemory<SlidespecShift::maxBins>>
{
public:
    ReferenceShift();

    void reset() noexcept;
    void Traitement (float* in, float* out, int channel, const SlidespecShift::Frame& frame, float* display) noexcept;

private:
    std::vector<float> frequency, targetMagnitude, targetFrequency, resetPhase, cosine, sine;
};

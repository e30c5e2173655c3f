#pragma once

#include "effects/spectrobend/ZizuVocoder.h"

#include <array>
#include <vector>

/** The warp's phase vocoder written out the plain way, one bin at a time with libm's atan2, cos
    and sin, for the sound-equivalence tests to run beside ZizuVocoder on the same frames. What
    the vocoder keeps in single precision (the bins' measures, frequencies and levels) is kept so
    here too: which bin a source lands in turns on them. Phases run in double. Same contract as
    ZizuVocoder::process. */
class ReferenceVocoder
{
public:
    ReferenceVocoder();

    void reset() noexcept;
    void requestPhaseReset() noexcept;
    void process (float* in, float* out, int channel, const ZizuVocoder::Frame& frame,
                  float* inputDisplay, float* outputDisplay) noexcept;

private:
    /** What a channel carries from one of its frames to the next. */
    struct History
    {
        std::vector<float> heardPhase;   // each bin's analysis phase when it was last above silence
        std::vector<float> heldLevel;    // magnitude after smoothing
        std::vector<float> heldHz;       // measured frequency after smoothing
        std::vector<double> outputPhase; // where each output bin's phase has got to
        bool restart = false;            // start the output phases from the sources' phases
    };

    std::array<History, ZizuVocoder::maxChannels> history;

    // This frame's bins: magnitude and measured frequency.
    std::vector<float> level, hz;
    // The bins a target took: level, frequency and start phase of the source that won it. The
    // start phases stay from call to call (a target no source reaches keeps its older one), for
    // both channels, as the product's vocoder keeps them.
    std::vector<float> wonLevel, wonHz, wonPhase;
};

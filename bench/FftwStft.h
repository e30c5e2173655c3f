#pragma once

// The reference the effects' costs are measured against: a short-time Fourier framing written
// the plain way on FFTW (FFTW_MEASURE plans, float), with scalar libm per-bin maths. Benchmarks
// only: FFTW is never linked into a deliverable.
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace qorbench
{
/** What the reference does with each bin between the transforms. */
enum class BinWork
{
    none,         // the bare framing: window, transform, inverse, window, overlap-add
    phaseVocoder, // magnitude, atan2, phase-difference unwrap, accumulation, sincos resynthesis
    bandGains     // a gain per band on every bin and each band's loudest bin, as an equaliser does
};

/** Frames of N samples a hop apart, in place on up to two channels, any block size. */
class FftwStft
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numBands = 31;

    FftwStft (int fftSize, int hopSize, double (*window) (int, int), BinWork binWork)
        : n (fftSize), hop (hopSize), work (binWork)
    {
        frame = static_cast<float*> (fftwf_malloc (sizeof (float) * size_t (n)));
        spectrum = static_cast<fftwf_complex*> (fftwf_malloc (sizeof (fftwf_complex) * size_t (n / 2 + 1)));
        forward = fftwf_plan_dft_r2c_1d (n, frame, spectrum, FFTW_MEASURE);
        inverse = fftwf_plan_dft_c2r_1d (n, spectrum, frame, FFTW_MEASURE);
        for (int k = 0; k < n; ++k)
            windowTable.push_back (float (window (k, n)));
        for (auto& c : channels)
        {
            c.input.assign (size_t (n), 0.0f);
            c.sum.assign (size_t (n), 0.0f);
            c.output.assign (size_t (hop), 0.0f);
            c.lastPhase.assign (size_t (n / 2 + 1), 0.0f);
            c.accumulated.assign (size_t (n / 2 + 1), 0.0f);
        }
        for (int k = 0; k <= n / 2; ++k)
            band.push_back (std::min (numBands - 1, int (numBands * std::sqrt (double (k) / double (n / 2)))));
        gain.fill (0.8f);
    }

    ~FftwStft()
    {
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
        fftwf_free (spectrum);
        fftwf_free (frame);
    }

    FftwStft (const FftwStft&) = delete;
    FftwStft& operator= (const FftwStft&) = delete;

    void process (float* const* io, int numChannels, int numSamples)
    {
        for (int done = 0; done < numSamples;)
        {
            const int m = std::min (numSamples - done, hop - filled);
            for (int c = 0; c < numChannels; ++c)
            {
                auto& ch = channels[size_t (c)];
                std::memcpy (ch.input.data() + (n - hop + filled), io[c] + done, sizeof (float) * size_t (m));
                std::memcpy (io[c] + done, ch.output.data() + filled, sizeof (float) * size_t (m));
            }
            filled += m;
            done += m;
            if (filled == hop)
            {
                for (int c = 0; c < numChannels; ++c)
                    processFrame (channels[size_t (c)]);
                filled = 0;
            }
        }
    }

    float peak (int b) const noexcept { return peaks[size_t (b)]; }

private:
    struct Channel
    {
        std::vector<float> input, sum, output, lastPhase, accumulated;
    };

    void processFrame (Channel& ch)
    {
        for (int i = 0; i < n; ++i)
            frame[i] = ch.input[size_t (i)] * windowTable[size_t (i)];
        fftwf_execute (forward);
        if (work == BinWork::phaseVocoder)
            phaseVocoder (ch);
        else if (work == BinWork::bandGains)
            bandGains();
        fftwf_execute (inverse);

        const float scale = 1.0f / float (n);
        for (int i = 0; i < n; ++i)
            ch.sum[size_t (i)] += frame[i] * windowTable[size_t (i)] * scale;
        std::memcpy (ch.output.data(), ch.sum.data(), sizeof (float) * size_t (hop));
        std::memmove (ch.sum.data(), ch.sum.data() + hop, sizeof (float) * size_t (n - hop));
        std::fill (ch.sum.begin() + (n - hop), ch.sum.end(), 0.0f);
        std::memmove (ch.input.data(), ch.input.data() + hop, sizeof (float) * size_t (n - hop));
    }

    // The textbook loop: one bin at a time with sqrtf, atan2f and sincosf, the phase difference
    // unwrapped by the integer trick, the output phase accumulated and kept in range the same way.
    void phaseVocoder (Channel& ch)
    {
        constexpr float pi = 3.14159265358979f;
        const float expected = 2.0f * pi * float (hop) / float (n);
        for (int k = 0; k <= n / 2; ++k)
        {
            const float re = spectrum[k][0], im = spectrum[k][1];
            const float magnitude = std::sqrt (re * re + im * im);
            const float phase = std::atan2 (im, re);
            float d = phase - ch.lastPhase[size_t (k)] - float (k) * expected;
            ch.lastPhase[size_t (k)] = phase;
            d -= pi * float (evenOutward (d / pi));
            float p = ch.accumulated[size_t (k)] + float (k) * expected + d;
            p -= pi * float (evenOutward (p / pi));
            ch.accumulated[size_t (k)] = p;
            float s, c;
            ::sincosf (p, &s, &c);
            spectrum[k][0] = magnitude * c;
            spectrum[k][1] = magnitude * s;
        }
    }

    // The truncated quotient, odd values moved outward to the next even one.
    static long evenOutward (float v) noexcept
    {
        auto q = long (v);
        return q >= 0 ? q + (q & 1) : q - (q & 1);
    }

    void bandGains()
    {
        peaks.fill (0.0f);
        for (int k = 0; k <= n / 2; ++k)
        {
            const int b = band[size_t (k)];
            const float g = gain[size_t (b)];
            const float re = spectrum[k][0] * g, im = spectrum[k][1] * g;
            spectrum[k][0] = re;
            spectrum[k][1] = im;
            peaks[size_t (b)] = std::max (peaks[size_t (b)], re * re + im * im);
        }
    }

    const int n, hop;
    const BinWork work;
    float* frame = nullptr;
    fftwf_complex* spectrum = nullptr;
    fftwf_plan forward {}, inverse {};
    std::vector<float> windowTable;
    std::array<Channel, maxChannels> channels;
    std::vector<int> band;
    std::array<float, numBands> gain {}, peaks {};
    int filled = 0;
};
} // namespace qorbench

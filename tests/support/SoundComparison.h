#pragma once

// Comparing two renderings of the same sound: the level of their difference, and their spectra's
// partials (frequency and level) and largest spur. For tests that prove a faster code path sounds
// like the one it replaces.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace qortest
{
constexpr double twoPi = 6.283185307179586;

/** Two channels of music-like input: a harmonic tone on each (220 Hz with 8 partials on the left,
    311 Hz with 6 and a partial at 1830 Hz on the right) over white noise 50 dB below. */
inline std::vector<std::vector<float>> partialsOverNoise (int length, double sampleRate)
{
    std::vector<std::vector<float>> x (2, std::vector<float> ((size_t) length));
    std::mt19937 random (14);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (int i = 0; i < length; ++i)
    {
        const double t = double (i) / sampleRate;
        double left = 0.0, right = 0.0;
        for (int k = 1; k <= 8; ++k)
            left += 0.3 / k * std::sin (twoPi * 220.0 * k * t + 0.3 * k);
        for (int k = 1; k <= 6; ++k)
            right += 0.25 / k * std::sin (twoPi * 311.0 * k * t + 0.7 * k);
        right += 0.05 * std::sin (twoPi * 1830.0 * t);
        x[0][(size_t) i] = float (left + 0.003 * noise (random));
        x[1][(size_t) i] = float (right + 0.003 * noise (random));
    }
    return x;
}

/** The level of after - before relative to before over [from, from + length), in decibels. */
inline double differenceDecibels (const std::vector<float>& before, const std::vector<float>& after, size_t from, size_t length)
{
    double difference = 0.0, signal = 0.0;
    for (size_t i = from; i < from + length; ++i)
    {
        const double d = double (after[i]) - double (before[i]);
        difference += d * d;
        signal += double (before[i]) * double (before[i]);
    }
    return 10.0 * std::log10 ((difference + 1e-300) / (signal + 1e-300));
}

/** Power spectrum in decibels of x[from, from + 2^order), Blackman-Harris window, computed in
    double (a plain radix-2 transform, independent of the code under test). */
inline std::vector<double> spectrumDecibels (const std::vector<float>& x, size_t from, int order)
{
    const size_t n = size_t (1) << order;
    std::vector<std::complex<double>> a (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double p = twoPi * double (i) / double (n);
        const double w = 0.35875 - 0.48829 * std::cos (p) + 0.14128 * std::cos (2.0 * p) - 0.01168 * std::cos (3.0 * p);
        a[i] = w * double (x[from + i]);
    }
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t span = 2; span <= n; span <<= 1)
    {
        const auto turn = std::polar (1.0, -twoPi / double (span));
        for (size_t start = 0; start < n; start += span)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < span / 2; ++k)
            {
                const auto u = a[start + k], v = a[start + k + span / 2] * w;
                a[start + k] = u + v;
                a[start + k + span / 2] = u - v;
                w *= turn;
            }
        }
    }
    std::vector<double> db (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        db[k] = 10.0 * std::log10 (std::norm (a[k]) + 1e-300);
    return db;
}

struct Peak
{
    int bin = -1;        // the local maximum
    double centre = 0.0; // its position by parabolic interpolation, in bins
    double level = 0.0;  // decibels at the maximum
};

/** The peak at bin (a local maximum there, or the highest of its neighbours). */
inline Peak peakNear (const std::vector<double>& db, int bin)
{
    const int last = int (db.size()) - 1;
    bin = std::clamp (bin, 1, last - 1);
    for (int k : { bin - 1, bin + 1 })
        if (k >= 1 && k < last && db[(size_t) k] > db[(size_t) bin])
            bin = k;
    const double a = db[(size_t) bin - 1], b = db[(size_t) bin], c = db[(size_t) bin + 1];
    const double curvature = a - 2.0 * b + c;
    const double offset = curvature < 0.0 ? 0.5 * (a - c) / curvature : 0.0;
    return { bin, double (bin) + offset, b };
}

struct SpectrumSummary
{
    std::vector<Peak> partials; // the strongest local maxima, loudest first
    Peak spur;                  // the strongest local maximum away from every partial
};

/** The numPartials strongest local maxima at least `guard` bins apart and within `range`
    decibels of the strongest, and the strongest local maximum at least `guard` bins from all of
    them. Bins below firstBin are left out (the frames drop DC). */
inline SpectrumSummary summarise (const std::vector<double>& db, int numPartials, int guard, double range, int firstBin)
{
    std::vector<int> maxima;
    for (int k = std::max (1, firstBin); k + 1 < int (db.size()); ++k)
        if (db[(size_t) k] > db[(size_t) k - 1] && db[(size_t) k] >= db[(size_t) k + 1])
            maxima.push_back (k);
    std::sort (maxima.begin(), maxima.end(), [&] (int a, int b)
               { return db[(size_t) a] > db[(size_t) b]; });

    SpectrumSummary s;
    auto farFromPartials = [&] (int k)
    {
        for (const auto& p : s.partials)
            if (std::abs (p.bin - k) < guard)
                return false;
        return true;
    };
    for (int k : maxima)
    {
        if (int (s.partials.size()) == numPartials)
            break;
        if (! s.partials.empty() && db[(size_t) k] < s.partials.front().level - range)
            break;
        if (farFromPartials (k))
            s.partials.push_back (peakNear (db, k));
    }
    for (int k : maxima)
        if (farFromPartials (k))
        {
            s.spur = peakNear (db, k);
            break;
        }
    return s;
}
} // namespace qortest

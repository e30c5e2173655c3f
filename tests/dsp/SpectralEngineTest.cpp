// The shared spectral engine against a plain overlap-add with a naive DFT, at every block size
// and block sequence a host may use, and the triple buffer the effects hand data over with.
#include "dsp/SpectralEngine.h"
#include "dsp/Handover.h"
#include "tests/support/WhiteNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using testsignal::noise;

constexpr double pi = 3.141592653589793;

double sqrtHann (int k, int n)
{
    return std::sqrt (0.5 * (1.0 - std::cos (2.0 * pi * double (k + 1) / double (n))));
}

/** The gain a test frame applies to bin k of h: a slope, so that a wrong bin order shows. */
float binGain (int k, int h)
{
    return 1.0f - 0.7f * float (k) / float (h);
}

/** Scales every bin of the packed spectrum by binGain, DC and Nyquist included. */
struct GainWork : qor::SpectralEngine::FrameWork
{
    int fftSize = 0;
    int frames = 0;
    std::vector<bool> restarts; // sizeChanged of each restart

    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override
    {
        const int h = fftSize / 2;
        for (int c = 0; c < numChannels; ++c)
        {
            out[c][0] = in[c][0] * binGain (0, h);
            out[c][1] = in[c][1] * binGain (h, h);
            for (int k = 1; k < h; ++k)
            {
                out[c][2 * k] = in[c][2 * k] * binGain (k, h);
                out[c][2 * k + 1] = in[c][2 * k + 1] * binGain (k, h);
            }
        }
        ++frames;
    }

    void framingRestarted (bool sizeChanged) noexcept override { restarts.push_back (sizeChanged); }
};

/** The same processing the slow way: frames of n at multiples of hop, windowed, a naive DFT,
    the gains, a naive inverse DFT, windowed again and added in place. Output sample t belongs to
    input sample t: the engine's output is this delayed by n. */
std::vector<double> plainOverlapAdd (const std::vector<float>& x, int n, int hop)
{
    std::vector<double> y (x.size(), 0.0);
    const int h = n / 2;
    std::vector<std::complex<double>> spectrum ((size_t) n);
    std::vector<double> frame ((size_t) n);
    for (size_t start = 0; start + (size_t) n <= x.size(); start += (size_t) hop)
    {
        for (int i = 0; i < n; ++i)
            frame[(size_t) i] = double (x[start + (size_t) i]) * double (float (sqrtHann (i, n)));
        for (int k = 0; k < n; ++k)
        {
            std::complex<double> sum;
            for (int i = 0; i < n; ++i)
                sum += frame[(size_t) i] * std::polar (1.0, -2.0 * pi * double (k) * double (i) / double (n));
            const int bin = k <= h ? k : n - k; // a real signal's mirror half
            spectrum[(size_t) k] = sum * double (binGain (bin, h));
        }
        for (int i = 0; i < n; ++i)
        {
            std::complex<double> sum;
            for (int k = 0; k < n; ++k)
                sum += spectrum[(size_t) k] * std::polar (1.0, 2.0 * pi * double (k) * double (i) / double (n));
            y[start + (size_t) i] += sum.real() / double (n) * double (float (sqrtHann (i, n)));
        }
    }
    return y;
}

/** Runs x through the engine (channel 0, and a scaled copy on channel 1) in the given blocks,
    cycling through them. */
std::vector<std::vector<float>> run (qor::SpectralEngine& engine, const std::vector<float>& x, const std::vector<int>& blocks, int channels = 2)
{
    std::vector<std::vector<float>> io ((size_t) channels, x);
    for (size_t i = 0; i < x.size(); ++i)
        io[1 % (size_t) channels][i] = channels > 1 ? -0.5f * x[i] : x[i];
    size_t pos = 0, b = 0;
    while (pos < x.size())
    {
        const int n = (int) std::min ((size_t) blocks[b++ % blocks.size()], x.size() - pos);
        float* pointers[2] = { io[0].data() + pos, channels > 1 ? io[1].data() + pos : nullptr };
        engine.process (pointers, channels, n);
        pos += (size_t) n;
    }
    return io;
}
} // namespace

//==============================================================================
struct BlockSequence
{
    const char* name;
    std::vector<int> blocks;
};

class SpectralEngineBlocks : public ::testing::TestWithParam<BlockSequence>
{
};

TEST_P (SpectralEngineBlocks, EqualsAPlainOverlapAddDelayedByTheFrameSize)
{
    // Small frames keep the naive DFT quick; both hops the effects use.
    for (const int hop : { 32, 128 })
    {
        GainWork work;
        qor::SpectralEngine engine (work, 8, 9, sqrtHann);
        engine.configure (8, hop);
        work.fftSize = engine.getFftSize();
        const int n = engine.getFftSize();
        ASSERT_EQ (engine.getLatency(), n);

        const auto x = noise (6000, 1);
        const auto out = run (engine, x, GetParam().blocks);
        const auto reference = plainOverlapAdd (x, n, hop);

        for (size_t t = 0; t < x.size(); ++t)
        {
            const double expected = t >= (size_t) n ? reference[t - (size_t) n] : 0.0;
            ASSERT_NEAR (out[0][t], expected, 2e-6) << "hop " << hop << ", sample " << t;
            ASSERT_NEAR (out[1][t], -0.5 * expected, 2e-6) << "hop " << hop << ", sample " << t;
        }
    }
}

const BlockSequence sequences[] {
    { "one", { 1 } },
    { "thirtyTwo", { 32 } },
    { "hundred", { 100 } },
    { "cd", { 441 } },
    { "dvd", { 480 } },
    { "thousand", { 1000 } },
    { "largest", { 1024 } },
    { "aboveLargest", { 1025 } },
    { "huge", { 4096 } },
    { "changingWithEmptyBlocks", { 512, 384, 128, 0, 1000, 7, 0, 4096, 1, 255, 0, 33 } },
};
INSTANTIATE_TEST_SUITE_P (Hosts, SpectralEngineBlocks, ::testing::ValuesIn (sequences),
                          [] (const auto& row)
                          { return std::string (row.param.name); });

TEST (SpectralEngine, BadSamplesEnterAsSilence)
{
    GainWork work;
    qor::SpectralEngine engine (work, 8, 8, sqrtHann);
    engine.configure (8, 64);
    work.fftSize = 256;
    GainWork cleanWork;
    qor::SpectralEngine clean (cleanWork, 8, 8, sqrtHann);
    clean.configure (8, 64);
    cleanWork.fftSize = 256;

    auto x = noise (4096, 2);
    auto zeroed = x;
    const float bad[] = { std::nanf (""), INFINITY, -INFINITY, 1e25f, -2e4f };
    for (int i = 0; i < 5; ++i)
    {
        x[1000 + (size_t) i * 7] = bad[i];
        zeroed[1000 + (size_t) i * 7] = 0.0f;
    }
    x[2000] = qor::SpectralEngine::maxInputMagnitude; // the largest accepted
    zeroed[2000] = qor::SpectralEngine::maxInputMagnitude;

    const auto out = run (engine, x, { 100 });
    const auto expected = run (clean, zeroed, { 100 });
    for (size_t t = 0; t < x.size(); ++t)
        ASSERT_EQ (out[0][t], expected[0][t]) << t;
}

TEST (SpectralEngine, ConfigurationRestartsOnlyOnChangeAndTellsTheWork)
{
    GainWork work;
    qor::SpectralEngine engine (work, 8, 13, sqrtHann);
    EXPECT_TRUE (work.restarts.empty()); // the work may still be under construction

    EXPECT_TRUE (engine.configure (11, 256));
    EXPECT_FALSE (engine.configure (11, 256));
    EXPECT_TRUE (engine.configure (11, 1024)); // a new hop
    EXPECT_TRUE (engine.configure (13, 1024)); // a new size
    EXPECT_EQ (work.restarts, (std::vector<bool> { true, false, true }));
    EXPECT_EQ (engine.getLatency(), 8192);

    // Held to the engine's sizes and to a hop within the frame.
    engine.configure (40, 0);
    EXPECT_EQ (engine.getFftSize(), 8192);
    EXPECT_EQ (engine.getHop(), 1);
    engine.configure (-3, 1 << 20);
    EXPECT_EQ (engine.getFftSize(), 256);
    EXPECT_EQ (engine.getHop(), 256);

    engine.reset();
    EXPECT_EQ (work.restarts.back(), false);
}

TEST (SpectralEngine, AChannelCountChangeRestartsCleanly)
{
    GainWork work;
    qor::SpectralEngine engine (work, 8, 8, sqrtHann);
    engine.configure (8, 128);
    work.fftSize = 256;
    const auto x = noise (2048, 3);
    run (engine, x, { 64 }, 2);
    const auto restartsBefore = work.restarts.size();

    // Mono now: the second channel is neither read nor written, and the delay starts again.
    const auto out = run (engine, x, { 64 }, 1);
    EXPECT_EQ (work.restarts.size(), restartsBefore + 1);
    for (int t = 0; t < 256; ++t)
        ASSERT_EQ (out[0][(size_t) t], 0.0f);
    const auto reference = plainOverlapAdd (x, 256, 128);
    for (size_t t = 256; t < x.size(); ++t)
        ASSERT_NEAR (out[0][t], reference[t - 256], 2e-6) << t;
}

//==============================================================================
namespace
{
double halfSampleHann (int k, int n)
{
    return 0.5 * (1.0 - std::cos ((double (k) + 0.5) * 2.0 * pi / double (n)));
}

/** Gives no wet share at all, and drops DC and Nyquist from what it is handed, as the phase
    vocoders do. */
struct SilentWork : qor::SpectralEngine::FrameWork
{
    int fftSize = 0;
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override
    {
        for (int c = 0; c < numChannels; ++c)
        {
            in[c][0] = in[c][1] = 0.0f;
            std::fill (out[c], out[c] + fftSize, 0.0f);
        }
    }
    void framingRestarted (bool) noexcept override {}
};

/** Noise with a DC offset, a sine far below the first bin and a tone at Nyquist. */
std::vector<float> belowAndAtTheEdges (int length, unsigned seed)
{
    auto x = noise (length, seed);
    for (size_t t = 0; t < x.size(); ++t)
        x[t] = 0.2f * x[t] + 0.1f + 0.4f * float (std::sin (2.0 * pi * double (t) / 9000.0)) + ((t & 1) != 0 ? 0.05f : -0.05f);
    return x;
}

/** Error of out against gain × x delayed by delay over [from, x.size()), in dB relative to it. */
double delayedErrorDb (const std::vector<float>& out, const std::vector<float>& x, int delay, double gain, size_t from)
{
    double error = 0.0, reference = 0.0;
    for (size_t t = from; t < x.size(); ++t)
    {
        const double r = gain * double (x[t - (size_t) delay]);
        error += (double (out[t]) - r) * (double (out[t]) - r);
        reference += r * r;
    }
    return 10.0 * std::log10 (std::max (error, 1e-300) / reference);
}

struct DryRow
{
    const char* name;
    qor::SpectralEngine::WindowFunction window;
    int hopDivisor;
    double overlapGain;
};

const DryRow dryRows[] {
    { "sqrtHannHalf", sqrtHann, 2, 1.0 },
    { "sqrtHannEighth", sqrtHann, 8, 4.0 },
    { "hannQuarter", halfSampleHann, 4, 1.5 },
};
} // namespace

TEST (SpectralEngine, TheDryShareIsTheInputDelayedByTheLatencyAtEveryFrequency)
{
    for (const auto& row : dryRows)
        for (int order = 8; order <= 13; ++order)
        {
            const int n = 1 << order;
            SCOPED_TRACE (std::string (row.name) + ", N " + std::to_string (n));
            SilentWork work;
            qor::SpectralEngine engine (work, 8, 13, row.window);
            engine.configure (order, n / row.hopDivisor);
            work.fftSize = n;
            EXPECT_NEAR (engine.getOverlapGain(), row.overlapGain, 1e-6);

            for (const float level : { 1.0f, 0.3f, 2.0f })
            {
                engine.reset();
                engine.setDryLevel (level);
                EXPECT_EQ (engine.getDryLevel(), level);
                // The signal starts after a frame of silence: the framing's first frame covers it.
                auto x = belowAndAtTheEdges (3 * n + 5000, 7);
                std::fill (x.begin(), x.begin() + n, 0.0f);
                const auto out = run (engine, x, { 441, 1000, 7 });
                for (int t = 0; t < n; ++t)
                    ASSERT_EQ (out[0][(size_t) t], 0.0f);
                EXPECT_LT (delayedErrorDb (out[0], x, n, level, (size_t) n), -120.0) << "level " << level;
                EXPECT_LT (delayedErrorDb (out[1], x, n, -0.5 * level, (size_t) n), -120.0) << "level " << level;
            }
        }
}

TEST (SpectralEngine, TheDryShareAddsToTheWetShareAndNothingWithoutIt)
{
    GainWork work;
    qor::SpectralEngine engine (work, 8, 9, sqrtHann);
    engine.configure (8, 64);
    work.fftSize = 256;
    EXPECT_EQ (engine.getDryLevel(), 0.0f);
    const auto x = noise (6000, 4);

    // No dry share: the frame work's result alone.
    const auto wetOnly = run (engine, x, { 100 });
    const auto reference = plainOverlapAdd (x, 256, 64);
    for (size_t t = 256; t < x.size(); ++t)
        ASSERT_NEAR (wetOnly[0][t], reference[t - 256], 2e-6) << t;

    engine.reset();
    engine.setDryLevel (0.5f);
    const auto mixed = run (engine, x, { 100 });
    for (size_t t = 512; t < x.size(); ++t)
        ASSERT_NEAR (mixed[0][t], reference[t - 256] + 0.5 * double (x[t - 256]), 4e-6) << t;

    // A value that is not a level adds nothing.
    engine.setDryLevel (std::nanf (""));
    EXPECT_EQ (engine.getDryLevel(), 0.0f);
}

TEST (SpectralEngine, ANewDryLevelCrossfadesOverOneFrame)
{
    SilentWork work;
    qor::SpectralEngine engine (work, 8, 8, sqrtHann);
    engine.configure (8, 128);
    work.fftSize = 256;
    engine.setDryLevel (1.0f);

    const std::vector<float> ones (4096, 1.0f);
    std::vector<float> out (ones);
    float* io[1] = { out.data() };
    engine.process (io, 1, 2048);
    engine.setDryLevel (0.25f);
    io[0] = out.data() + 2048;
    engine.process (io, 1, 2048);

    // The first frame at the new level starts at input 1920 (the last one before it at 1792)
    // and its samples come out 256 later: the level falls over the hop they share.
    const size_t fadeFrom = 1920 + 256, fadeTo = 2048 + 256;
    for (size_t t = 512; t < fadeFrom; ++t)
        ASSERT_NEAR (out[t], 1.0f, 1e-6f) << t;
    for (size_t t = fadeFrom; t < fadeTo; ++t)
    {
        ASSERT_GE (out[t - 1] + 1e-6f, out[t]) << t;
        ASSERT_GT (out[t], 0.25f - 1e-6f) << t;
    }
    for (size_t t = fadeTo; t < out.size(); ++t)
        ASSERT_NEAR (out[t], 0.25f, 1e-6f) << t;
}

//==============================================================================
namespace
{
struct Stamped
{
    int64_t sequence = 0;
    std::array<int64_t, 512> copies {};
};
} // namespace

TEST (TripleBuffer, TheReaderOnlyEverSeesWholeObjectsInOrder)
{
    qor::TripleBuffer<Stamped> buffer;
    std::atomic<bool> done { false };
    std::thread writer ([&]
                        {
                            for (int64_t s = 1; ! done; ++s)
                            {
                                auto& w = buffer.write();
                                w.sequence = s;
                                w.copies.fill (s);
                                buffer.publish();
                            } });

    // Until the reader has seen many objects change (bounded, for a loaded machine).
    int64_t last = 0, distinct = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (distinct < 200 && std::chrono::steady_clock::now() < until)
    {
        const auto& r = buffer.read();
        ASSERT_GE (r.sequence, last);
        for (auto c : r.copies)
            ASSERT_EQ (c, r.sequence);
        distinct += r.sequence != last ? 1 : 0;
        last = r.sequence;
    }
    done = true;
    writer.join();
    EXPECT_GT (distinct, 1);

    // Nothing new: the reader keeps what it has.
    const auto kept = buffer.read().sequence;
    EXPECT_FALSE (buffer.hasNews());
    EXPECT_EQ (buffer.read().sequence, kept);
}

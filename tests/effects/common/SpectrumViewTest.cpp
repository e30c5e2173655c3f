// The spectrum views of the effects that have one (Slidespec's pad, Contrast's view), as a table
// over the effects: how a spectrum becomes one level per pixel column on a scale of 96 dB, the
// size changes and their hold, the fall to silence, the refresh's pace, and the view following
// the audio in an open editor.
#include "EditorTraits.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace effecttest;
using paneltest::columnOf;
using paneltest::loudestColumn;

using paneltest::silentSpectrum;

template <typename T>
class SpectrumView : public ::testing::Test
{
protected:
    using View = typename T::View;
    using Shown = paneltest::ViewOnTestClock<View>;

    /** The power whose column sits dB below the top edge, on a spectrum of n bins. */
    static float powerAt (double dB, int n) { return paneltest::powerAt (dB, n, T::topEdgePower); }

    /** Every line of the view at column x lies at y. */
    static void expectEveryLineAt (View& v, size_t x, float y, const char* why = "")
    {
        for (const auto* curve : T::curves (v))
            EXPECT_NEAR ((*curve)[x], y, 1.0e-3f) << why;
    }

    /** Prepares the effect of an open editor as a host does, for blocks of 512 at 44.1 kHz. */
    static void prepare (typename T::Recording& fx, int channels)
    {
        fx.setPlayConfigDetails (channels, channels, 44100.0, 512);
        fx.prepareToPlay (44100.0, 512);
    }

    /** Every column of every line lies on the bottom edge. */
    static void expectSilent (View& v, const char* why = "")
    {
        for (const auto* curve : T::curves (v))
            for (float y : *curve)
                ASSERT_EQ (y, (float) v.getHeight()) << why;
    }
};
TYPED_TEST_SUITE (SpectrumView, SpectrumViewEditors, EffectName);

TYPED_TEST (SpectrumView, LevelsSpan96DecibelsFromTheTopEdge)
{
    using T = TypeParam;
    struct Case
    {
        double dB;
        float y;
    };
    // H = 96: one pixel per decibel.
    const Case cases[] = { { 0.0, 0.0f }, { 12.0, 12.0f }, { 48.0, 48.0f }, { 95.0, 95.0f }, { 96.0, 96.0f }, { 120.0, 96.0f }, { -20.0, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.dB) + " dB");
        typename TestFixture::Shown p (64, 96);
        auto spectrum = silentSpectrum (64);
        for (int k = 0; k < 64; ++k)
            spectrum[(size_t) (2 * k)] = TestFixture::powerAt (c.dB, 64);
        T::showSpectrum (p.view, spectrum.data(), 64);
        TestFixture::expectEveryLineAt (p.view, 10, c.y);
        TestFixture::expectEveryLineAt (p.view, 63, 96.0f, "the last column always lies on the bottom edge");
    }

    // All zeros: a flat line on the bottom edge.
    typename TestFixture::Shown p (64, 96);
    const auto zeros = silentSpectrum (64);
    T::showSpectrum (p.view, zeros.data(), 64);
    TestFixture::expectSilent (p.view);
}

TYPED_TEST (SpectrumView, EachColumnShowsTheLoudestBinOfItsShare)
{
    using T = TypeParam;
    // 256 bins on 128 columns: column i covers bins 2i .. 2i + 2, neighbours share one.
    typename TestFixture::Shown p (128, 96);
    auto spectrum = silentSpectrum (256);
    spectrum[2 * 4] = TestFixture::powerAt (24.0, 256);
    spectrum[2 * 5] = TestFixture::powerAt (6.0, 256); // the odd entries carry nothing: never read
    spectrum[2 * 5 + 1] = TestFixture::powerAt (0.0, 256);
    T::showSpectrum (p.view, spectrum.data(), 256);
    TestFixture::expectEveryLineAt (p.view, 0, 96.0f);
    TestFixture::expectEveryLineAt (p.view, 1, 24.0f, "bins 2..4");
    TestFixture::expectEveryLineAt (p.view, 2, 6.0f, "bins 4..6: the louder one");
    TestFixture::expectEveryLineAt (p.view, 3, 96.0f);

    // Fewer bins than columns: several columns read one bin.
    const auto few = T::fewBins;
    typename TestFixture::Shown q (few.width, 96);
    auto sparse = silentSpectrum (few.bins);
    sparse[2 * 10] = TestFixture::powerAt (48.0, few.bins);
    T::showSpectrum (q.view, sparse.data(), few.bins);
    for (const auto* curve : T::curves (q.view))
    {
        int lit = 0;
        for (float y : *curve)
            if (y < 96.0f)
            {
                ++lit;
                EXPECT_NEAR (y, 48.0f, 1.0e-3f);
            }
        EXPECT_GE (lit, few.leastLit);
        EXPECT_LE (lit, few.mostLit);
    }

    // Values that are not numbers are never the loudest; negative ones count by magnitude.
    typename TestFixture::Shown r (8, 96);
    auto odd = silentSpectrum (8);
    odd[0] = std::numeric_limits<float>::quiet_NaN();
    odd[2 * 3] = -TestFixture::powerAt (12.0, 8);
    T::showSpectrum (r.view, odd.data(), 8);
    TestFixture::expectEveryLineAt (r.view, 0, 96.0f, "bins 0 and 1: a NaN and silence");
    TestFixture::expectEveryLineAt (r.view, 2, 12.0f);
    TestFixture::expectEveryLineAt (r.view, 3, 12.0f);
}

TYPED_TEST (SpectrumView, NoColumnReadsBeyondTheLastBin)
{
    using T = TypeParam;
    // The largest FFT's bins, wider views than bins and narrower ones. The spectrum ends at the
    // last bin's entry, so that a read past it would leave the array (the sanitizers see it).
    const int bins = T::largestBins;
    for (int width : T::widthsAroundTheLargest())
    {
        typename TestFixture::Shown p (width, 100);
        std::vector<float> spectrum ((size_t) (2 * bins - 1), 0.0f);
        spectrum.back() = TestFixture::powerAt (0.0, bins);
        T::showSpectrum (p.view, spectrum.data(), bins);
        for (const auto* c : T::curves (p.view))
        {
            EXPECT_EQ (c->back(), 100.0f) << width;
            if (width >= bins)
            {
                EXPECT_EQ ((*c)[c->size() - 2], 0.0f) << "the last bin shows in the column before the last, " << width;
            }
        }
    }
}

TYPED_TEST (SpectrumView, ANewSizeDrawsTheLastSpectraAgainAndHoldsRepaintsFor200Ms)
{
    using T = TypeParam;
    typename TestFixture::Shown p (100, 96);
    auto spectrum = silentSpectrum (100);
    spectrum[2 * 50] = TestFixture::powerAt (30.0, 100);
    T::showSpectrum (p.view, spectrum.data(), 100);
    EXPECT_FALSE (p.view.isHolding());

    // Dragging the window's corner: every size change starts the hold again.
    for (int step = 0; step < 5; ++step)
    {
        p.view.setBounds (0, 0, 200 + 10 * step, 192);
        EXPECT_TRUE (p.view.isHolding());
        p.now += 150;
        T::showSpectrum (p.view, spectrum.data(), 100);
        EXPECT_TRUE (p.view.isHolding()) << "150 ms after the last size change";
    }
    ASSERT_EQ (p.view.getColumnCount(), 240);
    TestFixture::expectEveryLineAt (p.view, 120, 60.0f, "the peak at the middle, 30 dB down on a 192-pixel view");
    TestFixture::expectEveryLineAt (p.view, 10, 192.0f);
    T::checkResized (p.view);

    // The elastic drag's timer or the next spectrum ends it once 200 ms have passed.
    p.now += 50;
    p.view.timerCallback();
    EXPECT_FALSE (p.view.isHolding());
}

TYPED_TEST (SpectrumView, FallsToSilenceAndStaysThereAcrossAResize)
{
    using T = TypeParam;
    typename TestFixture::Shown p (64, 96);
    auto spectrum = silentSpectrum (64);
    for (int k = 0; k < 64; ++k)
        spectrum[(size_t) (2 * k)] = TestFixture::powerAt (10.0, 64);
    T::showSpectrum (p.view, spectrum.data(), 64);
    TestFixture::expectEveryLineAt (p.view, 5, 10.0f);

    EXPECT_TRUE (p.view.decay (12.0));
    TestFixture::expectEveryLineAt (p.view, 5, 22.0f);
    int ticks = 1;
    while (p.view.decay (12.0))
        ++ticks;
    EXPECT_EQ (ticks, 7) << "the eighth fall of 12 dB passes the 96 dB of the view";
    TestFixture::expectSilent (p.view);

    p.view.setBounds (0, 0, 80, 96);
    TestFixture::expectSilent (p.view, "a resize does not bring the old spectrum back");
}

TYPED_TEST (SpectrumView, IsRefreshedAtMostEvery80Ms)
{
    using T = TypeParam;
    typename T::Open e;
    auto& fx = *e.effect;
    TestFixture::prepare (fx, 1);
    auto& v = e.view();
    const float H = (float) v.getHeight();
    e.tick();

    blocktest::process (fx, blocktest::sine (16384, 1000.0, 44100.0, 0.25), 1, 512);
    e.now += 80; // not more than 80 ms since the last refresh
    e.editor->timerCallback();
    EXPECT_EQ (*std::min_element (T::outputCurve (v).begin(), T::outputCurve (v).end()), H);
    e.now += 1;
    e.editor->timerCallback();
    EXPECT_LT (*std::min_element (T::outputCurve (v).begin(), T::outputCurve (v).end()), H);
}

TYPED_TEST (SpectrumView, FollowsATonesSpectraAndFallsSilentWhenTheAudioStops)
{
    using T = TypeParam;
    typename T::Open e;
    auto& fx = *e.effect;
    TestFixture::prepare (fx, 2);
    auto& v = e.view();
    const float H = (float) v.getHeight();

    e.tick();
    TestFixture::expectSilent (v, "nothing before any audio");

    // A tone: every line peaks, loud, at the column of what comes out.
    const double tone = T::firstTone (fx);
    blocktest::process (fx, blocktest::sine (32768, tone, 44100.0, 0.25), 2, 512);
    e.tick();
    const int column = columnOf (T::firstHeard (fx), v, 44100.0);
    for (const auto* curve : T::curves (v))
    {
        const int loudest = loudestColumn (*curve);
        EXPECT_NEAR (loudest, column, T::followTolerance);
        EXPECT_LT ((*curve)[(size_t) loudest], H * T::loudBelow) << "loud";
    }
    const int peak = loudestColumn (T::outputCurve (v));
    T::checkFirstTone (e, T::snapshot (*e.editor, T::firstPicture, 1.0f), peak);

    // While audio runs the lines follow the next tone.
    const double next = T::secondTone (fx);
    blocktest::process (fx, blocktest::sine (16384, next, 44100.0, 0.25), 2, 512);
    e.tick();
    EXPECT_NEAR (loudestColumn (T::outputCurve (v)), columnOf (next, v, 44100.0), T::followTolerance);
    T::checkSecondTone (e, column);

    // The audio stops: within a second and a half of ticks every line lies on the bottom edge.
    for (int tick = 0; tick < 15; ++tick)
        e.tick();
    TestFixture::expectSilent (v);
    T::checkSilentPicture (e, T::snapshot (*e.editor, "editor-after-audio-stopped", 1.0f), peak);
}

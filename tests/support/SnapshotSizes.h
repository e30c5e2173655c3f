#pragma once

// The loop every editor's snapshot test runs: for each size, a new editor opened at it, dressed,
// and its picture written at the size's scale.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

struct SnapshotSize
{
    int w, h;
    float scale;
    const char* name;
};

/** Opens an Open (an editor opened as a host opens it) per size, sets the size, dresses it,
    writes its picture with snap (component, name, scale) and hands the picture to check. */
template <typename Open, typename Dress, typename Snap, typename Check>
void snapshotAtSizes (std::initializer_list<SnapshotSize> sizes, Dress dress, Snap snap, Check check)
{
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (s.name);
        Open e;
        e.editor->setSize (s.w, s.h);
        dress (e);
        ASSERT_EQ (e.editor->getWidth(), s.w);
        ASSERT_EQ (e.editor->getHeight(), s.h);
        const juce::Image image = snap (*e.editor, s.name, s.scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt ((float) s.w * s.scale));
        check (e, image, s);
    }
}

/** For pictures whose pixels the test does not look into. */
template <typename Open, typename Dress, typename Snap>
void snapshotAtSizes (std::initializer_list<SnapshotSize> sizes, Dress dress, Snap snap)
{
    snapshotAtSizes<Open> (sizes, dress, snap, [] (Open&, const juce::Image&, const SnapshotSize&) {});
}

/** Tones summed over length samples, each at the amplitude amplitudeOf (hz) gives: a chord that
    dresses a spectrum display with lines of several heights. */
template <typename Sine, typename Amplitude>
std::vector<float> snapshotChord (std::initializer_list<double> tones, Sine sine, Amplitude amplitudeOf, int length = 32768)
{
    std::vector<float> chord ((size_t) length, 0.0f);
    for (double hz : tones)
    {
        const std::vector<float> tone = sine (length, hz, amplitudeOf (hz));
        for (size_t i = 0; i < chord.size(); ++i)
            chord[i] += tone[i];
    }
    return chord;
}

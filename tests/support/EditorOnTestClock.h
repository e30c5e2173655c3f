#pragma once

// What the effects' editor tests share beyond the gestures: an editor whose refresh and spectrum
// view run on a clock of the test's, and pictures written into an effect's folder.
#include "UiTestSupport.h"
#include "tests/support/PanelGestures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace paneltest
{
/** An effect with its editor open, as a host opens it, on a refresh clock of the test's: the
    editor's and its spectrum view's. */
template <typename EffectType, typename EditorType>
struct EditorOnTestClock : uitest::OpenedEditor<EffectType, EditorType>
{
    EditorOnTestClock()
    {
        this->editor->millisecondCounter = [this]
        { return now; };
        view().millisecondCounter = [this]
        { return now; };
        this->panel().resized(); // the view's hold on the test's clock
    }

    auto& view() { return *this->panel().view; }

    /** One tick of the processor's timer, a refresh's worth of time after the last. */
    void tick()
    {
        now += 100;
        this->editor->timerCallback();
    }

    juce::uint32 now = 100000;
};

/** An effect on a clock of the test's, recording the gestures its editor opens, with its editor
    open on a refresh clock of the test's: what an effect's editor tests drive. */
template <typename ClockedEffect, typename EditorType>
using RecordingEditorOnTestClock = EditorOnTestClock<uitest::RecordingEffect<ClockedEffect>, EditorType>;

/** A spectrum view of w x h on a clock of the test's, past its hold. */
template <typename View>
struct ViewOnTestClock
{
    ViewOnTestClock (int w, int h)
    {
        view.millisecondCounter = [this]
        { return now; };
        view.setBounds (0, 0, w, h);
        now += View::holdMs;
    }

    View view;
    juce::uint32 now = 5000;
};

/** A display spectrum of n bins (2n floats, bin k at entry 2k), silent. */
inline std::vector<float> silentSpectrum (int n)
{
    return std::vector<float> ((size_t) (2 * n), 0.0f);
}

/** The power whose column sits dB below a view's top edge, on a spectrum of n bins, for a view
    whose top edge is topEdgePower per bin. */
inline float powerAt (double dB, int n, double topEdgePower)
{
    return (float) (topEdgePower * n * std::pow (10.0, -dB / 10.0));
}

/** The column of a spectrum view where a frequency shows. */
template <typename View>
int columnOf (double hz, const View& v, double sampleRate)
{
    return (int) (hz / (sampleRate / 2.0) * v.getColumnCount());
}

/** The loudest column of a spectrum line: the one highest up. */
inline int loudestColumn (const std::vector<float>& curve)
{
    return (int) (std::min_element (curve.begin(), curve.end()) - curve.begin());
}

/** Writes pictures into one folder: snapshot (c, name, scale) renders c at scale into
    <name>.png there and returns the image. */
struct SnapshotFolder
{
    juce::Image operator() (juce::Component& c, const juce::String& name, float scale = 1.0f) const
    {
        return uitest::snapshotInto (folder, c, name, scale);
    }

    juce::File folder;
};
} // namespace paneltest

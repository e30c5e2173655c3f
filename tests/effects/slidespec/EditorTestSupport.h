#pragma once

// What the editor tests of Slidespec share: an instance with its editor open, gestures and
// host notifications as the host sees them, a clock for the editor's refresh, and snapshots
// written under the build tree.
#include "SlidespecTestSupport.h"
#include "UiTestSupport.h"
#include "tests/support/PanelGestures.h"

#include "effects/slidespec/SlidespecEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace sseditortest
{
/** The effect recording the gestures its editor opens, on a clock the test drives. */
using RecordingSlidespec = uitest::RecordingEffect<sstest::ClockedSlidespec>;

using uitest::balanced;
using uitest::count;
using uitest::HostView;

/** The effect with its editor open, as a host opens it, on a refresh clock of the test's. */
struct OpenEditor : uitest::OpenedEditor<RecordingSlidespec, SlidespecEditor>
{
    OpenEditor()
    {
        editor->millisecondCounter = [this]
        { return now; };
        view().millisecondCounter = [this]
        { return now; };
        panel().resized(); // the pad's hold on the test's clock
    }

    SlidespecView& view() { return *panel().view; }

    /** One tick of the processor's timer, a refresh's worth of time after the last. */
    void tick()
    {
        now += 100;
        editor->timerCallback();
    }

    juce::uint32 now = 100000;
};

inline juce::File snapshotFolder()
{
    return juce::File (SLIDESPEC_SNAPSHOT_DIR);
}

/** Renders c at scale into <name>.png in the snapshot folder; returns the image. */
inline juce::Image snapshot (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    return uitest::snapshotInto (snapshotFolder(), c, name, scale);
}
} // namespace sseditortest

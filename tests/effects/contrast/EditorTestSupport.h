#pragma once

// What the editor tests of Contrast share: an instance with its editor open, gestures and host
// notifications as the host sees them, a clock for the editor's refresh, and snapshots written
// under the build tree.
#include "ContrastTestSupport.h"
#include "UiTestSupport.h"
#include "tests/support/PanelGestures.h"

#include "effects/contrast/ContrastEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace cteditortest
{
/** The effect recording the gestures its editor opens, on a clock the test drives. */
using RecordingContrast = uitest::RecordingEffect<cttest::ClockedContrast>;

using uitest::balanced;
using uitest::count;
using uitest::HostView;

/** The effect with its editor open, as a host opens it, on a refresh clock of the test's. */
struct OpenEditor : uitest::OpenedEditor<RecordingContrast, ContrastEditor>
{
    OpenEditor()
    {
        editor->millisecondCounter = [this]
        { return now; };
        view().millisecondCounter = [this]
        { return now; };
        panel().resized(); // the view's hold on the test's clock
    }

    ContrastView& view() { return *panel().view; }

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
    return juce::File (CONTRAST_SNAPSHOT_DIR);
}

/** Renders c at scale into <name>.png in the snapshot folder; returns the image. */
inline juce::Image snapshot (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    return uitest::snapshotInto (snapshotFolder(), c, name, scale);
}
} // namespace cteditortest

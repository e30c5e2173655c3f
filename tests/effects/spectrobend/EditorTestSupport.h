#pragma once

// What the editor tests of Spectrobend share: an instance with its editor open, gestures and
// host notifications as the host sees them, and snapshots written under the build tree.
#include "SpectrobendTestSupport.h"
#include "UiTestSupport.h"
#include "tests/support/EditorOnTestClock.h"
#include "tests/support/PanelGestures.h"

#include "effects/spectrobend/SpectrobendEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace sbeditortest
{
/** The effect recording the gestures its editor opens, on a clock the test drives. */
using RecordingSpectrobend = uitest::RecordingEffect<sbtest::ClockedSpectrobend>;

/** The effect with its editor open, as a host opens it. */
struct OpenEditor : uitest::OpenedEditor<RecordingSpectrobend, SpectrobendEditor>
{
    SpectrobendControl& curve() { return *panel().curveControl; }

    /** The processor's curve, copied under its lock. */
    std::vector<PointF> processorPoints()
    {
        const MyEffect::ScopedControl control (*effect);
        return { effect->getPoints(), effect->getPoints() + effect->getNumPoints() };
    }

    /** What the processor's timer does: the host-side notifications and the refresh. */
    void tick()
    {
        effect->timerCallback();
        uitest::pump();
    }
};

/** Renders a component at a scale into <name>.png in the snapshot folder; returns the image. */
inline const paneltest::SnapshotFolder snapshot { juce::File (SPECTROBEND_SNAPSHOT_DIR) };
} // namespace sbeditortest

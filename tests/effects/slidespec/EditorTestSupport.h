#pragma once

// What the editor tests of Slidespec share: an instance with its editor open, gestures and
// host notifications as the host sees them, a clock for the editor's refresh, and snapshots
// written under the build tree.
#include "SlidespecTestSupport.h"
#include "UiTestSupport.h"
#include "tests/support/EditorOnTestClock.h"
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

/** The effect with its editor open, as a host opens it, on a refresh clock of the test's. */
using OpenEditor = paneltest::EditorOnTestClock<RecordingSlidespec, SlidespecEditor>;

/** Renders a component at a scale into <name>.png in the snapshot folder; returns the image. */
inline const paneltest::SnapshotFolder snapshot { juce::File (SLIDESPEC_SNAPSHOT_DIR) };
} // namespace sseditortest

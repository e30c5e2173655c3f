#pragma once

// What the editor tests of Contrast share: an instance with its editor open, gestures and host
// notifications as the host sees them, a clock for the editor's refresh, and snapshots written
// under the build tree.
#include "ContrastTestSupport.h"
#include "UiTestSupport.h"
#include "tests/support/EditorOnTestClock.h"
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

/** The effect with its editor open, as a host opens it, on a refresh clock of the test's. */
using OpenEditor = paneltest::EditorOnTestClock<RecordingContrast, ContrastEditor>;

/** Renders a component at a scale into <name>.png in the snapshot folder; returns the image. */
inline const paneltest::SnapshotFolder snapshot { juce::File (CONTRAST_SNAPSHOT_DIR) };
} // namespace cteditortest

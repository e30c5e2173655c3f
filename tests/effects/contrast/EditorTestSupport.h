#pragma once

// The editor of Contrast with the test's clocks, and the folder of its pictures under the build tree.
#include "ContrastTestSupport.h"
#include "effects/contrast/ContrastEditor.h"
#include "tests/support/EditorOnTestClock.h"

namespace cteditortest
{
using OpenEditor = paneltest::RecordingEditorOnTestClock<cttest::ClockedContrast, ContrastEditor>;
using RecordingContrast = OpenEditor::Effect;
inline const paneltest::SnapshotFolder snapshot { juce::File (CONTRAST_SNAPSHOT_DIR) };
} // namespace cteditortest

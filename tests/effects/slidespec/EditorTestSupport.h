#pragma once

// The editor of Slidespec with the test's clocks, and the folder of its pictures under the build tree.
#include "SlidespecTestSupport.h"
#include "effects/slidespec/SlidespecEditor.h"
#include "tests/support/EditorOnTestClock.h"

namespace sseditortest
{
using OpenEditor = paneltest::RecordingEditorOnTestClock<sstest::ClockedSlidespec, SlidespecEditor>;
using RecordingSlidespec = OpenEditor::Effect;
inline const paneltest::SnapshotFolder snapshot { juce::File (SLIDESPEC_SNAPSHOT_DIR) };
} // namespace sseditortest

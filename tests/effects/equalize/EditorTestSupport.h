#pragma once

// What the editor tests of the equalisers share: instances with their editor open, gestures and
// host notifications as the host sees them, clocks for the editor's refresh and the curve
// editors, and snapshots written under the build tree.
#include "EqualizeTestSupport.h"
#include "UiTestSupport.h"
#include "tests/support/EditorOnTestClock.h"
#include "tests/support/PanelGestures.h"

#include "effects/equalize/EqualEditor.h"
#include "effects/equalize/EqualMonoEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace eqeditortest
{
/** An equaliser that records the gestures its editor opens, on a clock of the test's. */
template <typename Base>
using Recording = uitest::RecordingEffect<Base>;

using RecordingEqual = Recording<eqtest::ClockedEqual>;
using RecordingEqualMono = Recording<eqtest::ClockedEqualMono>;

/** The stereo or the mono equaliser with its editor open, as a host opens it, on clocks of the
    test's. */
template <typename EffectType, typename EditorType>
struct OpenEditor : uitest::OpenedEditor<EffectType, EditorType>
{
    using Base = uitest::OpenedEditor<EffectType, EditorType>;
    using Base::editor;
    using Base::panel;
    using typename Base::Editor;

    OpenEditor() { useTestClocks(); }

    void useTestClocks()
    {
        if constexpr (std::is_same_v<Editor, EqualEditor>)
            editor->millisecondCounter = [this]
            { return now; };
        panel().millisecondCounter = [this]
        { return now; };
        for (int c = 0; c < panel().getNumCurves(); ++c)
            panel().getCurve (c).editor->millisecondCounter = [this]
            { return now; };
    }

    EqualControl& curve (int c = 0) { return *panel().getCurve (c).editor; }

    /** One tick of the processor's timer, a refresh's worth of time after the last. */
    void tick()
    {
        now += 100;
        editor->timerCallback();
    }

    juce::uint32 now = 100000;
};

using OpenStereo = OpenEditor<RecordingEqual, EqualEditor>;
using OpenMono = OpenEditor<RecordingEqualMono, EqualMonoEditor>;

/** Renders a component at a scale into <name>.png in the snapshot folder; returns the image. */
inline const paneltest::SnapshotFolder snapshot { juce::File (EQUALIZE_SNAPSHOT_DIR) };
} // namespace eqeditortest

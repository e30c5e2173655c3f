#pragma once

// What the effects' editor tests share beyond the gestures: an editor whose refresh and spectrum
// view run on a clock of the test's, and pictures written into an effect's folder.
#include "UiTestSupport.h"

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

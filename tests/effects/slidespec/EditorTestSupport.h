#pragma once

// What the editor tests of Slidespec share: an instance with its editor open, gestures and
// host notifications as the host sees them, a clock for the editor's refresh, and snapshots
// written under the build tree.
#include "SlidespecTestSupport.h"
#include "UiTestSupport.h"

#include "effects/slidespec/SlidespecEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace sseditortest
{
/** A Slidespec that records the gestures its editor opens, and whose clock the test drives. */
class RecordingSlidespec : public sstest::ClockedSlidespec
{
public:
    ~RecordingSlidespec() override
    {
        // The editor goes before its processor, as hosts do it.
        delete getActiveEditor();
    }

    void beginParameterChangeGesture (int index) override
    {
        gestures.add ("begin " + juce::String (index));
        ClockedSlidespec::beginParameterChangeGesture (index);
    }

    void endParameterChangeGesture (int index) override
    {
        gestures.add ("end " + juce::String (index));
        ClockedSlidespec::endParameterChangeGesture (index);
    }

    juce::StringArray gestures;
};

/** What the host hears: values and gestures per parameter index. */
class HostView : public juce::AudioProcessorListener
{
public:
    explicit HostView (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostView() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index].push_back (value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    /** The last value the host was told, -1 when none. */
    float last (int index) const
    {
        const auto it = values.find (index);
        return it == values.end() || it->second.empty() ? -1.0f : it->second.back();
    }

    std::map<int, std::vector<float>> values;
    std::map<int, int> begins, ends;

private:
    juce::AudioProcessor& processor;
};

/** The effect with its editor open, as a host opens it, on a refresh clock of the test's. */
struct OpenEditor
{
    OpenEditor()
        : effect (std::make_unique<RecordingSlidespec>()),
          editor (static_cast<SlidespecEditor*> (effect->createEditorIfNeeded()))
    {
        editor->millisecondCounter = [this]
        { return now; };
        view().millisecondCounter = [this]
        { return now; };
        panel().resized(); // the pad's hold on the test's clock
    }

    ~OpenEditor()
    {
        closeEditor();
        uitest::pump();
    }

    void closeEditor()
    {
        delete effect->getActiveEditor();
        editor = nullptr;
    }

    SlidespecComponent& panel() { return editor->getPanel(); }
    SlidespecView& view() { return *panel().view; }

    /** One tick of the processor's timer, a refresh's worth of time after the last. */
    void tick()
    {
        now += 100;
        editor->timerCallback();
    }

    std::unique_ptr<RecordingSlidespec> effect;
    SlidespecEditor* editor;
    juce::uint32 now = 100000;
};

inline juce::File snapshotFolder()
{
    return juce::File (SLIDESPEC_SNAPSHOT_DIR);
}

/** Renders c at scale into <name>.png in the snapshot folder; returns the image. */
inline juce::Image snapshot (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    const auto folder = snapshotFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (image, out);
    return image;
}
} // namespace sseditortest

#pragma once

// What the editor tests of Contrast share: an instance with its editor open, gestures and host
// notifications as the host sees them, a clock for the editor's refresh, and snapshots written
// under the build tree.
#include "ContrastTestSupport.h"
#include "UiTestSupport.h"

#include "effects/contrast/ContrastEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace cteditortest
{
/** A Contrast that records the gestures its editor opens, and whose clock the test drives. */
class RecordingContrast : public cttest::ClockedContrast
{
public:
    ~RecordingContrast() override
    {
        // The editor goes before its processor, as hosts do it.
        delete getActiveEditor();
    }

    void beginParameterChangeGesture (int index) override
    {
        gestures.add ("begin " + juce::String (index));
        ClockedContrast::beginParameterChangeGesture (index);
    }

    void endParameterChangeGesture (int index) override
    {
        gestures.add ("end " + juce::String (index));
        ClockedContrast::endParameterChangeGesture (index);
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

/** Every gesture begun was ended, per parameter, and none ended before it began. */
inline bool balanced (const juce::StringArray& gestures)
{
    std::map<juce::String, int> open;
    for (const auto& g : gestures)
    {
        auto& n = open[g.fromFirstOccurrenceOf (" ", false, false)];
        n += g.startsWith ("begin") ? 1 : -1;
        if (n < 0)
            return false;
    }
    for (const auto& [index, n] : open)
        if (n != 0)
            return false;
    return true;
}

inline int count (const juce::StringArray& gestures, const juce::String& what)
{
    int n = 0;
    for (const auto& g : gestures)
        n += g == what ? 1 : 0;
    return n;
}

/** The effect with its editor open, as a host opens it, on a refresh clock of the test's. */
struct OpenEditor
{
    OpenEditor()
        : effect (std::make_unique<RecordingContrast>()),
          editor (static_cast<ContrastEditor*> (effect->createEditorIfNeeded()))
    {
        editor->millisecondCounter = [this]
        { return now; };
        view().millisecondCounter = [this]
        { return now; };
        panel().resized(); // the view's hold on the test's clock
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

    ContrastComponent& panel() { return editor->getPanel(); }
    ContrastView& view() { return *panel().view; }

    /** One tick of the processor's timer, a refresh's worth of time after the last. */
    void tick()
    {
        now += 100;
        editor->timerCallback();
    }

    std::unique_ptr<RecordingContrast> effect;
    ContrastEditor* editor;
    juce::uint32 now = 100000;
};

inline juce::File snapshotFolder()
{
    return juce::File (CONTRAST_SNAPSHOT_DIR);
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
} // namespace cteditortest

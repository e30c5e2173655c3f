#pragma once

// What the editor tests of Spectrobend share: an instance with its editor open, gestures and
// host notifications as the host sees them, and snapshots written under the build tree.
#include "SpectrobendTestSupport.h"
#include "UiTestSupport.h"

#include "effects/spectrobend/SpectrobendEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace sbeditortest
{
/** A Spectrobend that records the gestures its editor opens, and whose clock the test drives. */
class RecordingSpectrobend : public sbtest::ClockedSpectrobend
{
public:
    ~RecordingSpectrobend() override
    {
        // The editor goes before its processor, as hosts do it.
        delete getActiveEditor();
    }

    void beginParameterChangeGesture (int index) override
    {
        gestures.add ("begin " + juce::String (index));
        ClockedSpectrobend::beginParameterChangeGesture (index);
    }

    void endParameterChangeGesture (int index) override
    {
        gestures.add ("end " + juce::String (index));
        ClockedSpectrobend::endParameterChangeGesture (index);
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

/** The effect with its editor open, as a host opens it. */
struct OpenEditor
{
    OpenEditor()
        : effect (std::make_unique<RecordingSpectrobend>()),
          editor (static_cast<SpectrobendEditor*> (effect->createEditorIfNeeded()))
    {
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

    SpectrobendComponent& panel() { return editor->getPanel(); }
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

    std::unique_ptr<RecordingSpectrobend> effect;
    SpectrobendEditor* editor;
};

inline juce::File snapshotFolder()
{
    return juce::File (SPECTROBEND_SNAPSHOT_DIR);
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
} // namespace sbeditortest

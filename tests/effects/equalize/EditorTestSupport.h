#pragma once

// What the editor tests of the equalisers share: instances with their editor open, gestures and
// host notifications as the host sees them, clocks for the editor's refresh and the curve
// editors, and snapshots written under the build tree.
#include "EqualizeTestSupport.h"
#include "UiTestSupport.h"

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
class Recording : public Base
{
public:
    using Base::Base;

    ~Recording() override
    {
        // The editor goes before its processor, as hosts do it.
        delete this->getActiveEditor();
    }

    void beginParameterChangeGesture (int index) override
    {
        gestures.add ("begin " + juce::String (index));
        Base::beginParameterChangeGesture (index);
    }

    void endParameterChangeGesture (int index) override
    {
        gestures.add ("end " + juce::String (index));
        Base::endParameterChangeGesture (index);
    }

    juce::StringArray gestures;
};

using RecordingEqual = Recording<eqtest::ClockedEqual>;
using RecordingEqualMono = Recording<eqtest::ClockedEqualMono>;

/** What the host hears: values and gestures per parameter index. */
class HostView : public juce::AudioProcessorListener
{
public:
    explicit HostView (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostView() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values[index].push_back (value);
        order.push_back (index);
    }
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
    std::vector<int> order; // the indices of the values, as they came
    std::map<int, int> begins, ends;

private:
    juce::AudioProcessor& processor;
};

/** The stereo or the mono equaliser with its editor open, as a host opens it, on clocks of the
    test's. */
template <typename EffectType, typename EditorType>
struct OpenEditor
{
    using Effect = EffectType;
    using Editor = EditorType;

    OpenEditor()
        : effect (std::make_unique<Effect>()),
          editor (static_cast<Editor*> (effect->createEditorIfNeeded()))
    {
        useTestClocks();
    }

    ~OpenEditor()
    {
        closeEditor();
        uitest::pump();
    }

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

    void closeEditor()
    {
        delete effect->getActiveEditor();
        editor = nullptr;
    }

    auto& panel() { return editor->getPanel(); }
    EqualControl& curve (int c = 0) { return *panel().getCurve (c).editor; }

    /** One tick of the processor's timer, a refresh's worth of time after the last. */
    void tick()
    {
        now += 100;
        editor->timerCallback();
    }

    std::unique_ptr<Effect> effect;
    Editor* editor;
    juce::uint32 now = 100000;
};

using OpenStereo = OpenEditor<RecordingEqual, EqualEditor>;
using OpenMono = OpenEditor<RecordingEqualMono, EqualMonoEditor>;

inline juce::File snapshotFolder()
{
    return juce::File (EQUALIZE_SNAPSHOT_DIR);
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

/** Every gesture begun was ended, per parameter. */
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
} // namespace eqeditortest

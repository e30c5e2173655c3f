// Every effect's editor at the sizes a host may give it: JUCE's format wrappers put the host's
// window size straight into the editor's bounds, so whatever is asked, the editor stays at or
// above its panel's design size and no two controls of the panel come to overlap. Pictures of
// the editors after a small request go to build/tests/ui/snapshots/.

#include "UiTestSupport.h"

#include "core/Deliverable.h"
#include "effects/contrast/Contrast.h"
#include "effects/equalize/Equalize.h"
#include "effects/slidespec/Slidespec.h"
#include "effects/spectrobend/Spectrobend.h"
#include "ui/MyEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
// One row per editor under test. `deliverable` is a reference, so the object it names must outlive
// the table and every copy gtest makes of a row. The design size is a literal rather than read
// from the panel, which gives the opening check an independent number to compare with.
struct EditorCase
{
    const char* name;
    juce::AudioProcessor* (*create) (const qor::Deliverable&);
    const qor::Deliverable& deliverable;
    int designWidth, designHeight;
};

// createEqualize is listed twice because its two deliverables open at different sizes, 560 x 458
// and 550 x 380.
const EditorCase editors[] = {
    { "Spectrobend", createSpectrobend, qor::deliverables::vstSpectrobendStereo, 540, 380 },
    { "Slidespec", createSlidespec, qor::deliverables::vstSlidespecStereo, 520, 380 },
    { "Contrast", createContrast, qor::deliverables::vstContrastStereo, 540, 380 },
    { "ZoravevuStereo", createEqualize, qor::deliverables::vstEqualizeStereo, 560, 458 },
    { "ZoravevuMono", createEqualize, qor::deliverables::vstEqualize, 550, 380 },
};

// gtest finds this by argument lookup when it prints a failing parameter; without it the row would
// appear as raw bytes.
std::ostream& operator<< (std::ostream& out, const EditorCase& c)
{
    return out << c.name;
}

/** The panel's visible controls, named for messages. */
std::vector<juce::Component*> controlsOf (juce::Component& panel)
{
    std::vector<juce::Component*> controls;
    // Hidden or empty children take up no place on screen, so they can't collide. Child order
    // fixes the indices that overlaps() reports.
    for (auto* c : panel.getChildren())
        if (c->isVisible() && ! c->getBounds().isEmpty())
            controls.push_back (c);
    return controls;
}

juce::String describe (const juce::Component& c)
{
    // An unnamed component is identified by its dynamic type.
    return (c.getName().isEmpty() ? juce::String (typeid (c).name()) : c.getName()) + " " + c.getBounds().toString();
}

/** The pairs of controls (by index) whose bounds intersect. */
std::set<std::pair<int, int>> overlaps (const std::vector<juce::Component*>& controls)
{
    std::set<std::pair<int, int>> pairs;
    // Starting j at i + 1 stores each pair once, smaller index first, so results for the same
    // vector can be looked up in each other. Rectangles that only share an edge don't intersect.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->getBounds().intersects (controls[j]->getBounds()))
                pairs.insert ({ (int) i, (int) j });
    return pairs;
}

class EffectEditorSizes : public ::testing::TestWithParam<EditorCase>
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with a
    // null processor.
    void SetUp() override
    {
        const auto& c = GetParam();
        processor.reset (c.create (c.deliverable));
        ASSERT_NE (processor, nullptr);
        editor = dynamic_cast<MyEditor*> (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        ASSERT_GT (editor->getNumChildComponents(), 0);
        panel = editor->getChildComponent (0);
    }

    void TearDown() override
    {
        // The editor refers to its processor and so must be deleted first. Asking the processor
        // for it also covers an editor that failed the cast to MyEditor.
        if (processor != nullptr)
            delete processor->getActiveEditor();
        uitest::pump();
        processor.reset();
        uitest::pump();
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    // Both pointers are borrowed: TearDown deletes the editor, and the panel is its first child.
    MyEditor* editor = nullptr;
    juce::Component* panel = nullptr;
};

TEST_P (EffectEditorSizes, AnySizeAskedKeepsTheDesignSizeAndNoControlsOverlap)
{
    const auto& c = GetParam();
    const int W = c.designWidth, H = c.designHeight;
    ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, W, H)) << "opens at its design size";

    // What overlaps at the design size does so by design (a frame round its controls).
    const auto controls = controlsOf (*panel);
    // Later calls must use this same `controls` vector, or the index pairs would no longer match.
    const auto designed = overlaps (controls);

    const juce::Point<int> requests[] = {
        { 400, 300 },
        { 900, 300 },
        { 300, 900 },
        { W - 1, H },
        { W, H - 1 },
        { W, H },
        { 900, H },
        { W, 2 * H },
        { 2 * W, 2 * H },
        { 1600, 500 },
        { 4000, H },
        { W + 1, 1200 },
    };
    // Each request starts from the size the previous one left, so W - 1 by H arrives at an editor
    // that is W by 900.
    for (const auto& r : requests)
    {
        // Each axis is raised on its own: for Spectrobend (540 x 380), 900 x 300 gives 900 x 380
        // and 300 x 900 gives 540 x 900.
        const auto expected = juce::Point<int> (juce::jmax (r.x, W), juce::jmax (r.y, H));
        SCOPED_TRACE (juce::String (r.x) + " x " + juce::String (r.y) + " asked");
        editor->setBounds (0, 0, r.x, r.y);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, expected.x, expected.y));
        EXPECT_EQ (panel->getBounds(), editor->getLocalBounds());

        for (const auto* control : controls)
            EXPECT_TRUE (panel->getLocalBounds().contains (control->getBounds())) << describe (*control) << " leaves the panel";
        // Only pairs absent at the design size count, and the failure is non-fatal, so one run
        // reports every new collision.
        for (const auto& [i, j] : overlaps (controls))
            if (designed.count ({ i, j }) == 0)
                ADD_FAILURE() << describe (*controls[(size_t) i]) << " overlaps " << describe (*controls[(size_t) j]);

        // The picture's name carries the size asked for, not the size reached:
        // "Spectrobend-asked-400x300" shows a 540 x 380 editor.
        if (r == juce::Point<int> (400, 300) || r == juce::Point<int> (900, 300))
            uitest::snapshotInto (juce::File (QOR_UI_SNAPSHOT_DIR), *editor,
                                  juce::String (c.name) + "-asked-" + juce::String (r.x) + "x" + juce::String (r.y));
    }
}

// The row's name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P (EveryEditor, EffectEditorSizes, ::testing::ValuesIn (editors),
                          [] (const ::testing::TestParamInfo<EditorCase>& row)
                          { return std::string (row.param.name); });
} // namespace

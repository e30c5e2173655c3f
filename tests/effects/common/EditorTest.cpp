// What the spectral effects' editors share, as a table over the effects, driven headless: no
// resize corner under AudioSuite, a size from a state bounded and applied on the message thread,
// and a wheel gesture still open ended when the editor closes.
#include "EditorTraits.h"

#include <thread>

using namespace effecttest;
using namespace uitest;

template <typename T>
class Editor : public ::testing::Test
{
};
TYPED_TEST_SUITE (Editor, SpectralEditors, EffectName);

TYPED_TEST (Editor, AudioSuiteHasNoCorner)
{
    using T = TypeParam;
    typename T::Recording fx;
    fx.setAs (true);
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<typename T::Editor*> (editor.get()), nullptr);
    EXPECT_EQ (static_cast<typename T::Editor&> (*editor).getCorner(), nullptr);
}

TYPED_TEST (Editor, ASizeFromAStateIsBoundedAndAppliedOnTheMessageThread)
{
    using T = TypeParam;
    typename T::Open e;
    auto& fx = *e.effect;
    e.editor->setSize (700, 500);
    juce::MemoryBlock state;
    fx.getStateInformation (state);

    e.editor->setSize (900, 600);
    fx.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (e.editor->getWidth(), 700);
    EXPECT_EQ (e.editor->getHeight(), 500);

    // From the host's state thread: the window changes later, on this thread.
    e.editor->setSize (900, 600);
    std::thread restore ([&]
                         { fx.setStateInformation (state.getData(), (int) state.getSize()); });
    restore.join();
    EXPECT_EQ (e.editor->getWidth(), 900);
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                if (T::ticksWhileTheSizeComes)
                                    e.tick();
                                return e.editor->getWidth() == 700; }));
    EXPECT_EQ (e.editor->getHeight(), 500);

    // Stored sizes beyond what a window may open at give the design size, not a window wider
    // than any screen.
    for (auto [w, h] : T::oversizedStoredSizes())
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        e.editor->setSize (900, 600);
        fx.setEditorSize (w, h);
        fx.getStateInformation (state);
        fx.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (e.editor->getWidth(), T::designWidth);
        EXPECT_EQ (e.editor->getHeight(), T::designHeight);
    }
}

TYPED_TEST (Editor, ClosingTheEditorEndsAWheelGestureStillOpen)
{
    // A wheel's gesture ends half a second after its last step: a window closed meanwhile must
    // not leave the host waiting for that end.
    using T = TypeParam;
    for (const auto& [index, control] : T::wheeledControls())
    {
        SCOPED_TRACE (index);
        typename T::Open e;
        HostView host (*e.effect);
        wheel (control (e), 0.1f, T::wheelDeltaX);
        ASSERT_EQ (host.begins[index], 1);
        ASSERT_EQ (host.ends[index], 0);
        e.closeEditor();
        EXPECT_EQ (host.ends[index], 1);
        EXPECT_TRUE (balanced (e.effect->gestures)) << e.effect->gestures.joinIntoString (", ");
    }
}

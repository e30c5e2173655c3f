// MIDI learn alone, over a fake of the parameters it binds: no effect behind it.
#include "core/MidiLearn.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Parameter 0 continuous, 1 a switch, 2 discrete in 5 steps. */
class FakeLearnParameters final : public qor::MidiLearnParameters
{
public:
    int count() const noexcept override { return (int) values.size(); }
    // Indexes without a bounds check, so the learn object under test has to stay within 0 to 2.
    float get (int index) override { return values[(size_t) index]; }
    void set (int index, float value) override { values[(size_t) index] = value; }
    void refreshEditor() override { ++refreshes; }

    bool isDiscrete (int index) override { return index != 0; }
    // Values of a discrete parameter lie 1 / (steps - 1) apart: with 5 steps that is 0, 0.25, 0.5,
    // 0.75 and 1.
    int numSteps (int index) override { return index == 1 ? 2 : index == 2 ? 5
                                                                           : 1024; }
    float noteValue (int index, int note, int referenceNote) override
    {
        // Records the question, then gives a fixed answer. 0.25 differs from the initial 0, so a
        // test can tell that the value came from here.
        asked.push_back ({ index, note, referenceNote });
        return 0.25f;
    }
    void notifyHost (int index) noexcept override { notified.push_back (index); }
    int hostKind() const noexcept override { return kind; }

    struct Asked
    {
        int index, note, referenceNote;
        // EXPECT_EQ on a recorded question needs this comparison.
        bool operator== (const Asked& o) const { return index == o.index && note == o.note && referenceNote == o.referenceNote; }
    };
    std::vector<float> values { 0.0f, 0.0f, 0.0f };
    std::vector<int> notified;
    std::vector<Asked> asked;
    int refreshes = 0, kind = 0;
};

// Runs both halves on the calling thread: queue() takes the message in and processQueued() acts on
// it, so a test can check the result as soon as this returns.
void send (qor::MidiLearn& learn, const juce::MidiMessage& message)
{
    juce::MidiBuffer midi;
    midi.addEvent (message, 0);
    learn.queue (midi);
    learn.processQueued();
}

/** Bind mode: parameter index takes the next control. */
void bind (qor::MidiLearn& learn, int index, const juce::MidiMessage& message)
{
    // Bind mode is on only around this one message. Left on, the next message a test sends could
    // bind again instead of moving the parameter.
    learn.setBindMode (true);
    learn.makeCurrent (index);
    send (learn, message);
    learn.setBindMode (false);
}
} // namespace

TEST (MidiLearn, TheNextControlBindsToTheCurrentParameterThenMovesIt)
{
    // Declared before learn, so it is destroyed after the object that works on it.
    FakeLearnParameters params;
    qor::MidiLearn learn (params);
    learn.reset();

    bind (learn, 0, juce::MidiMessage::controllerEvent (3, 7, 127));
    const auto binding = learn.get (0);
    ASSERT_TRUE (binding.has_value());
    EXPECT_EQ (binding->kind, qor::midiController);
    EXPECT_EQ (binding->channel, 3);
    EXPECT_EQ (binding->number, 7);
    EXPECT_GE (params.refreshes, 1);
    learn.makeCurrent (0);
    EXPECT_EQ (learn.currentControlText(), qor::bindingText (*binding));

    // Drops what binding may have reported, so the two entries expected below stem from the two
    // moves alone.
    params.notified.clear();
    send (learn, juce::MidiMessage::controllerEvent (3, 7, 0));
    EXPECT_EQ (params.values[0], 0.0f);
    // The top controller value has to reach exactly 1.0, not stop just short of it.
    send (learn, juce::MidiMessage::controllerEvent (3, 7, 127));
    EXPECT_EQ (params.values[0], 1.0f);
    EXPECT_EQ (params.notified, (std::vector<int> { 0, 0 })) << "the host hears of every move";

    // Two near misses, one wrong in the number and one in the channel. A match on either would
    // leave a middle value instead of 1.0.
    send (learn, juce::MidiMessage::controllerEvent (3, 8, 64));
    send (learn, juce::MidiMessage::controllerEvent (4, 7, 64));
    EXPECT_EQ (params.values[0], 1.0f) << "another controller or channel";
    EXPECT_EQ (params.notified.size(), 2u);
}

TEST (MidiLearn, NotesAskTheEffectOnAContinuousParameterAndStepADiscreteOne)
{
    FakeLearnParameters params;
    qor::MidiLearn learn (params);
    learn.reset();
    // The note that binds also becomes the reference: 60 for parameter 0, 48 for parameter 2.
    bind (learn, 0, juce::MidiMessage::noteOn (1, 60, 1.0f));
    bind (learn, 2, juce::MidiMessage::noteOn (2, 48, 1.0f));

    // Binding may already have asked for a value; only the question raised by note 67 should
    // count.
    params.asked.clear();
    send (learn, juce::MidiMessage::noteOn (1, 67, 1.0f));
    EXPECT_EQ (params.values[0], 0.25f);
    ASSERT_EQ (params.asked.size(), 1u);
    EXPECT_EQ (params.asked[0], (FakeLearnParameters::Asked { 0, 67, 60 }));

    // 50 - 48 = 2 steps up, and five steps span four intervals, so the value is 2 / 4 = 0.5.
    send (learn, juce::MidiMessage::noteOn (2, 50, 1.0f)); // two steps above the reference
    EXPECT_EQ (params.values[2], 0.5f);
    send (learn, juce::MidiMessage::noteOn (2, 47, 1.0f)); // below: no step
    EXPECT_EQ (params.values[2], 0.5f);
    EXPECT_EQ (params.asked.size(), 1u) << "a discrete parameter never asks the effect";
}

TEST (MidiLearn, AHostThatPassesForeignMidiBindsAndMovesNothing)
{
    FakeLearnParameters params;
    // Set before learn is constructed, so the host kind is in place whether it is read there or
    // later.
    params.kind = 15;
    qor::MidiLearn learn (params);
    learn.reset();
    bind (learn, 0, juce::MidiMessage::controllerEvent (1, 7, 127));
    // After reset() an unbound parameter still has a record, of kind midiNone, which is why the
    // result is dereferenced directly.
    EXPECT_EQ (learn.get (0)->kind, qor::midiNone);
    EXPECT_EQ (params.values[0], 0.0f);
    EXPECT_TRUE (params.notified.empty());
}

TEST (MidiLearn, AStateBlockIsTakenWholeOrNotAtAll)
{
    FakeLearnParameters params;
    // No reset() has run, so there is no table yet and fullTable() has to supply the defaults
    // itself.
    qor::MidiLearn learn (params);
    EXPECT_EQ (learn.fullTable().size(), 3u) << "one default record a parameter before any table";

    std::vector<MidiBinding> table (3);
    table[1].kind = qor::midiController;
    table[1].number = 11;
    // One byte short of three records: the block is refused and the controller binding in it must
    // not show up.
    EXPECT_FALSE (learn.setFromBlock (table.data(), 3 * sizeof (MidiBinding) - 1));
    // Either no record or an unbound one is accepted here.
    EXPECT_FALSE (learn.get (1).has_value() && learn.get (1)->kind != qor::midiNone);

    EXPECT_TRUE (learn.setFromBlock (table.data(), 3 * sizeof (MidiBinding)));
    ASSERT_TRUE (learn.get (1).has_value());
    EXPECT_EQ (learn.get (1)->number, 11);

    // Unbinding keeps the record and sets its kind back to midiNone.
    learn.unbindAll();
    EXPECT_EQ (learn.get (1)->kind, qor::midiNone);
}

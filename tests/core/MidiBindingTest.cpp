/*
 * Follows MIDI from the raw message to the parameter it is bound to. Two tests call the decoding
 * and the value calculation directly; the others drive a whole effect, where processBlock only
 * queues the controls and processMidiMessages, or the timer callback, applies them later. A
 * parameter that was touched in bind mode takes the next control as its binding. Tests that check
 * a value therefore need both steps, in that order.
 */
#include "ProgramEffect.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Plays the messages in one silent stereo block, one sample apart so that their order is fixed.
// Parameters do not change here: the controls wait until processMidiMessages or timerCallback
// runs.
void send (MyEffect& effect, std::initializer_list<juce::MidiMessage> messages, int numSamples = 256)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& m : messages)
        midi.addEvent (m, position++);
    effect.processBlock (buffer, midi);
}

/** Sends the messages through a block, then runs what the timer runs. */
void receive (MyEffect& effect, std::initializer_list<juce::MidiMessage> messages, int numSamples = 256)
{
    send (effect, messages, numSamples);
    effect.processMidiMessages();
}

// The first four values of a binding, in the order its initialisers use, as a vector that gtest
// can compare and print. The fifth value is left out of the comparison.
std::vector<int> fields (const MidiBinding& b)
{
    return { b.kind, b.channel, b.number, b.note };
}

// Decodes one message without looking at the returned flag; the kind tells the caller whether
// anything was recognised.
qor::MidiControl decode (const juce::MidiMessage& m)
{
    qor::MidiControl c;
    // No expected kind is negative, so a -1 that survives the call shows that the decoder skipped
    // the message.
    c.kind = -1;
    qor::decodeMidiControl (m.getRawData(), m.getRawDataSize(), c);
    return c;
}

const auto cc = juce::MidiMessage::controllerEvent;
// A lambda because noteOn is overloaded on the type of the velocity. The velocity must not be 0,
// as such a note-on counts as a note-off and is skipped.
const auto noteOn = [] (int channel, int note)
{ return juce::MidiMessage::noteOn (channel, note, uint8_t (100)); };
const auto program = juce::MidiMessage::programChange;
const auto pitch = juce::MidiMessage::pitchWheel;
} // namespace

// Checks kind, channel, numbers and both forms of the value. The scales differ by kind: controller
// 64 gives 0.5, which is 64 / 128, yet 127 gives a full 1.0; notes and programs are divided by
// 127, the pitch wheel by 16383. Fields a message has no use for keep their defaults, number 0 and
// note 60.
TEST (MidiBinding, MessagesDecodeToControlsWithTheirOwnNumbers)
{
    struct Case
    {
        juce::MidiMessage message;
        int kind, channel, number, note;
        float value;
        // The value as a whole number from 0 to 127. The pitch wheel's 14 bits are cut to 7 for
        // it: 8192 / 128 = 64.
        int step;
    };
    const Case cases[] {
        { cc (3, 7, 127), 1, 3, 7, 60, 1.0f, 127 },
        { cc (1, 64, 64), 1, 1, 64, 60, 0.5f, 64 },
        { pitch (16, 16383), 3, 16, 0, 60, 1.0f, 127 },
        { pitch (2, 8192), 3, 2, 0, 60, 8192.0f / 16383.0f, 64 },
        { noteOn (1, 63), 2, 1, 0, 63, 63.0f / 127.0f, 63 },
        { program (10, 5), 4, 10, 0, 60, 5.0f / 127.0f, 5 },
    };
    for (const auto& c : cases)
    {
        const auto d = decode (c.message);
        EXPECT_EQ (std::vector<int> ({ d.kind, d.channel, d.number, d.note, d.step }),
                   std::vector<int> ({ c.kind, c.channel, c.number, c.note, c.step }))
            << c.message.getDescription();
        EXPECT_FLOAT_EQ (d.value, c.value) << c.message.getDescription();
    }

    for (const auto& skipped : { juce::MidiMessage::noteOn (1, 60, uint8_t (0)), juce::MidiMessage::noteOff (1, 60),
                                 juce::MidiMessage::aftertouchChange (1, 60, 3), juce::MidiMessage::channelPressureChange (1, 3),
                                 juce::MidiMessage::midiClock() })
        EXPECT_EQ (decode (skipped).kind, -1) << skipped.getDescription();

    // A controller message has three bytes. With two or one the decoder must refuse by the size,
    // not read on for the missing value.
    const uint8_t cutShort[] { 0xb0, 7 };
    qor::MidiControl c;
    EXPECT_FALSE (qor::decodeMidiControl (cutShort, 2, c));
    EXPECT_FALSE (qor::decodeMidiControl (cutShort, 1, c));
}

// Checks what a matching control does to a parameter, which depends on its steps. Notes count up
// from the bound note: with 60 bound and 11 steps, note 63 gives (63 - 60) / (11 - 1) = 0.3 and 70
// gives 1.0, while 59 and 71 fall outside and change nothing. With two steps only the bound note
// counts, and it flips the current value. A program number is divided by the last step, 3 / 4 =
// 0.75, and held at 1.0 beyond it.
TEST (MidiBinding, BoundValuesFollowTheKindAndTheParameter)
{
    struct Case
    {
        const char* what;
        MidiBinding binding;
        juce::MidiMessage message;
        // -1 stands for a discrete parameter that reports no steps, as 0 is already taken.
        int steps; // 0: continuous
        float current;
        // Empty when the message must leave the parameter as it is, which differs from setting it
        // to 0.
        std::optional<float> expected;
    };
    const Case cases[] {
        { "controller", { 1, 1, 7, 60, 0 }, cc (1, 7, 32), 0, 0.0f, 0.25f },
        { "pitch wheel", { 3, 1, 0, 60, 0 }, pitch (1, 16383), 5, 0.0f, 1.0f },
        { "note toggles a 2-step parameter", { 2, 1, 0, 60, 0 }, noteOn (1, 60), 2, 1.0f, 0.0f },
        { "other note leaves it", { 2, 1, 0, 60, 0 }, noteOn (1, 61), 2, 1.0f, std::nullopt },
        { "note 63 from 60 on 11 steps", { 2, 1, 0, 60, 0 }, noteOn (1, 63), 11, 0.0f, 0.3f },
        { "note 59 is below", { 2, 1, 0, 60, 0 }, noteOn (1, 59), 11, 0.0f, std::nullopt },
        { "note 71 is above", { 2, 1, 0, 60, 0 }, noteOn (1, 71), 11, 0.0f, std::nullopt },
        { "note 70 is the top", { 2, 1, 0, 60, 0 }, noteOn (1, 70), 11, 0.0f, 1.0f },
        { "note on a continuous parameter", { 2, 1, 0, 60, 0 }, noteOn (1, 100), 0, 0.0f, 0.42f },
        { "program on 5 steps", { 4, 1, 0, 60, 0 }, program (1, 3), 5, 0.0f, 0.75f },
        { "program beyond the steps", { 4, 1, 0, 60, 0 }, program (1, 9), 5, 0.0f, 1.0f },
        { "program on 1 step", { 4, 1, 0, 60, 0 }, program (1, 127), 1, 0.0f, 1.0f },
        { "program on 0 steps", { 4, 1, 0, 60, 0 }, program (1, 0), -1, 0.0f, 0.0f },
        { "program on a continuous parameter", { 4, 1, 0, 60, 0 }, program (1, 127), 0, 0.0f, 1.0f },
        { "unbound", { 0, 1, 0, 60, 0 }, cc (1, 7, 32), 0, 0.0f, std::nullopt },
    };
    for (const auto& c : cases)
    {
        const bool discrete = c.steps != 0;
        // jmax turns the -1 into 0 steps. The closing 0.42 is the value expected for a note on a
        // continuous parameter, an odd number so that it cannot be mistaken for a calculated one.
        const auto v = qor::boundParameterValue (c.binding, decode (c.message), discrete, discrete ? juce::jmax (0, c.steps) : 1024,
                                                 c.current, 0.42f);
        // ASSERT rather than EXPECT: both optionals are read below, which is only allowed once
        // they agree on holding a value.
        ASSERT_EQ (v.has_value(), c.expected.has_value()) << c.what;
        if (v)
        {
            EXPECT_FLOAT_EQ (*v, *c.expected) << c.what;
        }
    }
}

// The text starts with the channel. Controllers with a known name show it and others their number;
// kind 0 gives an empty text, whatever its other fields hold, and a kind outside the known ones
// leaves just the channel.
TEST (MidiBinding, TextsNameTheRecordsControl)
{
    struct Case
    {
        MidiBinding binding;
        const char* text;
    };
    const Case cases[] {
        { { 1, 1, 7, 60, 0 }, "1 : Main Volume" },
        { { 1, 16, 0, 60, 0 }, "16 : Bank Select" },
        { { 1, 2, 13, 60, 0 }, "2 : Effect 2" },
        { { 1, 3, 64, 60, 0 }, "3 : CC 64" },
        { { 2, 2, 0, 64, 0 }, "2 : Keyboard 64" },
        { { 3, 5, 0, 60, 0 }, "5 : Pitch Wheel" },
        { { 4, 1, 0, 60, 0 }, "1 : Program Change" },
        { { 5, 1, 0, 60, 0 }, "1 : Channel Aftertouch" },
        { { 6, 1, 33, 60, 0 }, "1 : Aftertouch 33" },
        { { 0, 1, 7, 60, 0 }, "" },
        { { 9, 4, 7, 60, 0 }, "4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qor::bindingText (c.binding), c.text);
}

// Binding 2 is set first so that the reset has something to undo. The effect has four parameters,
// so 4 and -1 are the nearest indices outside and must give an empty optional.
TEST (MidiBinding, InitMidiLeavesEveryParameterUnbound)
{
    ProgramEffect e;
    e.setMidiBinding (2, MidiBinding { 1, 5, 5, 5, 0 });
    e.InitMIDI();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (fields (*e.getMidiBinding (i)), std::vector<int> ({ 0, 1, 1, 60 }));
    EXPECT_FALSE (e.getMidiBinding (4).has_value());
    EXPECT_FALSE (e.getMidiBinding (-1).has_value());

    e.setParameterNotifyingHost (0, 0.5f);
    EXPECT_EQ (e.getCurrentControlMessage(), "");
    EXPECT_EQ (e.getCurrentParameterName(), "Param 0");
}

TEST (MidiBinding, BindModeBindsTheTouchedParameterThenControlsSetIt)
{
    ProgramEffect e;
    e.setMidiBind (true);
    EXPECT_TRUE (e.isMidiBind());
    EXPECT_EQ (e.getCurrentParameterName(), "");

    // Touching the parameter makes it the target; the next control binds it.
    e.setParameterNotifyingHost (2, 0.1f);
    receive (e, { cc (5, 20, 64) });
    EXPECT_EQ (fields (*e.getMidiBinding (2)), std::vector<int> ({ 1, 5, 20, 60 }));
    // The message that makes the binding also sets the value: 64 / 128 = 0.5.
    EXPECT_FLOAT_EQ (e.getIndexedParameter (2), 0.5f);
    EXPECT_EQ (e.getCurrentControlMessage(), "5 : CC 20");

    e.setMidiBind (false);
    receive (e, { cc (5, 20, 127) });
    EXPECT_FLOAT_EQ (e.getIndexedParameter (2), 1.0f);

    // Each of these differs from the binding in one field, so a match needs both channel and
    // number. The last control is recorded all the same, bound or not.
    receive (e, { cc (5, 21, 0), cc (6, 20, 0) });
    EXPECT_FLOAT_EQ (e.getIndexedParameter (2), 1.0f) << "other controller, other channel";
    const auto last = e.getLastControl();
    EXPECT_EQ (std::vector<int> ({ last.kind, last.channel, last.number }), std::vector<int> ({ 1, 6, 20 }));

    e.setParameterNotifyingHost (2, 0.3f);
    const auto touched = e.getLastControl();
    EXPECT_EQ (std::vector<int> ({ touched.kind, touched.channel, touched.number }), std::vector<int> ({ 1, 5, 20 }))
        << "touching a bound parameter shows its binding";
}

// Records what a host listener hears, with "+" and "-" for the start and end of a gesture. Two
// parameters share one control, so a single message must give two complete gestures, one after the
// other and not nested. Controller 8 has no binding and must leave no trace.
TEST (MidiBinding, TheHostHearsBoundValuesInsideAGesture)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override { events.push_back (juce::String (index) + "=" + juce::String (value)); }
        void parameterGestureChanged (int index, bool starting) override { events.push_back ((starting ? "+" : "-") + juce::String (index)); }
        std::vector<juce::String> events;
    } host;

    ProgramEffect e;
    for (auto* p : e.getParameters())
        p->addListener (&host);
    e.setMidiBinding (1, MidiBinding { 1, 3, 7, 60, 0 });
    e.setMidiBinding (2, MidiBinding { 1, 3, 7, 60, 0 });

    send (e, { cc (3, 7, 32), cc (3, 8, 127) });
    EXPECT_TRUE (host.events.empty()) << "the audio thread tells nobody";
    e.timerCallback();
    EXPECT_EQ (host.events, (std::vector<juce::String> { "+1", "1=0.25", "-1", "+2", "2=0.25", "-2" }));

    host.events.clear();
    e.timerCallback();
    EXPECT_TRUE (host.events.empty()) << "once per change";
    for (auto* p : e.getParameters())
        p->removeListener (&host);
}

TEST (MidiBinding, NotesProgramsAndPitchWheelSetBoundParameters)
{
    ProgramEffect e;
    // Steps per parameter: an on/off switch, eleven steps, a single step and a continuous one.
    e.steps = { 2, 11, 1, 0 };
    e.setMidiBinding (0, MidiBinding { 2, 1, 0, 60, 0 });
    e.setMidiBinding (1, MidiBinding { 2, 2, 0, 60, 0 });
    e.setMidiBinding (2, MidiBinding { 4, 1, 0, 60, 0 });
    e.setMidiBinding (3, MidiBinding { 3, 1, 0, 60, 0 });

    receive (e, { noteOn (1, 60) });
    EXPECT_EQ (e.getIndexedParameter (0), 1.0f);
    // All three notes arrive in one block, so the second toggle must start from the result of the
    // first: 1 to 0 and back to 1.
    receive (e, { noteOn (1, 62), noteOn (1, 60), noteOn (1, 60) });
    EXPECT_EQ (e.getIndexedParameter (0), 1.0f) << "toggled twice, other note ignored";

    receive (e, { noteOn (2, 63) });
    EXPECT_FLOAT_EQ (e.getIndexedParameter (1), 0.3f);
    receive (e, { noteOn (2, 59), noteOn (2, 71) });
    EXPECT_FLOAT_EQ (e.getIndexedParameter (1), 0.3f);

    // Dividing by steps - 1 would be a division by 0 here, so the full range of 127 is used
    // instead.
    receive (e, { program (1, 7) });
    EXPECT_FLOAT_EQ (e.getIndexedParameter (2), 7.0f / 127.0f) << "one step: no division by zero";
    EXPECT_EQ (e.getCurrentParameterName(), "Param 2");

    receive (e, { pitch (1, 0) });
    EXPECT_EQ (e.getIndexedParameter (3), 0.0f);
    receive (e, { pitch (1, 16383) });
    EXPECT_EQ (e.getIndexedParameter (3), 1.0f);
}

// Uses a toggle because a repeated message shows: a note queued twice would switch the parameter
// on and off again, where a repeated controller would set the same value and go unnoticed.
TEST (MidiBinding, EachHostBlockIsQueuedOnceWhateverItsSubBlocks)
{
    ProgramEffect e;
    e.steps = { 2, 0, 0, 0 };
    e.setMidiBinding (0, MidiBinding { 2, 1, 0, 60, 0 });
    send (e, { noteOn (1, 60) }, 4096);
    EXPECT_EQ (e.getIndexedParameter (0), 0.0f) << "nothing before the timer";
    e.timerCallback();
    EXPECT_EQ (e.getIndexedParameter (0), 1.0f) << "one toggle, not one per sub-block";
}

// Removing a binding clears its kind and keeps the number, as the check after the second attempt
// shows. The first attempt changes nothing because bind mode is still off.
TEST (MidiBinding, UnbindAndResetAll)
{
    ProgramEffect e;
    for (int i = 0; i < 4; ++i)
        e.setMidiBinding (i, MidiBinding { 1, 1, i, 60, 0 });

    e.setParameterNotifyingHost (1, 0.0f);
    e.unBindCurrentParameter();
    EXPECT_EQ (e.getMidiBinding (1)->kind, 1) << "only in bind mode";

    e.setMidiBind (true);
    e.setParameterNotifyingHost (1, 0.0f);
    e.unBindCurrentParameter();
    EXPECT_EQ (e.getMidiBinding (1)->kind, 0);
    EXPECT_EQ (e.getMidiBinding (1)->number, 1);

    e.ResetAllMidiBinding();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (e.getMidiBinding (i)->kind, 0);
}

// Values outside a range move to its nearest end: channel 20 becomes 16, number 200 becomes 127
// and note -3 becomes 0. An unknown kind is not moved to the nearest one but becomes 0, unbound.
// Only an index without a parameter makes the call fail.
TEST (MidiBinding, PanelEditsAreHeldToTheirRanges)
{
    ProgramEffect e;
    EXPECT_TRUE (e.setMidiBinding (0, MidiBinding { 0, 20, 200, -3, 0 }));
    EXPECT_EQ (fields (*e.getMidiBinding (0)), std::vector<int> ({ 0, 16, 127, 0 })) << "kind 0 keeps channel and number";
    EXPECT_TRUE (e.setMidiBinding (1, MidiBinding { 42, 3, 7, 60, 0 }));
    EXPECT_EQ (e.getMidiBinding (1)->kind, 0);
    EXPECT_FALSE (e.setMidiBinding (4, MidiBinding {}));
}

// Kind 15 is the number the host detection tests expect for Final Cut. Under it neither an
// existing binding nor bind mode reacts, and the last control is not even recorded.
TEST (MidiBinding, IgnoredUnderHostKind15)
{
    ProgramEffect e (ProbeEffect::deliverable, 15);
    e.setMidiBinding (0, MidiBinding { 1, 1, 7, 60, 0 });
    e.setMidiBind (true);
    e.setParameterNotifyingHost (1, 0.2f);
    receive (e, { cc (1, 7, 127), cc (1, 8, 127) });
    EXPECT_EQ (e.getIndexedParameter (0), 0.0f);
    EXPECT_EQ (e.getMidiBinding (1)->kind, 0);
    EXPECT_EQ (e.getLastControl().kind, 0);
}

TEST (MidiBinding, AFullQueueDropsTheRest)
{
    ProgramEffect e;
    e.setMidiBinding (0, MidiBinding { 1, 1, 7, 60, 0 });
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < qor::MidiInputQueue::capacity + 10; ++i)
        midi.addEvent (cc (1, 7, i % 128), i);
    e.processBlock (buffer, midi);
    // Ten more than the capacity are sent and eleven are lost, so the queue holds one less than
    // its capacity.
    EXPECT_EQ (e.getNumDroppedMidiControls(), 11);
    e.processMidiMessages();
    // The last message that fits has i = capacity - 2, and its value stays. With a capacity of
    // 1024, for example, that is 1022 % 128 = 126, so 126 / 128. A capacity that leaves 127 here
    // would need another expected value, since controller value 127 maps to 1.0.
    EXPECT_FLOAT_EQ (e.getIndexedParameter (0), float ((qor::MidiInputQueue::capacity - 2) % 128) / 128.0f);
}

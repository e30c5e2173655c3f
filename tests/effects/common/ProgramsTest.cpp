// Programs of the spectral effects, as a table over them: their initial names, names cut to
// their record's field whole characters at a time, program indices outside the range, switching
// between programs, the big-endian copy of a record, and storing, recalling, pasting and
// resetting a preset.
#include "EffectTraits.h"
#include "tests/support/BlockProcessing.h"

#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using namespace effecttest;
using recordtest::bigEndianWordAt;
using recordtest::bitsOf;
using recordtest::bytesOf;

template <typename T>
using Programs = EffectCase<T>;
TYPED_TEST_SUITE (Programs, AllEffects, EffectName);

TYPED_TEST (Programs, NamesAreUtf8CutToTheirField)
{
    using T = TypeParam;
    typename T::Effect effect (T::deliverable());
    ASSERT_EQ (effect.getNumPrograms(), 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ (effect.getProgramName (p), T::initialProgramName);

    const auto e = juce::String::charToString (0xe9);
    struct NameCase
    {
        juce::String given, kept;
    };
    const NameCase names[] = {
        { "Warm", "Warm" },
        { "abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvw" },
        { "A name of thirty characters xx", "A name of thirty charac" },
        // 22 ASCII characters and a two-byte one: the character does not fit whole.
        { juce::String ("0123456789012345678901") + e, "0123456789012345678901" },
        { juce::String ("012345678901234567890") + e, juce::String ("012345678901234567890") + e },
        { juce::String::fromUTF8 ("D\xc3\xa9"
                                  "calage"),
          juce::String::fromUTF8 ("D\xc3\xa9"
                                  "calage") },
        { juce::String::fromUTF8 ("Contraste \xc3\xa9lev\xc3\xa9"), juce::String::fromUTF8 ("Contraste \xc3\xa9lev\xc3\xa9") },
        { juce::String::repeatedString (e, 20), juce::String::repeatedString (e, 11) },
    };
    for (int program : { 2, 3 })
        for (const auto& n : names)
        {
            effect.changeProgramName (program, n.given);
            EXPECT_EQ (effect.getProgramName (program), n.kept) << n.given;
            EXPECT_EQ (effect.getProgram (program).name[23], 0) << n.given;
        }
}

TYPED_TEST (Programs, IndicesOutsideTheRangeChangeNothing)
{
    using T = TypeParam;
    typename T::Effect effect (T::deliverable());
    effect.setCurrentProgram (1);
    for (int outside : { -1, 5, 7, 99, 100, 1000 })
    {
        effect.setCurrentProgram (outside);
        EXPECT_EQ (effect.getCurrentProgram(), 1) << outside;
        effect.changeProgramName (outside, "x");
        EXPECT_EQ (effect.getProgramName (outside), "") << outside;
    }
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ (effect.getProgramName (p), T::initialProgramName);
    EXPECT_EQ (effect.getNumPrograms(), 5);
}

namespace
{
/** No value of its own: the parameter stands where an instance's own copy of the program has it. */
constexpr float asAFreshProgram = std::numeric_limits<float>::quiet_NaN();

/** A value set in one program, and the value the program switched to shows. */
struct SwitchedValue
{
    int index;
    float value, elsewhere;
};

/** Each spectral effect's columns of the switching case: the program switched from and the one
    switched to, the values set in the first, a super slider slot changed with them, and what the
    effect shows of the switch beyond its parameters. */
template <typename T>
struct SwitchRows;

template <>
struct SwitchRows<SpectrobendTraits>
{
    using P = Spectrobend;
    static constexpr int from = 1, to = 4, slot = 3, slotState = -1;
    static std::vector<SwitchedValue> values() { return { { P::pMix, 0.25f, 1.0f }, { P::pBands, 0.0f, asAFreshProgram } }; }
    static void checkFresh (P&) {}
    static void checkIn (P&, bool) {}
};

template <>
struct SwitchRows<SlidespecTraits>
{
    using P = Slidespec;
    static constexpr int from = 1, to = 2, slot = 3, slotState = 12;
    static std::vector<SwitchedValue> values()
    {
        return { { P::pMix, 0.3f, 1.0f }, { P::pFreqShift, 0.8f, 0.5f }, { P::pBands, 0.0f, asAFreshProgram }, { P::pLoadSpeed, 1.0f, asAFreshProgram }, { P::pAgitation2Ampl, 0.4f, 0.0f } };
    }
    static void checkFresh (P&) {}
    /** The FFT size follows the bands, and the load speed switch the program. */
    static void checkIn (P& effect, bool changed)
    {
        EXPECT_EQ (effect.getFftSize(), changed ? 256 : 2048);
        EXPECT_EQ (effect.isLoadSpeedOn(), changed);
    }
};

template <>
struct SwitchRows<ContrastTraits>
{
    using P = Contrast;
    static constexpr int from = 0, to = 1, slot = 2, slotState = -1;
    static std::vector<SwitchedValue> values() { return { { P::pWeak, 0.7f, 0.1f }, { P::pLoadSpeed, 1.0f, asAFreshProgram }, { P::pAgitation2Ampl, 0.4f, 0.0f } }; }
    static void checkFresh (P& effect)
    {
        EXPECT_EQ (effect.getProgramSize(), 16880);
        EXPECT_EQ (effect.getProgramID(), int (qor::fourCC ("ctrQ")));
        EXPECT_EQ (effect.getPresetSize(), 988);
    }
    /** The load speed switch follows the program; End applies as 0.999. */
    static void checkIn (P& effect, bool changed)
    {
        EXPECT_EQ (effect.isLoadSpeedOn(), changed);
        if (! changed)
        {
            EXPECT_EQ (effect.getIndexedParameter (P::pEnd), 0.999f);
        }
    }
};

/** A band and a level of each curve; the mono equaliser's hidden FFT size is kept by a switch,
    and the gains the frames apply follow. */
template <bool stereo>
struct SwitchRows<EqualizeTraits<stereo>>
{
    using P = typename EqualizeTraits<stereo>::Effect;
    static constexpr int from = 2, to = 0, slot = 3, slotState = -1;
    static std::vector<SwitchedValue> values()
    {
        const float flat = equalize::zeroDecibelBand();
        if constexpr (stereo)
            return { { Equal::pLeftBand1 + 5, 0.1f, flat }, { Equal::pRightBand1 + 30, 0.2f, flat }, { Equal::pRightLevel, 0.3f, asAFreshProgram } };
        else
            return { { EqualMono::pBand1 + 2, 0.25f, flat }, { EqualMono::pLevel, 0.3f, asAFreshProgram }, { EqualMono::pFftSize, 0.3f, asAFreshProgram } };
    }
    static void checkFresh (P&) {}
    static void checkIn (P& effect, bool changed)
    {
        const float flat = eqtest::bandFactor (equalize::zeroDecibelBand());
        if constexpr (stereo)
        {
            EXPECT_EQ (effect.getBandGain (0, 5), changed ? eqtest::bandFactor (0.1f) : flat);
            EXPECT_EQ (effect.getBandGain (1, 30), changed ? eqtest::bandFactor (0.2f) : flat);
            EXPECT_EQ (effect.getLevelGain (1), eqtest::levelFactor (effect.getIndexedParameter (Equal::pRightLevel)));
        }
        else
        {
            EXPECT_EQ (effect.getBandGain (0, 2), changed ? eqtest::bandFactor (0.25f) : flat);
            EXPECT_EQ (effect.getProgram (from).fftSize, 0.3f);
        }
    }
};
} // namespace

TYPED_TEST (Programs, SwitchingAppliesEachProgramsValuesAndSlots)
{
    using T = TypeParam;
    using S = SwitchRows<T>;
    typename T::Effect effect (T::deliverable());
    EXPECT_EQ (effect.getCurrentProgram(), 0);
    S::checkFresh (effect);
    typename T::Effect fresh (T::deliverable());
    fresh.setCurrentProgram (S::to);

    effect.setCurrentProgram (S::from);
    for (const auto& v : S::values())
        effect.setIndexedParameter (v.index, v.value);
    effect.setSuperState (S::slot, S::slotState);

    effect.setCurrentProgram (S::to);
    EXPECT_EQ (effect.getCurrentProgram(), S::to);
    for (const auto& v : S::values())
        EXPECT_EQ (effect.getIndexedParameter (v.index), std::isnan (v.elsewhere) ? fresh.getIndexedParameter (v.index) : v.elsewhere) << v.index;
    EXPECT_EQ (effect.getSuperState (S::slot), S::slot);
    S::checkIn (effect, false);

    effect.setCurrentProgram (S::from);
    EXPECT_EQ (effect.getCurrentProgram(), S::from);
    for (const auto& v : S::values())
        EXPECT_EQ (effect.getIndexedParameter (v.index), v.value) << v.index;
    EXPECT_EQ (effect.getSuperState (S::slot), S::slotState);
    EXPECT_EQ (effect.getProgram (S::from).superState[S::slot], S::slotState);
    S::checkIn (effect, true);
}

namespace
{
/** A stored word: where it is in the record, and its big-endian value. */
struct StoredWord
{
    size_t offset;
    uint32_t bigEndian;
};

/** Each spectral effect's columns of the record cases below. */
template <typename T>
struct RecordRows;

template <>
struct RecordRows<SpectrobendTraits>
{
    using Program = SpectrobendProgram;
    /** A new program with fields away from their defaults. */
    static std::unique_ptr<Program> changedProgram()
    {
        auto program = std::make_unique<Program>();
        spectrobend::initProgram (*program);
        program->bands = 0.5f;
        program->superState[1] = -1;
        program->numPoints = 3;
        program->points[31].x = 0.25f;
        program->agitSpeed3 = 0.75f;
        program->selectedPointValue = 2.0f;
        program->editorWidth = 640;
        program->presets[15].numPoints = 5;
        program->presets[15].agitSelect[3] = 1.0f;
        return program;
    }
    static std::vector<StoredWord> words()
    {
        const size_t preset15 = 0x47C + 15 * 1108;
        return {
            { 0x000C, bitsOf (0.5f) },
            { 0x0014, bitsOf (spectrobend::zeroDecibelGain()) },
            { 0x002C + 4, 0xffffffffu },
            { 0x004C, 3 },
            { 0x0050 + 31 * 12 + 4, bitsOf (0.25f) },
            { 0x01EC, bitsOf (0.75f) },
            { 0x023C + 2 * 12 + 4, 1 }, // InterSpeed's sync count
            { 0x49D4, 640 },
            { preset15 + 0x1A4, 5 },
            { preset15 + 0x1DC + 12, bitsOf (1.0f) },
            { preset15 + 0x214 + 15 * 12 + 8, 4 }, // note of the sync record of parameter 15
        };
    }
    /** The selected point stays in host order. */
    static void checkHostOrder (const Program& copy, const std::vector<uint8_t>&) { EXPECT_EQ (copy.selectedPointValue, 2.0f); }
};

template <>
struct RecordRows<SlidespecTraits>
{
    using Program = SlidespecProgram;
    static std::unique_ptr<Program> changedProgram()
    {
        auto program = std::make_unique<Program>();
        slidespec::initProgram (*program);
        program->bands = 0.25f;
        program->loadSpeed = 1;
        program->shift = 0.625f;
        program->lockShift = 1.0f;
        program->mixAgit = 0.5f;
        program->agitSpeed4 = 0.75f;
        program->superState[1] = -1;
        program->editorWidth = 640;
        program->editorHeight = 380;
        program->presets[15].state = 3;
        program->presets[15].shift = 0.125f;
        program->presets[15].agitAmpl3 = 0.375f;
        program->presets[15].sync[21].count = 7;
        return program;
    }
    static std::vector<StoredWord> words()
    {
        const size_t preset15 = 544 + 15 * 504;
        return {
            { 8, bitsOf (1.0f / 15.0f) },
            { 12, bitsOf (0.25f) },
            { 16, bitsOf (1.0f) },
            { 28, bitsOf (0.625f) },
            { 36, bitsOf (1.0f) },
            { 92, bitsOf (0.5f) },
            { 116, bitsOf (0.75f) },
            { 128 + 4, 0xffffffffu },
            { 128 + 28, 7 },
            { 160 + 2 * 12 + 4, 1 }, // InterSpeed's sync count
            { 160 + 11 * 12 + 8, 4 },
            { 8632, 640 },
            { 8636, 380 },
            { preset15, 3 },
            { preset15 + 16, bitsOf (0.125f) },
            { preset15 + 92, bitsOf (0.375f) },
            { preset15 + 120 + 21 * 12 + 4, 7 },
        };
    }
    /** LoadSpeed and the able flags stay in host order. */
    static void checkHostOrder (const Program&, const std::vector<uint8_t>& bytes)
    {
        EXPECT_EQ (bytes[20], 1);
        EXPECT_EQ (bytes[160 + 2 * 12], 1);
    }
};

template <>
struct RecordRows<ContrastTraits>
{
    using Program = ContrastProgram;
    static std::unique_ptr<Program> changedProgram()
    {
        auto program = std::make_unique<Program>();
        contrast::initProgram (*program);
        program->superSlider = 0.125f;
        program->strong = 0.25f;
        program->end = 0.625f;
        program->fftSize = 0.75f;
        program->loadSpeed = 1;
        program->agitation = 0.5f;
        program->agitSpeed4 = 0.375f;
        program->agitChoice[5] = 0.875f;
        program->superState[1] = -1;
        program->sync[29].count = 7;
        program->editorWidth = 640;
        program->editorHeight = 380;
        auto& preset = program->presets[15];
        preset.state = 3;
        preset.reserved0 = 2.0f;
        preset.bands = 0.0625f;
        preset.agitSpeed4 = 0.1875f;
        preset.agitChoice[0] = 0.3125f;
        preset.sync[27].note = 9;
        return program;
    }
    static std::vector<StoredWord> words()
    {
        const size_t p15 = 1028 + 15 * 988;
        return {
            { 4, bitsOf (0.125f) },
            { 8, bitsOf (1.0f / 15.0f) },
            { 12, bitsOf (0.1f) },
            { 20, bitsOf (0.25f) },
            { 28, bitsOf (0.66f) },
            { 36, bitsOf (contrast::zeroDecibelGain()) },
            { 44, bitsOf (0.5f) },
            { 52, bitsOf (0.625f) },
            { 56, bitsOf (0.75f) },
            { 72, bitsOf (0.5f) },
            { 96, bitsOf (0.375f) },
            { 160, bitsOf (0.875f) },
            { 228 + 4, 0xffffffffu },
            { 228 + 28, 7 },
            { 260 + 2 * 12 + 4, 1 }, // InterSpeed's sync count
            { 260 + 29 * 12 + 4, 7 },
            { 16860, 640 },
            { 16864, 380 },
            { p15, 3 },
            { p15 + 4, bitsOf (0.1f) },
            { p15 + 36, bitsOf (2.0f) },
            { p15 + 40, bitsOf (0.0625f) },
            { p15 + 52, bitsOf (1.0f / 15.0f) },
            { p15 + 88, bitsOf (0.1875f) },
            { p15 + 132, bitsOf (0.3125f) },
            { p15 + 220 + 27 * 12 + 8, 9 },
        };
    }
    /** LoadSpeed and the able flags stay in host order. */
    static void checkHostOrder (const Program&, const std::vector<uint8_t>& bytes)
    {
        EXPECT_EQ (bytes[60], 1);
        EXPECT_EQ (bytes[260 + 2 * 12], 1);
    }
};
} // namespace

template <typename T>
using Records = EffectCase<T>;
TYPED_TEST_SUITE (Records, SpectralEffects, EffectName);

TYPED_TEST (Records, BigEndianCopyPutsEveryStoredFieldInItsPlace)
{
    using R = RecordRows<TypeParam>;
    const auto program = R::changedProgram();
    auto copy = *program;
    copy.SwapToBig();
    const auto bytes = bytesOf (&copy, sizeof (copy));
    for (const auto& w : R::words())
        EXPECT_EQ (bigEndianWordAt (bytes, w.offset), w.bigEndian) << w.offset;

    // Host order stays host order: the header word and the name, and the effect's own.
    EXPECT_EQ (copy.header, 1);
    EXPECT_STREQ (copy.name, TypeParam::initialProgramName);
    R::checkHostOrder (copy, bytes);

    copy.SwapToHost();
    EXPECT_EQ (bytesOf (&copy, sizeof (copy)), bytesOf (program.get(), sizeof (*program)));

    // A record whose editor width reads 1..9999 is already in host order.
    auto hostOrder = *program;
    hostOrder.SwapToHost();
    EXPECT_EQ (bytesOf (&hostOrder, sizeof (hostOrder)), bytesOf (program.get(), sizeof (*program)));
}

template <typename T>
using Presets = EffectCase<T>;
TYPED_TEST_SUITE (Presets, SpectralEffects, EffectName);

TYPED_TEST (Presets, StoreRecallPasteResetAndActionsOutsideTheRange)
{
    using T = TypeParam;
    using R = T;
    typename T::Clocked effect, other;
    R::setStored (effect);
    effect.SetPreset (R::storedSlot, qor::PresetAction::store);
    const auto& stored = effect.getWorkingPreset (R::storedSlot);
    EXPECT_EQ (qor::slotStateOf (stored.state), qor::SlotState::storedByUser);
    R::checkStored (stored);
    EXPECT_EQ (std::memcmp (&stored, &effect.getProgram (0).presets[R::storedSlot], sizeof (stored)), 0);
    int states[16] {};
    effect.getPresetStates (states);
    EXPECT_EQ (qor::slotStateOf (states[R::storedSlot]), qor::SlotState::storedByUser);
    EXPECT_EQ (qor::slotStateOf (states[R::untouchedSlot]), qor::SlotState::factory);
    R::checkRecall (effect);

    // A preset's text pasted into a slot is stored there and recalled.
    auto& target = R::pastesIntoAnotherInstance ? other : effect;
    const auto text = R::copied (effect);
    ASSERT_TRUE (target.setPresetString (R::pastedSlot, text));
    EXPECT_EQ (qor::slotStateOf (target.getWorkingPreset (R::pastedSlot).state), qor::SlotState::storedByUser);
    EXPECT_EQ (target.getInterpolationTarget(), R::pastedSlot);
    R::checkPasted (target, effect);

    // Reset: the factory record again, in both copies.
    effect.SetPreset (R::storedSlot, qor::PresetAction::reset);
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (R::storedSlot).state), qor::SlotState::factory);
    EXPECT_EQ (qor::slotStateOf (effect.getProgram (0).presets[R::storedSlot].state), qor::SlotState::factory);
    R::checkReset (effect);

    // Slots and actions outside the range, and stop (4), do nothing.
    const auto values = T::parameterValues (effect);
    const auto before = effect.getWorkingPreset (3);
    for (auto [slot, action] : { std::pair<long, long> { -1, 1 }, { 16, 1 }, { 3, 4 }, { 3, 6 }, { 3, -1 }, { -1, 0 }, { 2, 9 } })
        effect.SetPreset (slot, qor::PresetAction (action));
    EXPECT_EQ (T::parameterValues (effect), values);
    EXPECT_EQ (std::memcmp (&effect.getWorkingPreset (3), &before, sizeof (before)), 0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
}

namespace
{
/** A host transport that counts its reads; its tempo changes only when the test says. */
class CountingPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        ++reads;
        PositionInfo p;
        p.setBpm (bpm);
        p.setTimeSignature (TimeSignature { 4, 4 });
        return p;
    }

    double bpm = 120.0;
    mutable int reads = 0;
};

} // namespace

template <typename T>
using ProgramTempo = EffectCase<T>;
TYPED_TEST_SUITE (ProgramTempo, SpectralEffects, EffectName);

// The play head is valid only inside the audio callback: a program change or a restore on the
// control side takes the tempo the audio thread last read.
TYPED_TEST (ProgramTempo, ChangesAndRestoresTakeTheTempoTheAudioThreadLastReadNotThePlayHead)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    Effect effect (T::deliverable());
    CountingPlayHead head;
    blocktest::prepareWithPlayHead (effect, head);

    // Program 1 keeps a synced recall time; program 0 none.
    effect.setCurrentProgram (1);
    ASSERT_TRUE (effect.SetSyncMode (Effect::pInterSpeed, true));
    const auto stored = effect.getProgram (1).sync[Effect::pInterSpeed];
    ASSERT_EQ (stored.on, 1);
    effect.setCurrentProgram (0);
    ASSERT_FALSE (effect.GetSyncMode (Effect::pInterSpeed));

    blocktest::processSilentBlock (effect, 512);
    effect.threadCallback();
    ASSERT_FLOAT_EQ (effect.getTempoGrid().wholeNoteMs, 2000.0f);

    // The host's transport moves on; no block has seen it yet.
    head.bpm = 90.0;
    const int reads = head.reads;
    effect.setCurrentProgram (1);
    EXPECT_EQ (head.reads, reads);
    EXPECT_FLOAT_EQ (effect.getTempoGrid().wholeNoteMs, 2000.0f);
    EXPECT_TRUE (effect.GetSyncMode (Effect::pInterSpeed));
    EXPECT_EQ (effect.GetSyncNombre (Effect::pInterSpeed), stored.count);
    EXPECT_EQ (effect.GetSyncNote (Effect::pInterSpeed), stored.note);
    const float asStored = effect.getIndexedParameter (Effect::pInterSpeed);
    effect.threadCallback();
    EXPECT_EQ (effect.getIndexedParameter (Effect::pInterSpeed), asStored) << "no tempo change was seen";

    juce::MemoryBlock state;
    effect.getStateInformation (state);
    effect.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (effect.wasLastStateAccepted());
    EXPECT_EQ (head.reads, reads);
    EXPECT_FLOAT_EQ (effect.getTempoGrid().wholeNoteMs, 2000.0f);
    effect.threadCallback();
    EXPECT_EQ (effect.getIndexedParameter (Effect::pInterSpeed), asStored);

    // The next block sees the new tempo, and the housekeeping step re-applies the note at it.
    blocktest::processSilentBlock (effect, 512);
    EXPECT_GT (head.reads, reads);
    EXPECT_FLOAT_EQ (effect.getTempoGrid().wholeNoteMs, 240000.0f / 90.0f);
    effect.threadCallback();
    EXPECT_EQ (effect.GetSyncNote (Effect::pInterSpeed), stored.note);
    EXPECT_NE (effect.getIndexedParameter (Effect::pInterSpeed), asStored);
}

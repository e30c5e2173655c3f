#pragma once

// One small record per effect, so that what every effect shares is tested once as a table over
// them: how to make an instance, its deliverables, the indices a shared case needs, and where
// the effects differ, the expectation of each as a column.
#include "core/PresetText.h"
#include "tests/effects/contrast/ContrastTestSupport.h"
#include "tests/effects/equalize/EqualizeTestSupport.h"
#include "tests/effects/slidespec/SlidespecTestSupport.h"
#include "tests/effects/spectrobend/SpectrobendTestSupport.h"
#include "tests/support/ParameterShape.h"
#include "tests/support/ParameterTexts.h"
#include "tests/support/PresetSlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace effecttest
{
using Layout = std::pair<const qor::Deliverable*, int>; // a deliverable and the channels it runs on

/** Where a state chunk keeps its parts: a header of 4 + 12 bytes, the program block's length,
    the programs, then the MIDI block's length and its records. */
struct StateLayout
{
    size_t programSize, presetStart, presetSize, midiRecords;
    size_t programBlock() const { return 4 + 12 + 4; }
    size_t fullStateSize (int programs) const { return programBlock() + (size_t) programs * programSize + 4 + midiRecords * 20; }
};

/** A version written into a chunk's header: whether each reader takes it, and whether the
    agitation groups added since then are reset. */
struct VersionRow
{
    uint32_t version;
    bool fullAccepted, programAccepted, upgraded;
};

using presettest::storePreset;
using presettest::Values;

/** How a text an effect shows for a value reads back. */
enum class ReadBack
{
    sameText,        // to a value in range that shows the same text
    sameTrimmedText, // the same but for the spaces around it
    notParsed        // not at all: the parser gives 0
};

/** A position of the super slider, the presets on the slots around it, and the lower one's
    weight, with the slots left empty. */
struct SliderCase
{
    const char* name;
    std::vector<int> emptySlots;
    float position;
    int upperPreset, lowerPreset;
    float lowerWeight;
};

/** Positions of the super slider off the middle of two presets, and an effect's own cases. */
inline std::vector<SliderCase> withOffTheMiddleCases (std::vector<SliderCase> own)
{
    const SliderCase offTheMiddle[] = {
        { "a quarter from slot 3", {}, 3.25f / 7.0f, 4, 3, 0.75f },
        { "three quarters from slot 3", {}, 3.75f / 7.0f, 4, 3, 0.25f },
        { "start", {}, 0.0f, 1, 0, 1.0f },
        { "end", {}, 1.0f, 7, 7, 0.0f },
        { "on a slot", {}, 2.0f / 7.0f, 2, 2, 0.0f },
        { "next to a slot", {}, 3.0f / 7.0f - 0.005f / 7.0f, 3, 2, 0.0f }, // a weight below 0.01 counts as 0
        { "slots 5 and 6 empty", { 5, 6 }, 0.6f, 7, 4, float ((1.0 - 0.6) / (3.0 / 7.0)) },
        { "weighted by the positions", { 3, 4 }, 0.4f, 5, 2, float ((5.0 / 7.0 - 0.4) / (3.0 / 7.0)) },
    };
    own.insert (own.end(), std::begin (offTheMiddle), std::end (offTheMiddle));
    return own;
}

/** How a glide a user interrupted comes to its end. */
enum class GlideEnd
{
    superSlider, // moving the super slider ends it, and the slider's morph stays
    effectsOwn   // the effect's own step (endGlide)
};

/** A field of a preset record, as a row names it. */
template <auto member, typename Preset>
float fieldOf (const Preset& p)
{
    return p.*member;
}

/** The columns where the spectral effects agree; each effect's record derives from it and gives
    its own value where it differs. */
template <typename EffectType, typename PresetType>
struct SpectralColumns
{
    using Effect = EffectType;
    using Preset = PresetType;
    static std::unique_ptr<Effect> make (const qor::Deliverable& d) { return std::make_unique<Effect> (d); }

    // Processing: an instance prepared as a host does, and a signal through it on two channels in
    // host blocks.
    template <typename E = Effect>
    static std::unique_ptr<E> prepared (const qor::Deliverable& d, int channels, int blockSize)
    {
        return blocktest::prepared<E> (channels, blockSize, 44100.0, d);
    }
    static blocktest::Run process (Effect& e, const std::vector<float>& in, int blockSize) { return blocktest::process (e, in, 2, blockSize); }

    // Blocks in real time.
    static constexpr bool realtimeSignalScaledByChannel = false;
    static std::vector<int> realtimeBlockSizes() { return { 4096, 1024, 333, 32 }; }
    static constexpr int automationRounds = 20;
    static constexpr int automationChannels = 2;
    static constexpr bool syncsToTheHostsTempo = true;

    // Parameters.
    static std::vector<int> outsideIndices() { return { -1, Effect::numParameters, 1000 }; }
    static constexpr bool switchTextsParse = true;
    static ReadBack readBack (int) { return ReadBack::sameText; }
    /** The parameters that move others: the preset and the super slider. */
    static std::vector<int> metaParameters() { return { Effect::pPreset, Effect::pSuperSlider }; }
    /** A parameter that is not a time, so cannot follow the tempo. */
    static constexpr int unsyncedParameter = Effect::pMix;

    // State.
    static constexpr bool refusesTheSuitesOtherMaker = true;
    static constexpr bool refusalKeepsTheEditorSize = true;
    static constexpr bool aFullStateServesAsOneProgram = false; // the program reader refuses it
    static constexpr int refusedSourceParameter = Effect::pMix;
    static std::vector<float> parameterValues (Effect& e) { return allParameterValues (e); }
    /** Parameters a state does not carry: none. */
    static std::vector<int> unstoredParameters() { return {}; }
    static std::vector<float> derivedState (Effect&) { return {}; }
    /** The header's versions since the agitation groups 2 to 4 came. */
    static std::vector<VersionRow> versionRows()
    {
        return { { 100, false, false, false }, { 101, false, false, false }, { 102, true, true, true }, { 103, true, true, false }, { 104, true, true, false } };
    }
    static void prepareVersionSource (Effect&) {}

    /** For the effects whose agitation group 1 is older than every version in the rows: the
        group set and stored in slot 9, so that a version's upgrade shows on the later groups. */
    static void storeGroupOne (Effect& e)
    {
        e.setIndexedParameter (Effect::pAgitation1Ampl, 0.25f);
        e.SetPreset (9, qor::PresetAction::store);
    }
    /** Group 1 is kept; an upgrade resets the later groups of the slot stored with it. */
    template <typename Program>
    static void expectGroupOneKept (const Program& p, bool upgraded)
    {
        EXPECT_EQ (p.agitAmpl1, 0.25f);
        EXPECT_EQ (p.presets[9].agitAmpl2, upgraded ? 0.0f : 0.5f);
        EXPECT_EQ (p.presets[9].agitAmpl1, 0.25f);
    }
    /** The able flags of sync records, in the program and in slot 9 alike. */
    template <typename Program>
    static void expectSyncAble (const Program& p, std::initializer_list<std::pair<int, int>> ables)
    {
        for (const auto* sync : { p.sync, p.presets[9].sync })
            for (auto [index, able] : ables)
                EXPECT_EQ (sync[index].able, able) << index;
    }

    // Recall.
    template <typename Clocked>
    static void checkImmediate (Clocked&, int)
    {
    }
    /** What the user sets during a glide. */
    static constexpr int userSetParameter = Effect::pMix;
    static constexpr GlideEnd glideEnd = GlideEnd::superSlider;
    template <typename Clocked>
    static void endGlide (Clocked&)
    {
    }

    // Super slider.
    static constexpr float mixTolerance = 1e-5f;
    static void beforeStoringSlot (Effect&, int) {}
    static void afterStoringSlots (Effect&) {}
    static void checkSwitched (Effect&, const Preset&, const Preset&, float) {}

    // Presets.
    static constexpr bool pastesIntoAnotherInstance = false;
    template <typename Clocked>
    static void checkRecall (Clocked&)
    {
    }
};

struct SpectrobendTraits : SpectralColumns<Spectrobend, SpectrobendPreset>
{
    static constexpr const char* name = "Spectrobend";
    static constexpr const char* initialProgramName = "Init Spectrobend";
    static const qor::Deliverable& deliverable() { return qor::deliverables::vst3Warp; }

    // Processing at full resolution; what follows the last whole block stays silent.
    template <typename E = Effect>
    static std::unique_ptr<E> prepared (const qor::Deliverable& d, int channels, int blockSize)
    {
        return sbtest::makeEffect<E> (d, channels, blockSize, 1.0f);
    }
    static blocktest::Run process (Effect& e, const std::vector<float>& in, int blockSize) { return sbtest::process (e, in, 2, blockSize); }

    // Blocks in real time: both resolutions, on each deliverable's own channel count.
    static std::vector<Layout> realtimeLayouts()
    {
        return { { &qor::deliverables::vst3Warp, qor::deliverables::vst3Warp.maxInputChannels },
                 { &qor::deliverables::vstSpectrobend, qor::deliverables::vstSpectrobend.maxInputChannels } };
    }
    static std::vector<float> realtimeSettings() { return { 0.0f, 1.0f }; }
    static void realtimeSetting (Effect& e, float quality)
    {
        e.setIndexedParameter (Effect::pQuality, quality);
        e.interpolTask();
    }
    static std::vector<const qor::Deliverable*> automationDeliverables() { return { &qor::deliverables::vst3Warp }; }

    // Parameters.
    static parametertexts::Rows texts() { return parametertexts::spectrobend(); }
    static constexpr bool switchTextsParse = false; // the switches read no text
    static ReadBack readBack (int index)
    {
        for (int unparsed : parametertexts::spectrobendUnparsed())
            if (index == unparsed)
                return ReadBack::notParsed;
        return ReadBack::sameText;
    }

    // State.
    static std::vector<const qor::Deliverable*> deliverables()
    {
        return { &qor::deliverables::vst3Warp, &qor::deliverables::vstSpectrobend, &qor::deliverables::vstSpectrobendStereo };
    }
    static std::vector<uint32_t> stateCodes() { return {}; } // each deliverable's own
    static const qor::Deliverable& refusingDeliverable() { return qor::deliverables::vstSpectrobendStereo; }
    static constexpr int loadedParameter = Effect::pSmooth;
    static constexpr int heldParameter = Effect::pSmooth;
    static constexpr StateLayout layout { 18908, 0x47C, 1108, 27 };
    static constexpr size_t valueOffset = 0x18, presetValueOffset = 0x10, agitationOffset = 0;
    static constexpr size_t oldProgramSize = sizeof (SpectrobendOldProgram);
    static constexpr uint32_t foreignFullCode = qor::fourCC ("SlsQ");
    static constexpr uint32_t foreignProgramCode = 0;         // none
    static constexpr bool refusesTheSuitesOtherMaker = false; // it reads the other maker's chunks
    static constexpr bool refusalKeepsTheEditorSize = false;
    static std::vector<VersionRow> versionRows()
    {
        return { { 100, false, false, false }, { 101, true, false, false }, { 102, true, true, true }, { 103, true, true, false } };
    }
    static void checkVersion (const SpectrobendProgram& p, bool upgraded)
    {
        EXPECT_EQ (p.sync[24].able, 1);
        EXPECT_EQ (p.presets[9].sync[25].able, upgraded ? 1 : 0);
    }

    // Recall.
    using Clocked = sbtest::ClockedSpectrobend;
    static Values immediatePreset() { return { { Effect::pMix, 0.2f }, { Effect::pSmooth, 0.3f }, { Effect::pGain, 0.4f } }; }
    static Values interruptedPreset() { return { { Effect::pMix, 0.0f }, { Effect::pSmooth, 1.0f }, { Effect::pGain, 0.5f } }; }
    static constexpr int glidingParameter = Effect::pSmooth;
    static constexpr GlideEnd glideEnd = GlideEnd::effectsOwn;
    /** Moving a curve point ends the glide, and the point stays where the user put it. */
    static void endGlide (Clocked& effect)
    {
        effect.setIndexedParameter (Effect::pOutputFrequency, 0.25f);
        effect.step (30.0);
        EXPECT_EQ (effect.getAlfa(), 1.0f);
        EXPECT_EQ (effect.getPoints()[0].y, 0.25f);
        const float after = effect.getIndexedParameter (Effect::pSmooth);
        effect.step (30.0);
        EXPECT_EQ (effect.getIndexedParameter (Effect::pSmooth), after);
    }

    // Super slider.
    /** The middle of two presets too, where the slots around it are filled or empty. */
    static std::vector<SliderCase> sliderCases()
    {
        return withOffTheMiddleCases ({
            { "middle", {}, 0.5f, 4, 3, 0.5f },
            { "slots 3 and 4 empty", { 3, 4 }, 0.5f, 5, 2, 0.5f },
        });
    }
    static Values slotPreset (int slot)
    {
        return { { Effect::pMix, 0.1f * float (slot) }, { Effect::pSmooth, 0.05f * float (slot + 1) }, { Effect::pGain, 0.9f - 0.1f * float (slot) } };
    }
    static std::vector<std::pair<int, float (*) (const Preset&)>> mixedFields()
    {
        return { { Effect::pMix, fieldOf<&Preset::mix> },
                 { Effect::pSmooth, fieldOf<&Preset::smooth> },
                 { Effect::pGain, fieldOf<&Preset::gain> } };
    }
    // Presets: what a slot stores and how it reads back, what its factory record holds again once
    // reset, and a preset's text pasted into a slot.
    static constexpr int storedSlot = 5, untouchedSlot = 6, pastedSlot = 9;
    static constexpr bool pastesIntoAnotherInstance = true;

    static void setStored (Clocked& effect)
    {
        effect.setIndexedParameter (Effect::pMix, 0.3f);
        effect.setIndexedParameter (Effect::pInterSpeed, 0.2f);
        const PointF bent[] = { { 0.1f, 0.0f, 0, {} }, { 0.7f, 0.5f, 1, {} }, { 0.9f, 1.0f, 0, {} } };
        effect.SetPointsGraph (bent, 3, 1);
    }
    static void checkStored (const SpectrobendPreset& preset)
    {
        EXPECT_EQ (preset.mix, 0.3f);
        EXPECT_EQ (preset.interSpeed, 0.2f);
        EXPECT_EQ (preset.numPoints, 3);
        EXPECT_EQ (preset.points[1].x, 0.5f);
        EXPECT_EQ (preset.points[1].selected, 1);
        EXPECT_EQ (preset.points[3].x, 1.0f);
    }
    static juce::String copied (Clocked& effect)
    {
        const auto text = effect.getPresetString (storedSlot);
        EXPECT_TRUE (text.startsWith ("Zizu 6 "));
        return text;
    }
    /** The record arrives whole, and a pasted record holding a value that is not a number is refused whole. */
    static void checkPasted (Clocked& other, Clocked& effect)
    {
        EXPECT_EQ (std::memcmp (&other.getProgram (0).presets[pastedSlot].mix, &effect.getWorkingPreset (storedSlot).mix, 4), 0);
        EXPECT_LT (other.getAlfa(), 1.0f);
        auto bad = effect.getWorkingPreset (storedSlot);
        bad.smooth = std::numeric_limits<float>::quiet_NaN();
        const auto badText = qor::presettext::make ("Zizu", 3, &bad, sizeof (bad));
        EXPECT_FALSE (other.setPresetString (3, badText));
        EXPECT_EQ (qor::slotStateOf (other.getWorkingPreset (3).state), qor::SlotState::factory);
    }
    static void checkReset (Clocked& effect) { EXPECT_EQ (effect.getProgram (0).presets[storedSlot].numPoints, 8); }
};

struct SlidespecTraits : SpectralColumns<Slidespec, SlidespecPreset>
{
    static constexpr const char* name = "Slidespec";
    static constexpr const char* initialProgramName = "Init Slidespec";
    static const qor::Deliverable& deliverable() { return qor::deliverables::vst3Shift; }

    // Blocks in real time: mono and stereo, every band count, shifted and scaled.
    static std::vector<Layout> realtimeLayouts()
    {
        return { { &qor::deliverables::vst3Shift, 1 }, { &qor::deliverables::vst3Shift, 2 }, { &qor::deliverables::vstSlidespecStereo, 2 } };
    }
    static std::vector<float> realtimeSettings() { return { 0.0f, 0.5f, 1.0f }; }
    static void realtimeSetting (Effect& e, float bands)
    {
        e.setIndexedParameter (Effect::pBands, bands);
        e.setIndexedParameter (Effect::pFreqShift, 0.7f);
        e.setIndexedParameter (Effect::pFreqScale, 0.6f);
        e.setIndexedParameter (Effect::pMix, 0.7f);
    }
    static std::vector<const qor::Deliverable*> automationDeliverables()
    {
        return { &qor::deliverables::vst3Shift, &qor::deliverables::vstSlidespecStereo };
    }

    // Buses: the AAX identifiers of mono, mono AudioSuite, stereo and stereo AudioSuite.
    static constexpr uint32_t aaxIdentifiers[] = { qor::fourCC ("sd M"), qor::fourCC ("sdAm"), qor::fourCC ("sd S"), qor::fourCC ("sdAs") };

    // Parameters.
    static parametertexts::Rows texts() { return parametertexts::slidespec(); }

    // State.
    static std::vector<const qor::Deliverable*> deliverables() { return { &qor::deliverables::vst3Shift, &qor::deliverables::vstSlidespecStereo }; }
    static std::vector<uint32_t> stateCodes() { return { qor::fourCC ("SlsQ"), qor::fourCC ("QoSs"), qor::fourCC ("QoSm") }; }
    static const qor::Deliverable& refusingDeliverable() { return qor::deliverables::vstSlidespecStereo; }
    static constexpr int loadedParameter = Effect::pFreqShift;
    static constexpr int heldParameter = Effect::pFreqScale;
    static constexpr StateLayout layout { 8640, 544, 504, 22 };
    static constexpr size_t valueOffset = 28, presetValueOffset = 12, agitationOffset = 96;
    static constexpr size_t oldProgramSize = 7744;
    static constexpr uint32_t foreignFullCode = qor::fourCC ("Sb Q");
    static constexpr uint32_t foreignProgramCode = qor::fourCC ("QoCS");
    static void prepareVersionSource (Effect& e) { storeGroupOne (e); }
    static void checkVersion (const SlidespecProgram& p, bool upgraded)
    {
        expectGroupOneKept (p, upgraded);
        expectSyncAble (p, { { 11, 1 }, { 19, 1 }, { 16, 0 } });
    }

    // Recall.
    using Clocked = sstest::ClockedSlidespec;
    static Values immediatePreset() { return { { Effect::pMix, 0.2f }, { Effect::pFreqScale, 0.3f }, { Effect::pFreqShift, 0.4f } }; }
    static Values interruptedPreset() { return { { Effect::pMix, 0.0f }, { Effect::pFreqScale, 1.0f }, { Effect::pFreqShift, 0.9f } }; }
    static constexpr int glidingParameter = Effect::pFreqScale;
    static float glidingValueOf (const SlidespecPreset& p) { return p.scale; }

    // Super slider.
    /** The middle of two presets too. */
    static std::vector<SliderCase> sliderCases() { return withOffTheMiddleCases ({ { "middle", {}, 0.5f, 4, 3, 0.5f } }); }
    static Values slotPreset (int slot)
    {
        return { { Effect::pMix, 0.1f * float (slot) }, { Effect::pFreqScale, 0.05f * float (slot + 1) }, { Effect::pFreqShift, 0.9f - 0.1f * float (slot) } };
    }
    /** Bands and the agitation choices switch rather than mix. */
    static void afterStoringSlots (Effect& effect)
    {
        for (int slot : { 3, 4 })
        {
            effect.setIndexedParameter (Effect::pBands, slot == 3 ? 0.0f : 1.0f);
            effect.setIndexedParameter (Effect::pShiftAgit, slot == 3 ? 1.0f : 5.0f / 7.0f);
            effect.SetPreset (slot, qor::PresetAction::store);
        }
    }
    static std::vector<std::pair<int, float (*) (const Preset&)>> mixedFields()
    {
        return { { Effect::pMix, fieldOf<&Preset::mix> },
                 { Effect::pFreqScale, fieldOf<&Preset::scale> },
                 { Effect::pFreqShift, fieldOf<&Preset::shift> } };
    }
    static void checkSwitched (Effect& effect, const Preset& lower, const Preset& upper, float h)
    {
        if (std::abs (h - 0.5f) > 0.01f) // exactly between, rounding decides
        {
            EXPECT_EQ (effect.getIndexedParameter (Effect::pBands), h > 0.5f ? lower.bands : upper.bands);
            EXPECT_EQ (effect.getIndexedParameter (Effect::pShiftAgit), h < 0.5f ? upper.shiftAgit : lower.shiftAgit);
        }
    }
    // Presets: what a slot stores and how it reads back, what its factory record holds again once
    // reset, and a preset's text pasted into a slot.
    static constexpr int storedSlot = 9, untouchedSlot = 8, pastedSlot = 6;

    static void setStored (Clocked& effect)
    {
        presettest::setValues (effect, { { Effect::pInterSpeed, 0.0f }, { Effect::pMix, 0.4f }, { Effect::pFreqScale, 0.3f }, { Effect::pLockShift, 1.0f }, { Effect::pAgitation3Speed, 0.2f } });
    }
    static void checkStored (const SlidespecPreset& stored)
    {
        EXPECT_EQ (stored.mix, 0.4f);
        EXPECT_EQ (stored.scale, 0.3f);
        EXPECT_EQ (stored.lockShift, 1.0f);
        EXPECT_EQ (stored.agitSpeed3, 0.2f);
        EXPECT_EQ (stored.interSpeed, 0.0f);
    }
    /** Recalled, the stored values and the lock come back. */
    static void checkRecall (Clocked& effect)
    {
        presettest::setValues (effect, { { Effect::pLockShift, 0.0f }, { Effect::pMix, 1.0f }, { Effect::pFreqScale, 0.5f }, { Effect::pPreset, 9.0f / 15.0f } });
        effect.step (3.0);
        EXPECT_EQ (effect.getIndexedParameter (Effect::pMix), 0.4f);
        EXPECT_EQ (effect.getIndexedParameter (Effect::pFreqScale), 0.3f);
        EXPECT_TRUE (effect.isShiftLocked());
    }
    /** With the shift unlocked (the recall above locked it), so that the paste can move it. */
    static juce::String copied (Clocked& effect)
    {
        effect.setIndexedParameter (Effect::pLockShift, 0.0f);
        effect.setIndexedParameter (Effect::pInterSpeed, 0.0f);
        effect.setIndexedParameter (Effect::pFreqShift, 0.9f);
        effect.SetPreset (2, qor::PresetAction::store);
        const auto text = effect.getPresetString (2);
        EXPECT_TRUE (effect.isPresetStringValid (text));
        effect.SetPreset (2, qor::PresetAction::reset);
        effect.setIndexedParameter (Effect::pFreqShift, 0.5f);
        return text;
    }
    /** Stored in both copies of the slot and recalled. */
    static void checkPasted (Clocked& effect, Clocked&)
    {
        EXPECT_EQ (effect.getWorkingPreset (pastedSlot).shift, 0.9f);
        EXPECT_EQ (effect.getProgram (0).presets[pastedSlot].shift, 0.9f);
        effect.step (3.0);
        EXPECT_EQ (effect.getIndexedParameter (Effect::pFreqShift), 0.9f);
    }
    static void checkReset (Clocked& effect) { EXPECT_EQ (effect.getWorkingPreset (storedSlot).mix, 1.0f); }
};

struct ContrastTraits : SpectralColumns<Contrast, ContrastPreset>
{
    static constexpr const char* name = "Contrast";
    static constexpr const char* initialProgramName = "Init Contrast";
    static const qor::Deliverable& deliverable() { return qor::deliverables::vstContrastStereo; }

    // Blocks in real time: mono and stereo, every FFT size; the first block takes the new size
    // over and is measured too.
    static std::vector<Layout> realtimeLayouts()
    {
        return { { &qor::deliverables::vstContrastStereo, 1 }, { &qor::deliverables::vstContrastStereo, 2 }, { &qor::deliverables::aaxContrast, 2 } };
    }
    static std::vector<float> realtimeSettings() { return { 1.0f / 7.0f, 0.5f, 1.0f }; }
    static void realtimeSetting (Effect& e, float fftSize)
    {
        e.setIndexedParameter (Effect::pFftSize, fftSize);
        e.setIndexedParameter (Effect::pSmooth, 0.5f);
        e.setIndexedParameter (Effect::pMix, 0.7f);
        e.setIndexedParameter (Effect::pBands, 0.0f);
    }
    static constexpr bool realtimeSignalScaledByChannel = true;
    static std::vector<const qor::Deliverable*> automationDeliverables()
    {
        return { &qor::deliverables::vstContrastStereo, &qor::deliverables::aaxContrast };
    }

    // Buses: the AAX identifiers of mono, mono AudioSuite, stereo and stereo AudioSuite.
    static constexpr uint32_t aaxIdentifiers[] = { qor::fourCC ("ctrM"), qor::fourCC ("ctAm"), qor::fourCC ("ctrS"), qor::fourCC ("ctAs") };

    // Parameters (66 is the hidden FFT size).
    static std::vector<int> outsideIndices() { return { -1, Effect::numParameters, 65, 67, 1000 }; }
    static parametertexts::Rows texts() { return parametertexts::contrast(); }
    /** The gain's floor has two spellings. */
    static ReadBack readBack (int) { return ReadBack::sameTrimmedText; }

    // State.
    static std::vector<const qor::Deliverable*> deliverables() { return { &qor::deliverables::vstContrastStereo, &qor::deliverables::aaxContrast }; }
    static std::vector<uint32_t> stateCodes() { return { qor::fourCC ("QoCS"), qor::fourCC ("ctrQ"), qor::fourCC ("QoCo") }; }
    static const qor::Deliverable& refusingDeliverable() { return qor::deliverables::vstContrastStereo; }
    static constexpr int loadedParameter = Effect::pStrong;
    static constexpr int heldParameter = Effect::pStrong;
    static constexpr StateLayout layout { 16868, 1028, 988, 30 };
    static constexpr size_t valueOffset = 24, presetValueOffset = 44, agitationOffset = 144;
    static constexpr size_t oldProgramSize = 8152;
    static constexpr uint32_t foreignFullCode = qor::fourCC ("QoSs");
    static constexpr uint32_t foreignProgramCode = qor::fourCC ("EGAL");
    static std::vector<float> parameterValues (Effect& e) { return cttest::parameterValues (e); } // the hidden FFT size too
    static std::vector<float> derivedState (Effect& e)
    {
        const auto table = e.getTransferTable();
        return { table.begin(), table.end() };
    }
    /** Agitation 3's speed synced as well: an upgrade turns the later groups' sync off. */
    static void prepareVersionSource (Effect& e)
    {
        e.SetSyncMode (Effect::pAgitation3Speed, true);
        storeGroupOne (e);
    }
    static void checkVersion (const ContrastProgram& p, bool upgraded)
    {
        expectGroupOneKept (p, upgraded);
        expectSyncAble (p, { { 16, 1 }, { 27, 1 }, { 25, 0 } });
        for (const auto* sync : { p.sync, p.presets[9].sync })
            EXPECT_EQ (sync[28].on, upgraded ? 0 : 1);
    }

    // Recall.
    using Clocked = cttest::ClockedContrast;
    static Values immediatePreset()
    {
        return { { Effect::pWeak, 0.2f }, { Effect::pThreshold2, 0.7f }, { Effect::pMix, 0.4f }, { Effect::pEnd, 0.6f }, { Effect::pBands, 0.1f } };
    }
    static Values interruptedPreset()
    {
        return { { Effect::pWeak, 0.9f }, { Effect::pThreshold2, 0.95f }, { Effect::pMix, 0.0f }, { Effect::pEnd, 0.4f }, { Effect::pBands, 0.0f } };
    }
    static constexpr int glidingParameter = Effect::pWeak;
    static float glidingValueOf (const ContrastPreset& p) { return p.weak; }

    // Super slider.
    /** Exactly between two presets, rounding decides the agitation choice Mix switches: no middle. */
    static std::vector<SliderCase> sliderCases() { return withOffTheMiddleCases ({}); }
    static Values slotPreset (int slot)
    {
        return { { Effect::pWeak, 0.1f * float (slot) },
                 { Effect::pThreshold2, 0.5f + 0.05f * float (slot) },
                 { Effect::pMix, 0.9f - 0.1f * float (slot) },
                 { Effect::pEnd, 0.999f - 0.02f * float (slot) },
                 { Effect::pBands, 0.1f * float (slot) } };
    }
    /** The agitation choice of Mix alternates from slot to slot, and switches rather than mixes. */
    static void beforeStoringSlot (Effect& effect, int slot) { effect.setIndexedParameter (Effect::pMixAgit, slot % 2 == 0 ? 1.0f : 5.0f / 7.0f); }
    static std::vector<std::pair<int, float (*) (const Preset&)>> mixedFields()
    {
        return { { Effect::pWeak, fieldOf<&Preset::weak> },
                 { Effect::pThreshold2, fieldOf<&Preset::threshold2> },
                 { Effect::pMix, fieldOf<&Preset::mix> },
                 { Effect::pEnd, fieldOf<&Preset::end> },
                 { Effect::pBands, fieldOf<&Preset::bands> } };
    }
    static void checkSwitched (Effect& effect, const Preset& lower, const Preset& upper, float h)
    {
        EXPECT_EQ (effect.getIndexedParameter (Effect::pMixAgit), h < 0.5f ? upper.agitChoice[4] : lower.agitChoice[4]);
    }
    // Presets: what a slot stores and how it reads back, what its factory record holds again once
    // reset, and a preset's text pasted into a slot.
    static constexpr int storedSlot = 6, untouchedSlot = 5, pastedSlot = 9;

    static void setStored (Clocked& effect)
    {
        presettest::setValues (effect, { { Effect::pWeak, 0.7f }, { Effect::pBands, 0.2f }, { Effect::pEnd, 0.5f }, { Effect::pInterSpeed, 0.3f }, { Effect::pMixAgit, 5.0f / 7.0f } });
        effect.SetSyncMode (Effect::pAgitation1Speed, true);
    }
    static void checkStored (const ContrastPreset& stored)
    {
        EXPECT_EQ (stored.weak, 0.7f);
        EXPECT_EQ (stored.bands, 0.2f);
        EXPECT_EQ (stored.end, 0.5f);
        EXPECT_EQ (stored.interSpeed, 0.3f);
        EXPECT_EQ (stored.agitChoice[4], 5.0f / 7.0f);
        EXPECT_EQ (stored.sync[Effect::pAgitation1Speed].on, 1);
    }
    static juce::String copied (Clocked& effect)
    {
        effect.SetPreset (3, qor::PresetAction::store);
        const auto text = effect.getPresetString (3);
        effect.SetPreset (3, qor::PresetAction::reset);
        effect.setIndexedParameter (Effect::pWeak, 0.2f);
        return text;
    }
    static void checkPasted (Clocked& effect, Clocked&)
    {
        effect.step (1000.0);
        EXPECT_EQ (effect.getIndexedParameter (Effect::pWeak), 0.7f);
        EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (3).state), qor::SlotState::factory);
    }
    /** Factory row 6. */
    static void checkReset (Clocked& effect)
    {
        EXPECT_EQ (effect.getWorkingPreset (storedSlot).weak, 0.7f);
        EXPECT_EQ (effect.getWorkingPreset (storedSlot).end, 0.9f);
        EXPECT_EQ (effect.getProgram (0).presets[storedSlot].end, 0.9f);
    }
};

/** The stereo equaliser made from its deliverable alone, as the tables make every effect. */
struct StereoEqual : Equal
{
    explicit StereoEqual (const qor::Deliverable& d) : Equal (d, false) {}
};

/** The stereo equaliser on the test's clock, made from its deliverable alone. */
struct ClockedStereoEqual : ClockedEffect<StereoEqual>
{
    ClockedStereoEqual() : ClockedEffect<StereoEqual> (qor::deliverables::vstEqualizeStereo) {}
};

/** The stereo equaliser and the mono one share every column but the instance and where their
    records keep what the cases look at. */
template <bool stereo>
struct EqualizeTraits
{
    using Effect = std::conditional_t<stereo, StereoEqual, EqualMono>;
    using Program = std::conditional_t<stereo, EqualProgram, EqualMonoProgram>;
    using Preset = std::conditional_t<stereo, EqualPreset, EqualMonoPreset>;
    using OldProgram = std::conditional_t<stereo, EqualOldProgram, EqualMonoOldProgram>;
    using Records = std::conditional_t<stereo, EqualStereoLayout, EqualMonoLayout>;
    static constexpr const char* name = stereo ? "EqualizeStereo" : "EqualizeMono";
    static constexpr const char* initialProgramName = "Init Zoravevu";
    static const qor::Deliverable& deliverable() { return stereo ? qor::deliverables::vstEqualizeStereo : qor::deliverables::vstEqualize; }
    static std::unique_ptr<Effect> make (const qor::Deliverable& d) { return std::make_unique<Effect> (d); }

    // Each curve's controls: the first curve's (left or mono) and the last one's (right or mono).
    static constexpr int curves = stereo ? 2 : 1;
    static constexpr int firstBand = stereo ? (int) Equal::pLeftBand1 : (int) EqualMono::pBand1;
    static constexpr int firstLevel = stereo ? (int) Equal::pLeftLevel : (int) EqualMono::pLevel;
    static constexpr int firstGain = stereo ? (int) Equal::pLeftGain : (int) EqualMono::pGain;
    static constexpr int firstBandChoice = stereo ? (int) Equal::pLeftBand : (int) EqualMono::pBand;
    static constexpr int lastBand = stereo ? (int) Equal::pRightBand1 : (int) EqualMono::pBand1;
    static constexpr int lastLevel = stereo ? (int) Equal::pRightLevel : (int) EqualMono::pLevel;
    static constexpr int lastBandChoice = stereo ? (int) Equal::pRightBand : (int) EqualMono::pBand;

    // Processing: an instance prepared as a host does, a channel a curve, and the last partial
    // block processed too.
    static std::unique_ptr<Effect> prepared (const qor::Deliverable& d, int, int blockSize)
    {
        auto e = make (d);
        eqtest::prepare (*e, 44100.0, blockSize);
        return e;
    }
    static blocktest::Run process (Effect& e, const std::vector<float>& in, int blockSize)
    {
        return blocktest::process (e, in, e.getNumCurves(), blockSize, false, blocktest::Tail::processed);
    }

    // Blocks in real time: blocks larger than prepared, and single samples, too.
    static std::vector<Layout> realtimeLayouts() { return { { &deliverable(), stereo ? 2 : 1 } }; }
    static std::vector<float> realtimeSettings() { return { 0.0f }; }
    static void realtimeSetting (Effect&, float) {}
    static constexpr bool realtimeSignalScaledByChannel = false;
    static std::vector<int> realtimeBlockSizes() { return { 5000, 4096, 1024, 333, 32, 1 }; }
    static std::vector<const qor::Deliverable*> automationDeliverables() { return { &deliverable() }; }
    static constexpr int automationRounds = 10;
    static constexpr int automationChannels = stereo ? 2 : 1;
    static constexpr bool syncsToTheHostsTempo = false;

    // Parameters: what every effect shows alike, each curve's controls (the last curve's where a
    // row names one), the agitation's, then Copy, Flip and Link.
    static std::vector<int> outsideIndices() { return { -1, Effect::numParameters, 1000 }; }
    static constexpr bool switchTextsParse = true;
    static ReadBack readBack (int) { return ReadBack::sameText; }
    static parametertexts::Rows texts()
    {
        auto rows = parametertexts::joined ({ parametertexts::shared<Effect>(),
                                              {
                                                  { Effect::pPreset, 0.33f, " 6" },
                                                  { Effect::pLoadSpeed, 0.4f, "off" },
                                                  { Effect::pFftSize, 0.6f, "   1" },
                                                  { firstGain, 0.0f, "-96" },
                                                  { lastBand + 3, 1.0f, " 12" },
                                                  { firstLevel, 0.0f, "-96" },
                                                  { lastLevel, 1.0f, "  12" },
                                                  { firstLevel, 0.8888889f, "   0" },
                                                  { firstBandChoice, 0.0f, " 0" },
                                                  { firstBandChoice, 1.0f, "31" },
                                                  { lastBandChoice, 0.5f, "16" },
                                                  { Effect::pAgitation, 0.0f, "off" },
                                                  { Effect::pAgitation, 0.1f, "on" },
                                                  { Effect::firstSelector, 0.5f, "off" },
                                                  { Effect::firstSelector, 6.0f / 7.0f, "on" },
                                                  { Effect::pAgitation1Ampl, 1.0f, "100.0 %" },
                                                  { Effect::pAgitation3Speed, 0.5f, "2.85 s" },
                                              } });
        if constexpr (stereo)
            rows = parametertexts::joined ({ rows, { { Equal::pCopyLeftToRight, 1.0f, " " }, { Equal::pFlip, 1.0f, " " }, { Equal::pLink, 0.3f, "unlinked" }, { Equal::pLink, 0.7f, "linked" } } });
        return rows;
    }
    /** The parameters that move others: the preset, the super slider, and each curve's gain of
        the selected band and band selection. */
    static std::vector<int> metaParameters()
    {
        std::vector<int> meta { Effect::pPreset, Effect::pSuperSlider };
        for (int c = 0; c < curves; ++c)
            meta.insert (meta.end(), { firstGain + c, firstBandChoice + c });
        return meta;
    }
    static constexpr int unsyncedParameter = firstLevel;

    // State: each equaliser's three codes, crossed with every maker of the suite.
    static std::vector<const qor::Deliverable*> deliverables()
    {
        if constexpr (stereo)
            return { &qor::deliverables::vstEqualizeStereo, &qor::deliverables::auEqual, &qor::deliverables::aaxEqual };
        else
            return { &qor::deliverables::vstEqualize, &qor::deliverables::auEqualMono, &qor::deliverables::aaxEqual };
    }
    static std::vector<uint32_t> stateCodes() { return { std::begin (Records::stateCodes), std::end (Records::stateCodes) }; }
    static const qor::Deliverable& refusingDeliverable() { return deliverable(); }
    static constexpr int loadedParameter = stereo ? (int) Equal::pRightLevel : (int) EqualMono::pLevel;
    static constexpr int heldParameter = firstBand + 3;
    static constexpr int refusedSourceParameter = firstLevel;
    static constexpr StateLayout layout = stereo ? StateLayout { 28968, 1736, 1700, 90 } : StateLayout { 21292, 1292, 1248, 50 };
    // The fourth band of a program, the second value of a preset, the first agitation amplitude.
    static constexpr size_t valueOffset = 28 + 3 * 4, presetValueOffset = 16, agitationOffset = stereo ? 276 : 216;
    static constexpr size_t oldProgramSize = sizeof (OldProgram);
    /** The other equaliser's own codes: a chunk of the right size under them is still refused. */
    static constexpr uint32_t foreignFullCode = stereo ? qor::fourCC ("QEMO") : qor::fourCC ("EGAL");
    static constexpr uint32_t foreignProgramCode = stereo ? qor::fourCC ("EquM") : qor::fourCC ("EquS");
    static constexpr bool refusesTheSuitesOtherMaker = false; // any maker of the suite, with any of its codes
    static constexpr bool refusalKeepsTheEditorSize = true;
    /** A full state's first record serves as one program. */
    static constexpr bool aFullStateServesAsOneProgram = true;
    static std::vector<float> parameterValues (Effect& e) { return eqtest::parameterValues (e); }
    /** A state does not carry the band selection and the selected band's gain: an instance
        keeps its own. */
    static std::vector<int> unstoredParameters()
    {
        if constexpr (stereo)
            return { Equal::pLeftGain, Equal::pRightGain, Equal::pLeftBand, Equal::pRightBand };
        else
            return { EqualMono::pGain, EqualMono::pBand };
    }
    /** The gains the frames apply: every band's and each curve's level. */
    static std::vector<float> derivedState (Effect& e)
    {
        std::vector<float> gains;
        for (int c = 0; c < e.getNumCurves(); ++c)
        {
            gains.push_back (e.getLevelGain (c));
            for (int k = 0; k < Effect::numBands; ++k)
                gains.push_back (e.getBandGain (c, k));
        }
        return gains;
    }
    /** Versions from 102 on; any later one reads as the present one. */
    static std::vector<VersionRow> versionRows()
    {
        return { { 100, false, false, false }, { 101, false, false, false }, { 102, true, true, true }, { 103, true, true, false }, { 104, true, true, false }, { 250, true, true, false } };
    }
    /** Group 1 and the other groups set, and stored in slot 3 with them. */
    static void prepareVersionSource (Effect& e)
    {
        presettest::setValues (e, { { Effect::pAgitation1Ampl, 0.1f }, { Effect::pAgitation3Ampl, 0.4f }, { Effect::pAgitation2Speed, 0.6f }, { Effect::pAgitation3Speed, 0.7f } });
        e.SetPreset (3, qor::PresetAction::store);
    }
    /** Group 1 is kept; an upgrade resets the later groups of the program and of slot 3. The
        speeds stay syncable, the amplitudes not. */
    static void checkVersion (const Program& p, bool upgraded)
    {
        EXPECT_EQ (p.agitAmpl1, 0.1f);
        const float amplitudes[] = { 0.5f, 0.4f, 0.0f }, speeds[] = { 0.6f, 0.7f, 0.5f };
        for (int g = 0; g < 3; ++g)
        {
            EXPECT_EQ (p.agitAmpl[g], upgraded ? 0.0f : amplitudes[g]) << g;
            EXPECT_EQ (p.agitSpeed[g], upgraded ? 0.0f : speeds[g]) << g;
            EXPECT_EQ (p.presets[3].agitAmpl[g], upgraded ? 0.0f : amplitudes[g]) << g;
        }
        for (int i : { Effect::pAgitation1Speed, Effect::pAgitation2Speed, Effect::pAgitation3Speed, Effect::pAgitation4Speed })
            EXPECT_EQ (p.sync[i].able, 1) << i;
        EXPECT_EQ (p.sync[Effect::pAgitation2Ampl].able, 0);
    }

    // Recall: a band of the first curve and the last curve's level.
    using Clocked = std::conditional_t<stereo, ClockedStereoEqual, eqtest::ClockedEqualMono>;
    static Values immediatePreset() { return { { firstBand + 3, 0.1f }, { lastLevel, 0.5f } }; }
    /** The slot holds what the user stored, with its own time; the gain the frames apply follows. */
    static void checkImmediate (Clocked& effect, int slot)
    {
        EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (slot).state), qor::SlotState::storedByUser);
        EXPECT_EQ (Records::bandField (effect.getProgram (0).presets[slot], 3), 0.1f);
        EXPECT_EQ (effect.getWorkingPreset (slot).interSpeed, 0.0f);
        EXPECT_EQ (effect.getIndexedParameter (lastLevel), 0.5f);
        EXPECT_EQ (effect.getLevelGain (curves - 1), eqtest::levelFactor (0.5f));
    }
    static Values interruptedPreset() { return { { firstBand, 0.95f }, { firstBand + 4, 0.2f } }; }
    static constexpr int glidingParameter = firstBand;
    static constexpr int userSetParameter = firstBand + 4;
    static constexpr GlideEnd glideEnd = GlideEnd::effectsOwn;
    /** The glide runs to its end with what the user set kept, and the mark goes at the next
        recall. Moving the super slider ends a stereo glide after that step's values; a mono
        glide goes on. */
    static void endGlide (Clocked& effect)
    {
        effect.step (1000.0);
        EXPECT_EQ (effect.getAlfa(), 1.0f);
        EXPECT_EQ (effect.getIndexedParameter (userSetParameter), 0.7f);
        effect.setIndexedParameter (Effect::pPreset, 0.0f);
        EXPECT_FALSE (effect.isNonInterpolated (userSetParameter));
        effect.step (1000.0);
        EXPECT_EQ (effect.getIndexedParameter (userSetParameter), equalize::zeroDecibelBand());

        effect.setIndexedParameter (Effect::pPreset, 6.0f / 15.0f);
        effect.step (10.0);
        effect.setIndexedParameter (Effect::pSuperSlider, 0.5f);
        effect.step (10.0);
        if constexpr (stereo)
        {
            EXPECT_EQ (effect.getAlfa(), 1.0f);
        }
        else
        {
            EXPECT_GT (effect.getAlfa(), 0.0f);
            EXPECT_LT (effect.getAlfa(), 1.0f);
        }
    }

    // Super slider: a band of each curve and the first curve's level; the vector mixes in double.
    static std::vector<SliderCase> sliderCases() { return withOffTheMiddleCases ({ { "middle", {}, 0.5f, 4, 3, 0.5f } }); }
    static constexpr float mixTolerance = 1e-6f;
    static Values slotPreset (int slot)
    {
        return { { firstBand + 2, 0.1f * float (slot) }, { lastBand + 30, 0.9f - 0.1f * float (slot) }, { firstLevel, 0.05f * float (slot + 1) } };
    }
    static void beforeStoringSlot (Effect&, int) {}
    static void afterStoringSlots (Effect&) {}
    static std::vector<std::pair<int, float (*) (const Preset&)>> mixedFields()
    {
        return { { firstBand + 2, [] (const Preset& p)
                   { return Records::bandField (p, 2); } },
                 { lastBand + 30, [] (const Preset& p)
                   { return Records::bandField (p, (curves - 1) * Effect::numBands + 30); } },
                 { firstLevel, [] (const Preset& p)
                   { return Records::levelField (p, 0); } } };
    }
    static void checkSwitched (Effect&, const Preset&, const Preset&, float) {}
};
using EqualizeStereoTraits = EqualizeTraits<true>;
using EqualizeMonoTraits = EqualizeTraits<false>;

/** The fixture of every case typed over the effects: the type is all it holds. */
template <typename T>
class EffectCase : public ::testing::Test
{
};

/** Names each typed instance by its effect, so that a failure says which effect failed. */
struct EffectName
{
    template <typename T>
    static std::string GetName (int)
    {
        return T::name;
    }
};

using AllEffects = ::testing::Types<SpectrobendTraits, SlidespecTraits, ContrastTraits, EqualizeStereoTraits, EqualizeMonoTraits>;
using EffectsWithAaxIdentifiers = ::testing::Types<SlidespecTraits, ContrastTraits>;
using SpectralEffects = ::testing::Types<SpectrobendTraits, SlidespecTraits, ContrastTraits>;
} // namespace effecttest

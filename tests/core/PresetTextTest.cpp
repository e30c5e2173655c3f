/*
 * Checks the text form of a preset, first through the bare functions and then through copy and
 * paste in a ProgramEffect, and after that the file form of a program. The paste tests compare
 * whole records byte by byte and read lastSetPreset to see whether a paste reached the effect. The
 * file tests write a scratch file, load it into a fresh effect and look at both the return value
 * and lastLoadAccepted, because a file can be handed over and its state still be refused.
 */
#include "core/PresetText.h"
#include "ProgramEffect.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>

namespace
{
// A Probe preset record of 20 bytes is written as 59 characters of payload.
juce::String probeText (const char* name = "Probe", const char* slot = "4")
{
    // With the default arguments the payload starts at index 8 and each byte takes three places,
    // so index 28 is a separator and index 30 the second digit of a byte. The last byte is added
    // apart so that no blank trails.
    return juce::String (name) + " " + slot + " " + juce::String::repeatedString ("00 ", 19) + "00";
}

ProgramEffect::Preset preset (int state, float a, float b, float c, float d)
{
    return ProgramEffect::Preset { state, { a, b, c, d } };
}

bool samePreset (const ProgramEffect::Preset& x, const ProgramEffect::Preset& y)
{
    // Comparing bytes is valid because the record has no padding, which ProgramEffect asserts. It
    // is stricter than comparing floats: 0.0f and -0.0f differ here.
    return std::memcmp (&x, &y, sizeof (x)) == 0;
}

/** A file of this test's own: suites run side by side on one machine (both build trees, other
    checkouts) must not write each other's files. */
juce::File scratchFile (const char* name)
{
    // The random Uuid is what keeps parallel runs apart; the name only tells a reader which test
    // made the file.
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("qor-preset-test-" + juce::String (name) + "-" + juce::Uuid().toString());
}
} // namespace

TEST (PresetText, IsNameSlotAndLowerCaseHexBytes)
{
    const uint8_t record[] { 0x00, 0x00, 0x80, 0x3f };
    // Slots count from 0 in code and from 1 in text, so index 2 is written as 3. The bytes appear
    // in memory order, without swapping.
    const auto text = qor::presettext::make ("Zizu", 2, record, sizeof (record));
    EXPECT_EQ (text, "Zizu 3 00 00 80 3f");
    EXPECT_EQ (qor::presettext::title (text), "preset 3");
    EXPECT_TRUE (qor::presettext::isValid (text, "Zizu", 4));

    juce::MemoryBlock decoded;
    // Decoding takes digits in either case and is given no slot to compare, so the 9 in the text
    // does not matter.
    ASSERT_TRUE (qor::presettext::decode ("Zizu 9 0A ff 80 3F", "Zizu", 4, decoded));
    EXPECT_EQ (decoded, juce::MemoryBlock ("\x0a\xff\x80\x3f", 4));
}

TEST (PresetText, MalformedTextsAreRefused)
{
    struct Case
    {
        juce::String text;
        bool valid;
    };
    const auto payload = juce::String::repeatedString ("00 ", 19) + "00";
    // "Probe" and its blank fill indices 0 to 5, so 24 slot characters put the second blank at 30,
    // the last place accepted, and 25 put it at 31.
    const Case cases[] {
        { probeText(), true },
        { probeText ("Probe", "123456789012345678901234"), true },   // second blank at 30
        { probeText ("Probe", "1234567890123456789012345"), false }, // second blank at 31
        { probeText ("probe"), false },                              // name differs in case
        { probeText ("Zizu"), false },
        { probeText() + "0", false }, // one character longer
        { probeText().dropLastCharacters (1), false },
        { probeText().replaceSection (30, 1, "g"), false }, // not a hex digit
        { probeText().replaceSection (28, 1, "-"), false }, // separator
        { "Probe4 " + payload, false },                     // second blank missing
        { "Probe", false },
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qor::presettext::isValid (c.text, "Probe", 20), c.valid) << c.text;
    // A record size of 0 is refused even though the text itself is well formed.
    EXPECT_FALSE (qor::presettext::isValid (probeText(), "Probe", 0));

    // A name of 20 characters puts the first blank at index 20, which is still accepted; one more
    // is refused although the name matches.
    const auto name20 = juce::String::repeatedString ("n", 20), name21 = name20 + "n";
    EXPECT_TRUE (qor::presettext::isValid (name20 + " 1 " + payload, name20, 20));
    EXPECT_FALSE (qor::presettext::isValid (name21 + " 1 " + payload, name21, 20)) << "first blank at 21";
    EXPECT_TRUE (qor::presettext::title ("no blanks").isEmpty());
}

TEST (PresetText, CopiesAndPastesBetweenSlots)
{
    ProgramEffect e;
    auto& presets = e.programs[0].presets;
    presets[2] = preset (1, 0.25f, 0.5f, 0.75f, 1.0f);

    const auto text = e.getPresetString (2);
    // Slot index 2 reads as 3, state 1 as 01 00 00 00 and 0.25f, which is 0x3e800000, as 00 00 80
    // 3e: the fields are in little-endian host order.
    EXPECT_TRUE (text.startsWith ("Probe 3 01 00 00 00 00 00 80 3e"));
    EXPECT_TRUE (e.isPresetStringValid (text));
    EXPECT_EQ (e.getPresetStringTitle (text), "preset 3");

    ASSERT_TRUE (e.setPresetString (9, text));
    EXPECT_TRUE (samePreset (presets[9], presets[2]));
    // A paste has to reach both copies of the slot, the one in the program and the one in
    // presetsAP.
    EXPECT_TRUE (samePreset (e.presetsAP[9], presets[2]));
    EXPECT_EQ (e.lastSetPreset, std::make_pair (9, qor::PresetAction::pasted));
    EXPECT_EQ (e.getIndexedParameter (2), 0.75f) << "the pasted slot is recalled";
}

TEST (PresetText, PastedFieldsAreLimitedAndNaNIsRefused)
{
    ProgramEffect e;
    auto& presets = e.programs[0].presets;

    // Builds the text straight from a record, so values that no parameter could hold still reach
    // setPresetString.
    auto textOf = [] (const ProgramEffect::Preset& p)
    { return qor::presettext::make ("Probe", 0, &p, sizeof (p)); };

    // The state is held to 0..3 and the values to 0..1: 9 becomes 3, 2.0 becomes 1.0 and -1.0
    // becomes 0.0, while 0.5 passes unchanged.
    ASSERT_TRUE (e.setPresetString (4, textOf (preset (9, 2.0f, -1.0f, 0.5f, 0.0f))));
    EXPECT_TRUE (samePreset (presets[4], preset (3, 1.0f, 0.0f, 0.5f, 0.0f)));

    const auto before = presets[5];
    // Resets the record of the paste above. If the first member is still -1 at the end, none of
    // the refused texts led to a SetPreset call.
    e.lastSetPreset = { -1, qor::PresetAction (-1) };
    EXPECT_FALSE (e.setPresetString (5, textOf (preset (0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0))));
    EXPECT_FALSE (e.setPresetString (5, probeText ("Zizu")));
    EXPECT_FALSE (e.setPresetString (5, probeText() + " 00"));
    // The text is valid here; only the slot is wrong, since 0 to 15 exist.
    EXPECT_FALSE (e.setPresetString (16, probeText()));
    EXPECT_FALSE (e.setPresetString (-1, probeText()));
    EXPECT_TRUE (samePreset (presets[5], before));
    EXPECT_EQ (e.lastSetPreset.first, -1);
}

TEST (PresetText, SlotsWithoutStorageGiveAndTakeNoText)
{
    ProgramEffect e;
    EXPECT_TRUE (e.getPresetString (16).isEmpty());
    EXPECT_TRUE (e.getPresetString (-1).isEmpty());

    // From here the preset pointers are null and the preset size is 0, as in an effect that has no
    // presets.
    e.withPresets = false;
    EXPECT_TRUE (e.getPresetString (0).isEmpty());
    EXPECT_FALSE (e.isPresetStringValid (probeText()));
    EXPECT_FALSE (e.setPresetString (0, probeText()));

    ProbeEffect base;
    EXPECT_FALSE (base.isPresetStringValid (probeText()));
}

//==============================================================================
TEST (PresetFile, SavedFileReloadsAndReplacesOldContent)
{
    const auto file = scratchFile ("reload");
    // JUCE opens an output stream at the end of an existing file. The size expected below is met
    // only if saveSelf starts over and leaves none of these 12,000 bytes behind.
    file.replaceWithText (juce::String::repeatedString ("old content ", 1000));

    ProgramEffect saver;
    // The program is chosen first because setIndexedParameter also writes into the record of the
    // current program, which is the one saved.
    saver.setCurrentProgram (3);
    saver.setIndexedParameter (1, 0.625f);
    saver.programs[3].presets[7] = preset (2, 0.125f, 0, 0, 1);
    saver.setMidiBinding (2, MidiBinding { 1, 4, 11, 60, 0 });
    {
        // The inner scope closes the stream, so its buffer is on disk before the file is measured
        // and read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (saver.saveSelf (&out));
    }

    juce::MemoryBlock state;
    saver.getCurrentProgramStateInformation (state);
    // The 8 bytes before the state are two 32-bit fields, the program identifier and the state
    // size.
    EXPECT_EQ (file.getSize(), juce::int64 (8 + state.getSize()));

    // The loader stays on program 0, so what was saved from program 3 is expected in record 0.
    ProgramEffect loader;
    {
        juce::FileInputStream in (file);
        ASSERT_TRUE (loader.loadSelf (&in));
    }
    EXPECT_TRUE (loader.lastLoadAccepted);
    EXPECT_EQ (loader.programs[0].values[1], 0.625f);
    EXPECT_TRUE (samePreset (loader.programs[0].presets[7], saver.programs[3].presets[7]));
    EXPECT_EQ (loader.getMidiBinding (2)->number, 11);

    juce::MemoryBlock header;
    file.loadFileAsData (header);
    EXPECT_EQ (static_cast<const int32_t*> (header.getData())[0], int32_t (ProgramEffect::programIdentifier));
    file.deleteFile();
}

TEST (PresetFile, StoredSizesAreCheckedAgainstTheFile)
{
    ProgramEffect source;
    source.programs[0].values[0] = 0.5f;
    juce::MemoryBlock state;
    source.getCurrentProgramStateInformation (state);
    // One case below stores the size in 4-byte words, which needs a state that divides evenly.
    ASSERT_EQ (state.getSize() % 4, 0u);

    struct Case
    {
        const char* what;
        // storedSize goes into the header and bytesWritten is how much state really follows it.
        // handedOver is the result of loadSelf, and loaded tells whether the effect then accepted
        // the state.
        uint32_t storedSize;
        size_t bytesWritten;
        bool handedOver;
        bool loaded;
    };
    const auto n = uint32_t (state.getSize());
    // A size larger than the file is cut to what is there, so the state still loads if it is
    // complete. For the word form, a state of 480 bytes would be stored as 120 with its bytes
    // reversed, 0x78000000.
    const Case cases[] {
        { "exact", n, n, true, true },
        { "size 0 does nothing", 0, n, false, false },
        { "size beyond the file: only what was read", n + 1000, n, true, true },
        { "file cut short", n, n - 10, true, false },
        { "big-endian size in words", juce::ByteOrder::swap (n / 4), n, true, true },
        { "absurd size", 0xfffffff0u, n, true, true },
    };
    for (const auto& c : cases)
    {
        const auto file = scratchFile ("sizes");
        juce::MemoryBlock content;
        const auto id = uint32_t (ProgramEffect::programIdentifier);
        content.append (&id, 4);
        content.append (&c.storedSize, 4);
        content.append (state.getData(), c.bytesWritten);
        file.replaceWithData (content.getData(), content.getSize());

        ProgramEffect target;
        juce::FileInputStream in (file);
        EXPECT_EQ (target.loadSelf (&in), c.handedOver) << c.what;
        EXPECT_EQ (target.lastLoadAccepted, c.loaded) << c.what;
        // A new effect starts with 0.0 here, so 0.5 can only come from the file, and 0.0 shows
        // that a refused state changed nothing.
        EXPECT_EQ (target.programs[0].values[0], c.loaded ? 0.5f : 0.0f) << c.what;
        file.deleteFile();
    }

    ProgramEffect target;
    EXPECT_FALSE (target.loadSelf (nullptr));
    EXPECT_FALSE (target.saveSelf (nullptr));
}

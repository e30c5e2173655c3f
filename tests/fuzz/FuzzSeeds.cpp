// Writes the seed corpora of the state, preset-text and MIDI fuzz targets:
//     qor_fuzz_seeds <tests/fuzz/corpus>
#include "ProgramEffect.h"

#include <iostream>

namespace
{
void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    // Running the tool again refreshes a seed in place, since replaceWithData overwrites a file of
    // the same name.
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (data, size);
}

void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    write (folder, name, block.getData(), block.getSize());
}

// Fills every program slot directly, then binds parameters 0 to 3, so the written states carry
// varied content instead of defaults.
void fill (ProgramEffect& e)
{
    for (int k = 0; k < MyEffect::programsPerEffect; ++k)
    {
        auto& p = e.programs[(size_t) k];
        for (int i = 0; i < ProgramEffect::numParams; ++i)
        {
            // Values climb by eighths with program and parameter: program 2, parameter 1 holds 3/8
            // = 0.375. The sum k + i must stay at or below 8 for the value to remain within 0..1.
            p.values[i] = float (k + i) / 8.0f;
            p.sync[i] = SyncControl { 1, uint8_t (i & 1), { 0, 0 }, i + 1, 4 + i };
        }
        p.superConfig[1] = -1;
        p.editorWidth = 640;
        p.editorHeight = 480;
        for (int s = 0; s < MyEffect::presetsPerProgram; ++s)
            p.presets[s] = ProgramEffect::Preset { s % 4, { 0.1f, 0.2f, float (s) / 16.0f, 1.0f } };
    }
    e.setMidiBinding (0, MidiBinding { 1, 1, 7, 60, 0 });
    e.setMidiBinding (1, MidiBinding { 2, 2, 0, 64, 0 });
    e.setMidiBinding (2, MidiBinding { 4, 16, 0, 60, 0 });
    e.setMidiBinding (3, MidiBinding { 3, 3, 0, 60, 0 });
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qor_fuzz_seeds <corpus folder>\n";
        return 2;
    }
    // Declared before any effect is built and destroyed after them all, so JUCE is up for their
    // whole lifetime.
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File corpus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    for (const auto* d : { &qor::deliverables::vst3Warp, &qor::deliverables::vstSpectrobend })
    {
        ProgramEffect e (*d);
        fill (e);
        e.setCurrentProgram (2);
        // A code containing a space still gives a file name without one.
        const auto code = qor::fourCCToString (d->effectCode).replaceCharacter (' ', '_');

        juce::MemoryBlock full, program;
        e.getStateInformation (full);
        e.getCurrentProgramStateInformation (program);
        write (corpus.getChildFile ("state_reader_fuzzer"), "full-" + code, full);
        write (corpus.getChildFile ("program_state_fuzzer"), "program-" + code, program);

        // Without the optional MIDI block.
        write (corpus.getChildFile ("program_state_fuzzer"), "program-nomidi-" + code, program.getData(), program.getSize() - 4 - 4 * 20);
    }

    // The fuzz targets' effect is the probe deliverable: its texts start with its short name.
    ProgramEffect e;
    fill (e);
    for (int slot : { 0, 5 })
    {
        const auto text = e.getPresetString (slot);
        juce::MemoryBlock textSeed;
        // The preset text target turns its first byte into a slot as 7 % 20 - 2 = 5, so both texts
        // are pasted into slot 5, whichever slot they were copied from.
        textSeed.append ("\x07", 1);
        textSeed.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        write (corpus.getChildFile ("preset_text_fuzzer"), "text-" + juce::String (slot), textSeed);
    }
    // An even first byte sends the MIDI target down its binding-block path; the bindings follow as
    // raw structs in parameter order.
    juce::MemoryBlock midiBlock ("\x00", 1);
    for (int i = 0; i < ProgramEffect::numParams; ++i)
    {
        const auto b = *e.getMidiBinding (i);
        midiBlock.append (&b, sizeof (b));
    }
    write (corpus.getChildFile ("midi_input_fuzzer"), "block", midiBlock);

    // The first byte, 0x03, is odd, which selects raw messages, and its second bit turns bind mode
    // on. The target cuts the rest by the top two bits of each leading byte: 0xb0 >> 6 is 2, so
    // that message takes 1 + 2 = 3 bytes.
    const uint8_t messages[] { 0x03, 0xb0, 0x07, 0x40, 0x91, 0x3f, 0x64, 0xc0, 0x03, 0x00, 0xe2, 0x00, 0x40, 0x80, 0x3c, 0x00 };
    write (corpus.getChildFile ("midi_input_fuzzer"), "messages", messages, sizeof (messages));
    return 0;
}

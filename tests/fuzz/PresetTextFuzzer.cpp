// The preset text pasted from the clipboard. The first byte picks the slot (also outside
// 0..15); the rest is the text, as UTF-8.
#include "StateFuzzSupport.h"
#include "core/PresetText.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& e = qorfuzz::effect();
    const int slot = int (data[0] % 20) - 2;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1), int (size - 1));

    const bool valid = e.isPresetStringValid (text);
    e.getPresetStringTitle (text);
    const qorfuzz::Snapshot before (e);
    const bool pasted = e.setPresetString (slot, text);
    qorfuzz::require (! pasted || valid);
    if (! pasted)
        qorfuzz::require (qorfuzz::Snapshot (e) == before);
    qorfuzz::requireSane (e);

    // A pasted preset copies back out as the same bytes.
    if (pasted)
    {
        juce::MemoryBlock copied;
        qorfuzz::require (qor::presettext::decode (e.getPresetString (slot), "Probe", sizeof (ProgramEffect::Preset), copied));
        qorfuzz::require (std::memcmp (copied.getData(), &e.presetsAP[(size_t) slot], copied.getSize()) == 0);
    }
    return 0;
}

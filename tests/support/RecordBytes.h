#pragma once

// Reading and writing the bytes of stored records and state chunks, as the effects' program and
// state tests look into them.
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace recordtest
{
inline std::vector<uint8_t> bytesOf (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    return { p, p + size };
}

inline uint32_t bigEndianWordAt (const std::vector<uint8_t>& bytes, size_t offset)
{
    return (uint32_t (bytes[offset]) << 24) | (uint32_t (bytes[offset + 1]) << 16) | (uint32_t (bytes[offset + 2]) << 8) | bytes[offset + 3];
}

inline uint32_t bitsOf (float v)
{
    uint32_t b;
    std::memcpy (&b, &v, sizeof (b));
    return b;
}

/** Writes a word into a chunk, most significant byte first. */
inline void writeWord (juce::MemoryBlock& m, size_t offset, uint32_t bigEndian)
{
    const uint8_t b[] = { uint8_t (bigEndian >> 24), uint8_t (bigEndian >> 16), uint8_t (bigEndian >> 8), uint8_t (bigEndian) };
    std::memcpy (static_cast<uint8_t*> (m.getData()) + offset, b, 4);
}

/** Writes a word into a chunk in the host's byte order. */
inline void writeHostWord (juce::MemoryBlock& m, size_t offset, uint32_t value)
{
    std::memcpy (static_cast<uint8_t*> (m.getData()) + offset, &value, 4);
}

inline juce::MemoryBlock fullState (juce::AudioProcessor& e)
{
    juce::MemoryBlock m;
    e.getStateInformation (m);
    return m;
}

inline juce::MemoryBlock programState (juce::AudioProcessor& e)
{
    juce::MemoryBlock m;
    e.getCurrentProgramStateInformation (m);
    return m;
}
} // namespace recordtest

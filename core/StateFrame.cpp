/*
 * Cuts a saved state into its blocks and byte-swaps its fields. splitState drives myMemoryBlock
 * through length-prefixed blocks: the header, the program, then perhaps MIDI. The ToBig functions
 * swap unconditionally, while the ToHost ones for the header, super config and sync records look
 * at the values first. The program and MIDI pointers refer to the caller's data, which must
 * outlive them.
 */
#include "core/StateFrame.h"

#include <cstring>

namespace qor
{
namespace
{
// Copying the bytes lets p have any alignment.
uint32_t loadWord (const uint8_t* p) noexcept
{
    uint32_t v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

void storeWord (uint8_t* p, uint32_t v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

void reverseHeader (stateHeader& h) noexcept
{
    h.maker = juce::ByteOrder::swap (h.maker);
    h.plugin = juce::ByteOrder::swap (h.plugin);
    h.version = juce::ByteOrder::swap (h.version);
}
} // namespace

juce::String fourCCToString (uint32_t code)
{
    const char c[] { char ((code >> 24) & 0xff), char ((code >> 16) & 0xff), char ((code >> 8) & 0xff), char (code & 0xff) };
    return juce::String (c, 4);
}

uint32_t SwapLongToBig (uint32_t value) noexcept { return juce::ByteOrder::swap (value); }
uint32_t SwapLongToHost (uint32_t value) noexcept { return juce::ByteOrder::swap (value); }

float SwapFloatToBig (float value) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    bits = juce::ByteOrder::swap (bits);
    std::memcpy (&value, &bits, sizeof (bits));
    return value;
}

float SwapFloatToHost (float value) noexcept { return SwapFloatToBig (value); }

double SwapDoubleToBig (double value) noexcept
{
    juce::uint64 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    bits = juce::ByteOrder::swap (bits);
    std::memcpy (&value, &bits, sizeof (bits));
    return value;
}

double SwapDoubleToHost (double value) noexcept { return SwapDoubleToBig (value); }

void SwapHeaderToBig (stateHeader& header) noexcept { reverseHeader (header); }

void SwapHeaderToHost (stateHeader& header) noexcept
{
    // The maker code doubles as the byte-order mark: once it reads as makerQor, another swap would
    // spoil the header.
    if (header.maker != makerQor)
        reverseHeader (header);
}

void SwapHeaderToHostAnyMaker (stateHeader& header) noexcept
{
    if (! isStateMaker (header.maker))
        reverseHeader (header);
}

void reverseWords (void* words, size_t count) noexcept
{
    auto* p = static_cast<uint8_t*> (words);
    for (size_t i = 0; i < count; ++i, p += 4)
        storeWord (p, juce::ByteOrder::swap (loadWord (p)));
}

void SwapSuperConfigToBig (int32_t* slots) noexcept
{
    reverseWords (slots, superConfigSlots);
}

void SwapSuperConfigToHost (int32_t* slots) noexcept
{
    // Slots count as being in machine order while each is 0 to 16; one outside that, negatives
    // included through the unsigned cast, turns the whole array. A 3 read reversed is 0x03000000,
    // far above 16, and an all-zero array is the same either way.
    for (int i = 0; i < superConfigSlots; ++i)
        if (uint32_t (slots[i]) >= 17)
        {
            reverseWords (slots, superConfigSlots);
            return;
        }
}

void SwapSyncControlToBig (SyncControl* records, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        records[i].count = int32_t (juce::ByteOrder::swap (uint32_t (records[i].count)));
        records[i].note = int32_t (juce::ByteOrder::swap (uint32_t (records[i].note)));
    }
}

void SwapSyncControlToHost (SyncControl* records, int count) noexcept
{
    // The first record's count decides for all of them: 4 is left alone, while 4 reversed reads as
    // 67108864 and swaps everything. An empty array returns before records[0] is read.
    if (count <= 0 || (records[0].count >= 1 && records[0].count <= 19))
        return;
    SwapSyncControlToBig (records, count);
}

bool splitState (const void* data, size_t size, StateBlocks& blocks)
{
    if (data == nullptr)
        return false;

    myMemoryBlock reader;
    reader.setDataBlock (data, size);

    const auto* header = reader.getNextBlock();
    if (header == nullptr || reader.getBlockLength() != sizeof (stateHeader))
        return false;

    // Filled locally, so that a refusal leaves the caller's blocks unchanged.
    StateBlocks found;
    std::memcpy (&found.header, header, sizeof (stateHeader));
    SwapHeaderToHostAnyMaker (found.header);

    found.program = reader.getNextBlock();
    if (found.program == nullptr)
        return false;
    found.programSize = reader.getBlockLength();

    // The MIDI block is optional, but a state that goes on after the program block must hold a
    // whole block there: anything else is a cut-short state.
    if (reader.getRemaining() > 0)
    {
        found.midi = reader.getNextBlock();
        if (found.midi == nullptr)
            return false;
        found.midiSize = reader.getBlockLength();
    }

    blocks = found;
    return true;
}

bool isStateMaker (uint32_t maker) noexcept
{
    return maker == makerQor || maker == makerAQor;
}

} // namespace qor

//==============================================================================
void myMemoryBlock::appendBlock (const void* data, size_t length)
{
    jassert (out != nullptr && length <= size_t (std::numeric_limits<int32_t>::max()));
    blockLength = length;
    // The length goes out in machine order, as getNextBlock reads it; an empty block is just these
    // four bytes.
    const auto word = int32_t (length);
    out->append (&word, sizeof (word));
    if (length > 0)
        out->append (data, length);
}

void myMemoryBlock::setDataBlock (const void* data, size_t size) noexcept
{
    cursor = static_cast<const uint8_t*> (data);
    end = cursor == nullptr ? nullptr : cursor + size;
    blockLength = 0;
}

const uint8_t* myMemoryBlock::getNextBlock() noexcept
{
    if (cursor == nullptr)
        return nullptr;

    // Skips the payload handed out last; clearing blockLength keeps the call after a failed one
    // from skipping it twice.
    cursor += blockLength;
    blockLength = 0;

    const auto remaining = size_t (end - cursor);
    int32_t length;
    if (remaining < sizeof (length))
        return nullptr;
    std::memcpy (&length, cursor, sizeof (length));
    // remaining is at least 4 here, so the subtraction cannot wrap: with 10 bytes left, a length
    // of 6 passes and 7 is refused. Length 0 passes too, giving a non-null pointer to an empty
    // block.
    if (length < 0 || size_t (length) > remaining - sizeof (length))
        return nullptr;

    cursor += sizeof (length);
    blockLength = size_t (length);
    return cursor;
}

#pragma once

#include "core/Deliverable.h"
#include "core/SyncControl.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/*  The frame every effect's state is written in: a sequence of blocks, each a 32-bit length in
    host byte order followed by that many bytes.

        block 1   12 bytes        stateHeader, every field big-endian
        block 2   effect-defined  the program data, big-endian
        block 3   n x 20 bytes    the MIDI binding table, host byte order (optional when reading)

    States arrive from hosts' project files, preset files and the clipboard, so every reader here
    knows where its data ends and refuses a block that does not fit. The byte-order helpers
    reverse bytes: every target of the suite is little-endian, and stored data is big-endian.
*/

/** The 12-byte header of every state: maker code, effect code, version. */
struct stateHeader
{
    uint32_t maker = 0;
    uint32_t plugin = 0;
    uint32_t version = 0;
};
static_assert (sizeof (stateHeader) == 12, "the header is stored as 12 bytes");

namespace qor
{
constexpr uint32_t stateVersion = 103;
constexpr uint32_t makerQor = fourCC ("Qor ");
constexpr uint32_t makerAQor = fourCC ("aQOR");

/** The four characters of a code, first character first. */
juce::String fourCCToString (uint32_t code);

//==============================================================================
// Byte order.

uint32_t SwapLongToBig (uint32_t value) noexcept;
uint32_t SwapLongToHost (uint32_t value) noexcept;
float SwapFloatToBig (float value) noexcept;
float SwapFloatToHost (float value) noexcept;
double SwapDoubleToBig (double value) noexcept;
double SwapDoubleToHost (double value) noexcept;

void SwapHeaderToBig (stateHeader& header) noexcept;
/** Reverses the three fields unless the maker already reads "Qor " in host order. */
void SwapHeaderToHost (stateHeader& header) noexcept;
/** The effects' rule: reverses unless the maker reads "Qor " or "aQOR" in host order. */
void SwapHeaderToHostAnyMaker (stateHeader& header) noexcept;

constexpr int superConfigSlots = 8;
/** The eight int32 super-slider slots of a program record. */
void SwapSuperConfigToBig (int32_t* slots) noexcept;
/** Reverses the slots unless all eight, taken as unsigned, are below 17 (already host order). */
void SwapSuperConfigToHost (int32_t* slots) noexcept;

/** Tempo-sync records: count and note index are reversed, the flag bytes stay. */
void SwapSyncControlToBig (SyncControl* records, int count) noexcept;
/** Does nothing when count <= 0 or the first record's count reads 1..19 in host order. */
void SwapSyncControlToHost (SyncControl* records, int count) noexcept;

/** Reverses `count` consecutive 32-bit words in place (any alignment). */
void reverseWords (void* words, size_t count) noexcept;

//==============================================================================
/** The blocks of one state, found by splitState. The pointers point into the caller's data. */
struct StateBlocks
{
    stateHeader header; // host order (SwapHeaderToHostAnyMaker applied)
    const uint8_t* program = nullptr;
    size_t programSize = 0;
    const uint8_t* midi = nullptr; // null when the state ends after the program block
    size_t midiSize = 0;
};

/** Splits a state into header, program block and (optional) MIDI block. False when the data
    does not hold a 12-byte header and a program block, or when a block's length word is cut
    short, negative or longer than what remains. Bytes after the MIDI block are ignored. */
bool splitState (const void* data, size_t size, StateBlocks& blocks);

/** "Qor " or "aQOR": the makers every build of the suite writes. */
bool isStateMaker (uint32_t maker) noexcept;

/** Whether a header (host order) carries a maker of the suite, one of `effectCodes` and a
    version of at least minVersion. */
template <typename Codes>
bool acceptsHeader (const stateHeader& header, const Codes& effectCodes, uint32_t minVersion) noexcept
{
    if (! isStateMaker (header.maker) || header.version < minVersion)
        return false;
    for (auto code : effectCodes)
        if (header.plugin == code)
            return true;
    return false;
}

inline bool acceptsHeader (const stateHeader& header, std::initializer_list<uint32_t> effectCodes, uint32_t minVersion) noexcept
{
    return acceptsHeader<std::initializer_list<uint32_t>> (header, effectCodes, minVersion);
}

} // namespace qor

//==============================================================================
/** Writes and reads a state as length-prefixed blocks.

    Writing: point `out` at the destination, then appendBlock() once per block.
    Reading: setDataBlock() with the data and its size, then getNextBlock() once per block; it
    returns null (and sets the block length to 0) when the next block does not fit in the data.
*/
class myMemoryBlock
{
public:
    juce::MemoryBlock* out = nullptr;

    /** Appends the length as a 32-bit value in host order, then the bytes. */
    void appendBlock (const void* data, size_t length);

    /** Starts reading `size` bytes at `data`; the first getNextBlock() reads the first block. */
    void setDataBlock (const void* data, size_t size) noexcept;

    /** The next block's bytes, or null when its length word or its bytes lie beyond the end. */
    const uint8_t* getNextBlock() noexcept;

    /** Length of the last block written or read. */
    size_t getBlockLength() const noexcept { return blockLength; }

    /** Bytes left after the last block read. */
    size_t getRemaining() const noexcept { return size_t (end - cursor) - blockLength; }

private:
    const uint8_t* cursor = nullptr;
    const uint8_t* end = nullptr;
    size_t blockLength = 0;
};

#pragma once

#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

/** The effects' stored formats as hosts receive them through JUCE's VST3 and VST2 hosting, and
    the table of the deliverables the state tests run over: one row per deliverable, each
    pointing at its effect's columns. */
namespace qorhost
{
// The effect's state: blocks of a 32-bit host-order length and their bytes (header, programs,
// MIDI bindings, 20 bytes per parameter).
constexpr size_t stateHeaderSize = 12;
constexpr size_t programBlockOffset = 4 + stateHeaderSize + 4;
constexpr uint32_t stateVersion = 103;

// The VST3 envelope: "VstW" header, then the bank record, then the chunk.
constexpr size_t envelopeSize = 176;
constexpr size_t chunkSizeOffset = 172;
constexpr uint32_t versionCode = 0x30A00;

// JUCE's VST2 hosting wraps chunks in fxb / fxp records: the chunk follows a bank record's 156
// bytes plus its size field, and a program record's 56 bytes plus its size field.
constexpr size_t fxbChunkOffset = 160;
constexpr size_t fxpChunkOffset = 60;

extern const char* const privateIdentifier;

uint32_t code (const char* fourChars);
uint32_t bigEndianAt (const juce::MemoryBlock& data, size_t offset);
float bigEndianFloatAt (const juce::MemoryBlock& data, size_t offset);
uint32_t hostOrderAt (const juce::MemoryBlock& data, size_t offset);
void putBigEndian (juce::MemoryBlock& data, size_t offset, uint32_t value);
juce::MemoryBlock slice (const juce::MemoryBlock& data, size_t offset, size_t size);

struct StateDeliverable;

/** One effect's columns of the state tables. */
struct EffectStates
{
    const char* name;
    int numParameters;
    size_t programSize;
    /** The code the VST3 deliverable's envelope carries in its bank record. */
    const char* vst3Code;
    /** A configuration a project could hold: every stored value away from its default. Left at
        their defaults: the preset and super-slider parameters (they recall stored presets) and
        the agitation switch (it moves values at random). */
    std::vector<Setting> savedValues;
    /** The latency the saved values run at once restored; -1: whatever the instance reports. */
    int restoredLatency;
    /** Mix, and a second value a preset sent from another instance changes. */
    int mixIndex, secondIndex;
    /** The program the sending instance stores a preset from; -1: the one it starts at. */
    int presetSourceProgram;
    /** Another effect's code, which a chunk must not be taken under. */
    const char* foreignEffect;
    /** A state version the effect does not read (0: none to try). */
    uint32_t refusedVersion;
    /** Where an instance starts from when handed foreign or malformed chunks; empty: the saved
        values. */
    std::vector<Setting> refusalStart;
    std::vector<StateDeliverable> deliverables;

    static constexpr size_t numPrograms = 5;
    size_t midiSize() const { return size_t (numParameters) * 20; }
    size_t blocksSize (size_t programs) const { return 3 * 4 + stateHeaderSize + programs * programSize + midiSize(); }
    size_t fullStateSize() const { return blocksSize (numPrograms); }
    size_t programStateSize() const { return blocksSize (1); }
};

/** One deliverable of an effect: how the host loads it and the codes its state carries. */
struct StateDeliverable
{
    const char* label;
    Format format;
    const char* path;
    const char* maker;
    const char* effectCode;
    const EffectStates* effect;
};

void PrintTo (const StateDeliverable& d, std::ostream* os);
std::string rowName (const ::testing::TestParamInfo<StateDeliverable>& row);

extern const EffectStates spectrobendStates, slidespecStates, contrastStates;

/** Success when state is the effect's own: a 12-byte header (maker, effect, version 103, all
    big-endian), programs × program records, and one MIDI binding per parameter. */
::testing::AssertionResult isEffectState (const EffectStates& effect, const juce::MemoryBlock& state, size_t programs, uint32_t maker,
                                          uint32_t effectCode);

/** The same for d's own codes. */
::testing::AssertionResult isEffectState (const StateDeliverable& d, const juce::MemoryBlock& state, size_t programs);

/** The envelope a VST3 host stores around an effect state (without JUCE's private block, which
    the wrapper treats as optional). */
juce::MemoryBlock vst3Envelope (const char* vst3Code, const juce::MemoryBlock& effectState);

/** The size of JUCE's private block at the end of a VST3 chunk, or 0 when there is none. */
size_t privateBlockSize (const juce::MemoryBlock& chunk);

/** The effect's own full state as each format's host gets it: for VST2 the raw bank chunk, for
    VST3 the chunk inside the envelope without JUCE's private block. */
juce::MemoryBlock effectFullState (Format format, juce::AudioPluginInstance& plugin);

/** Hands the plug-in an effect state as d's host does: VST2 as a bank chunk, VST3 in the
    envelope. */
void loadEffectFullState (const StateDeliverable& d, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

/** Loads d; nullptr (with a failure) when that fails. */
std::unique_ptr<juce::AudioPluginInstance> loadDeliverable (const StateDeliverable& d);

/** The effect's parameter values, in order. */
std::vector<float> effectValues (const EffectStates& effect, juce::AudioPluginInstance& plugin);

/** Success when the values a program applies match: every effect parameter but the preset and
    the super slider, which are controls that recall stored presets, not values of their own (a
    restored program leaves them where they were). */
::testing::AssertionResult sameValues (const std::vector<float>& actual, const std::vector<float>& expected);
} // namespace qorhost

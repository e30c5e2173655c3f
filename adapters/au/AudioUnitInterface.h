#pragma once

/*  The host-facing interface of the project's Audio Unit deliverables on Linux.

    Audio Units exist only on macOS. Here each Audio Unit deliverable is a shared library whose
    exported factory (EqualizeFactory, EqualizeMonoFactory) hands a host this table of plain C
    functions; the tests load the library and drive it as an Audio Unit host drives a component:
    open, initialise, parameters by identifier, render, bypass, and the state dictionary. Only C
    types cross the boundary, because the library carries its own copy of JUCE.

    Every function returns qorAuNoError (0) or a negative error; nothing throws.
*/

#include <cstdint>

enum
{
    qorAuNoError = 0,
    qorAuInvalidArgument = -1,
    qorAuInvalidParameter = -2,
    qorAuUninitialized = -3,
    qorAuTooManyFrames = -4,
    qorAuInvalidState = -5,
    qorAuInterfaceVersion = 1
};

typedef struct QorAuInstance QorAuInstance;

/** What the component says of itself: type, subtype and manufacturer codes, version, name. */
typedef struct QorAuComponentInfo
{
    uint32_t type;
    uint32_t subtype;
    uint32_t manufacturer;
    uint32_t version;
    const char* name;
} QorAuComponentInfo;

/** One short MIDI message at a frame of the next render call. */
typedef struct QorAuMidiEvent
{
    int32_t frame;
    uint8_t length; /* 1..3 */
    uint8_t bytes[3];
} QorAuMidiEvent;

/** One entry of a state dictionary: a key and its bytes. */
typedef struct QorAuStateEntry
{
    const char* key;
    const void* data;
    int32_t size;
} QorAuStateEntry;

/** Receives the entries of a saved state, one call per entry; the pointers live for the call. */
typedef void (*QorAuStateSink) (void* context, const char* key, const void* data, int32_t size);

typedef struct QorAuInterface
{
    int32_t version; /* qorAuInterfaceVersion */
    const QorAuComponentInfo* info;

    QorAuInstance* (*open) (void);
    void (*close) (QorAuInstance*);

    /** Prepares rendering; later render calls take at most maxFramesPerSlice frames. */
    int32_t (*initialize) (QorAuInstance*, double sampleRate, int32_t maxFramesPerSlice);

    int32_t (*getParameterCount) (QorAuInstance*, int32_t* count);
    /** Writes up to capacity identifiers, in parameter order; count gets how many exist. */
    int32_t (*getParameterIds) (QorAuInstance*, uint32_t* ids, int32_t capacity, int32_t* count);
    int32_t (*getParameter) (QorAuInstance*, uint32_t id, float* value);
    /** A host's automation event: the value is held to 0..1, NaN refused. */
    int32_t (*setParameter) (QorAuInstance*, uint32_t id, float value);
    /** The current value as text, cut to capacity bytes (terminator included). */
    int32_t (*getParameterText) (QorAuInstance*, uint32_t id, char* text, int32_t capacity);
    /** The value texts of a discrete parameter (0 for a continuous one). */
    int32_t (*getValueTextCount) (QorAuInstance*, uint32_t id, int32_t* count);
    int32_t (*getValueText) (QorAuInstance*, uint32_t id, int32_t index, char* text, int32_t capacity);

    /** The bypass-effect property. */
    int32_t (*setBypass) (QorAuInstance*, int32_t bypassed);
    int32_t (*getLatency) (QorAuInstance*, int32_t* samples);

    /** In place: numChannels non-null channel pointers of numFrames samples each. */
    int32_t (*render) (QorAuInstance*, float* const* channels, int32_t numChannels, int32_t numFrames,
                       const QorAuMidiEvent* events, int32_t numEvents);

    int32_t (*saveState) (QorAuInstance*, QorAuStateSink sink, void* context);
    /** A state dictionary; a foreign or malformed one is refused and changes nothing. */
    int32_t (*restoreState) (QorAuInstance*, const QorAuStateEntry* entries, int32_t numEntries);
} QorAuInterface;

typedef const QorAuInterface* (*QorAuFactoryFunction) (void);
typedef const QorAuComponentInfo* (*QorAuEntryFunction) (void);

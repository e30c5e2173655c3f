#pragma once

/*  The host-facing interface of the project's AAX deliverables on Linux.

    AAX hosts exist only on macOS and Windows. Here each AAX deliverable is a shared library that
    exports qorAaxInterface(), a table of plain C functions standing in for the AAX library's
    calls into a plug-in: the description pass, instance creation, EffectInit, the six chunk
    calls and the in-place process call. The tests load the library and drive it as an AAX host
    would. Only C types cross the boundary (plain structs, function pointers and a C export),
    because the library carries its own copy of JUCE.

    Results: qorAaxSuccess (0), qorAaxChunkNotReady (20700, a chunk asked for on a thread that did
    not size it first), or a negative error.
*/

#include <cstdint>

enum
{
    qorAaxSuccess = 0,
    qorAaxChunkNotReady = 20700,
    qorAaxNullArgument = -1,
    qorAaxInvalidArgument = -2,
    qorAaxNotInitialised = -3,
    qorAaxUnknownChunk = -4,
    qorAaxChunkRefused = -5,
    qorAaxLayoutRefused = -6,
    qorAaxInterfaceVersion = 1
};

/** A stem format: the channel count in the low 16 bits, the format's index in the high 16. */
#define QOR_AAX_STEM_NONE 0xFF9C0000u
/** The one chunk type the deliverables store: "All ". */
#define QOR_AAX_CHUNK_ALL 0x416C6C20u

typedef struct QorAaxInstance QorAaxInstance;

/** The host's side: each query writes its result and returns qorAaxSuccess, or leaves it. */
typedef struct QorAaxHostController
{
    void* context;
    int32_t (*getInputStemFormat) (void* context, uint32_t* format);
    int32_t (*getOutputStemFormat) (void* context, uint32_t* format);
    int32_t (*getSampleRate) (void* context, double* rate);
    int32_t (*isAudioSuite) (void* context, int32_t* offline);
} QorAaxHostController;

/** A chunk record: type, data size in bytes, and the data. For GetChunk the host provides
    `capacity` bytes at `data` (the size GetChunkSize gave). */
typedef struct QorAaxChunk
{
    uint32_t chunkType;
    int32_t dataSize;
    int32_t capacity;
    uint8_t* data;
} QorAaxChunk;

/** One packet of the MIDI input node. */
typedef struct QorAaxMidiPacket
{
    int32_t timestamp;
    uint32_t length; /* 1..4 */
    uint8_t data[4];
} QorAaxMidiPacket;

/** One main-bus layout the plug-in describes, with its plug-in identifiers. */
typedef struct QorAaxLayout
{
    int32_t inputChannels;
    int32_t outputChannels;
    uint32_t pluginId;
    uint32_t audioSuiteId;
} QorAaxLayout;

#define QOR_AAX_MAX_LAYOUTS 4

typedef struct QorAaxDescription
{
    char effectIdentifier[64];
    char name[32];
    char packageName[32];
    char manufacturerName[32];
    char midiInputName[32];
    uint32_t category;
    uint32_t manufacturerId;
    uint32_t productId;
    uint32_t packageVersion;
    uint32_t chunkType;
    uint32_t midiChannelMask;
    int32_t bypassCapable;
    int32_t numLayouts;
    QorAaxLayout layouts[QOR_AAX_MAX_LAYOUTS];
} QorAaxDescription;

typedef struct QorAaxInterface
{
    int32_t version; /* qorAaxInterfaceVersion */

    int32_t (*describe) (QorAaxDescription* description);

    /** The host's controller is copied; it must outlive the instance's calls into it. */
    QorAaxInstance* (*create) (const QorAaxHostController* controller);
    void (*destroy) (QorAaxInstance*);
    int32_t (*effectInit) (QorAaxInstance*);

    int32_t (*getNumberOfChunks) (QorAaxInstance*, int32_t* count);
    int32_t (*getChunkIdFromIndex) (QorAaxInstance*, int32_t index, uint32_t* chunkType);
    int32_t (*getChunkSize) (QorAaxInstance*, uint32_t chunkType, uint32_t* size);
    int32_t (*getChunk) (QorAaxInstance*, uint32_t chunkType, QorAaxChunk* chunk);
    int32_t (*setChunk) (QorAaxInstance*, uint32_t chunkType, const QorAaxChunk* chunk);
    int32_t (*compareActiveChunk) (QorAaxInstance*, const QorAaxChunk* chunk, int32_t* equal);

    /** In place, on the host's audio thread. */
    int32_t (*process) (QorAaxInstance*, float* const* channels, int32_t numChannels, int32_t numFrames,
                        int32_t bypass, const QorAaxMidiPacket* packets, int32_t numPackets);

    /** What the instance published: its parameter count (0 before a successful EffectInit),
        its processor's main-bus channels and its latency. */
    int32_t (*getParameterCount) (QorAaxInstance*, int32_t* count);
    int32_t (*getChannels) (QorAaxInstance*, int32_t* inputs, int32_t* outputs);
    int32_t (*getLatency) (QorAaxInstance*, int32_t* samples);

    /** A published parameter by index, normalised 0..1 (set: held to 0..1, NaN refused). */
    int32_t (*getParameter) (QorAaxInstance*, int32_t index, float* value);
    int32_t (*setParameter) (QorAaxInstance*, int32_t index, float value);
} QorAaxInterface;

typedef const QorAaxInterface* (*QorAaxInterfaceFunction) (void);

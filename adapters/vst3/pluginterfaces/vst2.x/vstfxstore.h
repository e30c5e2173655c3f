#pragma once

/*  The bank record that JUCE's VST3 wrapper writes in front of the effect's state when a VST3
    plug-in replaces a VST2 one, and reads back from such states. Only what the wrapper uses is
    declared. The wrapper includes this file inside its own namespace, so it includes nothing
    itself. Every field is stored big-endian; offsets count from the start of the record.

        0    chunkMagic      "CcnK"
        4    byteSize        bytes after this field, up to the end of the chunk
        8    fxMagic         "FBCh": a bank held as one opaque chunk
        12   version         bank format, 2
        16   fxID            the plug-in's four-character code
        20   fxVersion       the plug-in's version
        24   numPrograms     zero here
        28   currentProgram  zero here
        32   future          124 zero bytes
        156  content.data.size   chunk size N
        160  content.data.chunk  the N chunk bytes
*/

const int cMagic = 0x43636e4b;          // "CcnK"
const int chunkBankMagic = 0x46424368;  // "FBCh"

struct fxBank
{
    int chunkMagic;
    int byteSize;
    int fxMagic;
    int version;
    int fxID;
    int fxVersion;
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        struct
        {
            int size;
            char chunk[8];  // the chunk runs on past the record
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "the record's fields are 32-bit");
static_assert (sizeof (fxBank) == 168, "the wrapper writes the first 160 bytes of the record");

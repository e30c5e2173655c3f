#pragma once
// Debian's fst declares VstSpeakerArrangement with an open-ended speakers[] array, while JUCE's
// VST2 hosting code allocates and copies it as if it held 8 entries. Compiled against the open
// array, the host overruns the heap block it allocates. Give the structure its 8 entries.
#define FST2VST 1
#define VstSpeakerArrangement VstSpeakerArrangement_OpenEnded
#include_next <pluginterfaces/vst2.x/fst.h>
#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

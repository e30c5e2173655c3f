#pragma once
// Debian's fst declares two structures smaller than the VST 2.4 structures that JUCE's code
// writes into; the host passes fst-sized blocks and the writes run past them. Give both the
// layout of the original interface (the plug-in side writes into blocks the host owns, so only
// the host needs this).
// - VstSpeakerArrangement: fst has an open-ended speakers[] array, while JUCE's VST2 hosting
//   code allocates and copies it as if it held 8 entries (heap overrun in prepareToPlay).
// - VstPinProperties: fst stops after shortLabel[8], without the 48 reserved bytes that follow
//   it; JUCE's VST2 wrapper copies up to 9 bytes into shortLabel ("Output L" and its
//   terminator), one past the end of the host's fst-sized block (stack overrun in the scan).
#define FST2VST 1
#define VstSpeakerArrangement VstSpeakerArrangement_OpenEnded
#define VstPinProperties VstPinProperties_Short
#include_next <pluginterfaces/vst2.x/fst.h>
#undef VstSpeakerArrangement
#undef VstPinProperties

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    int flags;
    int arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

static_assert (sizeof (VstSpeakerProperties) == 112, "VST 2.4 speaker properties are 112 bytes");
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112, "room for 8 speakers");
static_assert (sizeof (VstPinProperties) == 128, "VST 2.4 pin properties are 128 bytes");

// MyEffect: the base side of programs and presets; the glide and the super slider are core/PresetMorph.

#include "core/MyEffect.h"

#include <algorithm>

void MyEffect::getPresetStates (int* states)
{
    if (states != nullptr)
        std::fill (states, states + presetsPerProgram, int (qor::SlotState::repeatEnded));
}

void MyEffect::InitNonInterpolatedParameters()
{
    morph.clearMarks();
}

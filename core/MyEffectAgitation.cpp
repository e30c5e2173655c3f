// MyEffect: the base side of agitation; the engine is core/AgitationEngine.

#include "core/MyEffect.h"

void MyEffect::SetAgitation()
{
    if (agitator.restartAll())
        agitator.lastAgitationTick = int64_t (TickCount());
}

int MyEffect::getAgitationForParameter (int index) const
{
    const auto* parameter = getQorParameter (index);
    return parameter != nullptr ? parameter->getAgitationGroup() : -1;
}

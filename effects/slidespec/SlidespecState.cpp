// Slidespec: what its states hold beyond the shared frame (core/ProgramState.h).

#include "effects/slidespec/Slidespec.h"

#include "core/ProgramState.h"

namespace
{
// What the previous format lacks (the name) keeps the value of the program it replaces.
void convertOld (SlidespecProgram& target, const SlidespecOldProgram& old, const qor::EditorSizes&) noexcept
{
    slidespec::ConvertAndSwapProgram (&target, &old);
}

// Every build reads the states of every other: VST3 and AAX, VST2 stereo, VST2 mono; from
// version 102 on, and only with "Qor " as maker.
constexpr auto stateRules = qor::StateRules<SlidespecProgram, SlidespecOldProgram> {}
                                .codes (qor::fourCC ("SlsQ"), qor::fourCC ("QoSs"), qor::fourCC ("QoSm"))
                                .limit (&slidespec::limitProgram)
                                .upgradeFrom102 (&SlidespecPrograms::upgradeFrom102)
                                .convertOld (&convertOld)
                                .sameSound (&qor::records::sameSound<slidespec::fields::list, SlidespecProgram>)
                                .oldestFull (102)
                                .oldestOneProgram (102)
                                .makerQorOnly();
static_assert (stateRules.complete());
} // namespace

std::unique_ptr<qor::StateChunks> Slidespec::makeStateChunks()
{
    return qor::makeProgramState (*this, stateRules, programs.get(), &Slidespec::applyProgram);
}

// Contrast: what its states hold beyond the shared frame (core/ProgramState.h).

#include "effects/contrast/Contrast.h"

#include "core/ProgramState.h"

namespace
{
// What the previous format lacks (the name) keeps the value of the program it replaces; the
// editor keeps its size.
void convertOld (ContrastProgram& target, const ContrastOldProgram& old, const qor::EditorSizes& sizes) noexcept
{
    contrast::ConvertAndSwapProgram (&target, &old);
    target.editorWidth = sizes.storedWidth;
    target.editorHeight = sizes.storedHeight;
}

// Every build reads the states of every other: VST2 stereo, AAX, and the earlier code; from
// version 102 on, and only with "Qor " as maker.
constexpr auto stateRules = qor::StateRules<ContrastProgram, ContrastOldProgram> {}
                                .codes (qor::fourCC ("QoCS"), qor::fourCC ("ctrQ"), qor::fourCC ("QoCo"))
                                .limit (&contrast::limitProgram)
                                .upgradeFrom102 (&ContrastPrograms::upgradeFrom102)
                                .convertOld (&convertOld)
                                .sameSound (&qor::records::sameSound<contrast::fields::list, ContrastProgram>)
                                .oldestFull (102)
                                .oldestOneProgram (102)
                                .makerQorOnly();
static_assert (stateRules.complete());
} // namespace

std::unique_ptr<qor::StateChunks> Contrast::makeStateChunks()
{
    return qor::makeProgramState (*this, stateRules, programs.get(), &Contrast::applyProgram);
}

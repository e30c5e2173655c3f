// The equalisers: what their states hold beyond the shared frame (core/ProgramState.h).

#include "core/ProgramState.h"
#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualMono.h"

namespace
{
// The names and what the previous format lacks keep the values of the programs it replaces.
template <typename Program, typename OldProgram>
void convertOld (Program& target, const OldProgram& old, const qor::EditorSizes&) noexcept
{
    equalize::ConvertAndSwapProgram (target, old);
}

// From version 102 on, with any maker of the suite. The program block holds whole records of
// this equaliser's own size, the first of which are read: the other one's records (28968
// against 21292 bytes) never fit, whatever the header says.
template <typename Layout>
constexpr auto stateRules = qor::StateRules<typename Layout::Program, typename Layout::OldProgram> {}
                                .codes (Layout::stateCodes[0], Layout::stateCodes[1], Layout::stateCodes[2])
                                .limit (&equalize::limitProgram)
                                .upgradeFrom102 (&equalize::upgradeFrom102)
                                .convertOld (&convertOld<typename Layout::Program, typename Layout::OldProgram>)
                                .sameSound (&EqualPrograms<Layout>::sameSound)
                                .oldestFull (102)
                                .oldestOneProgram (102)
                                .extraRecordsIgnored();
static_assert (stateRules<EqualStereoLayout>.complete() && stateRules<EqualMonoLayout>.complete());
} // namespace

template <typename Layout>
std::unique_ptr<qor::StateChunks> EqualProcessor<Layout>::makeStateChunks()
{
    qor::ProgramAccess<typename Layout::Program> access;
    access.records = programs.get();
    access.applyProgram = [this] (int p)
    { this->applyProgram (p); };
    return qor::makeProgramState (*this, stateRules<Layout>, std::move (access));
}

template std::unique_ptr<qor::StateChunks> EqualProcessor<EqualStereoLayout>::makeStateChunks();
template std::unique_ptr<qor::StateChunks> EqualProcessor<EqualMonoLayout>::makeStateChunks();

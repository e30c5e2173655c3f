// Spectrobend: what its states hold beyond the shared frame (core/ProgramState.h).

#include "effects/spectrobend/Spectrobend.h"

#include "core/ProgramState.h"

namespace
{
// The previous format kept the window's size apart: the open editor's, else the stored one.
void convertOld (SpectrobendProgram& target, const SpectrobendOldProgram& old, const qor::EditorSizes& sizes) noexcept
{
    spectrobend::ConvertAndSwapProgram (&target, &old, sizes.openWidth, sizes.openHeight);
}

bool sameCurve (const SpectrobendProgram& a, const SpectrobendProgram& b) noexcept
{
    if (! qor::records::sameSound<spectrobend::fields::list> (a, b) || a.numPoints != b.numPoints)
        return false;
    for (int i = 0; i < spectrobend::clampPointCount (a.numPoints); ++i)
        if (a.points[i].y != b.points[i].y || a.points[i].x != b.points[i].x)
            return false;
    return true;
}

// Full states are read from version 101 on, a single program's from 102.
constexpr auto stateRules = qor::StateRules<SpectrobendProgram, SpectrobendOldProgram> {}
                                .codes (qor::fourCC ("Sb Q"), qor::fourCC ("QoWs"), qor::fourCC ("QoWa"))
                                .limit (&spectrobend::limitProgram)
                                .upgradeFrom102 (&SpectrobendPrograms::upgradeFrom102)
                                .convertOld (&convertOld)
                                .sameSound (&sameCurve)
                                .oldestFull (101)
                                .oldestOneProgram (102);
static_assert (stateRules.complete());
} // namespace

std::unique_ptr<qor::StateChunks> Spectrobend::makeStateChunks()
{
    qor::ProgramAccess<SpectrobendProgram> access;
    access.records = programs.get();
    access.applyProgram = [this] (int p)
    { applyProgram (p); };
    // The selected point travels in the current record.
    access.beforeWrite = [this] (SpectrobendProgram& current)
    { current.selectedPointValue = float (selectedPoint.load()); };
    access.afterRead = [this] (const SpectrobendProgram& current)
    { selectedPoint = juce::jlimit (0, ZizuCurve::maxPoints - 1, int (current.selectedPointValue)); };
    return qor::makeProgramState (*this, stateRules, std::move (access));
}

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
constexpr qor::StateRules<SpectrobendProgram, SpectrobendOldProgram> stateRules {
    { qor::fourCC ("Sb Q"), qor::fourCC ("QoWs"), qor::fourCC ("QoWa") }, &spectrobend::limitProgram, &SpectrobendPrograms::upgradeFrom102, &convertOld, &sameCurve, 101, 102
};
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

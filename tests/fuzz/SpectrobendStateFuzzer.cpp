// Spectrobend's chunk readers: the full state, the current program, the previous program format
// and the comparison with a stored program, through the shared harness (EffectStateFuzz.h).
#include "EffectStateFuzz.h"
#include "SpectrobendTestSupport.h"

using namespace qorfuzz;

namespace
{
/** Everything a chunk may change. */
struct Snapshot : StateSnapshot<Spectrobend>
{
    int selected = 0, points = 0;

    explicit Snapshot (Spectrobend& e)
        : StateSnapshot (e), selected (e.getSelectedPoint()), points (e.getNumPoints())
    {
    }

    // Exact comparison is intended: a refused chunk or a comparison must change nothing at all.
    bool operator== (const Snapshot& o) const { return StateSnapshot::operator== (o) && selected == o.selected && points == o.points; }
};

// Runs on stored and working presets alike. The slot state is checked here as well because
// requireSaneTables checks it only for the stored ones.
void requireSanePreset (const SpectrobendPreset& p)
{
    require (qor::slotStateOf (p.state).has_value());
    require (p.numPoints >= 2 && p.numPoints <= 32);
    for (float v : std::initializer_list<float> { p.bands, p.smooth, p.gain, p.mix, p.interSpeed, p.scale, p.interpolation, p.quality, p.agitAmpl1,
                                                  p.agitSpeed1, p.agitAmpl2, p.agitAmpl3, p.agitAmpl4, p.agitSpeed2, p.agitSpeed3, p.agitSpeed4, p.agitation })
        require (inUnitRange (v));
    // Covers the whole array, not just the first numPoints entries: with numPoints at 2, the
    // remaining points must still lie in the unit square.
    for (const auto& point : p.points)
        require (inUnitRange (point.x) && inUnitRange (point.y));
    requireSaneSync (p.sync, (int) std::size (p.sync));
}

void requireSane (Spectrobend& e)
{
    requireSaneTables (
        e,
        [] (const SpectrobendProgram& p)
        {
            // A program carries a curve of its own besides those in its presets, held to the same
            // limits of 2 to 32 points.
            require (p.numPoints >= 2 && p.numPoints <= 32);
            requireSaneEditorSize (p, 8192, 8192);
            for (float v : std::initializer_list<float> { p.superSlider, p.interSpeed, p.bands, p.smooth, p.gain, p.mix, p.scale, p.interpolation, p.quality })
                require (inUnitRange (v));
            for (const auto& point : p.points)
                require (inUnitRange (point.x) && inUnitRange (point.y));
        },
        requireSanePreset);
    // The selection has to index a live point: with 2 points, only 0 and 1 pass. A chunk that
    // shortens the curve must therefore leave the selection inside it.
    require (e.getSelectedPoint() >= 0 && e.getSelectedPoint() < e.getNumPoints());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The harness calls oldRecord for its last two modes: with 0, 0.2, 0.4, 0.6 and 0.8 for the
    // five-record chunk, and with 0.5 for the single one.
    return runSpectralStateInput<Snapshot> (keptInstance<Spectrobend> (qor::deliverables::vst3Warp), data, size, requireSane, &sbtest::oldRecord);
}

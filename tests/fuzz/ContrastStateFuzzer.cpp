// Contrast's chunk readers: the full state, the current program, the previous program format
// and the comparison with a stored program, through the shared harness (EffectStateFuzz.h). An
// accepted chunk must also leave the live values and the table finite.
#include "ContrastTestSupport.h"
#include "EffectStateFuzz.h"
#include "ui/MyEditor.h"

using namespace qorfuzz;

namespace
{
/** Everything a chunk may change. */
struct Snapshot : StateSnapshot<Contrast>
{
    int fftSize = 0, bandBins = 0;
    float gain = 0.0f, hiddenFftSize = 0.0f;
    std::array<float, contrast::tableSize> table {};

    explicit Snapshot (Contrast& e)
        : StateSnapshot (e), fftSize (e.getFftSize()), bandBins (e.getBinsPerBand()), gain (e.getLinearGain()),
          hiddenFftSize (e.getIndexedParameter (Contrast::pFftSize)), table (e.getTransferTable())
    {
    }

    bool operator== (const Snapshot& o) const
    {
        return StateSnapshot::operator== (o) && fftSize == o.fftSize && bandBins == o.bandBins && gain == o.gain
               && hiddenFftSize == o.hiddenFftSize && table == o.table;
    }
};

template <typename Record>
void requireSaneValues (const Record& r)
{
    for (float v : std::initializer_list<float> { r.weak, r.medium, r.strong, r.threshold1, r.threshold2, r.smooth, r.gain, r.mix, r.bands, r.begin, r.end,
                                                  r.interSpeed, r.agitAmpl1, r.agitSpeed1, r.agitation, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2,
                                                  r.agitSpeed3, r.agitSpeed4 })
        require (inUnitRange (v));
    for (float v : r.agitChoice)
        require (inUnitRange (v));
    requireSaneSync (r.sync, contrastNumParameters);
}

void requireSane (Contrast& e)
{
    requireSaneTables (
        e,
        [] (const ContrastProgram& p)
        {
            require (inUnitRange (p.superSlider) && inUnitRange (p.fftSize));
            // A stored size is the editor's own bounds, or 0 x 0 (the design size).
            require ((p.editorWidth == 0 && p.editorHeight == 0)
                     || (p.editorWidth > 0 && p.editorWidth <= MyEditor::maxStoredWidth && p.editorHeight > 0
                         && p.editorHeight <= MyEditor::maxStoredHeight));
            requireSaneValues (p);
        },
        requireSaneValues<ContrastPreset>);
    require (e.getIndexedParameter (Contrast::pThreshold2) >= e.getIndexedParameter (Contrast::pThreshold1));
    require (e.getIndexedParameter (Contrast::pEnd) > e.getIndexedParameter (Contrast::pBegin));
    for (float g : e.getTransferTable())
        require (std::isfinite (g) && g >= 0.0f);
    require (e.getFftSize() == 2048);
    const int bins = e.getBinsPerBand();
    require (bins >= 1 && bins <= 1024 && (bins & (bins - 1)) == 0);
    require (std::isfinite (e.getLinearGain()) && e.getLinearGain() > 0.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return runSpectralStateInput<Snapshot> (keptInstance<Contrast> (qor::deliverables::vstContrastStereo), data, size, requireSane,
                                            &cttest::oldRecord);
}

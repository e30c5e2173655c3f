// Slidespec's chunk readers: the full state, the current program, the previous program format
// and the comparison with a stored program, through the shared harness (EffectStateFuzz.h).
#include "EffectStateFuzz.h"
#include "SlidespecTestSupport.h"

using namespace qorfuzz;

namespace
{
/** Everything a chunk may change. */
struct Snapshot : StateSnapshot<Slidespec>
{
    int fftSize = 0;
    float ratio = 0.0f, shift = 0.0f;

    // The base reads the stored state, parameters and working presets; these three add live values
    // that a refused chunk must not disturb either.
    explicit Snapshot (Slidespec& e)
        : StateSnapshot (e), fftSize (e.getFftSize()), ratio (e.getRatio()), shift (e.getShiftHz())
    {
    }

    bool operator== (const Snapshot& o) const { return StateSnapshot::operator== (o) && fftSize == o.fftSize && ratio == o.ratio && shift == o.shift; }
};

// Program and preset records share these field names, so one template checks both.
template <typename Record>
void requireSaneValues (const Record& r)
{
    // inUnitRange also turns down NaN, because both of its comparisons are then false.
    for (float v : std::initializer_list<float> { r.bands, r.mix, r.scale, r.shift, r.lockScale, r.lockShift, r.interSpeed, r.agitAmpl1, r.agitSpeed1,
                                                  r.agitation, r.scaleAgit, r.shiftAgit, r.mixAgit, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2,
                                                  r.agitSpeed3, r.agitSpeed4 })
        require (inUnitRange (v));
    requireSaneSync (r.sync, slidespecNumParameters);
}

void requireSane (Slidespec& e)
{
    requireSaneTables (
        e,
        [] (const SlidespecProgram& p)
        {
            require (inUnitRange (p.superSlider));
            requireSaneEditorSize (p, 8192, 8192);
            requireSaneValues (p);
        },
        requireSaneValues<SlidespecPreset>);
    const int n = e.getFftSize();
    // A power of two shares no bit with its predecessor: 2048 & 2047 is 0, while 3000 & 2999 is
    // not. The lower bound matters too, as 0 would pass the bit test.
    require (n >= 256 && n <= 8192 && (n & (n - 1)) == 0);
    require (e.getRatio() >= 0.5f && e.getRatio() <= 2.0f);
    // The extra 0.1 lets float rounding at either end of the range through.
    require (std::abs (e.getShiftHz()) <= 4000.1f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The instance survives between inputs, so each chunk meets whatever state the last accepted
    // one left.
    return runSpectralStateInput<Snapshot> (keptInstance<Slidespec> (qor::deliverables::vst3Shift), data, size, requireSane, &sstest::oldRecord);
}

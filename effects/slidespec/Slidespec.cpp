#include "effects/slidespec/Slidespec.h"

#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"
#include "effects/slidespec/SlidespecEditor.h"

#include <cmath>

namespace
{
using namespace qor::sharedTexts;

constexpr int numFftSizes = Slidespec::maxFftOrder - Slidespec::minFftOrder + 1;
constexpr double neutralTolerance = 0.0001;

/** A Hann window sampled at half-sample offsets, applied before the transform and after the
    inverse: at a hop of N/4 the squared windows overlap-add to 1.5. */
double analysisWindow (int k, int n)
{
    return 0.5 * (1.0 - std::cos ((double (k) + 0.5) * 6.283185307179586 / double (float (n))));
}

/** The FFT order a Bands value selects, or -1 for a value that selects none. */
int bandsOrder (float v) noexcept
{
    const int i = FloatToIndexPopup (v, numFftSizes);
    return i >= 0 && i < numFftSizes ? Slidespec::minFftOrder + i : -1;
}

//==============================================================================
constexpr char lockedText[] = "L", unlockedText[] = "U";

// The locks act above 0.5.
juce::String lockText (MyEffect&, int, float v) { return v > 0.5f ? lockedText : unlockedText; }

juce::String bandsText (MyEffect&, int, float v)
{
    const int order = bandsOrder (v);
    return order < 0 ? juce::String() : juce::String ((1 << order) / 2);
}

float bandsValue (MyEffect&, int, const juce::String& t)
{
    // The nearest of the six sizes to the number of bands typed.
    const float bands = t.getFloatValue();
    if (! (bands > 0.0f))
        return 0.0f;
    const int i = juce::jlimit (0, numFftSizes - 1, int (std::lround (std::log2 (double (bands) / 128.0))));
    return IndexPopupToFloat (i, numFftSizes);
}

constexpr int cont = qor::continuousSteps;
const auto percent = textOf<FloatToPerCentStr>;
const auto percentValue = valueOf<PerCentStrToFloat>;
const auto lockValue = switchValue<lockedText, unlockedText>;
} // namespace

//==============================================================================
const Slidespec::Row* Slidespec::rowTable()
{
    using Pg = SlidespecProgram;
    static const auto rows = Rows::table<slidespec::fields::list> (
        { onAboveHalf, onOffValue },
        std::tuple { Rows::own<&Pg::bands> (Row { { "Bands", 0.5f, cont, false, bandsText, bandsValue } }.then (&Slidespec::bandsSet)),
                     Rows::own<&Pg::shift> (Row { { "Freq Shift", 0.5f, cont, false, textOf<FloatToShiftStr>, valueOf<ShiftStrToFloat> } }.setBy (&Slidespec::setShift).realtime (&Slidespec::shiftNow)),
                     Rows::own<&Pg::scale> (Row { { "Freq Scale", 0.5f, cont, false, textOf<FloatToScaleTStr>, valueOf<ScaleTStrToFloat> } }.setBy (&Slidespec::setScale).realtime (&Slidespec::scaleNow)),
                     Rows::own<&Pg::mix> (Rows::liveValue ({ "Mix", 1.0f, cont, false, percent, percentValue })),
                     // The locks change on the control side only: a lock that arrived after a value must not
                     // make the control side refuse that value, which the frames already play.
                     Rows::own<&Pg::lockScale> (Row { { "Lock Scale", 0.0f, 2, true, lockText, lockValue } }.then (&Slidespec::scaleLockSet).shownBy (&Slidespec::scaleLockText)),
                     Rows::own<&Pg::lockShift> (Row { { "Lock Shift", 0.0f, 2, true, lockText, lockValue } }.then (&Slidespec::shiftLockSet).shownBy (&Slidespec::shiftLockText)) },
        std::tuple { Rows::selector<&Pg::scaleAgit> ("Scale Agit", pFreqScale), Rows::selector<&Pg::shiftAgit> ("Shift Agit", pFreqShift),
                     Rows::selector<&Pg::mixAgit> ("Mix Agit", pMix) });
    return rows.data();
}

Slidespec::Slidespec (const qor::Deliverable& d)
    : FixedHopEffect (d, minFftOrder, maxFftOrder, analysisWindow)
{
    useStateChunks (makeStateChunks());
    // The base starts stopped; processing starts at the end of construction.
    shownSpectrum.assign (SlidespecShift::maxFftSize, 0.0f);

    setUpValues (rowTable(), qor::NanRule::takeDefault);
    const auto neutral = slidespec::factoryValues (0);
    values[pFreqScale] = neutral.scale;
    values[pFreqShift] = neutral.shift;
    values[pMix] = neutral.mix;
    ratio = ratioOf (neutral.scale);
    shiftHz = shiftOf (neutral.shift);

    SetUtilSampleRate (44100);
    startAtFirstProgram();
    startProcessing();
}

juce::AudioProcessorEditor* Slidespec::createEditor()
{
    auto* editor = new SlidespecEditor (this);
    RefreshHighlight (editor);
    return editor;
}

//==============================================================================
void Slidespec::framingRestarted (bool) noexcept
{
    // The rings restart empty: the output phases start again from the analysed ones.
    shifter.reset();
    phaseResetPending = true;
}

void Slidespec::blockSettings() noexcept
{
    // At the neutral setting the output phases follow the input at the first frame of every
    // block, so that the output reproduces the input.
    if (std::abs (double (values[pFreqScale].load()) - 0.5) < neutralTolerance
        && std::abs (double (values[pFreqShift].load()) - 0.5) < neutralTolerance)
        phaseResetPending = true;

    frame = SlidespecShift::Frame { engine.getFftSize(), getSampleRate(), ratio.load(), shiftHz.load(),
                                    values[pMix].load(), isBypassedBlock(), false, engine.getOverlapGain() };
    engine.setDryLevel (SlidespecShift::dryLevel (frame));
}

void Slidespec::processFrame (float* const* in, float* const* out, int numChannels) noexcept
{
    // Read once per frame: both channels of a frame take the same reset.
    frame.phaseReset = phaseResetPending.exchange (false);
    auto& shown = display.write().values[0];
    for (int c = 0; c < numChannels; ++c)
        shifter.Traitement (in[c], out[c], c, frame, shown.data());
    display.publish (frame.fftSize);
}

//==============================================================================
int64_t Slidespec::takeSpectra()
{
    const auto* latest = display.takeNews();
    if (latest == nullptr)
        return shownFrames;
    shownFftSize = latest->fftSize > 0 ? latest->fftSize : getFftSize();
    shownFrames = latest->frames;
    const auto& spectrum = latest->values[0];
    std::copy (spectrum.begin(), spectrum.begin() + shownFftSize, shownSpectrum.begin());
    return shownFrames;
}

const float* Slidespec::GetSpectrum (long* numBins)
{
    takeSpectra();
    if (numBins != nullptr)
        *numBins = shownFftSize / 2;
    return shownSpectrum.data();
}

//==============================================================================
juce::String Slidespec::scaleLockText (int)
{
    return scaleLocked.load() ? lockedText : unlockedText;
}

juce::String Slidespec::shiftLockText (int)
{
    return shiftLocked.load() ? lockedText : unlockedText;
}

float Slidespec::convertKeyBoardValue (int index, int note, int referenceNote)
{
    if (index != pFreqScale)
        return float (note) / 127.0f;
    char text[utilTextBufferSize] {};
    mySprintf (text, "%f", float (note - referenceNote));
    float v = 0.5f;
    ScaleTStrToFloat (text, &v);
    return v;
}

//==============================================================================
float Slidespec::shiftOf (float v) noexcept
{
    float hz = 0.0f;
    FloatToShift (v, &hz);
    return hz;
}

float Slidespec::ratioOf (float v) noexcept
{
    float r = 1.0f;
    FloatToScaleT (v, &r);
    return r;
}

void Slidespec::shiftNow (int, float v) noexcept
{
    if (! shiftLocked.load())
    {
        values[pFreqShift] = v;
        shiftHz = shiftOf (v);
    }
    phaseResetPending = true;
}

void Slidespec::scaleNow (int, float v) noexcept
{
    if (! scaleLocked.load())
    {
        values[pFreqScale] = v;
        ratio = ratioOf (v);
    }
}

void Slidespec::bandsSet (int, float v)
{
    if (const int order = bandsOrder (v); order >= 0)
        setFftOrder (order);
    // A new size restarts the framing at the audio thread's next block; the same size starts
    // the output phases again from the analysed ones.
    phaseResetPending = true;
}

void Slidespec::setUnlessLocked (int index, float v, const std::atomic<bool>& lock, float& field, std::atomic<float>& converted,
                                 float (*convert) (float) noexcept)
{
    // Locked, the value stays the program's, also where the audio thread already took a host's.
    const bool locked = lock.load();
    if (! locked)
        field = v;
    values[(size_t) index] = field;
    converted = convert (field);
    if (! locked)
        resetAgitation (index);
}

void Slidespec::setShift (int index, float v)
{
    setUnlessLocked (index, v, shiftLocked, currentRecord().shift.value, shiftHz, shiftOf);
    // Also while locked: a shift set always restarts the output phases.
    phaseResetPending = true;
}

void Slidespec::setScale (int index, float v)
{
    setUnlessLocked (index, v, scaleLocked, currentRecord().scale.value, ratio, ratioOf);
}

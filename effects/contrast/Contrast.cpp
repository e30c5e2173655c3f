/*
 * Turns parameter values into the settings of the spectral frames and runs those frames. On the
 * control side a Held method fits a value to its neighbour and a Set method refreshes what is
 * derived from it; the Now methods do the matching work on the audio thread. blockSettings gathers
 * the derived values and the newest transfer table into frame, then processFrame treats the
 * channels and publishes their power spectra, which the message thread fetches through
 * takeSpectra.
 */
#include "effects/contrast/Contrast.h"

#include "core/Utilities.h"
#include "dsp/VectorOps.h"
#include "effects/contrast/ContrastConverters.h"
#include "effects/contrast/ContrastEditor.h"

#include <cmath>

namespace
{
using namespace qor::sharedTexts;

/** The square root of a Hann window shifted by one sample, applied before the transform and
    after the inverse: at a hop of half the frame the two multiply to windows that sum to 1. */
double analysisWindow (int k, int n)
{
    // The shift puts the zero at k = n - 1 and the peak of 1 at k = n/2 - 1. For n = 4 the squares
    // are 0.5, 1, 0.5, 0, so samples half a frame apart add up to 1.
    return std::sqrt (0.5 * (1.0 - std::cos (2.0 * 3.141592653589793 * double (k + 1) / double (n))));
}

constexpr float minimumGap = 0.01f;
constexpr float highestRangeEdge = 0.999f;

float gainOf (float v) noexcept
{
    float g = 1.0f;
    FloatToACGain (v, &g);
    return g;
}

// The range and threshold rules of single sets: each value keeps its distance from the other.
float thresholdBelow (float v, float threshold2) noexcept
{
    const double limit = double (threshold2) - double (minimumGap);
    return clampedOrZero (double (v) > limit ? float (limit) : v);
}

float thresholdAbove (float v, float threshold1) noexcept
{
    const double limit = double (threshold1) + double (minimumGap);
    return clampedOrZero (double (v) < limit ? float (limit) : v);
}

float beginBelow (float v, float end) noexcept
{
    // The clamp runs after the gap rule, so the bounds win over the gap: with end = 0.5 a v of 0.6
    // becomes 0.49, but with end = 0.005 the limit is -0.005 and the result 0.
    const float limit = end - minimumGap;
    return juce::jlimit (0.0f, highestRangeEdge, v > limit ? limit : v);
}

float endAbove (float v, float begin) noexcept
{
    const float limit = begin + minimumGap;
    return juce::jlimit (0.0f, highestRangeEdge, v < limit ? limit : v);
}

//==============================================================================
/** The number of bands at 2048 points, whatever the FFT size. */
juce::String bandsText (MyEffect&, int, float v)
{
    const int b = contrast::bandsIndex (v);
    return b < 0 ? juce::String() : juce::String (1 << b);
}

float bandsValue (MyEffect&, int, const juce::String& t)
{
    // The nearest of the eleven counts to the number typed.
    const float bands = t.getFloatValue();
    // The negated test also catches NaN, and text without a number reads as 0. Both must stop
    // here, because log2 gives nothing finite to round for them.
    if (! (bands > 0.0f))
        return 0.0f;
    // Rounding happens on the exponent: 100 has a log2 of about 6.64, so index 7 (128 bands) is
    // chosen, and 5000 is held at index 10 (1024).
    const int b = juce::jlimit (0, 10, int (std::lround (std::log2 (double (bands)))));
    return IndexPopupToFloat (b, 11);
}

constexpr int cont = qor::continuousSteps;
const auto level = textOf<FloatToPerCentNoUnitStr>;
const auto percentValue = valueOf<PerCentStrToFloat>;
const auto frequency = textOf<FloatToFreqStr>;
const auto frequencyValue = valueOf<FreqStrToFloat>;
} // namespace

//==============================================================================
const Contrast::Row* Contrast::rowTable()
{
    using Pg = ContrastProgram;
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid. The levels and thresholds rebuild the transfer table through their actions; Begin and
    // End have no action because blockSettings reads their values itself.
    static const auto rows = Rows::table<contrast::fields::list> (
        { onAboveHalf, onOffValue },
        std::tuple { Rows::own<&Pg::weak> (Row { { "Weak", 0.1f, cont, false, level, percentValue } }.then (&Contrast::levelSet)),
                     Rows::own<&Pg::medium> (Row { { "Medium", 0.5f, cont, false, level, percentValue } }.then (&Contrast::levelSet)),
                     Rows::own<&Pg::strong> (Row { { "Strong", 0.9f, cont, false, level, percentValue } }.then (&Contrast::levelSet)),
                     Rows::own<&Pg::threshold1> (Row { { "Threshold1", 0.33f, cont, false, level, percentValue } }.adjustedBy (&Contrast::threshold1Held).then (&Contrast::transferChanged)),
                     Rows::own<&Pg::threshold2> (Row { { "Threshold2", 0.66f, cont, false, level, percentValue } }.adjustedBy (&Contrast::threshold2Held).then (&Contrast::transferChanged)),
                     Rows::own<&Pg::smooth> (Rows::liveValue ({ "Smooth", 0.0f, cont, false, level, percentValue })),
                     Rows::own<&Pg::gain> (Row { { "Gain", 96.0f / 108.0f, cont, false, textOf<FloatToGainACNoUnitStr>, valueOf<GainACStrToFloat> } }.then (&Contrast::gainSet).realtime (&Contrast::gainNow)),
                     Rows::own<&Pg::mix> (Rows::liveValue ({ "Mix", 1.0f, cont, false, textOf<FloatToPerCentStr>, percentValue })),
                     Rows::own<&Pg::bands> (Row { { "Bands", 0.5f, cont, false, bandsText, bandsValue } }.then (&Contrast::bandsSet).realtime (&Contrast::bandsNow)),
                     Rows::own<&Pg::begin> (Row { { "Begin", 0.0f, cont, false, frequency, frequencyValue } }.adjustedBy (&Contrast::beginHeld).realtime (&Contrast::beginNow)),
                     Rows::own<&Pg::end> (Row { { "End", 1.0f, cont, false, frequency, frequencyValue } }.adjustedBy (&Contrast::endHeld).realtime (&Contrast::endNow)) },
        std::tuple { Rows::selector<&Pg::agitChoice, pWeakAgit> ("Weak Agit", pWeak), Rows::selector<&Pg::agitChoice, pMediumAgit> ("Medium Agit", pMedium),
                     Rows::selector<&Pg::agitChoice, pStrongAgit> ("Strong Agit", pStrong), Rows::selector<&Pg::agitChoice, pSmoothAgit> ("Smooth Agit", pSmooth),
                     Rows::selector<&Pg::agitChoice, pMixAgit> ("Mix Agit", pMix), Rows::selector<&Pg::agitChoice, pGainAgit> ("Gain Agit", pGain) });
    return rows.data();
}

Contrast::Contrast (const qor::Deliverable& d)
    : FixedHopEffect (d, minFftOrder, maxFftOrder, analysisWindow)
{
    useStateChunks (makeStateChunks());
    // The base starts stopped; processing starts at the end of construction.
    for (auto& c : channelState)
    {
        // Sized once for the largest FFT, so a later change of size needs no new allocation;
        // smaller sizes use the front of each buffer.
        c.gains.assign (maxBins, 1.0f);
        c.inPower.assign (maxBins, 0.0f);
        c.outPower.assign (maxBins, 0.0f);
    }
    factors.assign (maxBins, 0.0f);
    inputDisplay.assign (maxFftSize, 0.0f);
    outputDisplay.assign (maxFftSize, 0.0f);

    setUpValues (rowTable(), qor::NanRule::refuse);
    // This reads the value setUpValues has just put in place. startProcessing comes last, once the
    // buffers and values the frames read are ready.
    linearGain = gainOf (values[pGain]);
    startAtFirstProgram();
    startProcessing();
}

juce::AudioProcessorEditor* Contrast::createEditor()
{
    return new ContrastEditor (this);
}

juce::Point<int> Contrast::getEditorOpeningSize() const noexcept
{
    const int w = getEditorWidth(), h = getEditorHeight();
    if (w <= 0 || h <= 0)
        return { ContrastComponent::designWidth, ContrastComponent::designHeight };
    return { w, h };
}

//==============================================================================
void Contrast::framingRestarted (bool) noexcept
{
    // A new stream starts from neutral gains: what it sounds like does not depend on what was
    // played before the restart.
    for (auto& c : channelState)
    {
        // The whole buffer is reset, not just the bins in use, so a larger size chosen later finds
        // neutral gains too. The fill keeps the length and allocates nothing.
        std::fill (c.gains.begin(), c.gains.end(), 1.0f);
        std::fill (c.inPower.begin(), c.inPower.end(), 0.0f);
        std::fill (c.outPower.begin(), c.outPower.end(), 0.0f);
    }
}

void Contrast::blockSettings() noexcept
{
    const auto& table = transfer.read();
    const int fftSize = engine.getFftSize();
    frame.fftSize = fftSize;
    frame.binsPerBand = bandBins.load();
    // Bypass sets the mix to 0 instead of skipping the frames, so processFrame still publishes
    // spectra for the display.
    frame.mix = isBypassedBlock() ? 0.0f : values[pMix].load();
    frame.gainFactor = float (double (linearGain.load()) / std::sqrt (2.0));
    // The coefficient depends on the FFT order as well as on Smooth, so it is worked out here and
    // not when Smooth changes.
    frame.smoothing = contrast::smoothingCoefficient (values[pSmooth].load(), engine.getOrder());
    frame.firstBin = contrast::rangeBin (values[pBegin].load(), fftSize);
    frame.endBin = contrast::rangeBin (values[pEnd].load(), fftSize);
    frame.table = table.gain.data();
}

void Contrast::processFrame (float* const* in, float* const* out, int numChannels) noexcept
{
    if (numChannels > 1)
        TraitementStereo (in, out);
    else
        TraitementMono (in, out);

    const int bins = frame.fftSize / 2;
    auto& shown = spectra.write().values;
    auto& input = shown[inputSpectrum];
    auto& output = shown[outputSpectrum];
    if (numChannels > 1)
    {
        qor::vec::addThenScale (channelState[0].inPower.data(), channelState[1].inPower.data(), 0.5f, input.data(), bins);
        qor::vec::addThenScale (channelState[0].outPower.data(), channelState[1].outPower.data(), 0.5f, output.data(), bins);
    }
    else
    {
        std::copy (channelState[0].inPower.begin(), channelState[0].inPower.begin() + bins, input.begin());
        std::copy (channelState[0].outPower.begin(), channelState[0].outPower.begin() + bins, output.begin());
    }
    spectra.publish (frame.fftSize);
}

void Contrast::TraitementMono (float* const* in, float* const* out) noexcept
{
    auto& c = channelState[0];
    contrast::treatChannel (frame, in[0], out[0], c.inPower.data(), c.outPower.data(), c.gains.data(), factors.data());
}

void Contrast::TraitementStereo (float* const* in, float* const* out) noexcept
{
    // The loop covers both entries of channelState, so in and out must hold two channels. Both
    // calls share factors while gains and powers are per channel, so the channels must run one
    // after the other.
    for (size_t ch = 0; ch < channelState.size(); ++ch)
    {
        auto& c = channelState[ch];
        contrast::treatChannel (frame, in[ch], out[ch], c.inPower.data(), c.outPower.data(), c.gains.data(), factors.data());
    }
}

//==============================================================================
void Contrast::ComputeTransfertFunction()
{
    const ScopedControl control (*this);
    contrast::buildTransferTable (values[pWeak], values[pMedium], values[pStrong], values[pThreshold1], values[pThreshold2],
                                  rawTable.data(), tableInForce.data());
    // The audio thread takes a whole table at its next block: no half-built one, and no flag.
    auto& next = transfer.write();
    // The finished table is copied, not built in the buffer, because the control side still needs
    // tableInForce for getTransferTable after the buffer has been handed over.
    next.gain = tableInForce;
    transfer.publish();
}

std::array<float, contrast::tableSize> Contrast::getTransferTable()
{
    const ScopedControl control (*this);
    return tableInForce;
}

int64_t Contrast::takeSpectra()
{
    const auto* news = spectra.takeNews();
    if (news == nullptr)
        return displayFrames;
    const auto& shown = *news;
    // A size of 0 or less falls back to getFftSize(); others are held to 256..16384, which keeps
    // index 2k inside the display buffers: at most 2 x 8191 = 16382.
    displayFftSize = shown.fftSize > 0 ? juce::jlimit (1 << minFftOrder, maxFftSize, shown.fftSize) : getFftSize();
    displayFrames = shown.frames;
    const int bins = displayFftSize / 2;
    // Odd entries are not written here. After a change to a smaller size, entries past the new
    // count still hold old powers, so readers must keep to the count.
    for (int k = 0; k < bins; ++k)
    {
        inputDisplay[(size_t) (2 * k)] = shown.values[inputSpectrum][(size_t) k];
        outputDisplay[(size_t) (2 * k)] = shown.values[outputSpectrum][(size_t) k];
    }
    return displayFrames;
}

const float* Contrast::shownSpectrum (const std::vector<float>& display, long* count)
{
    // Each call may refresh both displays, so asking for the output spectrum can also change the
    // data behind an input pointer fetched earlier.
    takeSpectra();
    if (count != nullptr)
        *count = displayFftSize / 2;
    return display.data();
}

const float* Contrast::GetInputSpectrum (long* count) { return shownSpectrum (inputDisplay, count); }
const float* Contrast::GetOutputSpectrum (long* count) { return shownSpectrum (outputDisplay, count); }

//==============================================================================
float Contrast::getIndexedParameter (int index)
{
    return index == pFftSize ? fftSizeValue.load() : Values::getIndexedParameter (index);
}

juce::String Contrast::getIndexedParameterName (int index)
{
    return index == pFftSize ? juce::String ("reserved") : MyEffect::getIndexedParameterName (index);
}

float Contrast::getIndexedDefaultValue (int index)
{
    return index == pFftSize ? 0.5f : MyEffect::getIndexedDefaultValue (index);
}

bool Contrast::getIndexedParameterStat (int index)
{
    // The range test relies on the enum order: an entry inserted between pWeak and pSmooth would
    // be included too.
    return (index >= pWeak && index <= pSmooth) || index == pBegin || index == pEnd;
}

//==============================================================================
void Contrast::gainNow (int, float v) noexcept
{
    // Unlike gainSet, this stores the value itself, and it does not reset the agitation.
    values[pGain] = v;
    linearGain = gainOf (v);
}

void Contrast::bandsNow (int, float v) noexcept
{
    values[pBands] = v;
    if (const int b = contrast::bandsIndex (v); b >= 0)
        bandBins = contrast::binsPerBand (b);
}

void Contrast::beginNow (int, float v) noexcept
{
    values[pBegin] = beginBelow (v, values[pEnd].load());
}

void Contrast::endNow (int, float v) noexcept
{
    values[pEnd] = endAbove (v, values[pBegin].load());
}

void Contrast::levelSet (int index, float)
{
    // Weak, Medium and Strong come through here. The thresholds use transferChanged instead, which
    // rebuilds the table but resets no agitation.
    resetAgitation (index);
    ComputeTransfertFunction();
}

float Contrast::threshold1Held (int, float v)
{
    return thresholdBelow (v, values[pThreshold2]);
}

float Contrast::threshold2Held (int, float v)
{
    return thresholdAbove (v, values[pThreshold1]);
}

float Contrast::beginHeld (int, float v)
{
    return beginBelow (v, values[pEnd]);
}

float Contrast::endHeld (int, float v)
{
    return endAbove (v, values[pBegin]);
}

void Contrast::gainSet (int, float v)
{
    linearGain = gainOf (v);
    resetAgitation (pGain);
}

void Contrast::bandsSet (int, float v)
{
    if (const int b = contrast::bandsIndex (v); b >= 0)
        bandBins = contrast::binsPerBand (b);
    resetAgitation (pBands);
}

void Contrast::setFftSizeValue (float v)
{
    // Sizes are compared by index, so a value within the same step changes nothing and causes no
    // restart. Index 4 gives order 11, or 2048 points; index 0 is stored but leaves the size
    // alone.
    const int h = FloatToIndexPopup (v, 8);
    if (h == FloatToIndexPopup (fftSizeValue.load(), 8))
        return;
    fftSizeValue = v;
    currentRecord().fftSize = v;
    // The audio thread restarts its framing at the new size at its next block; the smoothing
    // follows the size it runs at.
    if (h >= 1 && h <= 7)
        setFftOrder (h + 7);
}

void Contrast::setBands (float v)
{
    storeValue (pBands, v);
    if (const int b = contrast::bandsIndex (v); b >= 0)
        bandBins = contrast::binsPerBand (b);
}

void Contrast::setGain (float v)
{
    // linearGain has to follow the stored value, since blockSettings reads it and not pGain.
    storeValue (pGain, v);
    linearGain = gainOf (v);
}

void Contrast::setIndexedParameter (int index, float v)
{
    if (index != pFftSize)
    {
        Values::setIndexedParameter (index, v);
        return;
    }
    // NaN is refused before the clamp, whose comparisons would let it through.
    if (std::isnan (v))
        return;
    // The control scope must be open first, because setFftSizeValue writes to the current
    // program's record.
    const ScopedControl control (*this);
    setFftSizeValue (juce::jlimit (0.0f, 1.0f, v));
    updateEditor();
}

/*
 * Warps the spectrum of the input along a curve of points and hands the input and output spectra
 * back for display. On the control side, row actions and the curve editor change values and
 * points, then rebuild the tables at once or set curveDirty for applyPendingSettings. On the audio
 * thread, followSettings takes the newest tables, blockSettings gathers one block's settings into
 * frame, and processFrame runs the vocoder on it, in that order. The sides meet through atomics,
 * the curve tables and the spectra handover. The points live twice, in points and in the current
 * program record, and the setters write both.
 */
#include "effects/spectrobend/Spectrobend.h"

#include "core/Utilities.h"
#include "effects/spectrobend/SpectrobendEditor.h"

#include <cmath>
#include <cstring>

namespace
{
using namespace qor::sharedTexts;

// 13 - 8 + 1 = 6 sizes, 256 to 8192, one for each entry of bandsTexts.
constexpr int numFftSizes = Spectrobend::maxFftOrder - Spectrobend::minFftOrder + 1;

/** The square root of a Hann window shifted by one sample, applied before the transform and
    after the inverse: the two multiply to a Hann window. */
double analysisWindow (int k, int n)
{
    // The k + 1 puts the window's zero at the last sample: k = 0 is slightly above zero, k = n - 1
    // is zero.
    return std::sqrt (0.5 * (1.0 - std::cos (2.0 * 3.141592653589793 * double (k + 1) / double (n))));
}

// A band count is half an FFT size: entry 3, 1024 bands, goes with 256 << 3 = 2048 samples.
const char* const bandsTexts[] = { "128", "256", "512", "1024", "2048", "4096" };
const char* const scaleTexts[] = { "linear", "log A", "log B" };
const char* const qualityTexts[] = { "low res", "hi res" };
const char* const interpolationTexts[] = { "linear", "curve" };

// The cast is unchecked, so the row callbacks that use it must only be given a Spectrobend.
Spectrobend& self (MyEffect& e)
{
    return static_cast<Spectrobend&> (e);
}

int choiceIndex (float v, int count) noexcept
{
    return std::clamp (FloatToIndexPopup (v, count), 0, count - 1);
}

// The text table is a template argument, so that each instance is a plain function with the
// signature a row takes. Count must equal the table's length, because the clamped index is used
// without a further check.
template <const char* const* Texts, int Count>
juce::String choiceText (MyEffect&, int, float v)
{
    return Texts[choiceIndex (v, Count)];
}

juce::String blankText (MyEffect&, int, float) { return " "; }

juce::String frequencyTextOf (MyEffect& e, int, float v) { return self (e).frequencyText (v); }

float frequencyValue (MyEffect& e, int, const juce::String& t)
{
    float v = 0.0f;
    self (e).FreqStrToFloat (t.toRawUTF8(), &v);
    return v;
}

constexpr int cont = qor::continuousSteps;
const auto percent = textOf<FloatToPerCentStr>;
const auto percentValue = valueOf<PerCentStrToFloat>;
} // namespace

//==============================================================================
const Spectrobend::Row* Spectrobend::rowTable()
{
    using Pg = SpectrobendProgram;
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid and all instances share the rows. The then and setBy entries name the method that
    // carries a new value into the engine or the curve.
    static const auto rows = Rows::table<spectrobend::fields::list> (
        { onUnlessZero, nullptr },
        std::tuple { Rows::own<&Pg::bands> (Row { { "Bands", 0.1f, 6, true, choiceText<bandsTexts, 6>, nullptr } }.then (&Spectrobend::fftSettingChanged)),
                     Rows::own<&Pg::mix> (Rows::liveValue ({ "Mix", 1.0f, cont, false, percent, percentValue })),
                     Rows::own<&Pg::gain> (Row { { "Gain", spectrobend::zeroDecibelGain(), cont, false, textOf<FloatToGainACStr>, valueOf<GainACStrToFloat> } }.then (&Spectrobend::gainSet).realtime (&Spectrobend::gainNow)),
                     Rows::own<&Pg::smooth> (Rows::liveValue ({ "Smooth", 0.0f, cont, false, percent, percentValue })),
                     Rows::own<&Pg::scale> (Row { { "Scale", 0.0f, 3, true, choiceText<scaleTexts, 3>, nullptr } }.then (&Spectrobend::scaleSet)),
                     Rows::own<&Pg::quality> (Row { { "Quality", 1.0f, 2, true, choiceText<qualityTexts, 2>, nullptr } }.then (&Spectrobend::fftSettingChanged)),
                     Rows::own<&Pg::interpolation> (Row { { "Interpolation", 0.0f, 2, true, choiceText<interpolationTexts, 2>, nullptr } }.then (&Spectrobend::curveChanged)),
                     Row { { "Input Frequency", 0.0f, cont, false, frequencyTextOf, frequencyValue } }.setBy (&Spectrobend::setInputFrequency),
                     Row { { "Output Frequency", 0.0f, cont, false, frequencyTextOf, frequencyValue } }.setBy (&Spectrobend::setOutputFrequency),
                     Row { { "Not Used", 0.0f, cont, false, blankText, nullptr } }.notStored() },
        std::tuple { Rows::selector<&Pg::agitSelect, pGainAgit> ("Gain Agit", pGain), Rows::selector<&Pg::agitSelect, pMixAgit> ("Mix Agit", pMix),
                     Rows::selector<&Pg::agitSelect, pSmoothAgit> ("Smooth Agit", pSmooth),
                     Rows::selector<&Pg::agitSelect, pCurveAgit> ("Curve Agit", pOutputFrequency) });
    return rows.data();
}

Spectrobend::Spectrobend (const qor::Deliverable& d)
    : SpectralEffect (d, minFftOrder, maxFftOrder, analysisWindow)
{
    useStateChunks (makeStateChunks());
    // The base starts stopped; processing starts at the end of construction.
    inputDisplay.assign (2 * ZizuVocoder::maxBins, 0.0f);
    outputDisplay.assign (2 * ZizuVocoder::maxBins, 0.0f);

    // The curve starts with two points, the least SetPointsGraph accepts; the unused slots hold
    // the default end point too.
    points[0] = PointF { 0.0f, 0.0f, 0, {} };
    for (size_t j = 1; j < points.size(); ++j)
        points[j] = spectrobend::defaultEndPoint();
    numPoints = 2;

    setUpValues (rowTable(), qor::NanRule::refuse);
    // 5 * 0.5 + 0.5 gives index 3, which is 2048, the size fftSize starts with.
    values[pBands] = 0.5f;

    SetUtilSampleRate (44100);
    startAtFirstProgram();
    {
        const ScopedControl control (*this);
        // This builds tables only when Bands asks for a size other than the current one. The
        // explicit ComputeTransfert after it makes sure that tables for the first program's curve
        // exist before processing starts.
        applyFftSettings();
        ComputeTransfert();
    }

    vocoder.requestPhaseReset();
    startProcessing();
}

juce::AudioProcessorEditor* Spectrobend::createEditor()
{
    return new SpectrobendEditor (this);
}

//==============================================================================
void Spectrobend::followSettings() noexcept
{
    // The tables carry the size they were built for, so a frame never mixes sizes.
    blockTables = &curve.acquire();
    // Until tables with a size have been handed over, the size asked for stands in.
    const int n = blockTables->fftSize > 0 ? blockTables->fftSize : fftSize.load();
    const int order = juce::jlimit (minFftOrder, maxFftOrder, juce::findHighestSetBit (uint32_t (juce::jmax (n, 1))));
    // The hop is the size divided by the overlap: 2048 samples with 8 overlaps give 256. The
    // overlap count is read directly because the tables do not depend on it.
    engine.configure (order, (1 << order) / juce::jmax (1, overlapCount.load()));
}

void Spectrobend::framingRestarted (bool sizeChanged) noexcept
{
    vocoder.reset();
    if (sizeChanged)
        vocoder.requestPhaseReset();
}

//==============================================================================
void Spectrobend::applyPendingSettings()
{
    // The size goes first because the curve tables are built for it. The flag is cleared before
    // the rebuild, not after, so that a change arriving meanwhile sets it again and is picked up
    // by the next call.
    applyFftSettings();
    if (curveDirty.exchange (false))
        ComputeTransfert();
}

bool Spectrobend::bandsPending() const noexcept
{
    // Rounds to the nearest of six steps: 0.1 gives index 1, a size of 512. The configuration
    // counts as pending until fftSize holds that size.
    const auto index = int (5.0f * values[pBands] + 0.5f);
    return (256 << juce::jlimit (0, numFftSizes - 1, index)) != fftSize.load();
}

bool Spectrobend::qualityPending() const noexcept
{
    // Values below 0.5 ask for 2 overlaps, those from 0.5 up to 1 for 8.
    return (int (values[pQuality] + 0.5f) == 0 ? 2 : 8) != overlapCount.load();
}

// Compares before it stores, so a call with unchanged settings rebuilds nothing and leaves the
// latency alone.
void Spectrobend::applyFftSettings()
{
    if (qualityPending())
        overlapCount = int (values[pQuality] + 0.5f) == 0 ? 2 : 8;
    if (bandsPending())
    {
        const int index = int (5.0f * values[pBands] + 0.5f);
        if (index >= 0 && index < numFftSizes)
        {
            // Stored before the rebuild, since ComputeTransfert reads the size from here.
            fftSize = 256 << index;
            // The audio thread takes the new size with these tables.
            ComputeTransfert();
            updateLatency (fftSize.load());
        }
    }
}

//==============================================================================
void Spectrobend::blockSettings() noexcept
{
    // Needs followSettings to have run, as that sets blockTables. The atomics are read once here,
    // so all frames of a block use the same settings even if a control moves meanwhile.
    const auto& tables = *blockTables;
    frame = ZizuVocoder::Frame { engine.getFftSize(), engine.getFftSize() / engine.getHop(), getSampleRate(),
                                 values[pMix].load(), values[pSmooth].load(), linearGain.load(),
                                 isBypassedBlock(), tables.curve.data(), tables.transfer.data(), engine.getOverlapGain() };
    engine.setDryLevel (ZizuVocoder::dryLevel (frame));
}

void Spectrobend::processFrame (float* const* in, float* const* out, int numChannels) noexcept
{
    // All channels are given the same two display arrays. They are published once, after the last
    // channel, with the FFT size that tells the reader how many bins count.
    auto& shown = spectra.write().values;
    for (int c = 0; c < numChannels; ++c)
        vocoder.process (in[c], out[c], c, frame, shown[inputSpectrum].data(), shown[outputSpectrum].data());
    spectra.publish (frame.fftSize);
}

//==============================================================================
void Spectrobend::ComputeTransfert()
{
    // Holds the control scope so that the points cannot change during the build. Callers such as
    // SetPointsGraph already hold it, so the scope has to nest.
    const ScopedControl control (*this);
    curve.build (points.data(), numPoints, values[pInterpolation] >= 0.5f, scaleIndex.load(), fftSize.load());
}

void Spectrobend::SetPointsGraph (const PointF* newPoints, int count, int selected)
{
    // Fewer than two points are refused because setInputFrequency relies on a neighbour for the
    // first and last point. A refused call changes nothing.
    if (newPoints == nullptr || count < 2 || count > ZizuCurve::maxPoints)
        return;
    const ScopedControl control (*this);

    auto& program = currentRecord();
    // A different number of points is a change even if the points both curves share are equal.
    bool changed = count != numPoints;
    for (int i = 0; i < count; ++i)
    {
        auto p = newPoints[i];
        // Clamped before the comparison, so that new points are compared in the form in which they
        // are stored.
        p.x = clampedOrZero (p.x);
        p.y = clampedOrZero (p.y);
        auto& q = points[(size_t) i];
        if (p.x != q.x || p.y != q.y || p.selected != q.selected)
            changed = true;
        q = p;
        program.points[i] = p;
    }
    numPoints = count;
    program.numPoints = count;
    selectedPoint = juce::jlimit (0, count - 1, selected);
    // The host reads the selected point's positions as the two frequency parameters.
    values[pInputFrequency] = points[(size_t) selectedPoint.load()].x;
    values[pOutputFrequency] = points[(size_t) selectedPoint.load()].y;
    if (changed)
    {
        ComputeTransfert();
        // The Curve Agit selector is tied to the output frequency, so this index stands for the
        // whole curve.
        resetAgitation (pOutputFrequency);
    }
}

void Spectrobend::ComputeTransfertXY (float* outX, float* outY, float x)
{
    const ScopedControl control (*this);
    curve.computeXY (outX, outY, x, scaleIndex.load(), fftSize.load());
}

void Spectrobend::FreqStrToFloat (const char* text, float* out)
{
    // The buffer is zeroed and at most 63 characters are copied, so it stays terminated however
    // long the text is.
    char buffer[64] {};
    std::strncpy (buffer, text != nullptr ? text : "", sizeof (buffer) - 1);
    // Stays 0 when the text holds no number; infinities and NaN also become 0.
    float hz = 0.0f;
    mySscanf (buffer, "%f", &hz);
    if (! std::isfinite (hz))
        hz = 0.0f;
    const double rate = getSampleRate();
    // The frequency as a share of half the sample rate: 1000 Hz at 44100 gives 1000 / 22050, about
    // 0.045. Without a known rate 22050 is used.
    const float x = hz / float (rate > 0.0 ? rate * 0.5 : 22050.0);
    *out = ZizuScale (scaleIndex.load()).frequencyToPosition (x);
}

float Spectrobend::getGrid (int type)
{
    // Any type other than 1 and 2 gets the 5000 Hz line. The result moves with the sample rate and
    // the scale, so it must be asked for again when either changes.
    const char* text = type == 1 ? "100" : type == 2 ? "1000"
                                                     : "5000";
    float v = 0.0f;
    FreqStrToFloat (text, &v);
    return v;
}

juce::String Spectrobend::frequencyText (float position)
{
    // h is the number of bins. The curve turns the scaled position into a bin, and bin * rate / (2
    // * h) is its frequency: bin 100 of 1024 at 44100 Hz reads 2153.
    const int h = fftSize.load() / 2;
    float x = 0.0f, y = 0.0f;
    ComputeTransfertXY (&x, &y, position * float (h));
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
    char text[utilTextBufferSize] {};
    mySprintf (text, "%5.0f", float (double (x) * rate / double (2 * h)));
    return text;
}

namespace
{
/** Resamples a display spectrum onto a logarithmic scale, behind the spectrum itself (at h). */
const float* displayOnScale (std::vector<float>& display, int h, int scale)
{
    if (scale != 1 && scale != 2)
        return display.data();

    // Source bin i becomes h * (c^(2i/h) - 1) / (c^2 - 1), which runs from 0 to h. Halfway along
    // 1024 bins, scale 1 reads bin 170 and scale 2 bin 85, so low bins get more room.
    const double c = scale == 2 ? 11.0 : 5.0;
    const double l = 1.0 / (c * c - 1.0);
    for (int i = 0; i < h; ++i)
    {
        const int b = int (h * (l * std::exp (2.0 * std::log (c) * i / h) - l));
        // Bin 0 is left out by the limit, which needs h to be at least 2; both callers see to
        // that. The write at h + i fits because the buffers hold twice maxBins.
        display[(size_t) (h + i)] = display[(size_t) juce::jlimit (1, h - 1, b)];
    }
    return display.data() + h;
}
} // namespace

int64_t Spectrobend::takeSpectra()
{
    // Without news the earlier copies stand. Both spectra are copied together, so the getter that
    // runs first updates the display for the other as well.
    const auto* news = spectra.takeNews();
    if (news == nullptr)
        return displayFrames;
    const auto& shown = *news;
    const int h = juce::jlimit (0, ZizuVocoder::maxBins, shown.fftSize / 2);
    displayFftSize = shown.fftSize > 0 ? shown.fftSize : fftSize.load();
    displayFrames = shown.frames;
    const auto& input = shown.values[inputSpectrum];
    const auto& output = shown.values[outputSpectrum];
    std::copy (input.begin(), input.begin() + h, inputDisplay.begin());
    std::copy (output.begin(), output.begin() + h, outputDisplay.begin());
    return displayFrames;
}

const float* Spectrobend::GetInputSpectrum (long* count)
{
    takeSpectra();
    // Before the first frame arrives displayFftSize is 0, and the lower limit yields two silent
    // values.
    const int h = juce::jlimit (2, ZizuVocoder::maxBins, displayFftSize / 2);
    *count = h;
    return displayOnScale (inputDisplay, h, scaleIndex.load());
}

const float* Spectrobend::GetOutputSpectrum (long* count)
{
    takeSpectra();
    const int h = juce::jlimit (2, ZizuVocoder::maxBins, displayFftSize / 2);
    *count = h - 2;
    // The count is h - 2 on each scale. On a logarithmic one the pointer skips two values, so
    // reading ends exactly at the last of the h; on the linear one the top two bins are dropped.
    const int scale = scaleIndex.load();
    const float* spectrum = displayOnScale (outputDisplay, h, scale);
    // On a logarithmic scale the first two resampled values are left out.
    return scale == 1 || scale == 2 ? spectrum + 2 : spectrum;
}

//==============================================================================
float Spectrobend::getIndexedDefaultValue (int index)
{
    // The selected point's frequencies have no default of their own: they are the curve's.
    if (index == pInputFrequency || index == pOutputFrequency)
        return values[(size_t) index].load();
    return MyEffect::getIndexedDefaultValue (index);
}

bool Spectrobend::isMetaIndexedParameter (int index) const
{
    return index == pPreset || index == pSuperSlider;
}

void Spectrobend::gainSet (int, float v)
{
    resetAgitation (pGain);
    setLinearGain (v);
}

// The audio thread's counterpart of gainSet: it stores the value itself and leaves the agitation
// alone.
void Spectrobend::gainNow (int, float v) noexcept
{
    values[pGain] = v;
    setLinearGain (v);
}

void Spectrobend::setLinearGain (float v) noexcept
{
    // Converted in a local, so that the frames only ever read a finished gain.
    float g = 1.0f;
    FloatToACGain (v, &g);
    linearGain = g;
}

void Spectrobend::scaleSet (int, float v)
{
    // The index is set before the flag, because the rebuild that the flag triggers reads it.
    setScaleIndex (v);
    curveDirty = true;
}

void Spectrobend::setScaleIndex (float v) noexcept
{
    // 0.5 gives int (1.5) = 1. A value that falls outside the three scales leaves the current one
    // in place.
    if (const int s = int (2.0f * v + 0.5f); s >= 0 && s <= 2)
        scaleIndex = s;
}

void Spectrobend::setInputFrequency (int, float v)
{
    constexpr float gap = 0.001f;
    const int n = numPoints;
    const int s = juce::jlimit (0, n - 1, selectedPoint.load());
    float w;
    // The first point has only an upper neighbour and the last only a lower one; this needs at
    // least two points. Between neighbours at 0.2 and 0.6, a request for 0.7 gives 0.599 and one
    // for 0.1 gives 0.201.
    if (s == 0)
        w = juce::jmin (points[1].x - gap, v);
    else if (s == n - 1)
        w = juce::jmax (points[(size_t) n - 2].x + gap, v);
    else
        w = v < points[(size_t) s - 1].x + gap ? points[(size_t) s - 1].x + gap : juce::jmin (points[(size_t) s + 1].x - gap, v);
    // The axis range wins over the gap: with the second point at 0, the first would land at -0.001
    // and is put at 0.
    w = juce::jlimit (0.0f, 1.0f, w); // a neighbour at an end of the axis
    // The parameter takes the limited position, not the requested one, so value, point and program
    // record agree.
    values[pInputFrequency] = w;
    points[(size_t) s].x = w;
    currentRecord().points[s].x = w;
    curveDirty = true;
}

void Spectrobend::setOutputFrequency (int, float v)
{
    const int s = juce::jlimit (0, numPoints - 1, selectedPoint.load());
    // Unlike the input position, the output one has no neighbour limit, so the curve may fall as
    // well as rise.
    values[pOutputFrequency] = v;
    points[(size_t) s].y = v;
    currentRecord().points[s].y = v;
    curveDirty = true;
}

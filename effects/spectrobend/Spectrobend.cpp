#include "effects/spectrobend/Spectrobend.h"

#include "core/Utilities.h"

#include <cmath>

namespace
{
constexpr int minFftOrder = 8;
constexpr int numFftSizes = 6;

const char* const parameterNames[Spectrobend::numParameters] = {
    "Preset", "SuperSlider", "InterSpeed", "LoadSpeed", "Bands", "Mix", "Gain", "Smooth", "Scale",
    "Quality", "Interpolation", "Input Frequency", "Output Frequency", "Not Used",
    "Agitation 1 Ampl", "Agitation 1 Speed", "Agitation", "Gain Agit", "Mix Agit", "Smooth Agit",
    "Curve Agit", "Agitation 2 Ampl", "Agitation 3 Ampl", "Agitation 4 Ampl", "Agitation 2 Speed",
    "Agitation 3 Speed", "Agitation 4 Speed"
};

const char* const bandsTexts[] = { "128", "256", "512", "1024", "2048", "4096" };
const char* const scaleTexts[] = { "linear", "log A", "log B" };
const char* const qualityTexts[] = { "low res", "hi res" };
const char* const interpolationTexts[] = { "linear", "curve" };

float zeroDecibelValue()
{
    char text[] = "0";
    float v = 0.0f;
    GainACStrToFloat (text, &v);
    return v;
}

int choiceIndex (float v, int count) noexcept
{
    return std::clamp (FloatToIndexPopup (v, count), 0, count - 1);
}

template <typename Converter>
juce::String convert (Converter&& c, float v)
{
    char text[utilTextBufferSize] {};
    c (v, text);
    return juce::String (text);
}

template <typename Parser>
float parse (Parser&& p, const juce::String& text)
{
    char buffer[64] {};
    text.copyToUTF8 (buffer, sizeof (buffer));
    float v = 0.0f;
    p (buffer, &v);
    return v;
}
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties Spectrobend::busesFor (const qor::Deliverable& d)
{
    // The one-input-channel build starts mono; the others stereo.
    const auto set = d.maxInputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    return BusesProperties().withInput ("Input", set, true).withOutput ("Output", set, true);
}

Spectrobend::Spectrobend (const qor::Deliverable& d)
    : MyEffect (busesFor (d), d),
      fftTables (minFftOrder + numFftSizes - 1)
{
    // The base starts stopped; processing starts at the end of construction.
    for (int i = 0; i < numFftSizes; ++i)
    {
        const int n = 256 << i;
        auto& w = analysisWindows[(size_t) i];
        w.resize ((size_t) n);
        for (int k = 0; k < n; ++k)
            w[(size_t) k] = float (std::sqrt (0.5 * (1.0 - std::cos (2.0 * 3.141592653589793 * double (k + 1) / double (n)))));
    }
    for (auto* group : { &frameIn, &frameOut })
        for (auto& v : *group)
            v.assign (arraySize, 0.0f);
    inputDisplay.assign (arraySize, 0.0f);
    outputDisplay.assign (arraySize, 0.0f);
    inRing.SetNumChannels (2);
    outRing.SetNumChannels (2);

    points[0] = PointF { 0.0f, 0.0f, 0, {} };
    points[1] = PointF { 1.0f, 1.0f, 0, {} };
    numPoints = 2;

    createParameters (numParameters);
    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = getIndexedDefaultValue (i);
    values[pBands] = 0.5f;
    values[pQuality] = 1.0f;

    SetUtilSampleRate (44100);
    runExclusive ([this]
                  {
                      setFftSizeFromValue (values[pBands]);
                      setOverlapFromValue (values[pQuality]);
                      float g = 1.0f;
                      FloatToACGain (values[pGain], &g);
                      linearGain = g;
                      ComputeTransfert();
                      ResetProcess();
                  });
    StartProcess();
}

Spectrobend::~Spectrobend()
{
    StopProcess();
    stopHousekeeping();
}

juce::AudioProcessor* createSpectrobend (const qor::Deliverable& deliverable)
{
    return new Spectrobend (deliverable);
}

bool Spectrobend::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return ! in.isDisabled() && ! out.isDisabled()
        && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
        && in == out;
}

juce::AudioProcessorEditor* Spectrobend::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void Spectrobend::prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    constexpr int hostReaper = 22;
    if (getHostKind() == hostReaper)
        setBlockSize (juce::jmin (maximumExpectedSamplesPerBlock, maxSubBlock));

    SetUtilSampleRate (sampleRate < 22000.0 ? 44100 : long (sampleRate));

    // The host asks for the latency right after this call: reset to the state it describes.
    runExclusive ([this]
                  {
                      StopProcess();
                      inRing.SetNumChannels ((unsigned) juce::jlimit (1, 2, getNumInputs()));
                      outRing.SetNumChannels ((unsigned) juce::jlimit (1, 2, getNumOutputs()));
                      consumeBlockSizeChanged();
                      ResetProcess();
                      StartProcess();
                  });
}

void Spectrobend::ResetProcess()
{
    const int n = fftSize.load();
    const auto rewind = (unsigned) int (float (n) * overlapFraction);
    inRing.Reset (0, 0);
    outRing.Reset (0, 0);
    inRing.rewind = rewind;

    // The output starts with exactly the reported latency of silence, so that the delay is the
    // reported one whatever block sizes follow.
    const int latency = computeLatency (n, overlapFraction, getBlockSize());
    outRing.overlap = 0;
    outRing.Put (0.0f, (unsigned) latency);
    outRing.overlap = rewind;

    for (auto* group : { &frameIn, &frameOut })
        for (auto& v : *group)
            std::fill (v.begin(), v.end(), 0.0f);
    vocoder.reset();
    updateLatency (n, overlapFraction, 0);
}

template <typename Change>
void Spectrobend::reconfigure (Change&& change)
{
    StopProcess();
    waitForBlockEnd (100);
    change();
    ResetProcess();
    StartProcess();
}

void Spectrobend::setFftSizeFromValue (float v)
{
    const int index = int (5.0f * v + 0.5f);
    if (index >= 0 && index < numFftSizes)
    {
        fftSize = 256 << index;
        fftOrder = minFftOrder + index;
        window = analysisWindows[(size_t) index].data();
    }
    vocoder.requestPhaseReset();
}

void Spectrobend::setOverlapFromValue (float v)
{
    const int index = int (v + 0.5f);
    if (index == 0 || index == 1)
    {
        overlapCount = index == 0 ? 2 : 8;
        overlapFraction = 1.0f - 1.0f / float (overlapCount.load());
    }
}

//==============================================================================
void Spectrobend::interpolTask()
{
    if (curveDirty.exchange (false))
        ComputeTransfert();

    // Reconfigurations happen here, one at a time, off the audio thread.
    const auto bandsIndex = int (5.0f * values[pBands] + 0.5f);
    const bool bandsChanged = (256 << juce::jlimit (0, numFftSizes - 1, bandsIndex)) != fftSize.load();
    const bool qualityChanged = (int (values[pQuality] + 0.5f) == 0 ? 2 : 8) != overlapCount.load();
    const bool blockSizeMoved = consumeBlockSizeChanged();

    if (bandsChanged || qualityChanged || blockSizeMoved)
        reconfigure ([&]
                     {
                         if (bandsChanged)
                         {
                             setFftSizeFromValue (values[pBands]);
                             ComputeTransfert();
                         }
                         if (qualityChanged)
                             setOverlapFromValue (values[pQuality]);
                     });
}

//==============================================================================
void Spectrobend::processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int channels = juce::jlimit (0, 2, juce::jmin (buffer.getNumChannels(), isStereo() ? 2 : 1));
    if (n <= 0 || channels == 0)
        return;

    float* io[2] = { buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr };
    inRing.Put (io, (unsigned) n, false);

    const int size = fftSize.load();
    float* in[2] = { frameIn[0].data(), frameIn[1].data() };
    float* out[2] = { frameOut[0].data(), frameOut[1].data() };
    const auto view = curve.view();
    const ZizuVocoder::Frame frame { size, overlapCount.load(), getSampleRate(),
                                     values[pMix].load(), values[pSmooth].load(), linearGain.load(),
                                     isBypassedBlock(), view.curve, view.transfer };

    while (inRing.AvailForGet() >= (unsigned) size)
    {
        inRing.Get (in, (unsigned) size, false);
        AnalyseFFT (channels);
        for (int c = 0; c < channels; ++c)
            vocoder.process (in[c], out[c], c, frame, inputDisplay.data(), outputDisplay.data());
        IFFTSynthese (channels);
        outRing.Put (out, (unsigned) size, false);
    }

    if (outRing.AvailForGet() < (unsigned) n)
    {
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::clear (io[c], n);
        return;
    }
    outRing.Get (io, (unsigned) n, false);
}

void Spectrobend::AnalyseFFT (int channels) noexcept
{
    const int n = fftSize.load();
    for (int c = 0; c < channels; ++c)
    {
        auto* frame = frameIn[(size_t) c].data();
        juce::FloatVectorOperations::multiply (frame, window, n);
        qor::rffts (frame, fftOrder, 1);
    }
}

void Spectrobend::IFFTSynthese (int channels) noexcept
{
    const int n = fftSize.load();
    for (int c = 0; c < channels; ++c)
    {
        auto* frame = frameOut[(size_t) c].data();
        qor::riffts (frame, fftOrder, 1);
        juce::FloatVectorOperations::multiply (frame, window, n);
    }
}

//==============================================================================
void Spectrobend::ComputeTransfert()
{
    curve.build (points.data(), numPoints, values[pInterpolation] >= 0.5f, scaleIndex.load(), fftSize.load());
}

void Spectrobend::SetPointsGraph (const PointF* newPoints, int count, int selected)
{
    if (newPoints == nullptr || count < 2 || count > ZizuCurve::maxPoints)
        return;

    bool changed = count != numPoints;
    for (int i = 0; i < count; ++i)
    {
        const auto& p = newPoints[i];
        auto& q = points[(size_t) i];
        if (p.x != q.x || p.y != q.y || p.selected != q.selected)
            changed = true;
        q = p;
    }
    numPoints = count;
    selectedPoint = juce::jlimit (0, count - 1, selected);
    if (changed)
        ComputeTransfert();
}

void Spectrobend::ComputeTransfertXY (float* outX, float* outY, float x)
{
    curve.computeXY (outX, outY, x, scaleIndex.load(), fftSize.load());
}

void Spectrobend::FreqStrToFloat (const char* text, float* out)
{
    char buffer[64] {};
    std::strncpy (buffer, text != nullptr ? text : "", sizeof (buffer) - 1);
    float hz = 0.0f;
    mySscanf (buffer, "%f", &hz);
    if (! std::isfinite (hz))
        hz = 0.0f;
    const double rate = getSampleRate();
    const float x = hz / float (rate > 0.0 ? rate * 0.5 : 22050.0);
    *out = ZizuScale (scaleIndex.load()).frequencyToPosition (x);
}

float Spectrobend::getGrid (int type)
{
    const char* text = type == 1 ? "100" : type == 2 ? "1000" : "5000";
    float v = 0.0f;
    FreqStrToFloat (text, &v);
    return v;
}

juce::String Spectrobend::frequencyText (float position)
{
    const int h = fftSize.load() / 2;
    float x = 0.0f, y = 0.0f;
    ComputeTransfertXY (&x, &y, position * float (h));
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
    char text[utilTextBufferSize] {};
    mySprintf (text, "%5.0f", float (double (x) * rate / double (2 * h)));
    return text;
}

const float* Spectrobend::GetInputSpectrum (long* count)
{
    const int h = fftSize.load() / 2;
    *count = h;
    const int s = scaleIndex.load();
    if (s == 0)
        return inputDisplay.data();

    const double c = s == 2 ? 11.0 : 5.0;
    const double l = 1.0 / (c * c - 1.0);
    for (int i = 0; i < h; ++i)
    {
        int b = int (h * (l * std::exp (2.0 * std::log (c) * i / h) - l));
        inputDisplay[(size_t) (h + i)] = inputDisplay[(size_t) juce::jlimit (1, h - 1, b)];
    }
    return inputDisplay.data() + h;
}

const float* Spectrobend::GetOutputSpectrum (long* count)
{
    const int h = fftSize.load() / 2;
    *count = h - 2;
    const int s = scaleIndex.load();
    if (s == 0)
        return outputDisplay.data();

    const double c = s == 2 ? 11.0 : 5.0;
    const double l = 1.0 / (c * c - 1.0);
    for (int i = 0; i < h; ++i)
    {
        int b = int (h * (l * std::exp (2.0 * std::log (c) * i / h) - l));
        outputDisplay[(size_t) (h + i)] = outputDisplay[(size_t) juce::jlimit (1, h - 1, b)];
    }
    return outputDisplay.data() + h + 2;
}

//==============================================================================
juce::String Spectrobend::getIndexedParameterName (int index)
{
    return isValidIndex (index) ? parameterNames[index] : "";
}

float Spectrobend::getIndexedParameter (int index)
{
    return isValidIndex (index) && index != pNotUsed ? values[(size_t) index].load() : 0.0f;
}

float Spectrobend::getIndexedDefaultValue (int index)
{
    switch (index)
    {
        case pInterSpeed:      return 1.0f / 15.0f;
        case pBands:           return 0.1f;
        case pMix:             return 1.0f;
        case pGain:            return zeroDecibelValue();
        case pQuality:         return 1.0f;
        case pInputFrequency:
        case pOutputFrequency: return values[(size_t) index].load();
        default:               return 0.0f;
    }
}

bool Spectrobend::getIndexedParameterDiscrete (int index)
{
    switch (index)
    {
        case pPreset: case pLoadSpeed: case pBands: case pScale: case pQuality: case pInterpolation:
        case pAgitation: case pGainAgit: case pMixAgit: case pSmoothAgit: case pCurveAgit:
            return true;
        default:
            return false;
    }
}

int Spectrobend::getIndexedParameterNumSteps (int index)
{
    switch (index)
    {
        case pPreset:        return 16;
        case pLoadSpeed:     return 2;
        case pBands:         return 6;
        case pScale:         return 3;
        case pQuality:       return 2;
        case pInterpolation: return 2;
        case pAgitation:     return 2;
        case pGainAgit: case pMixAgit: case pSmoothAgit: case pCurveAgit: return 8;
        default:             return 1024;
    }
}

bool Spectrobend::isMetaIndexedParameter (int index) const
{
    return index == pPreset || index == pSuperSlider;
}

juce::String Spectrobend::getIndexedParameterText (int index)
{
    return getIndexedParameterTextFromValue (index, getIndexedParameter (index), 64);
}

juce::String Spectrobend::getIndexedParameterTextFromValue (int index, float v, int)
{
    switch (index)
    {
        case pPreset:
        {
            char text[utilTextBufferSize] {};
            mySprintf (text, "%2.0f", 15.0f * v + 1.0f);
            return text;
        }
        case pSuperSlider:     return juce::String (v, 3);
        case pInterSpeed:      return convert (FloatToInterSpeedStr, v);
        case pLoadSpeed:       return v < 0.5f ? "off" : "on";
        case pBands:           return bandsTexts[choiceIndex (v, 6)];
        case pMix:
        case pSmooth:          return convert (FloatToPerCentStr, v);
        case pGain:            return convert (FloatToGainACStr, v);
        case pScale:           return scaleTexts[choiceIndex (v, 3)];
        case pQuality:         return qualityTexts[choiceIndex (v, 2)];
        case pInterpolation:   return interpolationTexts[choiceIndex (v, 2)];
        case pInputFrequency:
        case pOutputFrequency: return frequencyText (v);
        case pAgitation1Ampl: case pAgitation2Ampl: case pAgitation3Ampl: case pAgitation4Ampl:
            return convert (FloatToAgitationAmplStr, v);
        case pAgitation1Speed: case pAgitation2Speed: case pAgitation3Speed: case pAgitation4Speed:
            return convert (FloatToAgitationSpeedStr, v);
        case pAgitation:       return v == 0.0f ? "off" : "on";
        case pGainAgit: case pMixAgit: case pSmoothAgit: case pCurveAgit:
            return v > 0.5f ? "on" : "off";
        default:               return " ";
    }
}

float Spectrobend::getIndexedParameterValueFromText (int index, juce::String text)
{
    switch (index)
    {
        case pPreset:          return (text.getFloatValue() - 1.0f) / 15.0f;
        case pSuperSlider:     return juce::jlimit (0.0f, 1.0f, text.getFloatValue());
        case pInterSpeed:      return parse (InterSpeedStrToFloat, text);
        case pMix:
        case pSmooth:          return parse (PerCentStrToFloat, text);
        case pGain:            return parse (GainACStrToFloat, text);
        case pInputFrequency:
        case pOutputFrequency:
        {
            float v = 0.0f;
            FreqStrToFloat (text.toRawUTF8(), &v);
            return v;
        }
        case pAgitation1Ampl: case pAgitation2Ampl: case pAgitation3Ampl: case pAgitation4Ampl:
            return parse (AgitationAmplStrToFloat, text);
        case pAgitation1Speed: case pAgitation2Speed: case pAgitation3Speed: case pAgitation4Speed:
            return parse (AgitationSpeedStrToFloat, text);
        default:               return 0.0f;
    }
}

void Spectrobend::setIndexedParameter (int index, float v)
{
    if (! isValidIndex (index))
        return;
    NonInterpolateParameter (index, true);

    switch (index)
    {
        case pGain:
        {
            float g = 1.0f;
            FloatToACGain (v, &g);
            linearGain = g;
            break;
        }
        case pScale:
        {
            const int s = int (2.0f * v + 0.5f);
            if (s >= 0 && s <= 2)
                scaleIndex = s;
            curveDirty = true;
            break;
        }
        case pInterpolation:
            curveDirty = true;
            break;
        case pInputFrequency:
        {
            // The selected point stays strictly between its neighbours.
            constexpr float gap = 0.001f;
            const int s = selectedPoint;
            const int n = numPoints;
            if (s == 0)
                v = juce::jmin (points[1].x - gap, v);
            else if (s == n - 1)
                v = juce::jmax (points[(size_t) n - 2].x + gap, v);
            else
                v = v < points[(size_t) s - 1].x + gap ? points[(size_t) s - 1].x + gap : juce::jmin (points[(size_t) s + 1].x - gap, v);
            points[(size_t) s].x = v;
            curveDirty = true;
            break;
        }
        case pOutputFrequency:
            points[(size_t) selectedPoint].y = v;
            curveDirty = true;
            break;
        case pNotUsed:
            return;
        default:
            break;
    }

    // Bands and Quality are applied by the housekeeping step, which reconfigures the chain.
    values[(size_t) index] = v;
    updateEditor();
}

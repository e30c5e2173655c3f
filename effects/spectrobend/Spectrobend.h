#pragma once

#include "core/MyEffect.h"
#include "dsp/Fft.h"
#include "dsp/RingBuffers.h"
#include "effects/spectrobend/ZizuCurve.h"
#include "effects/spectrobend/ZizuVocoder.h"

#include <array>
#include <atomic>
#include <vector>

/** The frequency-warping effect: cuts the input into overlapping frames, moves every bin along
    the user's curve with a phase vocoder, and overlap-adds the result. */
class Spectrobend : public MyEffect
{
public:
    enum Parameter
    {
        pPreset,
        pSuperSlider,
        pInterSpeed,
        pLoadSpeed,
        pBands,
        pMix,
        pGain,
        pSmooth,
        pScale,
        pQuality,
        pInterpolation,
        pInputFrequency,
        pOutputFrequency,
        pNotUsed,
        pAgitation1Ampl,
        pAgitation1Speed,
        pAgitation,
        pGainAgit,
        pMixAgit,
        pSmoothAgit,
        pCurveAgit,
        pAgitation2Ampl,
        pAgitation3Ampl,
        pAgitation4Ampl,
        pAgitation2Speed,
        pAgitation3Speed,
        pAgitation4Speed,
        numParameters
    };

    static constexpr int maxFftSize = 8192;
    static constexpr int arraySize = 8196;
    static constexpr int ringCapacity = 16392;

    explicit Spectrobend (const qor::Deliverable& deliverable);
    ~Spectrobend() override;

    //==============================================================================
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Init Spectrobend"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    //==============================================================================
    juce::String getIndexedParameterName (int index) override;
    float getIndexedParameter (int index) override;
    void setIndexedParameter (int index, float value) override;
    juce::String getIndexedParameterText (int index) override;
    juce::String getIndexedParameterTextFromValue (int index, float value, int maximumLength) override;
    float getIndexedParameterValueFromText (int index, juce::String text) override;
    float getIndexedDefaultValue (int index) override;
    bool getIndexedParameterDiscrete (int index) override;
    int getIndexedParameterNumSteps (int index) override;
    bool isMetaIndexedParameter (int index) const override;

    void interpolTask() override;

    //==============================================================================
    // The curve.

    /** Message thread: the curve editor's points. Rebuilds the tables when a point changed. */
    void SetPointsGraph (const PointF* newPoints, int count, int selected);
    int getNumPoints() const noexcept { return numPoints; }
    const PointF* getPoints() const noexcept { return points.data(); }

    /** Rebuilds the curve and transfer tables from the points (BuildCurve and
        ComputeTransfertFunction as one step). */
    void ComputeTransfert();

    /** Position (scaled to 0..h) to the bin position and the curve's value there. */
    virtual void ComputeTransfertXY (float* outX, float* outY, float x);
    /** Frequency text (Hz) to a curve position on the current scale; not clamped. */
    virtual void FreqStrToFloat (const char* text, float* out);
    float getGrid (int type);

    //==============================================================================
    // Display spectra for the editor (message thread).
    const float* GetInputSpectrum (long* count);
    const float* GetOutputSpectrum (long* count);

    //==============================================================================
    int getFftSize() const noexcept { return fftSize.load(); }
    int getOverlapCount() const noexcept { return overlapCount.load(); }
    int getScaleIndex() const noexcept { return scaleIndex.load(); }

    /** Rings, phases and frames to their start, and the latency reported again. Call only while
        processing is stopped. */
    void ResetProcess();

private:
    static BusesProperties busesFor (const qor::Deliverable& deliverable);
    void prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processEffectBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    void AnalyseFFT (int channels) noexcept;
    void IFFTSynthese (int channels) noexcept;

    /** Stops processing, waits for the block in flight, runs change, resets and restarts. */
    template <typename Change>
    void reconfigure (Change&& change);
    void setFftSizeFromValue (float v);
    void setOverlapFromValue (float v);
    juce::String frequencyText (float position);

    std::array<std::atomic<float>, numParameters> values {};

    std::atomic<int> fftSize { 2048 };
    int fftOrder = 11;
    std::atomic<int> overlapCount { 8 };
    float overlapFraction = 0.875f;
    std::atomic<int> scaleIndex { 0 };
    std::atomic<float> linearGain { 1.0f };

    std::array<PointF, ZizuCurve::maxPoints> points {};
    int numPoints = 2;
    int selectedPoint = 0;
    std::atomic<bool> curveDirty { false };

    qor::FftTables fftTables;  // every size the Bands parameter can choose, before audio runs
    std::array<std::vector<float>, 6> analysisWindows;
    const float* window = nullptr;

    MyRingBuffers inRing { ringCapacity, false };
    MyRingBuffers outRing { ringCapacity, false };
    std::array<std::vector<float>, 2> frameIn, frameOut;
    std::vector<float> inputDisplay, outputDisplay, displayScratch;

    ZizuCurve curve;
    ZizuVocoder vocoder;
};

juce::AudioProcessor* createSpectrobend (const qor::Deliverable& deliverable);

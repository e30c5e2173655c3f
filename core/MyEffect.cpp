#include "core/MyEffect.h"

#include "core/EditorLink.h"
#include "core/HostType.h"

#include <cmath>

namespace
{
// Host kinds with rules of their own.
constexpr int hostAdobeAudition = 5;
constexpr int hostRX7 = 17;
constexpr int hostReaper = 22;
constexpr int hostMax = 51;

qor::PluginWrapperKind toWrapperKind (juce::AudioProcessor::WrapperType type) noexcept
{
    using W = juce::AudioProcessor::WrapperType;
    using K = qor::PluginWrapperKind;
    switch (type)
    {
        case W::wrapperType_VST: return K::vst;
        case W::wrapperType_VST3: return K::vst3;
        case W::wrapperType_AudioUnit: return K::audioUnit;
        case W::wrapperType_AudioUnitv3: return K::audioUnitV3;
        case W::wrapperType_AAX: return K::aax;
        case W::wrapperType_Standalone: return K::standalone;
        case W::wrapperType_Unity: return K::unity;
        case W::wrapperType_LV2: return K::lv2;
        case W::wrapperType_Undefined: return K::undefined;
    }
    return K::undefined;
}
} // namespace

//==============================================================================
MyEffect::MyEffect (const BusesProperties& buses, const qor::Deliverable& d, int kind)
    : juce::AudioProcessor (buses), CodecOSCReceiver (*this), deliverable (d), hostKind (kind)
{
    // The timer starts with completeConstruction(): on Linux the format wrappers run JUCE's
    // message thread beside the host's, so a tick could otherwise start the housekeeping thread
    // on an effect still under construction.
    pluginManager->addPlugin (this);
}

juce::AudioProcessor::BusesProperties MyEffect::sameBusesFor (const qor::Deliverable& d)
{
    const auto set = d.maxInputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    return BusesProperties().withInput ("Input", set, true).withOutput ("Output", set, true);
}

juce::int32 MyEffect::aaxIdFor (const juce::AudioChannelSet& mainInput, bool idForAudioSuite, const char (&monoNative)[5],
                                const char (&monoSuite)[5], const char (&stereoNative)[5], const char (&stereoSuite)[5])
{
    switch (mainInput.size())
    {
        case 1: return juce::int32 (qor::fourCC (idForAudioSuite ? monoSuite : monoNative));
        case 2: return juce::int32 (qor::fourCC (idForAudioSuite ? stereoSuite : stereoNative));
        default: return juce::int32 (qor::fourCC ("unkw"));
    }
}

void MyEffect::completeConstruction()
{
    // No host listens yet: the latency needs no announcement.
    setLatencySamples (exchange.pendingLatency());
    constructionComplete = true;
    exchange.start();
    StartProcess();
    const std::lock_guard<std::mutex> lock (timerLock);
    if (housekeepingStopped || timerStarted)
        return;
    timerStarted = true;
    startTimer (timerIntervalMs);
}

MyEffect::~MyEffect()
{
    // The effect's destructor should already have done this; a base that still finds the thread
    // running stops it here rather than leave it running on a half-destroyed object.
    jassert (housekeepingStopped);
    stopHousekeeping();
    pluginManager->removePlugin (this);
}

void MyEffect::stopHousekeeping()
{
    {
        // Waits for a timer tick in progress: hosts may run timers on a thread of their own while
        // another thread destroys the instance, and that tick must not start the thread again.
        const std::lock_guard<std::mutex> lock (timerLock);
        housekeepingStopped = true;
        stopTimer();
    }
    // What runs under the control lock from here on may meet a half-destroyed effect.
    exchange.stop();
    stopping = true;
    housekeepingThread.signalThreadShouldExit();
    housekeepingThread.notify();
    // A step may legitimately wait (a reconfiguration waits up to 100 ms for a block), so the
    // thread is never killed: nothing it uses may go away before it has left.
    housekeepingThread.waitForThreadToExit (-1);
}

void MyEffect::createParameters (int n)
{
    jassert (numParameters == 0 && n > 0);
    if (numParameters != 0 || n <= 0)
        return;

    for (int i = 0; i < n; ++i)
        addParameter (new QorParameter (*this, i));

    numParameters = n;
    const auto count = (size_t) (unsigned) n;
    parameterChanged.reset (new std::atomic<bool>[count]);
    highlightTable.reset (new std::array<std::atomic<short>, 2>[count]);
    gestureMirrors.resize (count);
    exchange.prepare (n);
    for (int i = 0; i < n; ++i)
    {
        parameterChanged[(size_t) i] = true;
        highlightTable[(size_t) i][0] = 0;
        highlightTable[(size_t) i][1] = 0;
    }
    agitator.prepare (n);
    morph.prepare (n);
}

void MyEffect::useParameterTable (const qor::ParameterRow* rows, int count) noexcept
{
    parameterTable = rows;
    parameterTableSize = rows != nullptr ? juce::jmax (0, count) : 0;
}

const qor::ParameterRow* MyEffect::parameterRow (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, parameterTableSize) ? parameterTable + index : nullptr;
}

juce::String MyEffect::getIndexedParameterName (int index)
{
    const auto* row = parameterRow (index);
    return row != nullptr ? juce::String (row->name) : juce::String();
}

float MyEffect::getIndexedDefaultValue (int index)
{
    const auto* row = parameterRow (index);
    return row != nullptr ? row->defaultValue : 0.0f;
}

bool MyEffect::getIndexedParameterDiscrete (int index)
{
    const auto* row = parameterRow (index);
    return row != nullptr && row->discrete;
}

int MyEffect::getIndexedParameterNumSteps (int index)
{
    const auto* row = parameterRow (index);
    return row != nullptr ? row->numSteps : qor::continuousSteps;
}

juce::String MyEffect::getIndexedParameterTextFromValue (int index, float value, int)
{
    // A blank for an index outside the table, as the effects have always answered.
    const auto* row = parameterRow (index);
    return row != nullptr && row->text != nullptr ? row->text (*this, index, value) : juce::String (" ");
}

float MyEffect::getIndexedParameterValueFromText (int index, juce::String text)
{
    const auto* row = parameterRow (index);
    return row != nullptr && row->parse != nullptr ? row->parse (*this, index, text) : 0.0f;
}

QorParameter* MyEffect::getQorParameter (int index) const noexcept
{
    return isValidIndex (index) ? static_cast<QorParameter*> (getParameters()[index]) : nullptr;
}

//==============================================================================
const juce::String MyEffect::getName() const
{
    return deliverable.name;
}

double MyEffect::getTailLengthSeconds() const
{
    return deliverable.tailSeconds;
}

void MyEffect::updateTrackProperties (const TrackProperties& properties)
{
    trackName = properties.name;
}

bool MyEffect::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // A one-input-channel build is mono only: JUCE's VST2 wrapper presents the largest layout
    // accepted, and a stereo one would leave the host's second output silent.
    if (getDeliverable().maxInputChannels == 1)
        return in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::mono();
    return ! in.isDisabled() && ! out.isDisabled()
           && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo()) && in == out;
}

void MyEffect::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    numInputs = getMainBusNumInputChannels();
    numOutputs = getMainBusNumOutputChannels();
    {
        const ScopedControl control (*this);
        prepareEffect (sampleRate, maximumExpectedSamplesPerBlock);
    }
    // The host asks for the latency right after this call.
    setLatencySamples (exchange.pendingLatency());
}

//==============================================================================
void MyEffect::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    runHostBlock (buffer, midi, false);
}

void MyEffect::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    runHostBlock (buffer, midi, true);
}

void MyEffect::runHostBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypass)
{
    // Once per host block: every sub-block sees the same MIDI buffer.
    queueMidiForBinding (midi);
    const int numSamples = buffer.getNumSamples();
    // JUCE's VST2 wrapper cannot tell the effect the host's block size; the Audio Unit adapter
    // does it itself, with the whole host block before its sub-blocks.
    if (deliverable.format == qor::PluginFormat::vst2)
        setBlockSize (numSamples);

    if (numSamples <= maxSubBlock)
    {
        runSubBlock (buffer, midi, bypass);
        return;
    }

    // Views into the host's channels: no allocation for the channel counts the effects declare,
    // no copy. Every sub-block gets the host block's MIDI unchanged.
    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();
    for (int done = 0; done < numSamples; done += maxSubBlock)
    {
        juce::AudioBuffer<float> view (channels, numChannels, done, juce::jmin (maxSubBlock, numSamples - done));
        runSubBlock (view, midi, bypass);
    }
}

void MyEffect::runSubBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypass)
{
    bypassed = bypass;
    baseBlockStep (buffer.getNumSamples());

    if (stopCounter.load() > 0)
    {
        buffer.clear();
    }
    else
    {
        // Every effect's frames run without denormals; the base's own step keeps the host's mode.
        const juce::ScopedNoDenormals noDenormals;
        processEffectBlock (buffer, midi);
    }
    bypassed = false;
}

void MyEffect::baseBlockStep (int numSamples)
{
    ReadTimeInfo();
    clock.advance (numSamples, getSampleRate());
    nonRealtime = isNonRealtime();

    if (nonRealtime || hostKind == hostAdobeAudition)
        runHousekeepingStep (false);
}

//==============================================================================
void MyEffect::StopProcess() noexcept
{
    stopCounter.fetch_add (1);
}

void MyEffect::StartProcess()
{
    auto current = stopCounter.load();
    while (current > 0 && ! stopCounter.compare_exchange_weak (current, current - 1))
    {
    }
    startProcess();
}

//==============================================================================
void MyEffect::timerCallback()
{
    const std::lock_guard<std::mutex> lock (timerLock);
    if (housekeepingStopped || ! timerStarted)
        return;
    stopTimer();

    if (! housekeepingThread.isThreadRunning())
        housekeepingThread.startThread (juce::Thread::Priority::normal);

    processMidiMessages();
    deliverToHost();

    if (editorNeedsUpdate.exchange (false))
        sendChangeMessage();

    auto* editor = getActiveEditor();
    if (auto* link = dynamic_cast<EditorLink*> (editor))
        link->processorTimerTick();

    if (deliverable.format == qor::PluginFormat::aax && pendingEditorResize.exchange (false))
        if (auto* link = dynamic_cast<EditorLink*> (editor); link != nullptr && editorWidth != 0 && editorHeight != 0)
            link->applyStoredSize (editorWidth, editorHeight);

    startTimer (timerIntervalMs);
}

void MyEffect::HousekeepingThread::run()
{
    while (! threadShouldExit())
    {
        effect.runHousekeepingStep (true);
        wait (housekeepingIntervalMs);
    }
}

void MyEffect::runHousekeepingStep (bool mayWait)
{
    // Offline rendering runs steps on the audio thread too: never two at once; that thread skips
    // a step rather than wait.
    if (mayWait)
        acquireControl();
    else if (! tryAcquireControl())
        return;

    threadCallback();
    ++housekeepingSteps;
    releaseControl();
}

//==============================================================================
void MyEffect::acquireControl()
{
    controlLock.lock();
    onControlAcquired();
}

bool MyEffect::tryAcquireControl()
{
    if (! controlLock.try_lock())
        return false;
    onControlAcquired();
    return true;
}

void MyEffect::onControlAcquired()
{
    if (controlDepth++ == 0)
    {
        controlOwner = juce::Thread::getCurrentThreadId();
        exchange.applyParked();
    }
}

void MyEffect::releaseControl()
{
    if (controlDepth == 1)
        exchange.checkReports();
    if (--controlDepth == 0)
        controlOwner = nullptr;
    controlLock.unlock();
}

void MyEffect::setParameterFromHost (int index, float value) noexcept
{
    exchange.park (index, value);
}

float MyEffect::getParameterForHost (int index)
{
    return exchange.hostValue (index);
}

void MyEffect::hostCallEnding()
{
    // The wrapper may call while the instance is still being built or already going away.
    if (! constructionComplete.load() || stopping.load())
        return;
    {
        const ScopedControl control (*this);
        settleForHost();
    }
    exchange.deliver (qor::HostExchange::Moment::hostCall);
}

//==============================================================================
bool MyEffect::ExchangeHost::isHostThreadNow()
{
    // A VST3 host may be called from its own thread only, which only the wrapper knows; other
    // formats' hosts take their calls from JUCE's message thread.
    if (effect.wrapperType == wrapperType_VST3)
        return qor::HostThread::isCurrent();
    return juce::MessageManager::existsAndIsCurrentThread();
}

void MyEffect::ExchangeHost::beginGesture (int index)
{
    if (auto* p = effect.getQorParameter (index))
        p->beginChangeGesture();
}

void MyEffect::ExchangeHost::tellValue (int index, float value)
{
    if (auto* p = effect.getQorParameter (index))
        p->sendValueChangedMessageToListeners (value);
}

void MyEffect::ExchangeHost::endGesture (int index)
{
    if (auto* p = effect.getQorParameter (index))
        p->endChangeGesture();
}

void MyEffect::ExchangeHost::askToReadValues()
{
    // JUCE's VST3 wrapper (patched) turns this into restartComponent (kParamValuesChanged) after
    // its controller took every value; a VST2 host hears audioMasterUpdateDisplay.
    effect.updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void MyEffect::ExchangeHost::tellLatency (int samples)
{
    if (samples != effect.getLatencySamples())
        effect.setLatencySamples (samples);
}

void MyEffect::threadCallback()
{
    tempoSync.applyPendingSyncUpdate();
    interpolTask();
    agitator.applyPendingChanges();

    if (agitator.isMoving() && morph.alfa.load() >= 1.0f)
        DoAgitation();
}

double MyEffect::TickCount()
{
    bool rebased = false;
    int64_t rebaseTo = 0;
    const auto ticks = clock.read (wallClock.now(), rebased, rebaseTo);
    if (rebased)
    {
        morph.rebase (rebaseTo);
        agitator.rebase (rebaseTo);
    }
    return ticks;
}

double MyEffect::MillisecondCount()
{
    return TickCount() * 1000.0 / qor::TickClock::ticksPerSecond;
}

//==============================================================================
void MyEffect::setBlockSize (int frames)
{
    if (hostKind != hostReaper)
        blockSize = juce::jmin (frames, maxSubBlock);
}

//==============================================================================
void MyEffect::beginParameterChangeGesture (int index)
{
    if (! isValidIndex (index))
        return;
    exchange.gestureBegan (index);
    // The mirrored parameter's gesture ends with this one, whatever the link does meanwhile.
    const int mirrored = mirroredParameter (index);
    if (isValidIndex (mirrored) && mirrored != index)
    {
        exchange.gestureBegan (mirrored);
        gestureMirrors[(size_t) index].push_back (mirrored);
    }
    recordGestureStart (index);
    deliverToHost();
}

void MyEffect::endParameterChangeGesture (int index)
{
    if (! isValidIndex (index))
        return;
    exchange.gestureEnded (index);
    if (auto& mirrors = gestureMirrors[(size_t) index]; ! mirrors.empty())
    {
        exchange.gestureEnded (mirrors.back());
        mirrors.pop_back();
    }
    recordGestureEnd (index);
    deliverToHost();
}

int MyEffect::getMyNumParameters()
{
    return numParameters;
}

juce::String MyEffect::getCurrentParameterName()
{
    const int index = midiLearner.currentParameter;
    return isValidIndex (index) ? getIndexedParameterName (index) : juce::String();
}

void MyEffect::setParameterNotifyingHost (int index, float value)
{
    if (! isValidIndex (index) || std::isnan (value))
        return;

    {
        const ScopedControl control (*this);
        makeParameterCurrent (index);
        setIndexedParameter (index, juce::jlimit (0.0f, 1.0f, value));
    }
    // Outside the control lock: the host may call back in from its own threads.
    exchange.valueChanged (index);
    deliverToHost();
}

bool MyEffect::isParameterChanged (int index)
{
    return isValidIndex (index) && parameterChanged[(size_t) index].exchange (false);
}

void MyEffect::setParameterChanged (int index, bool flag)
{
    if (isValidIndex (index))
        parameterChanged[(size_t) index] = flag;
}

void MyEffect::initAllParameterChanged (bool flag)
{
    for (int i = 0; i < numParameters; ++i)
        parameterChanged[(size_t) i] = flag;
}

void MyEffect::NonInterpolateParameter (int index, bool flag)
{
    if (! isValidIndex (index))
        return;
    parameterChanged[(size_t) index] = true;
    if (settingAllParameters)
        return;

    morph.markIfGliding (index, flag);
}

bool MyEffect::getParameterVisibility (int index)
{
    const auto name = getIndexedParameterName (index).trim();
    for (auto* hidden : { "Preset", "Super Slider", "SuperSlider", "InterSpeed", "LoadSpeed", "Load Speed" })
        if (name.equalsIgnoreCase (hidden))
            return false;
    return ! name.containsIgnoreCase ("Agit");
}

void MyEffect::resetStateInformation()
{
    for (int i = 0; i < numParameters; ++i)
        setIndexedParameter (i, getIndexedDefaultValue (i));
    initPreset();
}

void MyEffect::SetControlHighliteInfo (long index, short on, short colour)
{
    if (! isValidIndex ((int) index))
        return;
    highlightTable[(size_t) index][0] = on;
    highlightTable[(size_t) index][1] = colour;
    if (auto* link = dynamic_cast<EditorLink*> (getActiveEditor()))
        link->SetControlHighliteInfo (index, on, colour);
}

void MyEffect::getHighlightInfo (int index, short* on, short* colour)
{
    const bool valid = isValidIndex (index);
    if (on != nullptr)
        *on = valid ? highlightTable[(size_t) index][0].load() : short (0);
    if (colour != nullptr)
        *colour = valid ? highlightTable[(size_t) index][1].load() : short (0);
}

void MyEffect::RefreshHighlight (EditorLink* editor)
{
    if (deliverable.format != qor::PluginFormat::aax || editor == nullptr)
        return;
    for (int i = 0; i < numParameters; ++i)
        editor->SetControlHighliteInfo (i, highlightTable[(size_t) i][0], highlightTable[(size_t) i][1]);
}

void MyEffect::setHighlightOSC (bool on)
{
    highlightOSC = on;
    updateEditor();
}

void MyEffect::setEditorSize (int width, int height)
{
    // Sizes come from stored states too: keep them to something a screen can show.
    editorWidth = juce::jlimit (0, 8192, width);
    editorHeight = juce::jlimit (0, 8192, height);
}

//==============================================================================
int MyEffect::getHostType()
{
    static const int kind = qor::MyPluginHostType::getHostType();
    return kind;
}

bool MyEffect::isNonRealtime() const noexcept
{
    return hostKind == hostAdobeAudition || hostKind == hostRX7 || juce::AudioProcessor::isNonRealtime();
}

juce::String MyEffect::getPluginType()
{
    return qor::pluginFormatName (toWrapperKind (wrapperType));
}

juce::String MyEffect::getHostName()
{
    if (wrapperType == wrapperType_Standalone)
        return {};
    return qor::MyPluginHostType (hostKind).getHostDescription();
}

bool MyEffect::supportMultichannel()
{
    return hostKind == hostReaper || hostKind == hostMax;
}

void MyEffect::allocateSurroundOut (juce::AudioBuffer<float>& buffer)
{
    // slot order: left, right, centre, left surround, right surround, two extra, low frequency
    struct Mapping
    {
        std::array<int, 8> channelOfSlot; // -1: slot keeps its pointer
    };
    static constexpr Mapping out8 { { 0, 1, 4, 6, 7, 2, 3, 5 } };
    static constexpr Mapping out5p1 { { 0, 1, 2, 4, 5, -1, -1, 3 } };
    static constexpr Mapping out5 { { 0, 1, 2, 3, 4, -1, -1, -1 } };
    static constexpr Mapping out5AudioUnit { { 0, 1, 4, 2, 3, -1, -1, -1 } };
    static constexpr Mapping outQuad { { 0, 1, -1, 2, 3, -1, -1, -1 } };
    static constexpr Mapping outStereo { { 0, 1, -1, -1, -1, -1, -1, -1 } };
    static constexpr Mapping outOther { { 0, -1, -1, -1, -1, -1, -1, -1 } };
    static constexpr Mapping aax71SDDS { { 0, 6, 1, 5, 3, 2, 7, 4 } };
    static constexpr Mapping aax71 { { 0, 2, 5, 7, 3, 1, 4, 6 } };

    const bool isAax = deliverable.format == qor::PluginFormat::aax;
    const Mapping* m = nullptr;

    if (isAax)
    {
        const auto set = getChannelLayoutOfBus (false, 0);
        if (set == juce::AudioChannelSet::create7point1SDDS())
            m = &aax71SDDS;
        else if (set == juce::AudioChannelSet::create7point1())
            m = &aax71;
        else if (set == juce::AudioChannelSet::create6point0())
            m = &out5p1;
    }

    if (m == nullptr)
    {
        if (isOut8() && ! isAax)
            m = &out8;
        else if (isOut5p1())
            m = &out5p1;
        else if (isOut5())
            m = deliverable.format == qor::PluginFormat::audioUnit ? &out5AudioUnit : &out5;
        else if (isOutQuad())
            m = &outQuad;
        else if (isOutStereo())
            m = &outStereo;
        else
            m = &outOther;
    }

    for (size_t slot = 0; slot < 8; ++slot)
    {
        const int c = m->channelOfSlot[slot];
        if (c >= 0 && c < buffer.getNumChannels())
            surroundOut[slot] = buffer.getWritePointer (c);
    }
}

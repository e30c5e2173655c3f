// What an open editor costs to paint: each editor (Spectrobend, Slidespec, Contrast, Zoravevu
// stereo and mono) at its design size, at twice it and 4000 pixels wide (its proportions kept),
// with live spectra that change every frame.
//
//   <Editor>/<width>x<height>/refresh: one refresh. New audio is processed (not timed) so that the
//     effect hands over a new spectrum; then, timed, the processor's timer tick reaches the editor
//     and the region that tick invalidated is painted the way JUCE's software-rendered window
//     paints it (the Linux peer): the dirty rectangles gathered, an ARGB image of their bounds
//     cleared in them, and the editor painted through a software renderer clipped to them.
//   <Editor>/<width>x<height>/full: the whole editor painted into an image of its size, as a
//     window that is shown or resized paints it.
//
// Counters: dirty_kpx, the thousands of pixels the refresh painted (the area of its rectangles);
// dirty_rects, how many rectangles (a window blits each apart).
// The least of the repetitions is the measure (see bench/README.md).
#include "effects/contrast/Contrast.h"
#include "effects/contrast/ContrastEditor.h"
#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualEditor.h"
#include "effects/equalize/EqualMono.h"
#include "effects/equalize/EqualMonoEditor.h"
#include "effects/slidespec/Slidespec.h"
#include "effects/slidespec/SlidespecEditor.h"
#include "effects/spectrobend/Spectrobend.h"
#include "effects/spectrobend/SpectrobendEditor.h"
#include "ui/PanelEditor.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace juce
{
// JUCE's own message-queue step (the tests' message pump uses it too).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
/** Audio processed before each refresh: more than one frame of every effect's largest hop. */
constexpr int samplesPerRefresh = 8192;

/** Stands in for the window's peer: the areas the editor's repaints reach it with. */
class DirtyRegion : public juce::CachedComponentImage
{
public:
    explicit DirtyRegion (juce::Component& c) : owner (c) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        area.add (owner.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        area.add (r);
        return false;
    }
    void releaseResources() override {}

    juce::RectangleList<int> area;

private:
    juce::Component& owner;
};

/** Paints the dirty region of c as LinuxComponentPeer's repaint manager does: one image of the
    region's bounds, cleared in each rectangle, a software renderer clipped to the rectangles. */
void paintRegion (juce::Component& c, const juce::RectangleList<int>& region, juce::Image& canvas)
{
    const auto total = region.getBounds();
    if (total.isEmpty())
        return;
    if (! canvas.isValid() || canvas.getWidth() < total.getWidth() || canvas.getHeight() < total.getHeight())
        canvas = juce::Image (juce::Image::ARGB, total.getWidth(), total.getHeight(), false, juce::SoftwareImageType());
    auto adjusted = region;
    adjusted.offsetAll (-total.getX(), -total.getY());
    for (const auto& r : region)
        canvas.clear (r - total.getPosition());
    auto context = c.getLookAndFeel().createGraphicsContext (canvas, -total.getPosition(), adjusted);
    juce::Graphics g (*context);
    c.paintEntireComponent (g, true);
}

long long pixels (const juce::RectangleList<int>& region)
{
    long long n = 0;
    for (const auto& r : region)
        n += (long long) r.getWidth() * r.getHeight();
    return n;
}

void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (2);
    }
}

struct Subject
{
    const char* name;
    int designWidth, designHeight, channels;
    std::function<std::unique_ptr<MyEffect>()> make;
    /** Puts the editor's refresh interval on the given clock. */
    std::function<void (MyEditor&, std::function<juce::uint32()>)> setClock;
};

template <typename Effect, typename Editor, typename... Args>
Subject subject (const char* name, int channels, Args... args)
{
    using Panel = std::remove_reference_t<decltype (std::declval<Editor&>().getPanel())>;
    return { name, Panel::designWidth, Panel::designHeight, channels, [args...]
             { return std::unique_ptr<MyEffect> (std::make_unique<Effect> (args...)); },
             [] (MyEditor& e, std::function<juce::uint32()> clock)
             { static_cast<Editor&> (e).millisecondCounter = std::move (clock); } };
}

/** An effect playing music-like content that changes every frame, with its editor open. */
class OpenEditor
{
public:
    OpenEditor (const Subject& s, int width, int height)
        : subject (s), effect (s.make()), buffer (s.channels, blockSize)
    {
        effect->setPlayConfigDetails (s.channels, s.channels, sampleRate, blockSize);
        effect->prepareToPlay (sampleRate, blockSize);
        editor.reset (dynamic_cast<MyEditor*> (effect->createEditorIfNeeded()));
        editor->setVisible (true);
        editor->setSize (width, height);
        // The editors' refreshes wait for a least interval on this clock, which runs by a tick.
        subject.setClock (*editor, [this]
                          { return now; });
        region = new DirtyRegion (*editor);
        editor->setCachedComponentImage (region); // the editor owns it
        // The views hold their repaints for a while after a size change.
        playAudio();
        pumpFor (300);
        tick();
        region->area.clear();
    }

    ~OpenEditor()
    {
        editor->setCachedComponentImage (nullptr);
        editor.reset();
        effect->releaseResources();
    }

    /** Audio enough for new spectra: partials that wander and a changing noise floor. */
    void playAudio()
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const double f1 = 100.0 + 900.0 * unit (random), f2 = 1000.0 + 8000.0 * unit (random);
        const float noise = 0.002f + 0.03f * unit (random);
        for (int pos = 0; pos < samplesPerRefresh; pos += blockSize)
        {
            for (int c = 0; c < subject.channels; ++c)
            {
                auto* x = buffer.getWritePointer (c);
                for (int i = 0; i < blockSize; ++i)
                {
                    const double t = (double) (sample + i) / sampleRate;
                    x[i] = (float) (0.3 * std::sin (6.283185307179586 * f1 * t) + 0.1 * std::sin (6.283185307179586 * f2 * t))
                           + noise * (2.0f * unit (random) - 1.0f);
                }
            }
            sample += blockSize;
            effect->processBlock (buffer, midi);
        }
    }

    /** The processor's timer reaching the editor, a refresh interval later. */
    void tick()
    {
        now += 100;
        editor->timerCallback();
    }

    juce::RectangleList<int>& dirty() { return region->area; }
    MyEditor& getEditor() { return *editor; }

private:
    const Subject& subject;
    std::unique_ptr<MyEffect> effect;
    std::unique_ptr<MyEditor> editor;
    DirtyRegion* region = nullptr;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::mt19937 random { 11 };
    long long sample = 0;
    juce::uint32 now = 1000000;
};
} // namespace

namespace
{
const std::vector<Subject>& subjects()
{
    static const std::vector<Subject> all {
        subject<Spectrobend, SpectrobendEditor> ("Spectrobend", 2, qor::deliverables::vst3Warp),
        subject<Slidespec, SlidespecEditor> ("Slidespec", 2, qor::deliverables::vst3Shift),
        subject<Contrast, ContrastEditor> ("Contrast", 2, qor::deliverables::vstContrastStereo),
        subject<Equal, EqualEditor> ("ZoravevuStereo", 2, qor::deliverables::vstEqualizeStereo, false),
        subject<EqualMono, EqualMonoEditor> ("ZoravevuMono", 1, qor::deliverables::vstEqualize),
    };
    return all;
}

/** The timed part of one refresh, apart so that an instruction count (callgrind's
    --toggle-collect) can take it alone. */
[[gnu::noinline]] void refreshStep (OpenEditor& open, juce::Image& canvas)
{
    open.tick();
    paintRegion (open.getEditor(), open.dirty(), canvas);
}

void refresh (benchmark::State& state, const Subject& s, int width, int height)
{
    OpenEditor open (s, width, height);
    juce::Image canvas;
    // What a window has done before: its image allocated, the caches of the first paint filled.
    paintRegion (open.getEditor(), juce::RectangleList<int> (open.getEditor().getLocalBounds()), canvas);
    long long painted = 0, rectangles = 0, refreshes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        open.playAudio();
        open.dirty().clear();
        state.ResumeTiming();

        refreshStep (open, canvas);

        painted += pixels (open.dirty());
        rectangles += open.dirty().getNumRectangles();
        ++refreshes;
    }
    state.counters["dirty_kpx"] = refreshes > 0 ? (double) painted / (double) refreshes / 1000.0 : 0.0;
    state.counters["dirty_rects"] = refreshes > 0 ? (double) rectangles / (double) refreshes : 0.0;
}

void fullRepaint (benchmark::State& state, const Subject& s, int width, int height)
{
    OpenEditor open (s, width, height);
    juce::Image canvas;
    juce::RectangleList<int> whole (open.getEditor().getLocalBounds());
    paintRegion (open.getEditor(), whole, canvas);
    for (auto _ : state)
    {
        state.PauseTiming();
        open.playAudio();
        open.tick();
        state.ResumeTiming();

        paintRegion (open.getEditor(), whole, canvas);
    }
}

// On a shared machine the least time of the repetitions (--benchmark_repetitions) is the
// measure least disturbed by other work.
double leastOf (const std::vector<double>& v)
{
    return *std::min_element (v.begin(), v.end());
}

void registerAll()
{
    for (const auto& s : subjects())
    {
        const int w = s.designWidth, h = s.designHeight;
        const std::pair<int, int> sizes[] = { { w, h }, { 2 * w, 2 * h }, { 4000, juce::roundToInt (4000.0 * h / w) } };
        for (const auto& size : sizes)
        {
            // Named copies: a lambda cannot capture a structured binding before C++20.
            const int width = size.first, height = size.second;
            const auto prefix = std::string (s.name) + "/" + std::to_string (width) + "x" + std::to_string (height);
            const auto* subject = &s;
            benchmark::RegisterBenchmark ((prefix + "/refresh").c_str(), [subject, width, height] (benchmark::State& st)
                                          { refresh (st, *subject, width, height); })
                ->Unit (benchmark::kMillisecond)
                ->ComputeStatistics ("min", leastOf);
            benchmark::RegisterBenchmark ((prefix + "/full").c_str(), [subject, width, height] (benchmark::State& st)
                                          { fullRepaint (st, *subject, width, height); })
                ->Unit (benchmark::kMillisecond)
                ->ComputeStatistics ("min", leastOf);
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    registerAll();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What an open editor costs in a real window while audio runs: one plug-in per process, loaded
// through JUCE's hosting as a host loads it, fed a moving tone and noise from an audio thread of
// its own at real-time pace, its editor in a top-level window of the X server in DISPLAY. After a
// warm-up the CPU time of every thread of the process is read from /proc over the hold and given
// as a share of one core, the audio thread apart; then, if asked, the window is resized and the
// time until the X server has seen the plug-in paint all of its window at the new size is given.
// Not a test: nothing here passes or fails on time. Run it through bench/run-editor-window.sh.
#include "HostSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrandr.h>

#include <pthread.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qorbench
{
// Vst2EditorOpening.cpp: a VST2 plug-in's editor opened into a window of the host's, idled and
// closed through the plug-in's own interface. False when the plug-in has no editor.
bool openVst2Editor (juce::AudioPluginInstance&, void* parentWindow);
void idleVst2Editor (juce::AudioPluginInstance&);
void closeVst2Editor (juce::AudioPluginInstance&);
} // namespace qorbench

namespace
{
using namespace qorhost;

struct Options
{
    juce::String path;
    juce::String size = "design"; // "design", "2x" or a width in pixels (proportions kept)
    double seconds = 20.0;
    double warmupSeconds = 3.0;
    int resizeWidth = 0;  // 0: no resize measured
    int resizeHeight = 0; // 0: the width's height in the design's proportions
    bool bareServer = false;
    bool traceResize = false;
    bool juceVst2Window = false; // a VST2 editor in JUCE's hosting window rather than the tool's
    int refreshHz = 60;          // the rate a bare server's screen announces; 0: none, as Xvfb has
};

void usage()
{
    std::cerr << "usage: qor_editor_window --plugin PATH [--size design|2x|WIDTH] [--seconds S]\n"
                 "                         [--warmup S] [--resize-to WIDTH[xHEIGHT] [--trace-resize]]\n"
                 "                         [--bare-server [--refresh-hz HZ]] [--juce-vst2-window]\n"
                 "  PATH: a .vst3 bundle (VST3) or a .so library (VST2)\n"
                 "  --juce-vst2-window: a VST2 editor in JUCE's hosting window, which asks the X\n"
                 "                 server for its window's state at every idle tick\n"
                 "  --trace-resize: print each size and damage the resize's watch sees\n"
                 "  --bare-server: the X server has no window manager (a fresh Xvfb): create the\n"
                 "                 window-manager atoms JUCE asks for first, and give its screen a\n"
                 "                 refresh rate as a monitor does (60 Hz; --refresh-hz 0: none)\n";
}

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        const bool hasValue = i + 1 < argc;
        if (a == "--plugin" && hasValue)
            o.path = argv[++i];
        else if (a == "--size" && hasValue)
            o.size = argv[++i];
        else if (a == "--seconds" && hasValue)
            o.seconds = juce::String (argv[++i]).getDoubleValue();
        else if (a == "--warmup" && hasValue)
            o.warmupSeconds = juce::String (argv[++i]).getDoubleValue();
        else if (a == "--resize-to" && hasValue)
        {
            // WIDTH, or WIDTHxHEIGHT: another plug-in's size, to compare editors of other
            // proportions on the same number of pixels.
            const juce::String size (argv[++i]);
            o.resizeWidth = size.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            o.resizeHeight = size.containsIgnoreCase ("x") ? size.fromFirstOccurrenceOf ("x", false, true).getIntValue() : 0;
            if (size.containsIgnoreCase ("x") && o.resizeHeight <= 0)
                return false;
        }
        else if (a == "--bare-server")
            o.bareServer = true;
        else if (a == "--juce-vst2-window")
            o.juceVst2Window = true;
        else if (a == "--trace-resize")
            o.traceResize = true;
        else if (a == "--refresh-hz" && hasValue)
            o.refreshHz = juce::String (argv[++i]).getIntValue();
        else
            return false;
    }
    const bool sizeOk = o.size == "design" || o.size == "2x" || o.size.getIntValue() > 0;
    return o.path.isNotEmpty() && sizeOk && o.seconds > 0.0 && o.warmupSeconds >= 0.0 && o.resizeWidth >= 0
           && o.refreshHz >= 0;
}

int currentThreadId()
{
    return (int) syscall (SYS_gettid);
}

//==============================================================================
/** CPU time of one thread: utime + stime of /proc/self/task/<tid>/stat (clock ticks), and for
    this process's threads the kernel's nanosecond count of their running time. */
struct ThreadTime
{
    std::string name;
    long long ticks = 0;
    long long runNs = -1;
    long long switches = 0; // voluntary and involuntary context switches: about its wake-ups
};

std::map<int, ThreadTime> readThreadTimes (const std::string& procDir)
{
    const bool ownProcess = procDir == "/proc/self";
    std::map<int, ThreadTime> times;
    const juce::File tasks (procDir + "/task");
    for (const auto& entry : juce::RangedDirectoryIterator (tasks, false, "*", juce::File::findDirectories))
    {
        const int tid = entry.getFile().getFileName().getIntValue();
        std::ifstream stat ((entry.getFile().getFullPathName() + "/stat").toStdString());
        std::string line;
        if (tid <= 0 || ! std::getline (stat, line))
            continue;
        // The name is in parentheses and may hold spaces: the fields follow the last ')'.
        const auto open = line.find ('('), close = line.rfind (')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        ThreadTime t;
        t.name = line.substr (open + 1, close - open - 1);
        std::istringstream fields (line.substr (close + 2));
        std::string field;
        // Fields 3.. of stat: utime and stime are fields 14 and 15.
        for (int n = 3; n <= 15 && fields >> field; ++n)
            if (n == 14 || n == 15)
                t.ticks += std::atoll (field.c_str());
        std::ifstream status ((entry.getFile().getFullPathName() + "/status").toStdString());
        for (std::string row; std::getline (status, row);)
            if (row.rfind ("voluntary_ctxt_switches:", 0) == 0 || row.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
                t.switches += std::atoll (row.substr (row.find (':') + 1).c_str());
        if (ownProcess)
        {
            // The thread's CPU clock (the kernel's nanosecond runtime): its id is made from the
            // thread id as the kernel defines it for per-thread scheduler clocks.
            const auto clock = (clockid_t) ((~(unsigned) tid) << 3) | 6;
            timespec ts {};
            if (clock_gettime (clock, &ts) == 0)
                t.runNs = (long long) ts.tv_sec * 1000000000LL + ts.tv_nsec;
        }
        times[tid] = t;
    }
    return times;
}

/** The X server of display (":N"), if it is a process of this machine we may read: its pid. */
int findXServer (const juce::String& display)
{
    const auto number = display.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (".", false, false);
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const int pid = entry.getFile().getFileName().getIntValue();
        if (pid <= 0)
            continue;
        // The arguments are separated by NULs.
        std::ifstream in (entry.getFile().getChildFile ("cmdline").getFullPathName().toStdString());
        std::string cmdline ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        std::replace (cmdline.begin(), cmdline.end(), '\0', ' ');
        juce::StringArray arguments;
        arguments.addTokens (juce::String (cmdline), " ", "");
        if (arguments.size() > 1 && arguments[0].fromLastOccurrenceOf ("/", false, false) == "Xvfb" && arguments.contains (":" + number))
            return pid;
    }
    return 0;
}

long long processTicks (int pid)
{
    long long total = 0;
    for (const auto& [tid, t] : readThreadTimes ("/proc/" + std::to_string (pid)))
        total += t.ticks;
    return total;
}

//==============================================================================
/** Stereo (or wider) partials that glide and swell, over a noise floor that breathes: every
    spectrum view and meter moves at every refresh. Audio thread; allocates nothing. */
class MovingTone
{
public:
    explicit MovingTone (double rate) : sampleRate (rate) {}

    void fill (juce::AudioBuffer<float>& block)
    {
        const int n = block.getNumSamples();
        for (int i = 0; i < n; ++i)
        {
            const double t = double (sample++) / sampleRate;
            const double floorLevel = 0.01 * (1.0 + 0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.3 * t));
            float value = 0.0f;
            for (int k = 0; k < partials; ++k)
            {
                const double glide = 1.0 + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * (0.11 + 0.07 * k) * t + k);
                phase[k] += 2.0 * juce::MathConstants<double>::pi * base[k] * glide / sampleRate;
                if (phase[k] > 2.0 * juce::MathConstants<double>::pi)
                    phase[k] -= 2.0 * juce::MathConstants<double>::pi;
                const double swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * (0.5 + 0.13 * k) * t);
                value += float (0.12 * swell * std::sin (phase[k]));
            }
            noise = noise * 1664525u + 1013904223u;
            const float white = float (double (noise >> 8) / double (1u << 24) * 2.0 - 1.0);
            value += float (floorLevel) * white;
            for (int c = 0; c < block.getNumChannels(); ++c)
                block.setSample (c, i, c % 2 == 0 ? value : 0.8f * value);
        }
    }

private:
    static constexpr int partials = 6;
    const double sampleRate;
    long long sample = 0;
    double phase[partials] {};
    const double base[partials] { 110.0, 330.0, 740.0, 1500.0, 3100.0, 7000.0 };
    std::uint32_t noise = 1;
};

/** Runs the plug-in from a thread of its own, one block per block's duration. */
class AudioDriver
{
public:
    AudioDriver (juce::AudioPluginInstance& p, double rate, int blockSize)
        : plugin (p), sampleRate (rate), block (hostChannels (p), blockSize), tone (rate)
    {
        midi.ensureSize (256);
    }

    ~AudioDriver() { stop(); }

    void start()
    {
        running = true;
        thread = std::thread ([this]
                              { run(); });
        while (tid.load() == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int threadId() const noexcept { return tid.load(); }
    long long lateBlocks() const noexcept { return late.load(); }

private:
    void run()
    {
        pthread_setname_np (pthread_self(), "qor audio");
        tid = currentThreadId();
        const auto period = std::chrono::duration<double> (double (block.getNumSamples()) / sampleRate);
        auto due = std::chrono::steady_clock::now();
        while (running)
        {
            tone.fill (block);
            midi.clear();
            plugin.processBlock (block, midi);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            const auto now = std::chrono::steady_clock::now();
            if (now > due)
            {
                // A block came late: start the pace again from now rather than catch up in a burst.
                ++late;
                due = now;
            }
            std::this_thread::sleep_until (due);
        }
    }

    juce::AudioPluginInstance& plugin;
    const double sampleRate;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    MovingTone tone;
    std::thread thread;
    std::atomic<bool> running { false };
    std::atomic<int> tid { 0 };
    std::atomic<long long> late { 0 };
};

//==============================================================================
/** Watches a window tree through the X server: the size each window takes and the pixels drawn
    into it (the Damage extension reports every drawing request the server carries out). The
    plug-in's window has painted at a size once the damage reported after its resize covers it. */
class PaintWatch
{
public:
    PaintWatch() : display (XOpenDisplay (nullptr)) {}

    /** Each size taken and each damage reported while waiting, on stderr. */
    bool trace = false;
    ~PaintWatch()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool start (::Window top, juce::String& error)
    {
        int eventBase = 0, errorBase = 0;
        if (display == nullptr || ! XDamageQueryExtension (display, &eventBase, &errorBase))
        {
            error = "no X display with the Damage extension";
            return false;
        }
        damageEvent = eventBase + XDamageNotify;
        watch (top);
        XSync (display, False);
        return true;
    }

    struct Result
    {
        double configuredMs = -1.0, paintedMs = -1.0;
        int windows = 0;
    };

    /** Waits (up to timeoutMs) until a window without children takes width x height and the
        damage reported after that covers it; times from startMs (nowMs()). */
    Result waitPainted (int width, int height, double startMs, double timeoutMs)
    {
        Result r;
        r.windows = (int) windows.size();
        const juce::Rectangle<int> wanted (width, height);
        const int fd = ConnectionNumber (display);
        while (nowMs() - startMs < timeoutMs)
        {
            while (XPending (display) > 0)
            {
                XEvent e;
                XNextEvent (display, &e);
                if (e.type == ConfigureNotify)
                {
                    auto it = windows.find (e.xconfigure.window);
                    if (it == windows.end())
                        continue;
                    it->second.size = { e.xconfigure.width, e.xconfigure.height };
                    if (trace)
                        std::fprintf (stderr, "%.1f ms: window %lx takes %dx%d\n", nowMs() - startMs, e.xconfigure.window,
                                      e.xconfigure.width, e.xconfigure.height);
                    it->second.painted.clear();
                    if (it->second.leaf && it->second.size == juce::Point<int> (width, height) && r.configuredMs < 0.0)
                        r.configuredMs = nowMs() - startMs;
                }
                else if (e.type == damageEvent)
                {
                    const auto& d = *reinterpret_cast<XDamageNotifyEvent*> (&e);
                    auto it = windows.find (d.drawable);
                    if (it == windows.end())
                        continue;
                    it->second.painted.add ({ d.area.x, d.area.y, d.area.width, d.area.height });
                    if (trace)
                        std::fprintf (stderr, "%.1f ms: window %lx painted at %d,%d %dx%d\n", nowMs() - startMs, d.drawable,
                                      d.area.x, d.area.y, d.area.width, d.area.height);
                    if (it->second.leaf && it->second.size == juce::Point<int> (width, height) && it->second.painted.containsRectangle (wanted))
                    {
                        r.paintedMs = nowMs() - startMs;
                        return r;
                    }
                }
            }
            fd_set read;
            FD_ZERO (&read);
            FD_SET (fd, &read);
            timeval tv { 0, 20000 };
            select (fd + 1, &read, nullptr, nullptr, &tv);
        }
        return r;
    }

private:
    struct Watched
    {
        juce::Point<int> size;
        juce::RectangleList<int> painted;
        bool leaf = true;
    };

    void watch (::Window w)
    {
        XWindowAttributes a;
        if (XGetWindowAttributes (display, w, &a) == 0 || a.c_class != InputOutput)
            return;
        auto& watched = windows[w];
        watched.size = { a.width, a.height };
        XSelectInput (display, w, StructureNotifyMask);
        XDamageCreate (display, w, XDamageReportRawRectangles);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return;
        watched.leaf = count == 0;
        for (unsigned int i = 0; i < count; ++i)
            watch (children[i]);
        if (children != nullptr)
            XFree (children);
    }

    Display* display;
    int damageEvent = 0;
    std::map<::Window, Watched> windows;
};

/** Xvfb's one screen mode has no timing, so its refresh rate reads as none and JUCE's windows
    fall back to 100 Hz repaint timers. A monitor gives its rate: the screen gets a mode of its
    size at hz, as a monitor of that rate would announce it. */
void giveScreenRefreshRate (Display* d, int hz)
{
    int eventBase = 0, errorBase = 0;
    if (! XRRQueryExtension (d, &eventBase, &errorBase))
        return;
    const auto root = DefaultRootWindow (d);
    auto* screens = XRRGetScreenResources (d, root);
    if (screens == nullptr)
        return;
    if (screens->noutput > 0)
        if (auto* output = XRRGetOutputInfo (d, screens, screens->outputs[0]))
        {
            if (output->crtc != 0)
                if (auto* crtc = XRRGetCrtcInfo (d, screens, output->crtc))
                {
                    char name[64] {};
                    std::snprintf (name, sizeof (name), "%ux%u_%d", crtc->width, crtc->height, hz);
                    XRRModeInfo mode {};
                    mode.width = crtc->width;
                    mode.height = crtc->height;
                    // Blanking as a monitor has some; the rate is dotClock / (hTotal * vTotal).
                    mode.hTotal = crtc->width + 160;
                    mode.vTotal = crtc->height + 40;
                    mode.dotClock = (unsigned long) mode.hTotal * mode.vTotal * (unsigned long) hz;
                    mode.name = name;
                    mode.nameLength = (unsigned int) std::strlen (name);
                    const auto id = XRRCreateMode (d, root, &mode);
                    XRRAddOutputMode (d, screens->outputs[0], id);
                    XRRSetCrtcConfig (d, screens, output->crtc, CurrentTime, crtc->x, crtc->y, id, crtc->rotation,
                                      &screens->outputs[0], 1);
                    XRRFreeCrtcInfo (crtc);
                }
            XRRFreeOutputInfo (output);
        }
    XRRFreeScreenResources (screens);
}

/** A fresh Xvfb has no window manager, and JUCE fails with BadAtom on the atoms one would have
    made: make them, as the windowed tests' script does. */
void prepareBareServer (int refreshHz)
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;
    const char* names[] = { "_NET_WM_NAME", "_NET_SUPPORTED", "_NET_WM_PING", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW",
                            "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                            "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
                            "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE",
                            "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE",
                            "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_XEMBED", "_XEMBED_INFO",
                            "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                            "UTF8_STRING", "CLIPBOARD", "TARGETS", "XdndAware", "XdndEnter", "XdndLeave", "XdndPosition",
                            "XdndStatus", "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList", "XdndActionList",
                            "XdndActionCopy", "XdndActionPrivate", "XdndActionDescription", "XdndActionMove",
                            "XdndActionLink", "XdndActionAsk" };
    const auto utf8 = XInternAtom (d, "UTF8_STRING", False);
    for (auto* name : names)
    {
        const auto atom = XInternAtom (d, name, False);
        const unsigned char x[] = "x";
        XChangeProperty (d, DefaultRootWindow (d), atom, utf8, 8, PropModeReplace, x, 1);
    }
    // A window manager gives the work area as four numbers; JUCE reads the screens' modes (and
    // their refresh rate) only when it finds them.
    const long workArea[] = { 0, 0, DisplayWidth (d, DefaultScreen (d)), DisplayHeight (d, DefaultScreen (d)) };
    XChangeProperty (d, DefaultRootWindow (d), XInternAtom (d, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (workArea), 4);
    if (refreshHz > 0)
        giveScreenRefreshRate (d, refreshHz);
    XSync (d, False);
    XCloseDisplay (d);
}

int xErrorHandler (Display* display, XErrorEvent* event)
{
    // A host outlives a plug-in window that went away under it; the run goes on.
    char text[128] {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::cerr << "X error on request " << int (event->request_code) << ": " << text << std::endl;
    return 0;
}

//==============================================================================
/** The host's window around a VST2 editor, driven as hosts drive one: the plug-in's editor
    opens into this window's X window and gets effEditIdle every 20 ms (as from JUCE's window);
    a resize sizes the plug-in's child window too. Unlike JUCE's VST2 window, it asks the X server
    nothing at an idle tick: JUCE's asks isShowing(), a round trip for the window's WM_STATE,
    which costs the X server and the host's message thread a wake-up each. */
class Vst2Frame : public juce::Component,
                  private juce::Timer
{
public:
    explicit Vst2Frame (juce::AudioPluginInstance& p) : plugin (p), display (XOpenDisplay (nullptr))
    {
        // Opaque, as JUCE's hosting window is: a see-through top-level window held each resize of
        // the host's window for a second or more here.
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    ~Vst2Frame() override
    {
        stopTimer();
        if (opened)
            qorbench::closeVst2Editor (plugin);
        removeFromDesktop();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool open()
    {
        const auto rect = rawVst2EditorRect (plugin);
        setBounds (0, 0, juce::jmax (32, rect.getWidth()), juce::jmax (32, rect.getHeight()));
        addToDesktop (0);
        setVisible (true);
        auto* peer = getPeer();
        if (display == nullptr || peer == nullptr || ! qorbench::openVst2Editor (plugin, peer->getNativeHandle()))
            return false;
        opened = true;
        // The plug-in's window is the one child of the host's.
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, (::Window) peer->getNativeHandle(), &root, &parent, &children, &count) != 0 && count > 0)
            pluginWindow = children[0];
        if (children != nullptr)
            XFree (children);
        startTimer (20);
        return true;
    }

    void resized() override
    {
        if (pluginWindow == 0)
            return;
        XResizeWindow (display, pluginWindow, (unsigned int) getWidth(), (unsigned int) getHeight());
        XFlush (display);
    }

private:
    void timerCallback() override { qorbench::idleVst2Editor (plugin); }

    juce::AudioPluginInstance& plugin;
    Display* display;
    ::Window pluginWindow = 0;
    bool opened = false;
};

//==============================================================================
/** The run: a chain of one-shot steps on the host's message thread, so that the host itself
    ticks no timer of its own while the editor is measured. */
class Run
{
public:
    explicit Run (Options o) : options (std::move (o)) {}

    int exitCode = 0;

    void begin()
    {
        const auto format = options.path.endsWithIgnoreCase (".vst3") ? Format::vst3 : Format::vst2;
        juce::String error;
        plugin = loadPlugin (format, options.path, error);
        if (plugin == nullptr)
            return fail ("the plug-in did not load: " + error);
        formatName = format == Format::vst3 ? "VST3" : "VST2";
        plugin->enableAllBuses();
        plugin->prepareToPlay (sampleRate, blockSize);
        audio = std::make_unique<AudioDriver> (*plugin, sampleRate, blockSize);
        audio->start();

        if (format == Format::vst2 && ! options.juceVst2Window)
        {
            auto frame = std::make_unique<Vst2Frame> (*plugin);
            if (! frame->open())
                return fail ("the plug-in has no editor");
            window = std::move (frame);
            formatName << ", the tool's window";
        }
        else
        {
            window.reset (plugin->createEditorIfNeeded());
            if (window == nullptr)
                return fail ("the plug-in has no editor");
            window->setTopLeftPosition (0, 0);
            window->addToDesktop (0);
            window->setVisible (true);
            formatName << ", JUCE's window";
        }
        design = window->getLocalBounds();
        after (options.warmupSeconds * 0.5, [this]
               { sizeWindow(); });
    }

    void end()
    {
        if (audio != nullptr)
            audio->stop();
        window.reset();
        dispatchPendingMessages();
        if (plugin != nullptr)
            releasePlugin (plugin);
    }

private:
    void after (double seconds, std::function<void()> step)
    {
        juce::Timer::callAfterDelay (juce::jmax (1, juce::roundToInt (seconds * 1000.0)), std::move (step));
    }

    void fail (const juce::String& why)
    {
        std::cerr << why << std::endl;
        exitCode = 1;
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    juce::Rectangle<int> sizeForWidth (int width) const
    {
        return { width, juce::roundToInt (double (width) * design.getHeight() / design.getWidth()) };
    }

    void sizeWindow()
    {
        // The design size is the size a fresh instance opens at.
        design = window->getLocalBounds();
        if (options.size == "2x")
            window->setSize (design.getWidth() * 2, design.getHeight() * 2);
        else if (options.size != "design")
            window->setSize (sizeForWidth (options.size.getIntValue()).getWidth(), sizeForWidth (options.size.getIntValue()).getHeight());
        after (options.warmupSeconds * 0.5, [this]
               { startHold(); });
    }

    void startHold()
    {
        holdSize = window->getLocalBounds();
        startTimes = readThreadTimes ("/proc/self");
        xServer = findXServer (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}));
        xServerStart = xServer > 0 ? processTicks (xServer) : 0;
        startMs = nowMs();
        lateAtStart = audio->lateBlocks();
        after (options.seconds, [this]
               { endHold(); });
    }

    void endHold()
    {
        const auto endTimes = readThreadTimes ("/proc/self");
        const double wallSeconds = (nowMs() - startMs) / 1000.0;
        const double tick = (double) sysconf (_SC_CLK_TCK);
        const auto share = [&] (long long ticks)
        { return 100.0 * double (ticks) / tick / wallSeconds; };
        const auto shareNs = [&] (long long ns)
        { return 100.0 * double (ns) * 1.0e-9 / wallSeconds; };

        std::printf ("plug-in: %s (%s)\n", options.path.toRawUTF8(), formatName.toRawUTF8());
        const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const double hz = primary != nullptr ? primary->verticalFrequencyHz.value_or (0.0) : 0.0;
        std::printf ("display: %s Hz as JUCE reads it (JUCE's windows repaint at 100 Hz when the display gives none)\n",
                     hz > 0.0 ? juce::String (hz, 1).toRawUTF8() : "no rate");
        std::printf ("window: %dx%d (design %dx%d), held %.1f s after %.1f s of warm-up, %lld late audio blocks\n",
                     holdSize.getWidth(), holdSize.getHeight(), design.getWidth(), design.getHeight(), wallSeconds,
                     options.warmupSeconds, audio->lateBlocks() - lateAtStart);
        // The threads' nanosecond clocks where the kernel gives them, else clock ticks only.
        bool precise = true;
        for (const auto& entry : endTimes)
            precise = precise && entry.second.runNs >= 0;
        std::printf ("%-26s %8s %10s%s %12s\n", "thread", "tid", "% (stat)", precise ? "  % (thread clock)" : "", "switches/s");
        long long all = 0, allNs = 0, other = 0, otherNs = 0;
        for (const auto& [tid, t] : endTimes)
        {
            const auto before = startTimes.find (tid);
            const bool known = before != startTimes.end();
            const long long ticks = t.ticks - (known ? before->second.ticks : 0);
            const long long ns = t.runNs - (known ? before->second.runNs : 0);
            const long long switches = t.switches - (known ? before->second.switches : 0);
            const bool isAudio = tid == audio->threadId();
            std::printf ("%-26s %8d %10.2f", t.name.c_str(), tid, share (ticks));
            if (precise)
                std::printf ("  %16.2f", shareNs (ns));
            std::printf (" %12.0f%s\n", double (switches) / wallSeconds, isAudio ? "  (audio)" : "");
            all += ticks;
            allNs += ns;
            if (! isAudio)
            {
                other += ticks;
                otherNs += ns;
            }
        }
        std::printf ("process, every thread:               %6.2f %%\n", share (all));
        std::printf ("process apart from its audio thread: %6.2f %%\n", share (other));
        if (precise)
            std::printf ("the same from the thread clocks:     %6.2f %% and %6.2f %%\n", shareNs (allNs), shareNs (otherNs));
        double xShare = -1.0;
        if (xServer > 0)
        {
            xShare = share (processTicks (xServer) - xServerStart);
            std::printf ("X server (pid %d, another process): %6.2f %%\n", xServer, xShare);
        }
        summary << "size=" << holdSize.getWidth() << "x" << holdSize.getHeight() << " non_audio_pct=" << juce::String (share (other), 2)
                << " audio_pct=" << juce::String (share (all - other), 2) << " x_server_pct=" << juce::String (xShare, 2);

        if (options.resizeWidth > 0)
            resize();
        else
            finish();
    }

    void resize()
    {
        const auto target = options.resizeHeight > 0 ? juce::Rectangle<int> (options.resizeWidth, options.resizeHeight)
                                                     : sizeForWidth (options.resizeWidth);
        auto* peer = window->getPeer();
        juce::String error;
        if (peer == nullptr || ! watch.start ((::Window) peer->getNativeHandle(), error))
        {
            std::cerr << "cannot watch the window: " << error << std::endl;
            return finish();
        }
        // The watch waits on a thread of its own: the host's message thread keeps running, as
        // the plug-in's messages may be the host's to dispatch.
        watch.trace = options.traceResize;
        resizeStartTimes = readThreadTimes ("/proc/self");
        xServerStart = xServer > 0 ? processTicks (xServer) : 0;
        const double requested = nowMs();
        window->setSize (target.getWidth(), target.getHeight());
        watcher = std::thread ([this, target, requested]
                               {
                                   resizeResult = watch.waitPainted (target.getWidth(), target.getHeight(), requested, 20000.0);
                                   juce::MessageManager::callAsync ([this, target] { reportResize (target); }); });
    }

    void reportResize (juce::Rectangle<int> target)
    {
        watcher.join();
        // CPU spent meanwhile, which load on the machine changes less than the wall time.
        double cpuMs = 0.0;
        for (const auto& [tid, t] : readThreadTimes ("/proc/self"))
            if (tid != audio->threadId())
            {
                const auto before = resizeStartTimes.find (tid);
                cpuMs += double (t.runNs - (before != resizeStartTimes.end() ? before->second.runNs : 0)) * 1.0e-6;
            }
        const double xMs = xServer > 0 ? double (processTicks (xServer) - xServerStart) * 1000.0 / (double) sysconf (_SC_CLK_TCK) : -1.0;
        std::printf ("resize CPU until now: %.0f ms in the process apart from its audio thread, %.0f ms in the X server\n", cpuMs, xMs);
        std::printf ("resize to %dx%d: the plug-in's window took the size after %.1f ms and was painted all over after %.1f ms"
                     " (X damage reports, %d windows watched; -1: not within 20 s)\n",
                     target.getWidth(), target.getHeight(), resizeResult.configuredMs, resizeResult.paintedMs, resizeResult.windows);
        summary << " resize_cpu_ms=" << juce::String (cpuMs, 0) << " resize_x_server_cpu_ms=" << juce::String (xMs, 0) << " resize_to=" << target.getWidth() << "x" << target.getHeight() << " resize_configured_ms="
                << juce::String (resizeResult.configuredMs, 1) << " resize_painted_ms=" << juce::String (resizeResult.paintedMs, 1);
        finish();
    }

    void finish()
    {
        std::printf ("summary: plugin=%s %s\n", juce::File (options.path).getFileName().toRawUTF8(), summary.toRawUTF8());
        std::fflush (stdout);
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    const Options options;
    juce::String formatName;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<AudioDriver> audio;
    std::unique_ptr<juce::Component> window;
    juce::Rectangle<int> design, holdSize;
    std::map<int, ThreadTime> startTimes, resizeStartTimes;
    int xServer = 0;
    long long xServerStart = 0, lateAtStart = 0;
    double startMs = 0.0;
    juce::String summary;
    PaintWatch watch;
    std::thread watcher;
    PaintWatch::Result resizeResult;
};

/** JUCE's VST2 hosting logs every module load. */
class QuietLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (! message.startsWith ("Attempting to load VST: ") && ! message.startsWith ("Creating VST instance: ")
            && ! message.startsWith ("Initialising VST: "))
            std::cerr << message << std::endl;
    }
};
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        usage();
        return 2;
    }
    if (options.bareServer)
        prepareBareServer (options.refreshHz);

    QuietLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    int code = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::cerr << "no X display: run through bench/run-editor-window.sh" << std::endl;
            return 1;
        }
        XSetErrorHandler (xErrorHandler);
        Run run (options);
        juce::MessageManager::callAsync ([&run]
                                         { run.begin(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        run.end();
        code = run.exitCode;
        dispatchPendingMessages();
    }
    juce::Logger::setCurrentLogger (nullptr);
    return code;
}

#pragma once

// liblo's oscdump as a peer of the OSC tests: started as a child process on a free port, its
// printed lines read back. The tests skip when liblo-tools is not installed.

#include "OscTestSupport.h"
#include "core/CodecOSC.h"

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace osctest
{
/** The full path of a program found on PATH, empty when there is none. */
inline juce::String findProgram (const juce::String& name)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (name).getFullPathName();
        if (access (candidate.toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}

/** One line of oscdump: "<time tag> <address> <types> <arguments...>", strings in quotes. Every
    message of one bundle carries the bundle's time tag. */
struct DumpLine
{
    juce::String timeTag, address, types;
    juce::StringArray arguments;

    static DumpLine parse (const juce::String& line)
    {
        DumpLine d;
        juce::StringArray tokens;
        tokens.addTokens (line, " ", "\"");
        tokens.removeEmptyStrings();
        if (tokens.size() >= 2)
        {
            d.timeTag = tokens[0];
            d.address = tokens[1];
        }
        if (tokens.size() >= 3)
            d.types = tokens[2];
        for (int i = 3; i < tokens.size(); ++i)
            d.arguments.add (tokens[i].unquoted());
        return d;
    }
};

/** oscdump as a child process, printing to a file. It is killed at the end, and it ends by
    itself after lifetimeSeconds or when this process dies, whatever happens to the test. */
class OscDump
{
public:
    static constexpr unsigned lifetimeSeconds = 60;

    ~OscDump() { stop(); }

    /** Starts oscdump on the first port from 1123 up that it manages to bind, and waits until it
        prints what is sent to it. */
    bool start (const juce::String& program)
    {
        for (int candidate = CodecOSC::defaultBasePort; candidate < CodecOSC::defaultBasePort + CodecOSC::portRangeSize; ++candidate)
        {
            if (! osctest::isUdpPortFree (candidate))
                continue;
            if (launch (program, candidate) && waitUntilListening())
                return true;
            stop();
        }
        return false;
    }

    int getPort() const noexcept { return port; }

    std::vector<DumpLine> lines() const
    {
        std::vector<DumpLine> result;
        for (const auto& line : juce::StringArray::fromLines (output.loadFileAsString()))
            if (line.isNotEmpty())
                if (auto d = DumpLine::parse (line); ! d.address.startsWith ("/QorTest/"))
                    result.push_back (d);
        return result;
    }

    /** Runs the message loop until oscdump has printed at least count replies. */
    std::vector<DumpLine> waitForLines (size_t count, int timeoutMs = 5000) const
    {
        std::vector<DumpLine> result;
        osctest::runMessageLoopUntil ([&]
                                      { return (result = lines()).size() >= count; },
                                      timeoutMs);
        return result;
    }

    void stop()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            int status = 0;
            const auto deadline = juce::Time::getMillisecondCounter() + 2000;
            while (waitpid (pid, &status, WNOHANG) == 0)
            {
                if (juce::Time::getMillisecondCounter() > deadline)
                {
                    kill (pid, SIGKILL);
                    waitpid (pid, &status, 0);
                    break;
                }
                juce::Thread::sleep (5);
            }
            pid = -1;
        }
        output.deleteFile();
    }

private:
    bool launch (const juce::String& program, int candidate)
    {
        port = candidate;
        // Named after this process and the port, and created exclusively: test programs run in
        // parallel, and two that picked the same free name would share one file and read each
        // other's oscdump.
        output = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("qor-oscdump-" + juce::String (getpid()) + "-" + juce::String (candidate), ".txt");
        const int fd = open (output.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;

        // Everything the child needs is prepared before fork: between fork and exec it only
        // calls async-signal-safe functions. -L: line-buffered output, as it goes to a file.
        std::string path = program.toStdString(), lineBuffered = "-L", portText = std::to_string (candidate);
        char* argv[] = { path.data(), lineBuffered.data(), portText.data(), nullptr };

        pid = fork();
        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGKILL);
            alarm (lifetimeSeconds);
            dup2 (fd, STDOUT_FILENO);
            dup2 (fd, STDERR_FILENO);
            execve (path.c_str(), argv, environ);
            _exit (127);
        }
        close (fd);
        return pid > 0;
    }

    // Pings until oscdump prints a ping; false when it exits (its port was taken meanwhile) or
    // stays silent.
    bool waitUntilListening()
    {
        juce::DatagramSocket socket (false);
        juce::OSCSender ping;
        if (! socket.bindToPort (0, "127.0.0.1") || ! ping.connectToSocket (socket, "127.0.0.1", port))
            return false;

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return false;
            }
            ping.send (juce::OSCMessage (juce::OSCAddressPattern ("/QorTest/ping")));
            juce::Thread::sleep (20);
            if (output.loadFileAsString().contains ("/QorTest/ping"))
                return true;
        }
        return false;
    }

    pid_t pid = -1;
    int port = 0;
    juce::File output;
};

} // namespace osctest

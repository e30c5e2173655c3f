#pragma once

#include <juce_core/juce_core.h>

/** A lazily opened, date-stamped text log under the user's log folder. Nothing is written until
    the first writeToLog(), so a deliverable that never logs creates no file. */
class cLogfile
{
public:
    cLogfile() = default;
    virtual ~cLogfile();

    /** Sets the name the log file starts with (the deliverable's, blanks removed); a build with
        an empty name cannot open the log. */
    void setFileRoot (const juce::String& displayName);

    /** Not for the audio thread: opens the log on first use and appends one line. */
    void writeToLog (const juce::String& text);
    bool initLogger();
    void close();

    bool isOpen() const;
    /** $XDG_STATE_HOME/Oxt-QorLogs, or ~/.local/state/Oxt-QorLogs. */
    static juce::File getLogFolder();
    juce::File getLogFile() const;

private:
    mutable juce::CriticalSection lock;
    juce::String fileRoot;
    std::unique_ptr<juce::FileLogger> logger;
};

extern cLogfile GlobalLogfile;

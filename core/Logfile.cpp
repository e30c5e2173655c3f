/*
 * Keeps at most one juce::FileLogger open and registers it as JUCE's current logger while it
 * lives. A write opens the file first if needed, which requires that setFileRoot has supplied a
 * name. The methods that touch the name or the logger share one re-entrant lock, so writeToLog can
 * call initLogger while holding it.
 */
#include "core/Logfile.h"

cLogfile GlobalLogfile;

cLogfile::~cLogfile()
{
    close();
}

juce::File cLogfile::getLogFolder()
{
    // The user's log folder on Linux is the XDG state directory.
    const auto stateHome = juce::SystemStats::getEnvironmentVariable ("XDG_STATE_HOME", {});
    // An unset or relative variable falls back to the home folder.
    const auto base = juce::File::isAbsolutePath (stateHome)
                          ? juce::File (stateHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/state");
    return base.getChildFile (juce::String ("Oxt-Qor").removeCharacters (" ") + "Logs");
}

void cLogfile::setFileRoot (const juce::String& displayName)
{
    const juce::ScopedLock sl (lock);
    // A log already open keeps its file name.
    fileRoot = displayName.removeCharacters (" ");
}

bool cLogfile::initLogger()
{
    const juce::ScopedLock sl (lock);
    if (logger != nullptr)
        return true;
    if (fileRoot.isEmpty())
        return false;

    const auto file = getLogFolder()
                          .getChildFile (fileRoot + "_" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S"))
                          .withFileExtension ("txt")
                          .getNonexistentSibling();
    logger = std::make_unique<juce::FileLogger> (file, "Welcome to Oskerwal");
    // A file that could not be created shows only here; dropping the logger lets the next write
    // try again.
    if (! logger->getLogFile().existsAsFile())
    {
        logger.reset();
        return false;
    }

    juce::Logger::setCurrentLogger (logger.get());
    juce::Logger::writeToLog ("\n\n******New Session******");
    return true;
}

void cLogfile::writeToLog (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    if (initLogger())
        logger->logMessage (text);
}

void cLogfile::close()
{
    const juce::ScopedLock sl (lock);
    if (logger == nullptr)
        return;

    // JUCE holds only a raw pointer, so it is cleared before the logger is deleted, unless another
    // logger has taken its place.
    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger (nullptr);
    logger.reset();
}

bool cLogfile::isOpen() const
{
    const juce::ScopedLock sl (lock);
    return logger != nullptr;
}

juce::File cLogfile::getLogFile() const
{
    const juce::ScopedLock sl (lock);
    return logger != nullptr ? logger->getLogFile() : juce::File();
}

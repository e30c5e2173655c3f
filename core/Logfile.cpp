#include "core/Logfile.h"

cLogfile GlobalLogfile;

cLogfile::~cLogfile()
{
    close();
}

void cLogfile::setFileRoot (const juce::String& displayName)
{
    const juce::ScopedLock sl (lock);
    fileRoot = displayName.removeCharacters (" ");
}

bool cLogfile::initLogger()
{
    const juce::ScopedLock sl (lock);
    if (logger != nullptr)
        return true;
    if (fileRoot.isEmpty())
        return false;

    const auto folder = juce::String ("Oxt-Qor").removeCharacters (" ") + "Logs";
    logger.reset (juce::FileLogger::createDateStampedLogger (folder, fileRoot + "_", "txt", "Welcome to Oskerwal"));
    if (logger == nullptr)
        return false;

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

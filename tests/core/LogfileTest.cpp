/*
 * Follows one log from its unnamed state through the first message to its closing, with the state
 * folder redirected to a temporary one.
 */
#include "core/Logfile.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (Logfile, OpensOnFirstMessageUnderTheUsersStateFolder)
{
    juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    ::setenv ("XDG_STATE_HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

    cLogfile log;
    // Without a file root a message opens nothing; it is also missing from what the test expects
    // later.
    log.writeToLog ("not opened: no name");
    EXPECT_FALSE (log.isOpen());

    log.setFileRoot ("Qor Zizu Warp");
    EXPECT_FALSE (log.isOpen()); // nothing written yet, no file
    log.writeToLog ("hello");
    ASSERT_TRUE (log.isOpen());

    const auto file = log.getLogFile();
    EXPECT_EQ (file.getParentDirectory(), home.getFile().getChildFile ("Oxt-QorLogs"));
    EXPECT_TRUE (file.getFileName().startsWith ("QorZizuWarp_"));
    EXPECT_EQ (file.getFileExtension(), ".txt");

    log.close();
    EXPECT_FALSE (log.isOpen());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("Welcome to Oskerwal"));
    EXPECT_TRUE (text.contains ("******New Session******"));
    EXPECT_TRUE (text.contains ("hello"));
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    // The folder holds the log by now, and TemporaryFile's own clean-up does not remove a folder
    // with contents.
    home.getFile().deleteRecursively();
    ::unsetenv ("XDG_STATE_HOME");
}

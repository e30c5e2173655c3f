#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The one typeface every text of the editors is drawn with: "Arial", which on this platform is
    Liberation Sans (Arial's metrics), regular and bold, embedded in the binary so that the editors
    look the same on a machine without the font installed.

    The typeface lives while at least one user is counted (editors and controls count themselves
    through User); fonts already handed out keep it alive through its reference count. Asking for
    a font while nobody is counted still works: the font then gets a typeface of its own.

    Threads: message thread. */
class MyArialFont
{
public:
    class MyTypeFace
    {
    public:
        MyTypeFace();
        juce::Typeface::Ptr regular, bold;
    };

    /** Counts one user for the life of the object that holds it. */
    class User
    {
    public:
        User() { sShared.initFont(); }
        ~User() { sShared.releaseFont(); }
        User (const User&) = delete;
        User& operator= (const User&) = delete;
    };

    static MyArialFont sShared;

    void initFont();
    void releaseFont();
    int getUserCount() const;

    /** A font of the shared typeface at height; bold is the real bold face. italic is ignored. */
    juce::Font getArialFont (float height, bool bold, bool italic = false);

    /** The typeface for a font that names "Arial", Liberation Sans or the default sans-serif
        face; null for any other family. */
    juce::Typeface::Ptr typefaceFor (const juce::Font& font);

private:
    juce::Typeface::Ptr face (bool bold);

    mutable juce::CriticalSection lock;
    std::unique_ptr<MyTypeFace> typeface;
    int initCount = 0;
};

/** The editors' default look: JUCE's V3 look with every Arial or default sans-serif text drawn in
    the shared typeface. */
class MyArialLookAndFeel : public juce::LookAndFeel_V3
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    MyArialFont::User fontUser;
};

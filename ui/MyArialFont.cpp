/*
 * Hands out the embedded faces under a count of users: the first one loads regular and bold
 * together, the last one to leave drops them. Font requests and the look and feel both end in
 * face(), so they draw from the same pair.
 */
#include "ui/MyArialFont.h"

#include "QorUiResources.h"

MyArialFont MyArialFont::sShared;

MyArialFont::MyTypeFace::MyTypeFace()
    : regular (juce::Typeface::createSystemTypefaceFor (QorUiResources::LiberationSansRegular_ttf,
                                                        (size_t) QorUiResources::LiberationSansRegular_ttfSize)),
      bold (juce::Typeface::createSystemTypefaceFor (QorUiResources::LiberationSansBold_ttf,
                                                     (size_t) QorUiResources::LiberationSansBold_ttfSize))
{
}

void MyArialFont::initFont()
{
    const juce::ScopedLock sl (lock);
    if (initCount++ == 0 && typeface == nullptr)
        typeface = std::make_unique<MyTypeFace>();
}

void MyArialFont::releaseFont()
{
    const juce::ScopedLock sl (lock);
    // The test for a positive count lets a surplus release pass without effect, so the count
    // cannot go below 0.
    if (initCount > 0 && --initCount == 0)
        typeface.reset();
}

int MyArialFont::getUserCount() const
{
    const juce::ScopedLock sl (lock);
    return initCount;
}

juce::Typeface::Ptr MyArialFont::face (bool bold)
{
    const juce::ScopedLock sl (lock);
    if (typeface != nullptr)
        return bold ? typeface->bold : typeface->regular;

    // Nobody is counted, so the faces are loaded for this call alone; the returned pointer keeps
    // its face alive after own is destroyed.
    const MyTypeFace own;
    return bold ? own.bold : own.regular;
}

juce::Font MyArialFont::getArialFont (float height, bool bold, bool)
{
    juce::Font font (face (bold));
    font.setHeight (height);
    return font;
}

juce::Typeface::Ptr MyArialFont::typefaceFor (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    if (name == "Arial" || name == "Liberation Sans" || name == juce::Font::getDefaultSansSerifFontName())
        return face (font.isBold());
    return nullptr;
}

juce::Typeface::Ptr MyArialLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto t = MyArialFont::sShared.typefaceFor (font))
        return t;
    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}

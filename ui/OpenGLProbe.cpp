// Kept apart from JUCE's headers: Xlib's macros (None, Bool, Status) clash with JUCE's names.
#include <GL/glx.h>

namespace qor::ui
{
bool displayOffersOpenGL()
{
    // A display without GLX makes JUCE's context creation fail with an X error: ask first, once.
    static const bool offered = []
    {
        Display* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;
        int errorBase = 0, eventBase = 0;
        const bool glx = glXQueryExtension (display, &errorBase, &eventBase) == True;
        XCloseDisplay (display);
        return glx;
    }();
    return offered;
}
} // namespace qor::ui

#pragma once

// How every test writes a picture to disk, so the editor tests and the windowed host tests leave
// their pictures in the same form.
#include <juce_graphics/juce_graphics.h>

namespace testpng
{
/** Writes image as <name>.png into folder (made if missing), replacing any picture of that name,
    so a stale picture never outlives a failed write. False if the file could not be written. */
inline bool write (const juce::Image& image, const juce::File& folder, const juce::String& name)
{
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace testpng

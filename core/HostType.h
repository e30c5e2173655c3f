#pragma once

#include <string>

namespace qor
{

/** The host application that loaded the plug-in, recognised from its executable's path and
    file name. Kind 0 means not recognised; 1..51 are the known hosts. */
class MyPluginHostType
{
public:
    explicit MyPluginHostType (int kind = 0) noexcept : type (kind) {}

    /** Kind for a host executable: first matching rule wins, 0 when none matches.
        path is the full executable path, name its file name. */
    static int detect (const std::string& path, const std::string& name);

    /** Kind of the running process's executable. Reads the path on every call; callers
        that need it often cache the result. */
    static int getHostType();

    int getType() const noexcept { return type; }

    /** Description of kinds 1..51, "Unknown" for anything else. */
    const char* getHostDescription() const noexcept;

    int type = 0;
};

/** Plug-in wrapper formats. Mapped by name, so format names never depend on the numbering of
    any framework's wrapper enum. */
enum class PluginWrapperKind
{
    undefined,
    vst,
    vst3,
    audioUnit,
    audioUnitV3,
    aax,
    standalone,
    unity,
    lv2
};

/** Display name of a wrapper format; "Unknown" for undefined, lv2 and out-of-range values. */
const char* pluginFormatName (PluginWrapperKind k) noexcept;

} // namespace qor

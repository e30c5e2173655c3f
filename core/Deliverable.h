#pragma once

#include <cstdint>
#include <limits>

namespace qor
{

/** A four-character code as a 32-bit value, first character in the most significant byte. */
constexpr uint32_t fourCC (const char (&c)[5]) noexcept
{
    return (uint32_t (uint8_t (c[0])) << 24) | (uint32_t (uint8_t (c[1])) << 16)
           | (uint32_t (uint8_t (c[2])) << 8) | uint32_t (uint8_t (c[3]));
}

enum class PluginFormat
{
    vst3,
    vst2,
    audioUnit,
    aax
};

/** What distinguishes one built plug-in from another. Each deliverable hands its record to its
    effect's factory; effect and framework code branch on the record, never on build macros. */
struct Deliverable
{
    const char* identifier; // bundle identifier
    PluginFormat format;
    const char* name; // getName()
    double tailSeconds;
    int maxInputChannels;
    const char* presetShortName; // the effect's name in a preset text
    uint32_t makerCode;          // state header codes
    uint32_t effectCode;
    const char* logName; // root of the log file's name, empty when the build has none
};

namespace deliverables
{
using F = PluginFormat;

/** A tail with no end. Reported as infinity, which each format's wrapper turns into its own
    "endless" value; a finite tail of 100000 s overflows the 32-bit sample counts they convert
    seconds into. */
inline constexpr double endlessTail = std::numeric_limits<double>::infinity();

inline constexpr Deliverable vst3Warp { "com.velmor.vst3.warp", F::vst3, "Qor Zizu", endlessTail, 2, "Zizu", fourCC ("Qor "), fourCC ("Sb Q"), "QorWarp" };
inline constexpr Deliverable vst3Shift { "com.velmor.vst3.shift", F::vst3, "Qor Shift", 10.0, 2, "Shift", fourCC ("Qor "), fourCC ("SlsQ"), "QorShift" };
inline constexpr Deliverable aaxEqual { "com.velmor.aax.equal", F::aax, "Qor Zoravevu", 10.0, 2, "Zoravevu", fourCC ("Qor "), fourCC ("Eq Q"), "" };
inline constexpr Deliverable auEqual { "com.velmor.au.equal", F::audioUnit, "Qor Zoravevu", 10.0, 2, "Zoravevu", fourCC ("aQOR"), fourCC ("EquS"), "" };
inline constexpr Deliverable aaxShift { "com.velmor.aax.shift", F::aax, "Qor Shift", 10.0, 2, "Shift", fourCC ("Qor "), fourCC ("SlsQ"), "" };
inline constexpr Deliverable aaxContrast { "com.velmor.aax.contrast", F::aax, "Qor Contrast", 10.0, 2, "Contrast", fourCC ("Qor "), fourCC ("ctrQ"), "" };
inline constexpr Deliverable auEqualMono { "com.velmor.au.equalmono", F::audioUnit, "Qor Zoravevu Mono", 10.0, 1, "EqualizeMono", fourCC ("aQOR"), fourCC ("EquM"), "" };
inline constexpr Deliverable vstSpectrobend { "com.velmor.vst.spectrobend", F::vst2, "Qor Zizu", endlessTail, 1, "Zizu", fourCC ("aQOR"), fourCC ("QoWa"), "" };
inline constexpr Deliverable vstSpectrobendStereo { "com.velmor.vst.spectrobendstereo", F::vst2, "Qor Zizu Stereo", endlessTail, 2, "Zizu", fourCC ("aQOR"), fourCC ("QoWs"), "" };
inline constexpr Deliverable vstEqualizeStereo { "com.velmor.vst.equalizestereo", F::vst2, "Qor Zoravevu Stereo", 10.0, 2, "Zoravevu", fourCC ("aQOR"), fourCC ("EGAL"), "" };
inline constexpr Deliverable vstSlidespecStereo { "com.velmor.vst.slidespecstereo", F::vst2, "Qor Shift Stereo", 10.0, 2, "Shift", fourCC ("Qor "), fourCC ("QoSs"), "" };
inline constexpr Deliverable vstContrastStereo { "com.velmor.vst.contraststereo", F::vst2, "Qor Contrast Stereo", 10.0, 2, "Contrast", fourCC ("Qor "), fourCC ("QoCS"), "" };
inline constexpr Deliverable vstEqualize { "com.velmor.vst.equalize", F::vst2, "Qor Zoravevu", 10.0, 1, "EqualizeMono", fourCC ("aQOR"), fourCC ("QEMO"), "" };

inline constexpr const Deliverable* all[] = {
    &vst3Warp, &vst3Shift, &aaxEqual, &auEqual, &aaxShift, &aaxContrast, &auEqualMono,
    &vstSpectrobend, &vstSpectrobendStereo, &vstEqualizeStereo, &vstSlidespecStereo,
    &vstContrastStereo, &vstEqualize
};
} // namespace deliverables

} // namespace qor

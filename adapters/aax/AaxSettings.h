#pragma once

#include "adapters/aax/AaxInterface.h"
#include "core/Deliverable.h"

namespace qor::aax
{
inline constexpr uint32_t chunkAll = QOR_AAX_CHUNK_ALL;
static_assert (chunkAll == fourCC ("All "));
inline constexpr uint32_t stemNone = QOR_AAX_STEM_NONE;

inline constexpr uint32_t categoryEqEffect = 0x2001;
inline constexpr uint32_t categoryPitchShiftEffect = 0x2004;

/** What an AAX deliverable tells hosts about itself beyond its processor. */
struct Settings
{
    const char* effectIdentifier; // hosts store sessions under it
    const char* name;             // plug-in and package names
    uint32_t category;
    uint32_t manufacturerId;
    uint32_t productId;
    const char* manufacturerName;
    uint32_t packageVersion;
    uint32_t chunkType;
    uint32_t midiChannelMask;
};

namespace settings
{
// The equaliser and Contrast register under each other's identifier: sessions that hosts
// stored under these identifiers must keep opening the same effect.
inline constexpr Settings equal { "com.velmor.aax.contrast", "Qor Zoravevu", categoryEqEffect, fourCC ("Qor "), fourCC ("Eq Q"), "Oxt-Qor", 0x30A00, chunkAll, 0xFFFF };
inline constexpr Settings shift { "com.velmor.aax.shift", "Qor Shift", categoryPitchShiftEffect, fourCC ("Qor "), fourCC ("SlsQ"), "Oxt-Qor", 0x30A00, chunkAll, 0xFFFF };
inline constexpr Settings contrast { "com.velmor.aax.equal", "Qor Contrast", categoryEqEffect, fourCC ("Qor "), fourCC ("ctrQ"), "Oxt-Qor", 0x30A00, chunkAll, 0xFFFF };
} // namespace settings

} // namespace qor::aax

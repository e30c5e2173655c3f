/*
 * Gives the host tests compile-time parameter indices and rows naming which plug-in binary to
 * load, in which format and with how many parameters. The indices count from 0 in the order of the
 * name lists in HostedEffectTest.cpp, so a parameter added or moved there has to be followed here.
 * Not every parameter has a constant, which leaves gaps in the numbering. Each effect has its own
 * namespace because the same name can have different indices: mix is 5, 7 or 11.
 */
#pragma once

#include "HostedInstanceTest.h"

/** The effects' deliverables the headless host tests load, and the parameters the tests drive, by
    index (HostedEffectTest.cpp checks each effect's parameter names at their indices). */
namespace qorhost
{
namespace spectrobend
{
// One more than the highest index, agitation4Speed at 26.
constexpr int numParameters = 27;
constexpr int interSpeed = 2, loadSpeed = 3, bands = 4, mix = 5, gain = 6, smooth = 7, scale = 8, quality = 9, interpolation = 10;
constexpr int outputFrequency = 12, agitation1Ampl = 14, agitation1Speed = 15, gainAgit = 17;
constexpr int agitation2Ampl = 21, agitation3Ampl = 22, agitation4Ampl = 23, agitation2Speed = 24, agitation3Speed = 25, agitation4Speed = 26;

constexpr HostedRow deliverables[] {
    { "VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, numParameters },
    { "VST2Mono", Format::vst2, QOR_SPECTROBEND_VST2_PATH, numParameters },
    { "VST2Stereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, numParameters },
};
} // namespace spectrobend

namespace slidespec
{
constexpr int numParameters = 22;
constexpr int preset = 0, superSlider = 1, interSpeed = 2, loadSpeed = 3, bands = 4, shift = 5, scale = 6, mix = 7, lockScale = 8, lockShift = 9, agitation = 12;
constexpr int agitation1Ampl = 10, agitation1Speed = 11, shiftAgit = 14;
constexpr int agitation2Ampl = 16, agitation3Ampl = 17, agitation4Ampl = 18, agitation2Speed = 19, agitation3Speed = 20, agitation4Speed = 21;

constexpr HostedRow deliverables[] {
    { "VST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, numParameters },
    { "VST2Stereo", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, numParameters },
};
} // namespace slidespec

namespace equalize
{
// The two variants differ in layout: 15 + 2 × 31 + 13 parameters against 8 + 31 + 11. interSpeed
// is at 2 in both.
constexpr int stereoParameters = 90, monoParameters = 50;
constexpr int interSpeed = 2;
} // namespace equalize

namespace contrast
{
constexpr int numParameters = 30;
constexpr int interSpeed = 2, loadSpeed = 3, weak = 4, medium = 5, strong = 6, threshold1 = 7, threshold2 = 8, smooth = 9, gain = 10, mix = 11, bands = 12, begin = 13, end = 14;
constexpr int agitation1Ampl = 15, agitation1Speed = 16, agitation = 17, mediumAgit = 19, agitation2Ampl = 24, agitation2Speed = 27;

constexpr HostedRow deliverables[] {
    { "VST2Stereo", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, numParameters },
};
} // namespace contrast
} // namespace qorhost

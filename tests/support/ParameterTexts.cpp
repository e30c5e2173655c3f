/*
 * Builds the tables of parameter index, value and expected text that tests compare an effect's
 * display against. Each effect's function names its own index list P, instantiates the shared and
 * mix rows with it, and joins them to rows written out by hand. The result is a fresh vector on
 * every call, so no state is kept between callers. Strings are exact: leading spaces and missing
 * units are part of the expected text.
 */
#include "tests/support/ParameterTexts.h"

#include "effects/contrast/ContrastRecords.h"
#include "effects/slidespec/SlidespecRecords.h"
#include "effects/spectrobend/SpectrobendRecords.h"

namespace parametertexts
{
namespace
{
/** The spectral effects' dry and wet mix. */
template <typename P>
Rows mix()
{
    // The number is padded to three characters: 0.25 gives a space before 25, while 1.0 fills the
    // width with 100.
    return {
        { P::pMix, 0.25f, " 25 %" },
        { P::pMix, 1.0f, "100 %" },
    };
}
} // namespace

// Gain runs linearly over 108 dB from -96: 0.5 * 108 - 96 = -42, and 96/108 lands on 0 dB. The
// frequency rows are the value times 22050, so 0.1 gives 2205.
Rows spectrobend()
{
    using P = SpectrobendParameter;
    // P must be this effect's own list: shared and mix take their indices from it, and another
    // effect's list could compile yet point the rows at the wrong parameters.
    return joined ({ shared<P>(),
                     mix<P>(),
                     {
                         { P::pAgitation, 0.0f, "off" },
                         { P::pAgitation, 0.01f, "on" }, // on above 0
                         { P::pBands, 0.0f, "128" },
                         { P::pBands, 0.1f, "256" },
                         { P::pBands, 0.5f, "1024" },
                         { P::pBands, 1.0f, "4096" },
                         { P::pGain, 0.0f, "-96 dB" },
                         { P::pGain, 0.5f, " -42 dB" },
                         { P::pGain, 96.0f / 108.0f, "   0 dB" },
                         { P::pGain, 1.0f, "  12 dB" },
                         { P::pSmooth, 0.1f, " 10 %" },
                         { P::pScale, 0.0f, "linear" },
                         { P::pScale, 0.5f, "log A" },
                         { P::pScale, 0.75f, "log B" },
                         { P::pQuality, 0.0f, "low res" },
                         { P::pQuality, 1.0f, "hi res" },
                         { P::pInterpolation, 0.0f, "linear" },
                         { P::pInterpolation, 1.0f, "curve" },
                         { P::pInputFrequency, 0.5f, "11025" },
                         { P::pOutputFrequency, 0.1f, " 2205" },
                         { P::pNotUsed, 0.3f, " " },
                         { P::pGainAgit, 0.5f, "off" },
                         { P::pCurveAgit, 0.51f, "on" },
                     } });
}

// Kept by hand beside the rows above; nothing ties the two, so a change to how a parameter reads
// back has to be made here too.
std::vector<int> spectrobendUnparsed()
{
    using P = SpectrobendParameter;
    // Bands belongs here although its texts are digits, whereas the gain, smoothing and frequency
    // parameters are left out.
    return { P::pLoadSpeed, P::pAgitation, P::pBands, P::pScale, P::pQuality, P::pInterpolation, P::pNotUsed, P::pGainAgit, P::pCurveAgit };
}

// The agitation switch differs from Spectrobend's: 0.01 and even 0.5 still read off, and on starts
// above one half.
Rows slidespec()
{
    using P = SlidespecParameter;
    // Values sit close to the switching points: the locks read U at 0.5 and L at 0.51. The six
    // band counts fit value * 5 rounded half up, so 0.3 gives 1.5, then choice 2, 512. Frequency
    // scale is linear, 0.75 * 24 - 12 = 6, but shift is not: 0.75 shows 476.8, not 2000. Its
    // midpoint keeps a minus sign on zero.
    return joined ({ shared<P>(),
                     mix<P>(),
                     {
                         { P::pAgitation, 0.0f, "off" },
                         { P::pAgitation, 0.01f, "off" },
                         { P::pAgitation, 0.3f, "off" },
                         { P::pAgitation, 0.5f, "off" },
                         { P::pAgitation, 0.51f, "on" },
                         { P::pAgitation, 0.8f, "on" },
                         { P::pBands, 0.0f, "128" },
                         { P::pBands, 0.2f, "256" },
                         { P::pBands, 0.3f, "512" },
                         { P::pBands, 0.5f, "1024" },
                         { P::pBands, 0.8f, "2048" },
                         { P::pBands, 1.0f, "4096" },
                         { P::pFreqShift, 0.5f, "  -0.0" },
                         { P::pFreqShift, 0.75f, " 476.8" },
                         { P::pFreqShift, 0.0f, "-4000.0" },
                         { P::pFreqShift, 1.0f, "4000.0" },
                         { P::pFreqScale, 0.5f, "0.00" },
                         { P::pFreqScale, 0.0f, "-12.00" },
                         { P::pFreqScale, 0.75f, "6.00" },
                         { P::pLockScale, 0.5f, "U" },
                         { P::pLockScale, 0.51f, "L" },
                         { P::pLockScale, 1.0f, "L" },
                         { P::pLockShift, 1.0f, "L" },
                         { P::pLockShift, 0.0f, "U" },
                         { P::pLockShift, 0.5f, "U" },
                         { P::pScaleAgit, 6.0f / 7.0f, "on" },
                         { P::pShiftAgit, 3.0f / 7.0f, "off" },
                         { P::pMixAgit, 1.0f, "on" },
                         { P::pMixAgit, 3.0f / 7.0f, "off" },
                     } });
}

// The percentages and gain carry no unit here, unlike the mix row and Spectrobend's gain.
Rows contrast()
{
    using P = ContrastParameter;
    // Gain at exactly 0 has a text of its own without padding: 0.001 gives -95.892, which rounds
    // to the same -96 but with a leading space. Bands are powers of two, 2 to the value times 10,
    // so 0.3 gives 8. Begin shows 0.2 * 22050 = 4410, while End is in thousands: 0.999 * 22.05 =
    // 22.028, shown as 22.03.
    return joined ({ shared<P>(),
                     mix<P>(),
                     {
                         { P::pAgitation, 0.3f, "off" },
                         { P::pAgitation, 0.8f, "on" },
                         { P::pWeak, 0.1f, " 10" },
                         { P::pMedium, 0.5f, " 50" },
                         { P::pStrong, 1.0f, "100" },
                         { P::pThreshold1, 0.33f, " 33" },
                         { P::pThreshold2, 0.66f, " 66" },
                         { P::pSmooth, 0.0f, "  0" },
                         { P::pSmooth, 0.25f, " 25" },
                         { P::pGain, 96.0f / 108.0f, "   0" },
                         { P::pGain, 0.0f, "-96" },
                         { P::pGain, 0.001f, " -96" },
                         { P::pGain, 0.5f, " -42" },
                         { P::pGain, 1.0f, "  12" },
                         { P::pBands, 0.0f, "1" },
                         { P::pBands, 0.3f, "8" },
                         { P::pBands, 0.5f, "32" },
                         { P::pBands, 1.0f, "1024" },
                         { P::pBegin, 0.0f, "   0" },
                         { P::pBegin, 0.2f, "4410" },
                         { P::pEnd, 0.5f, "11.02" },
                         { P::pEnd, 0.999f, "22.03" },
                         { P::pWeakAgit, 6.0f / 7.0f, "on" },
                         { P::pGainAgit, 3.0f / 7.0f, "off" },
                     } });
}
} // namespace parametertexts

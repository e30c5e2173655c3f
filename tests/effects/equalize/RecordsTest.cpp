// The stored records: constructor values, byte order, factory presets, random presets, the
// previous format's conversion and the limits applied to records from outside.
#include "EqualizeTestSupport.h"
#include "tests/support/OldRecordWords.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace equalize;

namespace
{
template <typename T>
std::unique_ptr<T> zeroed()
{
    // Clearing the raw bytes covers padding too, which matters because records are compared with
    // memcmp.
    auto r = std::make_unique<T>();
    std::memset (static_cast<void*> (r.get()), 0, sizeof (T));
    return r;
}

/** A zeroed program record set up as a new instance's. */
template <typename T>
std::unique_ptr<T> initialised()
{
    auto r = zeroed<T>();
    initProgram (*r);
    return r;
}

// Compares bits, not values: 0.0 and -0.0 differ here, and padding counts as well.
template <typename T>
bool sameBytes (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

using oldrecord::big;
using oldrecord::bigInt;
} // namespace

TEST (EqualRecords, NewProgramsHoldTheirConstructorValues)
{
    auto p = initialised<EqualProgram>();
    EXPECT_EQ (p->format, 1);
    EXPECT_EQ (p->superSlider, 0.0f);
    EXPECT_EQ (p->interSpeed, 0.06666667f);
    EXPECT_EQ (p->fftSize, 0.6f);
    EXPECT_EQ (p->levelLeft, 0.8888889f);
    EXPECT_EQ (p->levelRight, 0.8888889f);
    for (int b = 0; b < 31; ++b)
    {
        EXPECT_EQ (p->bandsLeft[b], 0.7102459f);
        EXPECT_EQ (p->bandsRight[b], 0.7102459f);
    }
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (p->superState[s], s);
    for (int i = 0; i < 90; ++i)
    {
        // The same five entries are able in a stereo factory preset, so a change to this set has
        // to be made in both places.
        const bool able = i == 2 || i == 78 || i == 87 || i == 88 || i == 89;
        EXPECT_EQ (p->sync[i].able, able ? 1 : 0) << i;
        EXPECT_EQ (p->sync[i].count, 1);
        EXPECT_EQ (p->sync[i].note, 4);
    }
    EXPECT_STREQ (p->name, "Init Zoravevu");
    EXPECT_EQ (p->editorWidth, 0);
    EXPECT_EQ (p->presets[3].state, 2);

    auto m = initialised<EqualMonoProgram>();
    EXPECT_EQ (m->fftSize, 0.6f);
    EXPECT_EQ (m->level, 0.8888889f);
    EXPECT_EQ (m->bands[30], 0.7102459f);
    // Only 2 and 40 are able in a new mono program, while a mono factory preset also has 47, 48
    // and 49 able.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (m->sync[i].able, i == 2 || i == 40 ? 1 : 0) << i;
    EXPECT_STREQ (m->name, "Init Zoravevu");
}

TEST (EqualRecords, FactoryPresets)
{
    EqualPreset p {};
    InitPreset (p, 0);
    EXPECT_EQ (p.state, 2);
    EXPECT_EQ (p.reservedValue, 0.5f);
    EXPECT_EQ (p.interSpeed, 0.06666667f);
    for (int b = 0; b < 31; ++b)
        EXPECT_EQ (p.bandsLeft[b], 0.7102459f) << b;

    // Preset 4: +6 dB on odd bands, the floor on even ones, on both curves.
    InitPreset (p, 4);
    for (int b = 0; b < 31; ++b)
    {
        // Band numbers start at 1 and b at 0, so the odd bands are the even indices: b = 0 is band
        // 1 and takes +6 dB.
        EXPECT_FLOAT_EQ (p.bandsLeft[b], b % 2 == 0 ? 0.8324153f : 0.0f) << b;
        EXPECT_EQ (p.bandsRight[b], p.bandsLeft[b]);
    }
    for (int i = 0; i < 90; ++i)
        EXPECT_EQ (p.sync[i].able, i == 2 || i == 78 || i == 87 || i == 88 || i == 89 ? 1 : 0) << i;

    EqualMonoPreset m {};
    InitPreset (m, 15);
    EXPECT_EQ (m.bands[0], 0.0f);
    EXPECT_FLOAT_EQ (m.bands[19], 0.7102459f);
    EXPECT_NEAR (GainDecibels (m.bands[30]), -60.0, 1e-4);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (m.sync[i].able, i == 2 || i == 40 || i == 47 || i == 48 || i == 49 ? 1 : 0) << i;

    // Every curve has its 31 bands: row 2 ends on +10 dB, row 14 on the floor.
    InitPreset (m, 2);
    EXPECT_NEAR (GainDecibels (m.bands[30]), 10.0, 1e-4);
    EXPECT_NEAR (GainDecibels (m.bands[1]), 7.7, 1e-4);
    InitPreset (m, 14);
    EXPECT_EQ (m.bands[30], 0.0f);
    EXPECT_NEAR (GainDecibels (m.bands[19]), -10.0, 1e-4);
}

// SwapToHost judges the byte order by editorWidth. 560 in big order reads as 805437440 on a
// little-endian host, far outside 1 to 9999, so the record is recognised as big and swapped back.
TEST (EqualRecords, SwapToBigAndBackIsIdentityAndKeepsTheFormatWord)
{
    auto p = initialised<EqualProgram>();
    p->editorWidth = 560;
    p->editorHeight = 458;
    p->superState[3] = -1;
    p->sync[2].on = 1;
    p->sync[2].count = 3;
    auto copy = std::make_unique<EqualProgram> (*p);
    copy->SwapToBig();
    // The format word keeps its little-endian bytes in both orders. The name is text and is not
    // swapped either.
    EXPECT_EQ (std::memcmp (copy.get(), "\x01\x00\x00\x00", 4), 0);
    EXPECT_EQ (copy->loadSpeed, p->loadSpeed);
    EXPECT_STREQ (copy->name, "Init Zoravevu");
    EXPECT_EQ (copy->levelLeft, big (p->levelLeft));
    EXPECT_EQ (copy->presets[5].state, bigInt (2));
    copy->SwapToHost();
    EXPECT_TRUE (sameBytes (*copy, *p));

    auto m = initialised<EqualMonoProgram>();
    auto monoCopy = std::make_unique<EqualMonoProgram> (*m);
    monoCopy->SwapToBig();
    EXPECT_EQ (monoCopy->bands[7], big (m->bands[7]));
    monoCopy->SwapToHost();
    EXPECT_TRUE (sameBytes (*monoCopy, *m));
}

// A width from 1 to 9999 marks a record as already in host order, and SwapToHost then changes
// nothing. Both ends of that range are tried here.
TEST (EqualRecords, SwapToHostLeavesAHostOrderRecordAlone)
{
    for (int width : { 560, 1, 9999 })
    {
        auto p = initialised<EqualProgram>();
        p->editorWidth = width;
        const auto before = std::make_unique<EqualProgram> (*p);
        p->SwapToHost();
        EXPECT_TRUE (sameBytes (*p, *before)) << width;
    }
    // Zero reads the same in either order and 10000 is just past the range, so both records are
    // taken as big and swapped, although their fields were in host order.
    for (int width : { 0, 10000 })
    {
        auto p = initialised<EqualProgram>();
        p->editorWidth = width;
        p->SwapToHost();
        EXPECT_EQ (p->levelLeft, big (0.8888889f)) << width;
    }
}

TEST (EqualRecords, RandomPresetsStayInRange)
{
    std::srand (7);
    EqualPreset current {}, target {};
    InitPreset (current, 1); // bands at 0 and at the floor
    // With bands at both ends of the range, a random step has to be held at 0 and at 1.
    current.bandsLeft[5] = 1.0f;
    for (int round = 0; round < 200; ++round)
    {
        // Starting again from current each round keeps the 0.05 limit meaningful: steps do not add
        // up over the 200 rounds, and fields the call leaves alone stay equal to current.
        target = current;
        RandomizePreset (target, current, 14);
        for (int b = 0; b < 31; ++b)
        {
            ASSERT_GE (target.bandsLeft[b], 0.0f);
            ASSERT_LE (target.bandsLeft[b], 1.0f);
            ASSERT_NEAR (target.bandsLeft[b], current.bandsLeft[b], 0.05f);
            ASSERT_NEAR (target.bandsRight[b], current.bandsRight[b], 0.05f);
        }
        // Preset 15 draws bands from the whole range, so only the limits 0 and 1 are checked, not
        // the distance from current. The level stays untouched by both kinds.
        RandomizePreset (target, current, 15);
        for (int b = 0; b < 31; ++b)
            ASSERT_TRUE (target.bandsRight[b] >= 0.0f && target.bandsRight[b] <= 1.0f);
        EXPECT_EQ (target.levelLeft, current.levelLeft);
    }

    target = current;
    // A number that is not a random preset leaves the target as it was, byte for byte.
    RandomizePreset (target, current, 3);
    EXPECT_TRUE (sameBytes (target, current));

    EqualMonoPreset mono {}, monoTarget {};
    InitPreset (mono, 0);
    monoTarget = mono;
    RandomizePreset (monoTarget, mono, 15);
    EXPECT_FALSE (sameBytes (monoTarget, mono));
}

TEST (EqualRecords, OldRecordsConvertWithDefaultsForWhatTheyLack)
{
    // Floats and integers of the old record are big-endian, hence big and bigInt. The flags
    // loadSpeed and link are written without a swap.
    auto old = zeroed<EqualOldProgram>();
    old->superSlider = big (0.25f);
    old->interSpeed = big (0.4f);
    old->fftSize = big (0.6f);
    old->levelLeft = big (0.5f);
    old->levelRight = big (0.75f);
    old->loadSpeed = 1;
    old->link = 1;
    for (int b = 0; b < 31; ++b)
    {
        old->bandsLeft[b] = big (float (b) / 31.0f);
        old->bandsRight[b] = big (1.0f - float (b) / 31.0f);
    }
    for (int s = 0; s < 8; ++s)
        old->superState[s] = bigInt (7 - s);
    for (auto& s : old->sync)
        s = SyncControl { 1, 1, { 0, 0 }, bigInt (3), bigInt (7) };
    for (int k = 0; k < 16; ++k)
    {
        old->presets[k].state = bigInt (1);
        old->presets[k].levelLeft = big (0.1f * float (k) / 2.0f);
        old->presets[k].bandsRight[30] = big (0.3f);
        old->presets[k].interSpeed = big (0.2f);
        old->presets[k].link = 1;
    }

    // The destination starts with values the old format does not carry, to show which ones the
    // conversion resets: the agitation fields and editor width return to 0, while the name
    // survives.
    auto p = initialised<EqualProgram>();
    p->agitAmpl1 = 0.5f;
    p->agitModes[2] = 1.0f;
    p->presets[4].agitation = 1.0f;
    p->editorWidth = 640;
    std::strcpy (p->name, "Mine");
    ConvertAndSwapProgram (*p, *old);

    EXPECT_EQ (p->superSlider, 0.25f);
    EXPECT_EQ (p->interSpeed, 0.4f);
    EXPECT_EQ (p->levelRight, 0.75f);
    EXPECT_EQ (p->loadSpeed, 1);
    EXPECT_EQ (p->link, 1);
    EXPECT_EQ (p->bandsLeft[10], 10.0f / 31.0f);
    EXPECT_EQ (p->superState[0], 7);
    // Entry 68 is the last taken from the old record; from 69 on, count 1 and note 4 are set.
    // Entry 89 ends with able 0, although a new program has 1 there.
    EXPECT_EQ (p->sync[68].count, 3);
    // Conversion does not limit values: note 7 passes through here, while limitProgram holds a
    // note to at most 5. Limiting is therefore a separate step after converting.
    EXPECT_EQ (p->sync[68].note, 7);
    EXPECT_EQ (p->sync[69].count, 1);
    EXPECT_EQ (p->sync[89].note, 4);
    EXPECT_EQ (p->sync[89].able, 0);
    EXPECT_EQ (p->agitAmpl1, 0.0f);
    EXPECT_EQ (p->agitModes[2], 0.0f);
    EXPECT_EQ (p->presets[4].agitation, 0.0f);
    EXPECT_EQ (p->presets[4].state, 1);
    // 0.1 * 4 / 2 = 0.2 for preset 4.
    EXPECT_EQ (p->presets[4].levelLeft, 0.2f);
    EXPECT_EQ (p->presets[9].bandsRight[30], 0.3f);
    EXPECT_EQ (p->presets[9].sync[80].count, 1);
    EXPECT_EQ (p->editorWidth, 0);
    EXPECT_STREQ (p->name, "Mine");
    EXPECT_TRUE (limitProgram (*p));

    auto monoOld = zeroed<EqualMonoOldProgram>();
    monoOld->level = big (0.3f);
    monoOld->loadSpeed = 1;
    monoOld->bands[4] = big (0.9f);
    monoOld->presets[2].bands[4] = big (0.45f);
    for (auto& s : monoOld->sync)
        s = SyncControl { 0, 0, { 0, 0 }, bigInt (2), bigInt (5) };
    auto m = initialised<EqualMonoProgram>();
    ConvertAndSwapProgram (*m, *monoOld);
    EXPECT_EQ (m->level, 0.3f);
    EXPECT_EQ (m->loadSpeed, 1);
    EXPECT_EQ (m->bands[4], 0.9f);
    EXPECT_EQ (m->presets[2].bands[4], 0.45f);
    // The mono record's last converted entry is 36.
    EXPECT_EQ (m->sync[36].count, 2);
    EXPECT_EQ (m->sync[37].count, 1);
}

TEST (EqualRecords, LimitsHoldRecordsFromOutsideAndRefuseNotANumber)
{
    auto p = initialised<EqualProgram>();
    p->format = 77;
    p->levelLeft = 3.0f;
    p->bandsRight[3] = -2.0f;
    p->loadSpeed = 9;
    // A slot number outside the presets becomes -1, the empty slot, from either side. It is not
    // pulled to the nearest preset, unlike setSuperState, which turns 99 into 15.
    p->superState[2] = 16;
    p->superState[5] = -9;
    p->sync[2].note = 99;
    p->presets[1].state = 9;
    p->presets[1].link = 4;
    // Fills the name without a terminator; limitProgram must put a zero in its last byte, index
    // 23, before the name can be read as a string.
    std::memset (p->name, 'x', sizeof (p->name));
    p->editorWidth = -5;
    EXPECT_TRUE (limitProgram (*p));
    EXPECT_EQ (p->format, 1);
    EXPECT_EQ (p->levelLeft, 1.0f);
    EXPECT_EQ (p->bandsRight[3], 0.0f);
    EXPECT_EQ (p->loadSpeed, 1);
    EXPECT_EQ (p->superState[2], -1);
    EXPECT_EQ (p->superState[5], -1);
    EXPECT_EQ (p->sync[2].note, 5);
    EXPECT_EQ (p->presets[1].state, 3);
    EXPECT_EQ (p->presets[1].link, 1);
    EXPECT_EQ (p->name[23], 0);
    EXPECT_EQ (p->editorWidth, 0);

    // The record has just been limited, so this one value decides the result. Out-of-range numbers
    // are corrected and still return true, but a NaN anywhere, even inside a preset, refuses the
    // whole record.
    p->presets[7].bandsLeft[2] = std::nanf ("");
    EXPECT_FALSE (limitProgram (*p));

    EqualMonoPreset m {};
    InitPreset (m, 0);
    m.level = std::nanf ("");
    EXPECT_FALSE (limitPreset (m));
}

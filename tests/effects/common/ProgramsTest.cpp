// Programs of the spectral effects, as a table over them: their initial names, names cut to
// their record's field whole characters at a time, and program indices outside the range.
#include "EffectTraits.h"

#include <gtest/gtest.h>

using namespace effecttest;

template <typename T>
class Programs : public ::testing::Test
{
};
TYPED_TEST_SUITE (Programs, SpectralEffects, EffectName);

TYPED_TEST (Programs, NamesAreUtf8CutToTheirField)
{
    using T = TypeParam;
    typename T::Effect effect (T::deliverable());
    ASSERT_EQ (effect.getNumPrograms(), 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ (effect.getProgramName (p), T::initialProgramName);

    const auto e = juce::String::charToString (0xe9);
    struct NameCase
    {
        juce::String given, kept;
    };
    const NameCase names[] = {
        { "Warm", "Warm" },
        { "abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvw" },
        { "A name of thirty characters xx", "A name of thirty charac" },
        // 22 ASCII characters and a two-byte one: the character does not fit whole.
        { juce::String ("0123456789012345678901") + e, "0123456789012345678901" },
        { juce::String ("012345678901234567890") + e, juce::String ("012345678901234567890") + e },
        { juce::String::fromUTF8 ("D\xc3\xa9"
                                  "calage"),
          juce::String::fromUTF8 ("D\xc3\xa9"
                                  "calage") },
        { juce::String::fromUTF8 ("Contraste \xc3\xa9lev\xc3\xa9"), juce::String::fromUTF8 ("Contraste \xc3\xa9lev\xc3\xa9") },
        { juce::String::repeatedString (e, 20), juce::String::repeatedString (e, 11) },
    };
    for (int program : { 2, 3 })
        for (const auto& n : names)
        {
            effect.changeProgramName (program, n.given);
            EXPECT_EQ (effect.getProgramName (program), n.kept) << n.given;
            EXPECT_EQ (effect.getProgram (program).name[23], 0) << n.given;
        }
}

TYPED_TEST (Programs, IndicesOutsideTheRangeChangeNothing)
{
    using T = TypeParam;
    typename T::Effect effect (T::deliverable());
    effect.setCurrentProgram (1);
    for (int outside : { -1, 5, 7, 99, 100, 1000 })
    {
        effect.setCurrentProgram (outside);
        EXPECT_EQ (effect.getCurrentProgram(), 1) << outside;
        effect.changeProgramName (outside, "x");
        EXPECT_EQ (effect.getProgramName (outside), "") << outside;
    }
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ (effect.getProgramName (p), T::initialProgramName);
    EXPECT_EQ (effect.getNumPrograms(), 5);
}

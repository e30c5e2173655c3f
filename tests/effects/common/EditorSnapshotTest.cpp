// Pictures of the spectral effects' editors at their design size, at twice it and at free sizes,
// written to each effect's folder under build/tests/effects/, with the pixels that carry meaning
// checked.
#include "EditorTraits.h"

using namespace effecttest;

template <typename T>
class Snapshots : public ::testing::Test
{
};
TYPED_TEST_SUITE (Snapshots, SpectralEditors, EffectName);

TYPED_TEST (Snapshots, DesignSizeTwiceAndFreeSizes)
{
    using T = TypeParam;
    for (const auto& size : T::pictureSizes())
        snapshotAtSizes<typename T::Open> ({ size }, T::dressForPictures, T::snapshot, T::checkPicture);
}

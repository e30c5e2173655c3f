#pragma once

// A reproducible noise signal for tests that want every frequency at once. Kept free of JUCE so
// that tests loading the deliverables as plain libraries can use it too.
#include <random>
#include <vector>

namespace testsignal
{
/** length samples, uniform in [-0.5, 0.5), the same for the same seed on every run. */
inline std::vector<float> noise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = uniform (rng);
    return x;
}
} // namespace testsignal

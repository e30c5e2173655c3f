#pragma once

#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualMono.h"

/** The factories the builds call; each returns a new processor the caller owns. */

/** A build's own equaliser: the mono one when its record takes one input channel, else the
    stereo one (which, in the AAX build, also accepts a mono layout while it describes the
    plug-in to the host). */
juce::AudioProcessor* createEqualize (const qor::Deliverable& deliverable);

juce::AudioProcessor* createPluginFilterSS (const qor::Deliverable& deliverable, bool acceptMono);
juce::AudioProcessor* createPluginFilterMM (const qor::Deliverable& deliverable);

/** An instance for a host's channel counts: the mono equaliser for one input channel (only the
    input count decides), the stereo one otherwise. */
juce::AudioProcessor* createPluginFilter (const qor::Deliverable& deliverable, int inputChannels, int outputChannels);

#pragma once

// An effect on a clock of the test's, with the base's interpolation state in view: the
// housekeeping step every effect's recall, glide and agitation tests drive.

/** Effect on a clock the test advances. With onTheControlSide, each housekeeping step holds the
    control lock, as the housekeeping thread does for an effect that changes its records only
    under it. */
template <typename Effect, bool onTheControlSide = false>
class ClockedEffect : public Effect
{
public:
    using Effect::Effect;

    double TickCount() override { return ticks; }

    /** Advances the clock and runs one housekeeping step (interpolation, tables, agitation). */
    void step (double elapsedTicks)
    {
        ticks += elapsedTicks;
        if constexpr (onTheControlSide)
        {
            const typename Effect::ScopedControl control (*this);
            this->threadCallback();
        }
        else
        {
            this->threadCallback();
        }
    }

    float getAlfaStep() const { return this->presetMorph().alfaStep; }
    int getInterpolationTarget() const { return this->presetMorph().interpolationTarget; }
    bool isSuperSliderActive() const { return this->presetMorph().superSliderActive; }

    double ticks = 1000.0;
};

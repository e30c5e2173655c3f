#pragma once

#include "core/Agitation.h"
#include "core/IndexedParameters.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace qor
{

/** What the agitation engine asks of the effect besides its values. Calls come from the threads
    that change a group (any thread) and from the housekeeping step that moves the values. */
class AgitationParameters : public IndexedParameters
{
public:
    /** The effect moved param to progress itself (true); else the engine sets the blend. */
    virtual bool moveItself (int param, float progress) = 0;
    /** The effect drew param's next target at amplitude itself (true); else the engine draws it. */
    virtual bool drawTargetItself (int param, float amplitude) = 0;
    /** Before param's movement is (re)started. */
    virtual void movementStarting (int param) = 0;
    /** The group param is in, -1 for none; kept with the parameter, where every thread reads it. */
    virtual int groupOf (int param) const noexcept = 0;
    virtual void setGroupOf (int param, int group) noexcept = 0;
    /** A parameter joined a group: the editor's agitation controls now show that group. */
    virtual void agitationControlsChanged() noexcept = 0;
};

/** Agitation: parameters wandering around their set values, in four groups with a speed and an
    amplitude each, switched on and off as a whole.

    The engine moves the effect's values through the effect's own getter and setter and asks the
    effect's hooks (AgitationParameters) first. Threads: a parameter may join or leave
    a group from any thread; the housekeeping step moves the values (step). Only the message
    thread waits for the lists (AgitationGroups); a change on another thread that meets them busy
    is parked and carried out by the next holder. The fields below are atomics every thread reads.
*/
class AgitationEngine
{
public:
    static constexpr int numGroups = AgitationGroups::numGroups;

    explicit AgitationEngine (AgitationParameters& parameters) noexcept : params (parameters) {}

    /** Message thread, once: sizes the lists and the parked work. */
    void prepare (int numParameters) { groups.prepare (numParameters); }

    /** A group's speed and amplitude parameters (held to 0..1, NaN ignored); a speed of 0 moves
        a whole movement per tick. */
    void setGroupSpeed (int group, float value);
    void setGroupAmplitude (int group, float value);
    /** Whether the housekeeping step has anything to move. */
    bool isMoving() const noexcept;

    /** Housekeeping step at tick now: moves every agitated parameter, at most once per 2 ticks;
        skips the step rather than wait while the lists are being changed. */
    void step (int64_t now);
    /** Housekeeping step: parked changes, when the lists are free. */
    void applyPendingChanges();
    /** The clock restarted its count at tick. */
    void rebase (int64_t tick) noexcept { lastAgitationTick = tick; }

    /** Sets a value without re-seeding its agitation (the engine's own moves). */
    void setWithoutAgitation (int index, float value);
    /** Any thread: moves param into or out of a group by the new value of its setting parameter
        settingParam; returns value held to 0..1. */
    float setForParam (int param, int settingParam, float value);
    /** Any thread: restarts every agitated parameter around its current value; false when
        agitation is off or the caller is the engine's own move. The caller then restarts the
        clock (lastAgitationTick). */
    bool restartAll();
    /** Any thread: restarts the agitation of param around its new value. */
    void restart (int param);

    /** The centre of the parameter's agitation, its current value when it is in no group. */
    float originalValue (int index);
    /** Message thread: a copy of one group's records. */
    std::vector<AgitationRecord> records (int group);

    int getLastGroup() const noexcept { return lastAgitationGroup; }
    void setLastGroup (int group) noexcept;

    //==============================================================================
    std::array<std::atomic<float>, numGroups> agitationIncrement { { { 1.0f }, { 1.0f }, { 1.0f }, { 1.0f } } };
    std::array<std::atomic<float>, numGroups> agitationSpeed {};
    std::array<std::atomic<float>, numGroups> agitationAmplitude {};
    std::atomic<float> agitationSwitch { 0.0f };
    std::atomic<bool> agitationOn { false };
    std::atomic<int64_t> lastAgitationTick { 0 };
    std::atomic<int> lastAgitationGroup { 0 }; // the group the editor's controls show

private:
    bool mayWait() const;
    bool isSettingWithoutAgitationHere() const noexcept;
    void applySetting (int param, float oldValue, float newValue);
    void reseed (AgitationRecord& record, int group);
    void reseedAll();
    /** With the lists held: carries out the parked changes. */
    void applyPending();

    AgitationParameters& params;
    AgitationGroups groups;
    std::atomic<bool> settingWithoutAgitation { false };
    std::atomic<juce::Thread::ThreadID> noAgitationThread { nullptr };
};

} // namespace qor

#pragma once

namespace qor
{
/** The effect's parameters as a service sees them: a count, and each value (0..1) by index.

    A service (agitation, tempo sync, MIDI learn) asks its own interface for the rest of what it
    needs of the effect; the effect answers them all through one adapter (MyEffect::ParametersFor),
    and a test through a fake. Each interface's comments say on which thread each call comes.
*/
class IndexedParameters
{
public:
    virtual ~IndexedParameters() = default;

    /** Any thread, the audio thread included: fixed once the effect is constructed. */
    virtual int count() const noexcept = 0;
    virtual float get (int index) = 0;
    /** The effect's own setter, with everything a set does (sync snapping, agitation restart). */
    virtual void set (int index, float value) = 0;
    /** Any thread: asks for an editor refresh at its next tick. */
    virtual void refreshEditor() = 0;

    bool isValid (int index) const noexcept { return index >= 0 && index < count(); }
};
} // namespace qor

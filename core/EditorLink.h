#pragma once

/** What the processor asks of its open editor. The editor base implements it; the processor finds
    it on its active editor. Message thread only. */
class EditorLink
{
public:
    virtual ~EditorLink() = default;

    /** Every tick of the processor's 50 ms timer while the editor is open. */
    virtual void processorTimerTick() = 0;

    /** The host asks to highlight (on != 0) or clear the control of a parameter; colour 0 red,
        1 blue, 2 green, 3 yellow. */
    virtual void SetControlHighliteInfo (long index, short on, short colour) = 0;

    /** A size the processor stored (a restored state): the editor bounds it before use. */
    virtual void applyStoredSize (int width, int height) = 0;
};

// MyEffect: undo and redo of the editor's parameter gestures.

#include "core/MyEffect.h"

namespace
{
// The history belongs to the message thread; gestures reported from anywhere else reach the
// host but are not recorded.
bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

void MyEffect::recordGestureStart (int index)
{
    if (! onMessageThread())
        return;

    if (isPreset (index) || isSuperSlider (index))
    {
        undoHistory.clear();
        return;
    }

    if (! noUndoRedo (index))
        undoHistory.recordStart (index, getIndexedParameter (index));
}

void MyEffect::recordGestureEnd (int index)
{
    if (! onMessageThread() || isPreset (index) || isSuperSlider (index) || noUndoRedo (index))
        return;

    undoHistory.recordEnd (index, getIndexedParameter (index));
}

bool MyEffect::undo()
{
    return undoHistory.undo ([this] (const qor::UndoEntry& e)
                             { applyUndoEntry (e); });
}

bool MyEffect::redo()
{
    return undoHistory.redo ([this] (const qor::UndoEntry& e)
                             { applyUndoEntry (e); });
}

void MyEffect::applyUndoEntry (const qor::UndoEntry& entry)
{
    if (! isValidIndex (entry.index))
        return;

    // The host sees a gesture, as for a drag; the history itself records nothing here.
    exchange.gestureBegan (entry.index);
    setParameterNotifyingHost (entry.index, entry.value);
    exchange.gestureEnded (entry.index);
    deliverToHost();
}

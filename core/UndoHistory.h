#pragma once

#include <cstddef>
#include <vector>

namespace qor
{

/** One boundary of a parameter gesture: the value the parameter had when the gesture began
    (start) or ended. In memory only, never stored. */
struct UndoEntry
{
    int index;
    float value;
    bool start;
};

/** The gesture history behind undo and redo.

    Entries alternate start and end boundaries, one pair per gesture; overlapping gestures leave
    runs of starts and runs of ends, and undo and redo treat each run as one step. The cursor is
    the index of the last entry that counts as done (-1: nothing to undo).

    The history keeps at most maxEntries entries: past that, the oldest gestures are dropped, so a
    long session cannot grow it without bound.

    Message thread only.
*/
class UndoHistory
{
public:
    static constexpr std::size_t maxEntries = 20000;

    explicit UndoHistory (std::size_t capacity = maxEntries) : limit (capacity < 2 ? 2 : capacity) {}

    void clear() noexcept;

    /** A gesture begins: the undone part after the cursor is dropped first. */
    void recordStart (int index, float value);
    /** A gesture ends. */
    void recordEnd (int index, float value);

    bool canUndo() const noexcept { return cursor >= 0 && ! entries.empty(); }
    bool canRedo() const noexcept { return ! entries.empty() && cursor < int (entries.size()) - 1; }

    /** Calls apply for every entry of the last done step (its run of starts, newest first) and
        moves the cursor before it. False when there is nothing to undo. */
    template <typename Apply>
    bool undo (Apply&& apply)
    {
        int c = cursor;
        if (c < 0 || c >= int (entries.size()))
            return false;

        if (! entries[(std::size_t) c].start)
        {
            while (c >= 0 && ! entries[(std::size_t) c].start)
                --c;
            if (c < 0)
            {
                cursor = -1;
                return false;
            }
            cursor = c;
        }

        while (c >= 0 && entries[(std::size_t) c].start)
        {
            const auto entry = entries[(std::size_t) c];
            cursor = c - 1;
            apply (entry);
            --c;
        }
        return true;
    }

    /** Calls apply for every entry of the next undone step (its run of ends, oldest first) and
        moves the cursor onto the last one. False when there is nothing to redo. */
    template <typename Apply>
    bool redo (Apply&& apply)
    {
        const int n = int (entries.size());
        int k = cursor + 1;
        while (k < n && entries[(std::size_t) k].start)
            ++k;
        if (k >= n)
            return false;

        while (k < n && ! entries[(std::size_t) k].start)
        {
            const auto entry = entries[(std::size_t) k];
            cursor = k;
            apply (entry);
            ++k;
        }
        return true;
    }

    int getCursor() const noexcept { return cursor; }
    std::size_t size() const noexcept { return entries.size(); }
    const UndoEntry& operator[] (std::size_t i) const { return entries[i]; }
    std::size_t getCapacity() const noexcept { return limit; }

private:
    void append (const UndoEntry& entry);

    std::vector<UndoEntry> entries;
    int cursor = -1;
    std::size_t limit;
};

} // namespace qor

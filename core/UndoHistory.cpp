#include "core/UndoHistory.h"

#include <algorithm>

namespace qor
{

void UndoHistory::clear() noexcept
{
    entries.clear();
    cursor = -1;
}

void UndoHistory::recordStart (int index, float value)
{
    if (cursor < int (entries.size()) - 1)
        entries.resize ((std::size_t) (cursor + 1));

    append ({ index, value, true });
}

void UndoHistory::recordEnd (int index, float value)
{
    append ({ index, value, false });
}

void UndoHistory::append (const UndoEntry& entry)
{
    entries.push_back (entry);
    ++cursor;

    if (entries.size() <= limit)
        return;

    // Drop whole gestures from the front, so that the history still begins with a start.
    std::size_t drop = entries.size() - limit;
    while (drop < entries.size() && ! entries[drop].start)
        ++drop;

    entries.erase (entries.begin(), entries.begin() + (std::ptrdiff_t) drop);
    cursor = std::max (-1, cursor - int (drop));
}

} // namespace qor

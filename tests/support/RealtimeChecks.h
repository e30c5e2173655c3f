#pragma once

#include <array>
#include <vector>

/** One allocation, deallocation or mutex lock seen by a recording scope, with the return
    addresses of its call stack, innermost first (the hook's own frames included). */
struct RealtimeEvent
{
    enum class Kind
    {
        allocation,
        deallocation,
        lock
    };

    static constexpr int maxFrames = 64;

    Kind kind = Kind::allocation;
    int numFrames = 0;
    std::array<void*, maxFrames> frames {};
};

/** Counts heap allocations, deallocations and mutex locks made by the current thread inside a
    scope.

    The program that links RealtimeChecks.cpp replaces the C allocation functions (under a
    sanitizer, which owns them, it installs the sanitizer's allocation hooks instead) and
    pthread_mutex_lock, so it must be a test binary of its own. operator new and delete reach
    the allocator through them, and so do the calls of shared libraries the program loads. Only
    the thread that opened the scope is counted: other threads (timers, housekeeping) may
    allocate as they like. */
class RealtimeScope
{
public:
    RealtimeScope();

    /** Also records every event's call stack into log, up to log.size() events (the others are
        counted only). The hooks write into the log's existing elements and never allocate. */
    explicit RealtimeScope (std::vector<RealtimeEvent>& log);

    ~RealtimeScope();

    int allocations() const;
    int deallocations() const;
    int locks() const;
    /** Events written into the log. */
    int recorded() const;

    RealtimeScope (const RealtimeScope&) = delete;
    RealtimeScope& operator= (const RealtimeScope&) = delete;
};

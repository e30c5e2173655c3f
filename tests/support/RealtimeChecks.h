#pragma once

/** Counts heap allocations and mutex locks made by the current thread inside a scope.

    The program that links RealtimeChecks.cpp replaces the global allocation functions and
    pthread_mutex_lock, so it must be a test binary of its own. Only the thread that opened the
    scope is counted: other threads (timers, housekeeping) may allocate as they like. */
class RealtimeScope
{
public:
    RealtimeScope();
    ~RealtimeScope();

    int allocations() const;
    int locks() const;

    RealtimeScope (const RealtimeScope&) = delete;
    RealtimeScope& operator= (const RealtimeScope&) = delete;
};

#include "RealtimeChecks.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QOR_RT_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QOR_RT_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifndef QOR_RT_SANITIZER_ALLOCATOR
#define QOR_RT_SANITIZER_ALLOCATOR 0
#endif

namespace
{
// Plain thread_local values: reading them never allocates, so the hooks may use them.
thread_local bool counting = false;
thread_local bool inHook = false;
thread_local int allocationCount = 0;
thread_local int deallocationCount = 0;
thread_local int lockCount = 0;
thread_local RealtimeEvent* logBegin = nullptr;
thread_local int logCapacity = 0;
thread_local int logCount = 0;

void note (RealtimeEvent::Kind kind) noexcept
{
    if (! counting || inHook)
        return;

    inHook = true;
    switch (kind)
    {
        case RealtimeEvent::Kind::allocation: ++allocationCount; break;
        case RealtimeEvent::Kind::deallocation: ++deallocationCount; break;
        case RealtimeEvent::Kind::lock: ++lockCount; break;
    }

    if (logCount < logCapacity)
    {
        auto& event = logBegin[logCount++];
        event.kind = kind;
        event.numFrames = backtrace (event.frames.data(), RealtimeEvent::maxFrames);
    }
    inHook = false;
}

using MutexLock = int (*) (pthread_mutex_t*);

MutexLock nextMutexLock()
{
    static const auto next = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return next;
}

using RandFunction = int (*)();
using RandomFunction = long (*)();

RandFunction nextRand()
{
    static const auto next = reinterpret_cast<RandFunction> (dlsym (RTLD_NEXT, "rand"));
    return next;
}

RandomFunction nextRandom()
{
    static const auto next = reinterpret_cast<RandomFunction> (dlsym (RTLD_NEXT, "random"));
    return next;
}

void startScope (RealtimeEvent* log, int capacity)
{
    // Looking the real functions up allocates and frees: do that before counting too.
    nextMutexLock();
    nextRand();
    nextRandom();

    // backtrace() loads its unwinder on first use, which allocates: do that before counting.
    if (capacity > 0)
    {
        void* frames[4];
        backtrace (frames, 4);
    }

    allocationCount = 0;
    deallocationCount = 0;
    lockCount = 0;
    logBegin = log;
    logCapacity = capacity;
    logCount = 0;
    counting = true;
}
} // namespace

RealtimeScope::RealtimeScope() { startScope (nullptr, 0); }
RealtimeScope::RealtimeScope (std::vector<RealtimeEvent>& log) { startScope (log.data(), int (log.size())); }

RealtimeScope::~RealtimeScope()
{
    counting = false;
    logBegin = nullptr;
    logCapacity = 0;
}

int RealtimeScope::allocations() const { return allocationCount; }
int RealtimeScope::deallocations() const { return deallocationCount; }
int RealtimeScope::locks() const { return lockCount; }
int RealtimeScope::recorded() const { return logCount; }

//==============================================================================
#if QOR_RT_SANITIZER_ALLOCATOR

// The sanitizer owns malloc and operator new; its hooks see every allocation they make.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
void mallocHook (const volatile void*, std::size_t) { note (RealtimeEvent::Kind::allocation); }
void freeHook (const volatile void* p)
{
    if (p != nullptr)
        note (RealtimeEvent::Kind::deallocation);
}

// Installed before main, while the program has one thread, as the sanitizer asks.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook);
} // namespace

#else

// glibc's own allocator under its exported names: a program may replace malloc and friends and
// forward to these, and operator new and delete (libstdc++'s) then come through here too.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void* __libc_valloc (std::size_t);
extern "C" void* __libc_pvalloc (std::size_t);

extern "C" void* malloc (std::size_t size) noexcept
{
    note (RealtimeEvent::Kind::allocation);
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size) noexcept
{
    note (RealtimeEvent::Kind::allocation);
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, std::size_t size) noexcept
{
    note (RealtimeEvent::Kind::allocation);
    return __libc_realloc (p, size);
}

extern "C" void* reallocarray (void* p, std::size_t count, std::size_t size) noexcept
{
    if (size != 0 && count > SIZE_MAX / size)
    {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc (p, count * size);
}

extern "C" void free (void* p) noexcept
{
    if (p != nullptr)
        note (RealtimeEvent::Kind::deallocation);
    __libc_free (p);
}

extern "C" void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    note (RealtimeEvent::Kind::allocation);
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    note (RealtimeEvent::Kind::allocation);
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    note (RealtimeEvent::Kind::allocation);
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

extern "C" void* valloc (std::size_t size) noexcept
{
    note (RealtimeEvent::Kind::allocation);
    return __libc_valloc (size);
}

extern "C" void* pvalloc (std::size_t size) noexcept
{
    note (RealtimeEvent::Kind::allocation);
    return __libc_pvalloc (size);
}

#endif

//==============================================================================
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    note (RealtimeEvent::Kind::lock);
    return nextMutexLock() (mutex);
}

// glibc's rand() and random() share one generator behind an internal lock that
// pthread_mutex_lock never sees: a call from the audio thread is a lock all the same.
extern "C" int rand() noexcept
{
    note (RealtimeEvent::Kind::lock);
    return nextRand()();
}

extern "C" long random() noexcept
{
    note (RealtimeEvent::Kind::lock);
    return nextRandom()();
}

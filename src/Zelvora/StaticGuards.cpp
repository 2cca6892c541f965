// The guards that build each function's static objects once, replaced for the program alone:
// the library's own wait on the POSIX threads library, whose thread, condition and lock code
// (about 20 KB) nothing else here uses. A static is built in moments, so a thread that finds
// another building it yields until it is built.
#include <cstdint>

#include <windows.h>

#if defined(__GLIBCXX__)

namespace {

// The first byte says built, as the compiler's inline check reads it; the second, being built.
std::uint8_t* Built(std::uint64_t* guard) {
    return reinterpret_cast<std::uint8_t*>(guard);
}

std::uint8_t* Building(std::uint64_t* guard) {
    return reinterpret_cast<std::uint8_t*>(guard) + 1;
}

} // namespace

extern "C" int __cxa_guard_acquire(std::uint64_t* guard) {
    for (;;) {
        if (__atomic_load_n(Built(guard), __ATOMIC_ACQUIRE) != 0)
            return 0;
        std::uint8_t idle = 0;
        if (__atomic_compare_exchange_n(Building(guard), &idle, 1, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
            if (__atomic_load_n(Built(guard), __ATOMIC_ACQUIRE) == 0)
                return 1;
            __atomic_store_n(Building(guard), 0, __ATOMIC_RELEASE);
            return 0;
        }
        SwitchToThread();
    }
}

extern "C" void __cxa_guard_release(std::uint64_t* guard) {
    __atomic_store_n(Built(guard), 1, __ATOMIC_RELEASE);
    __atomic_store_n(Building(guard), 0, __ATOMIC_RELEASE);
}

// The constructor threw: the next use tries again.
extern "C" void __cxa_guard_abort(std::uint64_t* guard) {
    __atomic_store_n(Building(guard), 0, __ATOMIC_RELEASE);
}

#endif

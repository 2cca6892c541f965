// Each thread's record of the exceptions it is handling, replaced for the program alone: the
// library keeps it in emulated thread-local storage, which brings in the POSIX threads
// library's thread code (about 20 KB) that nothing else here uses. Windows' own thread-local
// slots hold it instead.
#include <windows.h>

#if defined(__GLIBCXX__)

namespace {

// The layout the C++ runtime reads: the exceptions being handled, and how many were thrown
// and not yet caught. Room to spare, zeroed.
struct ExceptionGlobals {
    void* caught;
    unsigned int uncaught;
    void* spare[2];
};

INIT_ONCE slotOnce = INIT_ONCE_STATIC_INIT;
DWORD slot = TLS_OUT_OF_INDEXES;
// For a thread whose own record cannot be made: sharing one beats ending the program.
ExceptionGlobals lastResort;

BOOL CALLBACK AllocateSlot(PINIT_ONCE, PVOID, PVOID*) {
    slot = TlsAlloc();
    return TRUE;
}

ExceptionGlobals* ThisThreads() {
    InitOnceExecuteOnce(&slotOnce, AllocateSlot, nullptr, nullptr);
    if (slot == TLS_OUT_OF_INDEXES)
        return &lastResort;
    auto* globals = static_cast<ExceptionGlobals*>(TlsGetValue(slot));
    if (globals)
        return globals;
    // Kept for the life of the thread; the program starts no threads of its own.
    globals = static_cast<ExceptionGlobals*>(
        HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ExceptionGlobals)));
    if (!globals || !TlsSetValue(slot, globals))
        return &lastResort;
    return globals;
}

} // namespace

extern "C" void* __cxa_get_globals() {
    return ThisThreads();
}

extern "C" void* __cxa_get_globals_fast() {
    return ThisThreads();
}

#endif

// WebView2's static loader is compiled with MSVC and expects a few pieces of
// the MSVC runtime that MinGW-w64 does not have: the stack-cookie check, the
// control-flow-guard call dispatch, thread-safe local statics and the nothrow
// operator new and sized delete under their MSVC names. This file gives them,
// so the loader links into the one executable instead of shipping its DLL.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming): names fixed by the MSVC runtime
extern "C" {
uintptr_t __security_cookie = 0x2B992DDFA232u;
void __security_check_cookie(uintptr_t cookie) {
  if (cookie != __security_cookie) std::abort();
}

// The caller puts the call's target in rax.
void tamiroGuardDispatch();
void (*__guard_dispatch_icall_fptr)() = &tamiroGuardDispatch;

// MSVC code reads the epoch as a native thread-local variable. Leaving it at
// its lowest value sends every guarded static through the header, which then
// sees that the static is already made.
__attribute__((section(".tls$AAB"))) int _Init_thread_epoch = INT_MIN;
}
asm(".text\n.globl tamiroGuardDispatch\ntamiroGuardDispatch:\n  jmp *%rax\n");

namespace {

SRWLOCK initLock = SRWLOCK_INIT;
CONDITION_VARIABLE initDone = CONDITION_VARIABLE_INIT;
int initEpoch = INT_MIN;

}  // namespace

// A guard is 0 before its static is made, -1 while one thread makes it, and
// positive afterwards.
extern "C" void _Init_thread_header(int* guard) {
  AcquireSRWLockExclusive(&initLock);
  while (*guard == -1) SleepConditionVariableSRW(&initDone, &initLock, INFINITE, 0);
  if (*guard == 0) *guard = -1;
  ReleaseSRWLockExclusive(&initLock);
}

extern "C" void _Init_thread_footer(int* guard) {
  AcquireSRWLockExclusive(&initLock);
  *guard = ++initEpoch;
  ReleaseSRWLockExclusive(&initLock);
  WakeAllConditionVariable(&initDone);
}

extern "C" void _Init_thread_abort(int* guard) {
  AcquireSRWLockExclusive(&initLock);
  *guard = 0;
  ReleaseSRWLockExclusive(&initLock);
  WakeAllConditionVariable(&initDone);
}

extern "C" void* msvcNewNothrow(std::size_t size, const void* nothrow) asm("\"??2@YAPEAX_KAEBUnothrow_t@std@@@Z\"");
extern "C" void* msvcNewNothrow(std::size_t size, const void* /*nothrow*/) { return std::malloc(size != 0 ? size : 1); }
extern "C" void msvcDeleteSized(void* block, std::size_t size) asm("\"??3@YAXPEAX_K@Z\"");
extern "C" void msvcDeleteSized(void* block, std::size_t /*size*/) { std::free(block); }
extern "C" const char msvcNothrow asm("\"?nothrow@std@@3Unothrow_t@1@B\"") = 0;
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)

#pragma once
// Checks of the code's own promises. VELLORA_CHECK(condition) logs the failed condition with its
// file and line and aborts; VELLORA_CHECK_MAIN_THREAD() does so when called off the main thread
// (the thread that started the process). Both are compiled in when VELLORA_CHECKS is defined (the
// build sets it for debug builds and for builds with the tests) and are nothing otherwise.
namespace foundation {

namespace detail {
// True on the thread that started the process, from its start; false on every other thread.
extern thread_local constinit bool onMainThread;
}  // namespace detail

// Whether the calling thread is the process's main thread: one read of a thread-local flag.
inline bool isMainThread() { return detail::onMainThread; }
[[noreturn]] void checkFailed(const char* condition, const char* file, int line);

}  // namespace foundation

#ifdef VELLORA_CHECKS
#define VELLORA_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::foundation::checkFailed(#condition, __FILE__, __LINE__))
#else
// Never evaluated, yet a use of what the condition names: a helper kept for checks alone is no
// unused function when they are compiled out.
#define VELLORA_CHECK(condition) static_cast<void>(false && (condition))
#endif
#define VELLORA_CHECK_MAIN_THREAD() VELLORA_CHECK(::foundation::isMainThread())

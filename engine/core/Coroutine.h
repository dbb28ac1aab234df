#pragma once
// Routines are C++20 coroutines, but emscripten's libc++ still keeps the library half of them in
// <experimental/coroutine>. Its compiler then looks the promise up there, so only the names the
// engine spells are brought into std; everything else stays where the library put it.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

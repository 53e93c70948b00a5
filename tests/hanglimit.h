#pragma once
// The time limits of the tests only end a hung run: a test waits for a state, and a limit is
// what "never" means for it. The sanitizers make the program several times slower, and a
// loaded machine slower still, so every limit is given for a normal build and stretched here.

namespace hanglimit {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr int kSlowdown = 10;
#else
inline constexpr int kSlowdown = 1;
#endif
#else
inline constexpr int kSlowdown = 1;
#endif

// A limit in ms given for a normal build, as this build needs it.
constexpr int Ms(int normalMs) { return normalMs * kSlowdown; }

} // namespace hanglimit

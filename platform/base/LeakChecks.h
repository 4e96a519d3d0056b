// Whether this build looks for leaks (the address and leak sanitizers):
// a program that could leave its memory to the system as it exits frees
// everything there instead, so that what it leaks still shows.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLooksForLeaks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
inline constexpr bool kLooksForLeaks = true;
#else
inline constexpr bool kLooksForLeaks = false;
#endif
#else
inline constexpr bool kLooksForLeaks = false;
#endif

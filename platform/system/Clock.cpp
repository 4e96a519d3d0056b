/*
 * Reads ticks and local time from the installed source, or from the system when there is none.
 */
#include "platform/system/Clock.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<ClockSource*> g_source{nullptr};

} // namespace

DWORD GetTickCount() {
    if (ClockSource* source = g_source.load())
        return source->TickCount();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::tm GetLocalTimeNow() {
    if (ClockSource* source = g_source.load())
        return source->LocalTime();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

ClockSource* SetClockSource(ClockSource* source) {
    // Ownership stays with the caller.
    return g_source.exchange(source);
}

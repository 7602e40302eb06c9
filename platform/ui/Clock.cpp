/*
 * Provides a monotonic millisecond clock and a blocking millisecond sleep.
 */
#include "platform/ui/Clock.h"

#include <chrono>
#include <thread>

namespace ui {

std::int64_t RealClock::nowMs() const {
    using namespace std::chrono;
    // The steady clock's epoch is arbitrary, so only differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleepMs(std::int64_t ms) {
    // Zero or negative durations return at once without sleeping.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace ui

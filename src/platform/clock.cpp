#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

namespace pavo::platform {

ClockReading SystemClock::now() {
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    std::time_t seconds = tv.tv_sec;
    struct tm local {};
    localtime_r(&seconds, &local);
    ClockReading r;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    r.second = local.tm_sec;
    r.hundredths = static_cast<int>(tv.tv_usec / 10000);
    r.day = local.tm_mday;
    r.month = local.tm_mon + 1;
    r.year = local.tm_year + 1900;
    r.weekday = local.tm_wday;
    return r;
}

}  // namespace pavo::platform

// SPDX-License-Identifier: MIT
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

bool read_source_date_epoch(std::string_view text, ClockReading& reading) {
    if (text.empty() || text.size() > 12) return false;
    long long seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        seconds = seconds * 10 + (c - '0');
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    struct tm utc {};
    if (!gmtime_r(&t, &utc)) return false;
    reading = ClockReading{};
    reading.hour = utc.tm_hour;
    reading.minute = utc.tm_min;
    reading.second = utc.tm_sec;
    reading.day = utc.tm_mday;
    reading.month = utc.tm_mon + 1;
    reading.year = utc.tm_year + 1900;
    reading.weekday = utc.tm_wday;
    return true;
}

}  // namespace pavo::platform

// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pavo::platform {

// One reading of the local clock and calendar.
struct ClockReading {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    int day = 1;
    int month = 1;
    int year = 1990;
    int weekday = 0;  // 0 = Sunday
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual ClockReading now() = 0;
};

class SystemClock : public Clock {
  public:
    ClockReading now() override;
};

// A clock that always reads the same moment, for tests.
class FixedClock : public Clock {
  public:
    explicit FixedClock(ClockReading reading = {}) : reading(reading) {}
    ClockReading now() override { return reading; }
    ClockReading reading;
};

// The moment of a SOURCE_DATE_EPOCH value (decimal seconds since 1970, read
// as UTC, as reproducible builds define it); false when the text is not one.
bool read_source_date_epoch(std::string_view text, ClockReading& reading);

}  // namespace pavo::platform

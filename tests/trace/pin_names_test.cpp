// SPDX-License-Identifier: MIT
#include "trace/pin_names.h"

#include <gtest/gtest.h>

#include "app/run.h"
#include "app/table_setup.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using pavo::testing::TestRun;

TEST(PinName, ChoosesTheTextForPinModeAndPinNumberBit) {
    struct Case {
        const char* text;
        int no_pin_designators;
        int flag;
        const char* expected;
    };
    const Case cases[] = {
        {"A,12x", 1, 0, "A,"},   {"A,12x", 0, 0, "Ax,"},     {"A,12x", 0, 32, "12x,"},
        {"A,12x", 1, 32, "12,"}, {"7", 0, 0, "7,"},          {"7", 1, 0, "7,"},
        {"7", 0, 32, "7,"},      {"A,x", 0, 32, "x,"},       {"A,x", 1, 32, ","},
        {"A,x", 0, 0, "Ax,"},    {"CLK,3,4", 0, 32, "3,4,"}, {"CLK,3,4", 0, 0, "CLK4,"},
    };
    for (const Case& c : cases) {
        TestRun t;
        pavo::Run& run = *t.run;
        allocate_tables(run.page, run.tables, run.platform.allocator, run.console);
        run.tables.lib[5].set_kind_word(KIND_PIN);
        run.tables.lib[5].name = c.text;
        run.settings.no_pin_designators = static_cast<std::int16_t>(c.no_pin_designators);
        EXPECT_EQ(pin_name(run.parts, 5, c.flag), c.expected)
            << c.text << " mode " << c.no_pin_designators << " flag " << c.flag;
    }
}

}  // namespace
}  // namespace pavo

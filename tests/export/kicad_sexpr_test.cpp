// SPDX-License-Identifier: MIT
// The numbers and identifiers of the KiCad files: lengths in millimetres as
// KiCad writes them, and identifiers that stay the same run after run.

#include "export/board/kicad_sexpr.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pavo::testing {
namespace {

struct LengthCase {
    long value;
    bool hundredths;  // mm_hundredths instead of mm
    const char* written;
};

TEST(KicadNumbers, LengthsInMillimetres) {
    const LengthCase cases[] = {
        {0, false, "0"},       {1, false, "1.27"},         {-3, false, "-3.81"},
        {1000, false, "1270"}, {32767, false, "41614.09"}, {-32768, false, "-41615.36"},
        {0, true, "0"},        {1, true, "0.0127"},        {-1, true, "-0.0127"},
        {-50, true, "-0.635"}, {100, true, "1.27"},        {8, true, "0.1016"},
        {300, true, "3.81"},   {7874, true, "99.9998"},    {-7875, true, "-100.0125"},
    };
    for (const LengthCase& c : cases)
        EXPECT_EQ(c.hundredths ? kicad::mm_hundredths(c.value) : kicad::mm(c.value), c.written)
            << c.value << (c.hundredths ? " hundredths" : " units");
}

TEST(KicadIds, SameSeedSameIdentifiersAndAllDistinct) {
    kicad::Ids a("pavo/BIG"), b("pavo/BIG"), other("pavo/OTHER");
    EXPECT_EQ(a.of("root"), "6de29137-638c-4101-914e-971f382b0978");
    EXPECT_EQ(a.of("sheet/BIGp1"), "2148179f-6ac5-48f2-91e4-d62548894680");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = a.next();
        EXPECT_EQ(id, b.of(std::to_string(i)));  // the n-th drawn
        EXPECT_NE(id, other.next());
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id[14], '4');  // a version 4 identifier
        EXPECT_TRUE(seen.insert(id).second);
    }
}

}  // namespace
}  // namespace pavo::testing

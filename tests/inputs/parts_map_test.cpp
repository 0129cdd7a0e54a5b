// SPDX-License-Identifier: MIT
// Reading the parts map: what a good map gives, and a clear message naming
// the file and the line for every kind of bad one.

#include <gtest/gtest.h>

#include "inputs/parts_map_reader.h"

namespace pavo {
namespace {

TEST(PartsMap, ReadsTypesAndDesignators) {
    const char* text = R"toml(# the example's map
version = 1
[types.7400]
footprint = "dip(14)"
value = "7400"

[types.LED]
footprint = "LED5"
kicad_footprint = "LED_THT:LED_D5.0mm"
pads = { A = "1", K = 2 }

[designators.r1]
value = "10k"
)toml";
    design::PartsMap map;
    std::string error;
    ASSERT_TRUE(read_parts_map(text, "parts.toml", map, error)) << error;
    EXPECT_EQ(map.file, "parts.toml");
    ASSERT_EQ(map.types.size(), 2u);
    EXPECT_EQ(map.types["7400"].footprint, "dip(14)");
    EXPECT_EQ(map.types["LED"].kicad_footprint, "LED_THT:LED_D5.0mm");
    EXPECT_EQ(map.types["LED"].pads, (std::map<std::string, std::string>{{"A", "1"}, {"K", "2"}}));
    EXPECT_EQ(map.designators["r1"].value, "10k");
    EXPECT_EQ(map.designators["r1"].footprint, "");
}

TEST(PartsMap, AnEmptyMapIsAMapOfNothing) {
    design::PartsMap map;
    std::string error;
    ASSERT_TRUE(read_parts_map("", "empty.toml", map, error)) << error;
    EXPECT_TRUE(map.types.empty());
    EXPECT_TRUE(map.designators.empty());
}

TEST(PartsMap, BadMapsNameTheFileTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* error;  // the message begins with this
    };
    const Case cases[] = {
        {"[types.RES\nfootprint = 1", "m.toml:1: "},
        {"version = 1\n[types.RES]\nfootprint = \"a\"\nfootprint = \"b\"\n", "m.toml:4: "},
        {"version = 2\n", "m.toml:1: version must be 1"},
        {"\n[parts.RES]\n", "m.toml:2: unknown key parts"},
        {"[types.RES]\nfootprnt = \"acy(400)\"\n", "m.toml:2: unknown key types.RES.footprnt"},
        {"[types.RES]\nfootprint = [\"a\"]\n", "m.toml:2: types.RES.footprint must be a string"},
        {"[types.RES]\npads = \"1\"\n", "m.toml:2: types.RES.pads must be a table"},
        {"[types.LED]\npads = { A = \"\" }\n", "m.toml:2: types.LED.pads.A is empty"},
        {"[types.LED]\npads = { A = 1.5 }\n", "m.toml:2: types.LED.pads.A must be a string"},
        {"types = 3\n", "m.toml:1: types must be a table"},
        {"[designators]\nr1 = \"10k\"\n", "m.toml:2: designators.r1 must be a table"},
        {"[types.U]\nkicad_footprint = \"DIP-14\"\n",
         "m.toml:2: types.U.kicad_footprint must be \"library:name\""},
        {"[types.U]\nvalue = \"a\\tb\"\n", "m.toml:2: types.U.value holds a control character"},
    };
    for (const Case& c : cases) {
        design::PartsMap map;
        map.types["KEPT"] = {};
        std::string error;
        EXPECT_FALSE(read_parts_map(c.text, "m.toml", map, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nfor: " << c.text;
        EXPECT_EQ(map.types.count("KEPT"), 1u) << "a failed read changed the map";
    }
}

TEST(PartsMap, RefusesStringsOverTheLimit) {
    const std::string text =
        "[types.U]\nfootprint = \"" + std::string(PARTS_MAP_STRING_LIMIT + 1, 'x') + "\"\n";
    design::PartsMap map;
    std::string error;
    EXPECT_FALSE(read_parts_map(text, "m.toml", map, error));
    EXPECT_EQ(error, "m.toml:2: types.U.footprint is longer than 120 characters");
}

}  // namespace
}  // namespace pavo

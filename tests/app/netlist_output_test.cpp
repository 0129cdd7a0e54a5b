// SPDX-License-Identifier: MIT
#include "app/netlist_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/run.h"
#include "model/text_stream.h"
#include "nets/net_design.h"
#include "platform/files.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using pavo::testing::read_file;
using pavo::testing::TempDir;
using pavo::testing::TestRun;

// Checks the text of a netlist file for net tables filled by hand, without a drawing. Tests file
// nets through the fixture, then write() collects them into the design, writes the entries to a
// temporary file and reads the bytes back, so line ends are compared too. The tables must be
// filled before write(), and the collected design stays readable after it. member_lines() puts a
// single list through the line breaker alone.
struct Writer {
    TestRun t;
    pavo::Run& run = *t.run;
    TempDir dir;

    // Ordinary nets count from 1: the counter is raised first, so the first net lands in slot 1.
    void net(const std::string& name, const std::string& list) {
        NetTable& nets = run.nets;
        nets.net_count += 1;
        nets.net_names[nets.net_count] = name;
        nets.net_members[nets.net_count] = {list, list.size() + 17};
    }
    // Power nets count from 0, so the entry is stored before the counter is raised.
    void power(const std::string& name, const std::string& list) {
        PowerNets& p = run.power;
        p.power_net_names[p.power_net_count] = name;
        p.power_net_members[p.power_net_count] = {list, 501};
        p.power_net_count += 1;
    }
    // The net entries as a run writes them: the design's nets collected from
    // the tables, then written into the netlist file.
    design::Design d;
    std::string write() {
        collect_nets(run.nets, run.power, run.record, d);
        platform::OutputFile out;
        const std::string path = dir.str() + "/x.net";
        EXPECT_TRUE(out.create(path));
        write_net_entries(run, d, out);
        EXPECT_TRUE(out.close());
        return read_file(path);
    }
    // The member lines as the netlist file holds them (CR LF line ends).
    std::string member_lines(const std::string& list, int indent) {
        TextStream text;
        write_member_lines(text, list, indent, LINE_WIDTH);
        platform::OutputFile out;
        const std::string path = dir.str() + "/m.net";
        EXPECT_TRUE(out.create(path));
        out.write(text.str());
        EXPECT_TRUE(out.close());
        return read_file(path);
    }
};

// Items "p10," "p11," ... up to the given length exactly (the last one cut to fit).
std::string items(std::size_t length) {
    // Items are four characters long here, so items(60) is p10 to p24 with its last comma at
    // position 59.
    std::string s;
    for (int i = 10; s.size() < length; ++i) s += "p" + std::to_string(i) + ",";
    return s.substr(0, length);
}

// Positions count from 0 and start afresh on each line; the comma stays on the line it ends. A
// comma at 59 is too early, so that break waits for the one at 64 and the chunk is 65 long. The
// indent does not count towards the position.
TEST(WriteMemberLines, BreaksAfterTheFirstCommaAtPositionSixtyOrLater) {
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::size_t> breaks;  // chunk lengths before each "&"
    };
    const std::string sixty = std::string(59, 'a') + "b";           // no comma at all
    const std::string comma60 = std::string(60, 'a') + ",bbb";      // comma exactly at 60
    const std::string comma59 = std::string(59, 'a') + ",bbbb,cc";  // next comma at 64
    const Case cases[] = {
        {"exactly 60 characters", items(60), {}},
        {"no comma at 60 or later", sixty + "ccccccc", {}},
        {"comma at 60", comma60, {61}},
        {"comma at 59, then at 64", comma59, {65}},
        {"two breaks", std::string(60, 'a') + "," + std::string(60, 'b') + ",cc", {61, 61}},
    };
    for (const Case& c : cases) {
        Writer w;
        SCOPED_TRACE(c.what);
        std::string expected;
        std::size_t p = 0;
        for (std::size_t n : c.breaks) {
            expected += (p > 0 ? std::string(7, ' ') : "") + c.list.substr(p, n) + "&\r\n";
            p += n;
        }
        expected += (p > 0 ? std::string(7, ' ') : "") + c.list.substr(p) + "\r\n";
        EXPECT_EQ(w.member_lines(c.list, 7), expected);
    }
}

// The continuation indent is the name plus the four dashes, 5 + 4 = 9 for CLOCK. The final comma
// is dropped, and nets keep their filing order.
TEST(WriteNets, WritesNameSeparatorAndIndentedContinuations) {
    Writer w;
    const std::string list = std::string(60, 'a') + "," + "u12-1,u13-4,";
    w.net("CLOCK", list);
    w.net("A", "x,");
    EXPECT_EQ(w.write(), "CLOCK----" + std::string(60, 'a') + ",&\r\n" + std::string(9, ' ') +
                             "u12-1,u13-4\r\nA----x\r\n");
}

TEST(WriteNets, SkipsUnnamedEmptyAndOverlongNets) {
    Writer w;
    w.net("EMPTY", "");
    w.net("", "u1-1,");  // merged into a power net
    // The only entry here that is reported and waits for a key; the others are passed over
    // silently.
    w.net("BIG", std::string(990, 'x'));
    w.net("OK", "u2-2,");
    // Cutting the final comma leaves nothing to write.
    w.net("COMMA", ",");
    EXPECT_EQ(w.write(), "OK----u2-2\r\n");
    EXPECT_EQ(w.t.console.output, "Too many pins in net BIG\n");
    EXPECT_EQ(w.t.console.key_waits, 1);
}

TEST(WriteNets, PowerNetsComeLastUnderTheirWrittenNames) {
    Writer w;
    w.power("g", "u1-7,u2-7,");
    w.power("v", "u1-14,u9-1");
    w.power("vcc", "u3-5,");
    w.power("g2  ", "u4-1,");
    // The name is trimmed before it is translated, so this too becomes Vcc, yet it stays an entry
    // of its own.
    w.power("v ", "u5-1,");
    w.net("SIG", "u1-1,");
    EXPECT_EQ(w.write(),
              "SIG----u1-1\r\n"
              "GROUND----u1-7,u2-7\r\n"
              "Vcc----u1-14,u9-1\r\n"
              "vcc----u3-5\r\n"
              "g2----u4-1\r\n"
              "Vcc----u5-1\r\n");
    // The design keeps the power nets as written: names trimmed, final commas cut.
    ASSERT_EQ(w.d.power_nets.size(), 5u);
    EXPECT_EQ(w.d.power_nets[3].name, "g2");
    EXPECT_EQ(w.d.power_nets[0].member_text, "u1-7,u2-7");
}

// GROUND gives an indent of 6 + 4 = 10, where the stored name g would give 5.
TEST(WriteNets, PowerContinuationsAreIndentedByTheWrittenName) {
    Writer w;
    w.power("g", std::string(60, 'a') + ",u1-7,");
    EXPECT_EQ(w.write(),
              "GROUND----" + std::string(60, 'a') + ",&\r\n" + std::string(10, ' ') + "u1-7\r\n");
}

// The item has no comma to break at, so its 200 characters stay on one line, indented by 90 + 4 =
// 94.
TEST(WriteNets, LongNamesAndItemsAreWrittenWhole) {
    Writer w;
    const std::string name(90, 'N');
    const std::string item(200, 'i');
    w.net(name, std::string(70, 'a') + "," + item + ",");
    EXPECT_EQ(w.write(), name + "----" + std::string(70, 'a') + ",&\r\n" + std::string(94, ' ') +
                             item + "\r\n");
}

}  // namespace
}  // namespace pavo

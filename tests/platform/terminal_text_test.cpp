// SPDX-License-Identifier: MIT
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pavo::platform {
namespace {

struct SafeCase {
    std::string text;
    std::string shown;
};

class TerminalSafe : public ::testing::TestWithParam<SafeCase> {};

TEST_P(TerminalSafe, ShowsControlBytesAsEscapes) {
    EXPECT_EQ(terminal_safe(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalSafe,
    ::testing::Values(SafeCase{"plain text, line end\n", "plain text, line end\n"},
                      // A title change and a screen clear stay text.
                      SafeCase{"\x1b]0;OWNED\x07\x1b[2J", "\\x1b]0;OWNED\\x07\\x1b[2J"},
                      SafeCase{"A\tB\rC\x7f", "A\\x09B\\x0dC\\x7f"},
                      SafeCase{std::string("\0x", 2), "\\x00x"},
                      // UTF-8 letters pass; C1 controls, code page 437 bytes and cut or
                      // overlong sequences do not.
                      SafeCase{"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
                      SafeCase{"\xc2\x9b"
                               "2J",
                               "\\xc2\\x9b2J"},
                      SafeCase{"\x9b\x80\x81", "\\x9b\\x80\\x81"}, SafeCase{"\xc3", "\\xc3"},
                      SafeCase{"\xc0\xaf", "\\xc0\\xaf"},
                      SafeCase{"\xed\xa0\x80", "\\xed\\xa0\\x80"}));

}  // namespace
}  // namespace pavo::platform

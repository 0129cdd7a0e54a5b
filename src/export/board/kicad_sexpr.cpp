// SPDX-License-Identifier: MIT
#include "export/board/kicad_sexpr.h"

#include <cstdio>

#include "export/board/kicad_netlist.h"
#include "export/text_utf8.h"

namespace pavo::kicad {

namespace {

// Hundredths of a millimetre as a decimal ("12.7", "-0.05", "0").
std::string decimal(long hundredths_mm_times_100) {
    // The argument is in 1/10000 mm.
    const long v = hundredths_mm_times_100;
    const bool negative = v < 0;
    const unsigned long a =
        negative ? static_cast<unsigned long>(-v) : static_cast<unsigned long>(v);
    std::string s = std::to_string(a / 10000);
    unsigned long frac = a % 10000;
    if (frac != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04lu", frac);
        std::string f = buf;
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return negative && (a != 0) ? "-" + s : s;
}

std::uint64_t fnv1a(const std::string& s, std::uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

std::string mm(long units) {
    return decimal(units * HUNDREDTHS_MM_PER_UNIT * 100);
}

std::string mm_hundredths(long hundredths_of_units) {
    return decimal(hundredths_of_units * HUNDREDTHS_MM_PER_UNIT);
}

std::string text(std::string_view dos_text) {
    return kicad_quoted(utf8_of(dos_text));
}

std::string effects(int size_hundredths, bool hidden, const std::string& justify) {
    const std::string size = mm_hundredths(size_hundredths);
    std::string s = "(effects (font (size " + size + " " + size + "))";
    if (!justify.empty()) s += " (justify " + justify + ")";
    if (hidden) s += " (hide yes)";
    return s + ")";
}

std::string Ids::next() {
    return of(std::to_string(count_++));
}

std::string Ids::of(const std::string& what) const {
    const std::uint64_t a = fnv1a(seed_ + "/" + what, 0xcbf29ce484222325ULL);
    const std::uint64_t b = fnv1a(what + "/" + seed_, a ^ 0x9e3779b97f4a7c15ULL);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xfff),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return buf;
}

}  // namespace pavo::kicad

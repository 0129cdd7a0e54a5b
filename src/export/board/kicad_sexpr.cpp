// SPDX-License-Identifier: MIT
#include "export/board/kicad_sexpr.h"

#include <charconv>
#include <string_view>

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
    char buf[32];
    char* p = buf;
    if (negative && a != 0) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, a / 10000).ptr;
    unsigned long frac = a % 10000;
    if (frac != 0) {
        *p++ = '.';
        for (unsigned long unit = 1000; frac != 0; unit /= 10) {
            *p++ = static_cast<char>('0' + frac / unit);
            frac %= unit;
        }
    }
    return std::string(buf, p);
}

std::uint64_t fnv1a(std::string_view s, std::uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Writes the low `digits` hexadecimal digits of v.
char* hex(char* out, std::uint64_t v, int digits) {
    static const char DIGITS[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i, v >>= 4) out[i] = DIGITS[v & 15];
    return out + digits;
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
    // Two hashes, of "seed/what" and of "what/seed", as a version 4 UUID.
    const std::uint64_t a = fnv1a(what, fnv1a("/", fnv1a(seed_, 0xcbf29ce484222325ULL)));
    const std::uint64_t b = fnv1a(seed_, fnv1a("/", fnv1a(what, a ^ 0x9e3779b97f4a7c15ULL)));
    char buf[36];
    char* p = hex(buf, a >> 32, 8);
    *p++ = '-';
    p = hex(p, (a >> 16) & 0xffff, 4);
    *p++ = '-';
    *p++ = '4';
    p = hex(p, a & 0xfff, 3);
    *p++ = '-';
    p = hex(p, 0x8000 | ((b >> 48) & 0x3fff), 4);
    *p++ = '-';
    hex(p, b & 0xffffffffffffULL, 12);
    return std::string(buf, sizeof buf);
}

}  // namespace pavo::kicad

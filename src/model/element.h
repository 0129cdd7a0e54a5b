// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace pavo {

// Element kind codes. The two points of an element are (xu, yu) and (xv, yv).
constexpr std::uint8_t KIND_DELETED = 0;
// A straight line from the first point to the second.
constexpr std::uint8_t KIND_LINE = 1;
// An outlined box, axis-aligned, with the two points as opposite corners.
constexpr std::uint8_t KIND_BOX = 2;
constexpr std::uint8_t KIND_TEXT = 4;
// A box like KIND_BOX, filled.
constexpr std::uint8_t KIND_FILLED_BOX = 5;
// A junction dot at the first point.
constexpr std::uint8_t KIND_DOT = 6;
// An ellipse about the first point; xv and yv are its radii (their size).
constexpr std::uint8_t KIND_ELLIPSE = 7;
// A quarter of an ellipse, axis-aligned, from the first point to the second,
// turning clockwise as the page is seen (y downwards); the radii are the two
// points' distances in x and in y (model/shapes.h places its centre).
constexpr std::uint8_t KIND_ARC = 9;
// A kind of its own; the pictures draw it as a small cross at the first point.
constexpr std::uint8_t KIND_SHAPE_10 = 10;
constexpr std::uint8_t KIND_PIN = 99;
constexpr std::uint8_t KIND_PART = 100;

// `ref` of a part instance without a reference.
constexpr std::int16_t NO_REF = -1;
// `ref` of a net label that the page pass added itself.
constexpr std::int16_t DEF_NET_MARK = 4321;

// Wraps a value to signed 16 bits, as all coordinate arithmetic does.
constexpr std::int16_t w16(int v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

// One drawing object of a page or a part drawing. An empty name is "no name".
struct Element {
    std::int16_t xu = 0;
    std::int16_t yu = 0;
    std::uint8_t kind = 0;
    std::uint8_t attr = 0;
    std::int16_t xv = 0;
    std::int16_t yv = 0;
    std::int16_t ref = 0;
    std::int16_t aux = 0;
    std::int16_t tag = 0;
    std::string name;

    // Kind and attribute read together as one signed 16-bit word.
    std::int16_t kind_word() const { return w16(kind | (attr << 8)); }
    void set_kind_word(int word) {
        kind = static_cast<std::uint8_t>(word & 0xFF);
        attr = static_cast<std::uint8_t>((word >> 8) & 0xFF);
    }
    bool is_part() const { return kind >= KIND_PART; }
    // Orientation as the page pass and the follower take it: the signed
    // kind-and-attribute word divided by 256, low two bits.
    int word_orientation() const { return (kind_word() / 256) & 3; }
    // Orientation as the clean-up and the connector test take it.
    int attr_orientation() const { return attr & 3; }
    // The fields of a part instance's reference word: the reference number
    // (shifted with its sign), the bit that chooses between a pin's two names,
    // and the unit (section) index in the low three bits.
    int ref_number() const { return ref >> 6; }
    bool pin_number_bit() const { return (ref & 32) != 0; }
    int ref_unit_index() const { return ref & 7; }
    // The unit (from 1) and the section (from 0) the reference word names;
    // an instance with no reference word is unit 1 of section 0.
    int placed_unit() const { return ref == NO_REF ? 1 : ref_unit_index() + 1; }
    int placed_section() const { return ref == NO_REF ? 0 : (ref >> 3) & 3; }
    // Empties the slot: no name, all words 0.
    void clear() { *this = Element{}; }
    bool operator==(const Element&) const = default;
};

}  // namespace pavo

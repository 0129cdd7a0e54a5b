// SPDX-License-Identifier: MIT
#pragma once

// Elements made from their words, for the unit tests.

#include <cstdint>
#include <string>
#include <utility>

#include "model/element.h"
#include "model/geometry.h"

namespace pavo::testing {

inline Element make(std::uint8_t kind, int xu, int yu, int xv, int yv, std::string name = {}) {
    Element e;
    e.kind = kind;
    e.xu = w16(xu);
    e.yu = w16(yu);
    e.xv = w16(xv);
    e.yv = w16(yv);
    e.name = std::move(name);
    return e;
}

inline Element pin(int xu, int yu, int xv, int yv, std::string text) {
    return make(KIND_PIN, xu, yu, xv, yv, std::move(text));
}

inline Segment seg(const Element& e) {
    return {e.xu, e.yu, e.xv, e.yv};
}

}  // namespace pavo::testing

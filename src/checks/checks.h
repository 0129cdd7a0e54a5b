// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "checks/page_wiring.h"
#include "design/design.h"
#include "design/electrical_nets.h"
#include "design/finding.h"
#include "design/page_view.h"

// The drawing checks: functions of the traced design. None changes what the
// netlister traced or wrote; each finding says what is probably wrong with
// the drawing and what to do about it.
namespace pavo::checks {

// Wires and junction dots of one page (W101..W106).
std::vector<design::Finding> check_page_wiring(const PageWiring& wiring);
// Labels of one page (W201, E202).
std::vector<design::Finding> check_page_labels(const PageWiring& wiring);
// What the checks read besides the design, built from it once and shared
// with the other outputs of a run: every page's view (index = page) and the
// electrical nets with the design's own node identity.
struct CheckInputs {
    const std::vector<design::PageView>& views;
    const design::ElectricalNets& nets;
};

// Pins and nets (W203, W204, N205).
std::vector<design::Finding> check_nets(const design::Design& design,
                                        const std::vector<design::PageView>& views);
std::vector<design::Finding> check_nets(const design::Design& design);
// Nets as a board sees them (E206, W207, W208).
std::vector<design::Finding> check_electrical(const design::Design& design,
                                              const CheckInputs& inputs);
std::vector<design::Finding> check_electrical(const design::Design& design);
// Part instances (E301..E304).
std::vector<design::Finding> check_instances(const design::Design& design);
// What the netlister reported on the way (E401..E409).
std::vector<design::Finding> check_reported(const design::Design& design,
                                            const std::vector<design::PageView>& views);

// Every check on the whole design, without the ignored codes, sorted.
std::vector<design::Finding> check_design(const design::Design& design, const CheckInputs& inputs,
                                          const std::vector<std::string>& ignore = {});
// The same, building what it reads.
std::vector<design::Finding> check_design(const design::Design& design,
                                          const std::vector<std::string>& ignore = {});
// Orders findings by page (design-wide ones first), then y, x and code.
void sort_findings(std::vector<design::Finding>& findings);

}  // namespace pavo::checks

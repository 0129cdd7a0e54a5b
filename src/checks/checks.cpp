// SPDX-License-Identifier: MIT
#include "checks/checks.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "model/strings.h"

namespace pavo::checks {

namespace {

void append(std::vector<design::Finding>& to, std::vector<design::Finding>&& from) {
    for (design::Finding& f : from) to.push_back(std::move(f));
}

}  // namespace

void sort_findings(std::vector<design::Finding>& findings) {
    // The keys are sorted and each finding moved once, in place: a big
    // design has a hundred thousand findings, each a few hundred bytes.
    struct Key {
        int page, y, x;
        const std::string* code;
        std::size_t at;  // ties keep the order found
    };
    const std::size_t n = findings.size();
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const design::Finding& f = findings[i];
        keys.push_back({f.page, f.y, f.x, &f.code, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.page, a.y, a.x, *a.code, a.at) <
               std::tie(b.page, b.y, b.x, *b.code, b.at);
    });
    // Place k takes the finding found at keys[k].at: each cycle of places
    // is followed once, its first finding held aside.
    std::vector<char> placed(n, 0);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start]) continue;
        design::Finding first = std::move(findings[start]);
        std::size_t k = start;
        for (;;) {
            placed[k] = 1;
            const std::size_t from = keys[k].at;
            if (from == start) {
                findings[k] = std::move(first);
                break;
            }
            findings[k] = std::move(findings[from]);
            k = from;
        }
    }
}

std::vector<design::Finding> check_design(const design::Design& design, const CheckInputs& inputs,
                                          const std::vector<std::string>& ignore) {
    std::vector<design::Finding> findings;
    for (int page = 0; page < static_cast<int>(design.pages.size()); ++page) {
        if (!design.pages[page].loaded || page >= static_cast<int>(inputs.views.size())) continue;
        const PageWiring wiring = build_page_wiring(design, inputs.views[page]);
        append(findings, check_page_wiring(wiring));
        append(findings, check_page_labels(wiring));
    }
    append(findings, check_nets(design, inputs.views));
    append(findings, check_electrical(design, inputs));
    append(findings, check_instances(design));
    append(findings, check_reported(design, inputs.views));
    if (!ignore.empty()) {
        std::vector<std::string> codes;
        for (const std::string& c : ignore) codes.push_back(upper_ascii(c));
        std::erase_if(findings, [&](const design::Finding& f) {
            return std::find(codes.begin(), codes.end(), f.code) != codes.end();
        });
    }
    sort_findings(findings);
    return findings;
}

std::vector<design::Finding> check_design(const design::Design& design,
                                          const std::vector<std::string>& ignore) {
    const std::vector<design::PageView> views = design::build_page_views(design);
    const design::ElectricalNets nets = design::electrical_nets(design);
    return check_design(design, {views, nets}, ignore);
}

}  // namespace pavo::checks

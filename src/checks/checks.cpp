// SPDX-License-Identifier: MIT
#include "checks/checks.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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
    // A code's first bytes, packed in order, settle most comparisons of
    // codes without reading the texts.
    struct Key {
        int page, y, x;
        std::uint32_t head;  // the code's first four bytes, big end first
        const std::string* code;
        std::size_t at;  // ties keep the order found
    };
    auto head_of = [](const std::string& code) {
        std::uint32_t head = 0;
        for (std::size_t i = 0; i < 4; ++i)
            head = head << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
        return head;
    };
    const std::size_t n = findings.size();
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const design::Finding& f = findings[i];
        keys.push_back({f.page, f.y, f.x, head_of(f.code), &f.code, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (std::tie(a.page, a.y, a.x, a.head) != std::tie(b.page, b.y, b.x, b.head))
            return std::tie(a.page, a.y, a.x, a.head) < std::tie(b.page, b.y, b.x, b.head);
        // Equal heads: the texts decide only when one runs past four bytes.
        if (a.code->size() > 4 || b.code->size() > 4) {
            const int order = a.code->compare(*b.code);
            if (order != 0) return order < 0;
        }
        return a.at < b.at;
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
    // Each check's findings are kept apart until all are in, then moved once
    // into a list of the right size: a big design has a hundred thousand.
    std::vector<std::vector<design::Finding>> parts;
    for (int page = 0; page < static_cast<int>(design.pages.size()); ++page) {
        if (!design.pages[page].loaded || page >= static_cast<int>(inputs.views.size())) continue;
        const PageWiring wiring = build_page_wiring(design, inputs.views[page]);
        parts.push_back(check_page_wiring(wiring));
        parts.push_back(check_page_labels(wiring));
    }
    parts.push_back(check_nets(design, inputs.views));
    parts.push_back(check_electrical(design, inputs));
    parts.push_back(check_instances(design));
    parts.push_back(check_reported(design, inputs.views));
    std::size_t total = 0;
    for (const std::vector<design::Finding>& part : parts) total += part.size();
    std::vector<design::Finding> findings;
    findings.reserve(total);
    for (std::vector<design::Finding>& part : parts) {
        append(findings, std::move(part));
        std::vector<design::Finding>().swap(part);
    }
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

// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>

#include "checks/checks.h"
#include "checks/codes.h"
#include "checks/report.h"
#include "cli/outputs.h"
#include "model/strings.h"

namespace pavo {

namespace {

// The most findings --check lists on standard error (docs/checks.md): a
// drawing with more is read in the report, not on a terminal, and a listing
// without end would fill the disk that standard error goes to.
constexpr std::size_t LISTED_FINDINGS = 20000;
// Console text handed over at a time while listing.
constexpr std::size_t LISTING_BLOCK = 1 << 20;

}  // namespace

bool check_options_usable(OutputContext& ctx) {
    const Options& o = ctx.options;
    if (o.check_ignore.empty()) return true;
    if (!o.checks_wanted()) {
        tell(ctx, "--check-ignore needs --check or --check-report");
        return false;
    }
    for (const std::string& code : o.check_ignore)
        if (!checks::find_code(upper_ascii(code))) {
            tell(ctx, "--check-ignore: no check has the code " + code + " (see docs/checks.md)");
            return false;
        }
    return true;
}

void run_checks(OutputContext& ctx) {
    if (!ctx.options.checks_wanted()) return;
    if (!design_started(ctx)) {
        // An old report is not replaced by one of nothing.
        tell(ctx, "no design was read: nothing checked");
        return;
    }
    if (ctx.design.fatal.ended)
        tell(ctx, "check: the run ended early; checking what was traced up to there");
    ctx.findings = checks::check_design(ctx.design, {page_views(ctx), electrical_nets(ctx)},
                                        ctx.options.check_ignore);
    ctx.check_errors = static_cast<int>(std::count_if(
        ctx.findings.begin(), ctx.findings.end(),
        [](const design::Finding& f) { return f.severity == design::Severity::error; }));
    if (ctx.options.check) {
        std::string text;
        const std::size_t listed = std::min(ctx.findings.size(), LISTED_FINDINGS);
        for (std::size_t i = 0; i < listed; ++i) {
            checks::append_finding_line(text, ctx.design, ctx.findings[i]);
            text += '\n';
            if (text.size() < LISTING_BLOCK) continue;
            ctx.platform.console.note(text);
            text.clear();
        }
        if (listed < ctx.findings.size())
            text += "pavo: check: " + std::to_string(ctx.findings.size() - listed) +
                    " more findings not listed here (at most " + std::to_string(LISTED_FINDINGS) +
                    " are); every one is in --check-report\n";
        text += "pavo: check: " + checks::count_line(ctx.findings) +
                (ctx.options.strict ? "" : " (errors fail the run only with --strict)") + "\n";
        ctx.platform.console.note(text);
    }
    if (!ctx.options.check_report.empty())
        write_output(ctx, ctx.options.check_report, [&](std::ostream& out) {
            checks::write_report_json(ctx.design, ctx.findings, out);
        });
}

}  // namespace pavo

// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>

#include "checks/checks.h"
#include "checks/codes.h"
#include "checks/report.h"
#include "cli/outputs.h"
#include "model/strings.h"

namespace pavo {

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
    ctx.findings = checks::check_design(ctx.design, ctx.options.check_ignore);
    if (ctx.options.check) {
        std::string text;
        for (const design::Finding& f : ctx.findings)
            text += checks::finding_line(ctx.design, f) + "\n";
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

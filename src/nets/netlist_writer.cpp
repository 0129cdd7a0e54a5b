#include "nets/netlist_writer.h"

#include "model/strings.h"
#include "nets/net_table.h"
#include "platform/files.h"
#include "state/run.h"

namespace pavo {

void write_member_lines(platform::OutputFile& out, const std::string& list, int indent, int width) {
    const std::size_t length = list.size();
    std::size_t p = 0;  // 0-based start of the next chunk
    while (p < length) {
        if (p > 0) out.write(std::string(static_cast<std::size_t>(indent), ' '));
        std::size_t comma = list.find(',', p + static_cast<std::size_t>(width));
        std::size_t end = comma == std::string::npos ? length : comma + 1;
        out.write(list.substr(p, end - p));
        out.write(comma == std::string::npos ? "\n" : "&\n");
        p = end;
    }
}

void write_nets(Run& run, platform::OutputFile& out) {
    NetTable& nets = run.nets;
    for (int k = 1; k <= nets.net_count; ++k) {
        std::string copy = copy_members(run, k);
        if (!copy.empty() && copy.back() == ',') copy.pop_back();
        const std::string& name = nets.net_names[k];
        if (name.empty() || copy.empty()) continue;
        out.write(name + NAME_SEPARATOR);
        write_member_lines(out, copy, static_cast<int>(name.size()) + 4, LINE_WIDTH);
    }
    PowerNets& power = run.power;
    for (int j = 0; j < power.power_net_count; ++j) {
        std::string& stored = power.power_net_names[j];
        trim_blanks(stored);
        std::string name = stored == "g" ? "GROUND" : stored == "v" ? "Vcc" : stored;
        std::string& list = power.power_net_members[j].text;
        if (!list.empty() && list.back() == ',') list.pop_back();
        out.write(name + NAME_SEPARATOR);
        write_member_lines(out, list, static_cast<int>(name.size()) + 4, LINE_WIDTH);
    }
}

}  // namespace pavo

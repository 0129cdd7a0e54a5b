// SPDX-License-Identifier: MIT
// libFuzzer target: whole netlister runs on a design made from the input
// bytes (layout in fuzz_input.h), in a temporary directory of this process.
// Every input runs twice, with the page index and with plain scans of the page
// table; the two runs must agree in every byte they leave behind, and the
// index must not do much more work than the plain scans.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/answers.h"
#include "app/pavo.h"
#include "fuzz_input.h"
#include "platform/exit_status.h"
#include "platform/platform.h"
#include "support/design_print.h"
#include "support/index_work.h"

namespace {

std::filesystem::path work_dir;

void remove_work_dir() {
    std::error_code ec;
    if (!work_dir.empty()) std::filesystem::remove_all(work_dir, ec);
}

void write_file(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::abort();
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Writes chunk i to `path`, or removes the file when there is no such chunk.
void place_file(const std::string& path, const std::vector<std::string>& chunks, std::size_t i) {
    if (i < chunks.size()) {
        write_file(path, chunks[i]);
    } else {
        ::unlink(path.c_str());
    }
}

// Makes this process's directory and moves into it, so that page names and
// output files are relative to it. Done at the first input, not at start-up:
// libFuzzer resolves its own relative paths (and in fork mode re-executes
// itself) from the original working directory.
void enter_work_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pavo-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    work_dir = pattern;
    std::filesystem::create_directory(work_dir / "lib");
    if (::chdir(work_dir.c_str()) != 0) {
        std::perror("chdir");
        std::abort();
    }
    std::atexit(remove_work_dir);
}

// What one run left behind.
struct Outcome {
    int status = 0;
    int key_waits = 0;
    std::string console;
    std::map<std::string, std::string> outputs;  // the .net and .ref files
    std::vector<std::string> design_faults;      // what is wrong with the traced design
    std::uint64_t lookup_work = 0;               // slots visited, cell runs and pins read
};

bool is_output(const std::filesystem::path& p) {
    return p.extension() == ".net" || p.extension() == ".ref";
}

// Outputs of the previous run must not be mistaken for this run's.
void remove_outputs() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec))
        if (is_output(entry.path())) std::filesystem::remove(entry.path(), ec);
}

Outcome run_once(const pavo::fuzz::Input& in, const std::string& root, bool use_index) {
    using namespace pavo::fuzz;
    remove_outputs();
    std::string answers(RANGE_ANSWERS[(in.flags >> FLAG_RANGE_SHIFT) & 3]);
    pavo::platform::ScriptConsole console(answers);
    pavo::platform::FixedClock clock({23, 59, 59, 99, 31, 12, 1999, 5});
    pavo::platform::Allocator allocator;
    if (in.flags & FLAG_ALLOC_LIMIT) allocator.fail_after(TABLE_GRANTS + in.alloc_extra);
    pavo::platform::Platform platform{console, clock, allocator};

    std::string pin_mode = (in.flags & FLAG_NO_PIN_DESIGNATORS) ? "n" : "p";
    Outcome out;
    pavo::RunOutcome run =
        pavo::run_netlister(platform, {root, pin_mode, "lib"}, pavo::RunChoices{use_index, true});
    out.status = run.status;
    out.design_faults = pavo::testing::design_faults(run.design);
    out.lookup_work = run.lookup_work;
    out.console = console.output;
    out.key_waits = console.key_waits;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
        if (!is_output(entry.path())) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        out.outputs[entry.path().filename().string()] = bytes.str();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pavo::fuzz;
    if (work_dir.empty()) enter_work_dir();
    Input in = split_input(data, size);
    if (in.chunks.empty()) return 0;

    bool two_pages = (in.flags & FLAG_TWO_PAGES) != 0;
    std::size_t next = 0;
    std::string root;
    if (two_pages) {
        place_file("dp1.pic", in.chunks, next++);
        place_file("dp2.pic", in.chunks, next++);
        root = "dp1";
    } else {
        place_file("d.pic", in.chunks, next++);
        root = "d";
    }
    for (std::string_view name : PART_NAMES) {
        place_file("lib/" + std::string(name) + ".pic", in.chunks, next++);
    }
    const Outcome plain = run_once(in, root, false);
    const Outcome indexed = run_once(in, root, true);
    const int status = indexed.status;
    // PAVO_FUZZ_ECHO=1 shows what a run printed, for looking into an input.
    static const bool echo = std::getenv("PAVO_FUZZ_ECHO") != nullptr;
    if (echo) {
        std::fprintf(stderr, "%s[status %d, %d key waits]\n", indexed.console.c_str(), status,
                     indexed.key_waits);
    }
    if (plain.status != indexed.status || plain.key_waits != indexed.key_waits ||
        plain.console != indexed.console || plain.outputs != indexed.outputs) {
        std::fprintf(stderr,
                     "the page index and the plain scans disagree:\n"
                     "--- plain (status %d, %d key waits)\n%s\n"
                     "--- index (status %d, %d key waits)\n%s\n",
                     plain.status, plain.key_waits, plain.console.c_str(), indexed.status,
                     indexed.key_waits, indexed.console.c_str());
        for (const auto& [name, bytes] : plain.outputs)
            if (indexed.outputs.count(name) == 0 || indexed.outputs.at(name) != bytes)
                std::fprintf(stderr, "output %s differs:\n--- plain\n%s\n--- index\n%s\n",
                             name.c_str(), bytes.c_str(),
                             indexed.outputs.count(name) ? indexed.outputs.at(name).c_str() : "");
        std::abort();
    }
    // PAVO_FUZZ_NO_WORK_CHECK=1 leaves the work out (the results are still
    // compared), for looking into a result alone.
    static const bool work_check = std::getenv("PAVO_FUZZ_NO_WORK_CHECK") == nullptr;
    if (work_check && !pavo::testing::index_work_within(indexed.lookup_work, plain.lookup_work)) {
        std::fprintf(stderr,
                     "the page index did more work than the plain scans: %llu against %llu\n",
                     static_cast<unsigned long long>(indexed.lookup_work),
                     static_cast<unsigned long long>(plain.lookup_work));
        std::abort();
    }
    // The traced design says what the netlist says, member by member.
    for (const Outcome* o : {&plain, &indexed}) {
        if (o->design_faults.empty()) continue;
        std::fprintf(stderr, "the traced design is not sound:\n");
        for (const std::string& fault : o->design_faults)
            std::fprintf(stderr, "  %s\n", fault.c_str());
        std::abort();
    }
    // The only statuses a run ends with.
    if (status != pavo::EXIT_OK && status != pavo::EXIT_DISK && status != pavo::EXIT_USAGE &&
        status != pavo::EXIT_FATAL && status != pavo::EXIT_NO_PAGE &&
        status != pavo::EXIT_REF_CLOSE) {
        std::fprintf(stderr, "unexpected exit status %d\n", status);
        std::abort();
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// pictool: builds picture files from their text description and dumps
// picture files as text.

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "pavo_version.h"
#include "pictext/picture_dump.h"
#include "pictext/picture_text.h"
#include "platform/atomic_file.h"
#include "platform/interrupts.h"
#include "svg_command.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

constexpr const char* USAGE =
    "usage: pictool build SRC.txt OUT.pic\n"
    "       pictool dump FILE.pic\n"
    "       pictool svg FILE.pic [--lib DIR] [-o OUT.svg]\n"
    "       pictool --help | -V | --version\n";

// Reads a whole file; on failure `error` holds the system's reason.
bool read_whole(const std::string& path, std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

int build(const std::string& source_path, const std::string& out_path) {
    std::string source;
    std::string error;
    if (!read_whole(source_path, source, error)) {
        std::cerr << "pictool: cannot read " << source_path << ": " << error << "\n";
        return EXIT_FAILED;
    }
    pavo::PictureBuild built = pavo::build_picture_checked(source);
    if (!built.problems.empty()) {
        for (const pavo::PictureProblem& p : built.problems) {
            std::cerr << "pictool: " << source_path;
            if (p.line > 0) std::cerr << ":" << p.line;
            std::cerr << ": " << p.message << "\n";
        }
        std::size_t n = built.problems.size();
        std::cerr << "pictool: " << source_path << ": " << n << (n == 1 ? " error" : " errors")
                  << ", " << out_path << " not written\n";
        return EXIT_FAILED;
    }
    if (!pavo::platform::write_file_atomically(out_path, built.bytes, error)) {
        std::cerr << "pictool: cannot write " << out_path << ": " << error << "\n";
        return EXIT_FAILED;
    }
    return 0;
}

int dump(const std::string& path) {
    std::string bytes;
    std::string error;
    if (!read_whole(path, bytes, error)) {
        std::cerr << "pictool: cannot read " << path << ": " << error << "\n";
        return EXIT_FAILED;
    }
    pavo::PictureDump d = pavo::dump_picture(bytes);
    std::cout << d.text << std::flush;
    if (!std::cout) {
        std::cerr << "pictool: cannot write the dump to standard output\n";
        return EXIT_FAILED;
    }
    if (d.damaged) {
        std::cerr << "pictool: " << path << ": damaged: " << d.problem << "\n";
        return EXIT_FAILED;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A signal while a file is written leaves no temporary file behind.
    pavo::platform::install_interrupt_handlers();
    CLI::App app{
        "pictool: builds picture files from their readable text description and dumps\n"
        "picture files as text (see pictool(1)).",
        "pictool"};
    app.set_version_flag("-V,--version", std::string("pictool ") + PAVO_VERSION,
                         "Print the version and exit");
    app.require_subcommand(1);

    std::string source_path;
    std::string out_path;
    CLI::App* build_command =
        app.add_subcommand("build", "Build a picture file from its text description");
    build_command->add_option("SRC.txt", source_path, "The text description")->required();
    build_command->add_option("OUT.pic", out_path, "The picture file to write")->required();

    std::string dump_path;
    CLI::App* dump_command =
        app.add_subcommand("dump", "Print a picture file in the description's vocabulary");
    dump_command->add_option("FILE.pic", dump_path, "The picture file to dump")->required();

    std::string svg_path, svg_lib, svg_out;
    CLI::App* svg =
        app.add_subcommand("svg", "Draw a page or part file as SVG, without tracing it");
    svg->add_option("FILE.pic", svg_path, "The page or part file")->required();
    svg->add_option("--lib", svg_lib, "The part library of a page's parts")->type_name("DIR");
    svg->add_option("-o", svg_out, "The SVG file to write (default: standard output)")
        ->type_name("OUT.svg");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with status 0, their text on stdout.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "pictool: " << e.what() << "\n" << USAGE;
        return EXIT_USAGE;
    }
    if (build_command->parsed()) return build(source_path, out_path);
    if (svg->parsed()) return svg_command(svg_path, svg_lib, svg_out);
    return dump(dump_path);
}

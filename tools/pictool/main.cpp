// pictool: builds picture files from their text description and dumps
// picture files as text.

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "pictext/picture_dump.h"
#include "pictext/picture_text.h"
#include "svg_command.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int usage() {
    std::cerr << "usage: pictool build SRC.txt OUT.pic\n"
                 "       pictool dump FILE.pic\n";
    return EXIT_USAGE;
}

std::optional<std::string> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

int build(const std::string& source_path, const std::string& out_path) {
    std::optional<std::string> source = read_whole(source_path);
    if (!source) {
        std::cerr << "pictool: cannot read " << source_path << "\n";
        return EXIT_FAILED;
    }
    std::string bytes;
    try {
        bytes = pavo::build_picture(*source);
    } catch (const pavo::PictureError& e) {
        if (e.line > 0)
            std::cerr << source_path << ":" << e.line << ": " << e.what() << "\n";
        else
            std::cerr << source_path << ": " << e.what() << "\n";
        return EXIT_FAILED;
    }
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "pictool: cannot write " << out_path << "\n";
        return EXIT_FAILED;
    }
    return 0;
}

int dump(const std::string& path) {
    std::optional<std::string> bytes = read_whole(path);
    if (!bytes) {
        std::cerr << "pictool: cannot open " << path << "\n";
        return EXIT_FAILED;
    }
    pavo::PictureDump d = pavo::dump_picture(*bytes);
    std::cout << d.text << std::flush;
    if (d.damaged) {
        std::cerr << "damaged: " << path << ": " << d.problem << "\n";
        return EXIT_FAILED;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command == "build" && argc == 4) return build(argv[2], argv[3]);
    if (command == "dump" && argc == 3) return dump(argv[2]);
    if (command == "svg") return svg_command(argc, argv);
    return usage();
}

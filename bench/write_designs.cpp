// SPDX-License-Identifier: MIT
// Writes the benchmarks' designs into folders of OUT, for timing whole
// processes of the netlister (each folder holds args.txt and stdin.txt):
//
//   pavo_bench_designs OUT
//   cd OUT/real99 && pavo $(cat args.txt) < stdin.txt
#include <cstdio>
#include <string>

#include "support/bench_designs.h"

int main(int argc, char** argv) {
    using namespace pavo::bench;
    if (argc != 2) {
        std::fprintf(stderr, "usage: pavo_bench_designs OUT\n");
        return 2;
    }
    const std::string out = argv[1];
    write_design(realistic_design(1), out + "/real1");
    write_design(realistic_design(99), out + "/real99");
    write_design(unwired_copies(600, 250), out + "/unwired");
    write_design(comb(600), out + "/comb");
    write_design(stacked_dots(200), out + "/stack");
    write_design(missing_pages(3000), out + "/missing");
    write_design(stacked_copies(990, 1200), out + "/pile");
    write_design(stacked_copies(50, 1200), out + "/pile50");
    write_design(comb(990), out + "/comb990");
    write_design(stacked_dots_spanning(262, 10, 10), out + "/span");
    write_design(crossing_dots(262, 18), out + "/cross");
    write_design(long_diagonal_lines(300, 200), out + "/diagonal");
    return 0;
}

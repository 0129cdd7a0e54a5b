#include <string>
#include <vector>

#include "cli/pavo_main.h"
#include "platform/platform.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    pavo::platform::prepare_process();
    pavo::platform::StdConsole console;
    pavo::platform::SystemClock clock;
    pavo::platform::Allocator allocator;
    pavo::platform::Platform platform{console, clock, allocator};
    std::vector<std::string> args(argv + 1, argv + argc);
    return pavo::pavo_main(platform, args);
}

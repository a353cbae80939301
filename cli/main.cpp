/*
 * Hands the arguments and standard streams to RunCli and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return brindle::cli::RunCli(args, std::cin, std::cout, std::cerr);
}

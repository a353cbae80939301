// Runs brindle-cli in-process through its library entry point, or as the built program.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace brindle::cli::testing {

// Keeps the exit status and the two output texts apart, so a test can require that one stream
// stays empty. A status still at -1 means that no exit code was obtained.
struct CliRun {
    int status = -1;
    std::string out, err;
};

inline CliRun RunWith(const std::vector<std::string>& args, const std::string& standardInput = "") {
    std::istringstream in(standardInput);
    std::ostringstream out, err;
    CliRun run;
    run.status = RunCli(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A final newline adds no empty last element: "a\n" gives one line and "" gives none, while a
// blank line inside the text stays as "".
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace brindle::cli::testing

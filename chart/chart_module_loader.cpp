/*
 * Finds the chart module on disk, loads it and has it write the chart. The first candidate path
 * that exists is opened, its C entry is looked up by name, and a request with the model and path
 * goes through it. Each failure comes back as false with a text in error.
 */
#include "chart/chart_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "chart/chart_module_abi.h"

namespace brindle {

namespace {

// Empty when the link cannot be read, which leaves ChartModuleCandidates without any path to
// offer.
std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace

std::vector<std::string> ChartModuleCandidates() {
    const std::filesystem::path folder = ExecutableFolder();
    if (folder.empty()) return {};
    return {(folder / BRINDLE_CHART_MODULE_NAME).lexically_normal().string(),
            (folder / BRINDLE_CHART_MODULE_FROM_BINDIR / BRINDLE_CHART_MODULE_NAME).lexically_normal().string()};
}

bool WriteChartThroughModule(const CaseChartModel& model, const std::string& path, std::string& error) {
    const std::vector<std::string> candidates = ChartModuleCandidates();
    std::string tried;
    for (const std::string& candidate : candidates) {
        tried += (tried.empty() ? "" : " or ") + candidate;
        std::error_code ignored;
        // Only a missing file moves the search on. A module that exists but fails ends it, so its
        // own error is reported.
        if (!std::filesystem::exists(candidate, ignored)) continue;
        // Kept loaded until the process ends: Qt does not support being unloaded.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = dlerror();
            error = "the chart module " + candidate + " could not be loaded: " + (reason ? reason : "unknown reason");
            return false;
        }
        const auto entry = reinterpret_cast<ChartModuleEntry>(dlsym(module, kChartModuleEntry));
        if (entry == nullptr) {
            error = "the chart module " + candidate + " has no entry " + kChartModuleEntry;
            return false;
        }
        // The request carries the version this program was built with, which the module compares
        // with its own before using the model.
        ChartModuleRequest request;
        request.model = &model;
        request.path = path.c_str();
        char message[1024] = "";
        if (entry(&request, message, sizeof message) != 0) {
            error = message;
            return false;
        }
        return true;
    }
    // tried is empty only when the executable's folder is unknown.
    error = "the chart module " + std::string(BRINDLE_CHART_MODULE_NAME) + " was not found (looked for " +
            (tried.empty() ? std::string("the program's own folder") : tried) + ")";
    return false;
}

}  // namespace brindle

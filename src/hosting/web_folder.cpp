/*
 * Picks the folder to serve by trying candidates in a fixed order, with the file test passed in so
 * that the choice itself touches no disk.
 */
#include "hosting/web_folder.h"

#include <filesystem>
#include <system_error>

std::string WebFolderFor(const std::string& named, const std::string& program,
                         const std::function<bool(const std::string&)>& has_page) {
    if (!named.empty())
        return named;
    if (!program.empty()) {
        // For /src/game/build/app this gives /src/game/build, and its parent leads to
        // /src/game/build-web.
        const std::filesystem::path build = std::filesystem::path(program).parent_path();
        const std::string beside = (build.parent_path() / "build-web").string();
        if (has_page(beside))
            return beside;
    }
    return has_page(kInstalledWebFolder) ? kInstalledWebFolder : "";
}

namespace {

bool HasFile(const std::string& folder, const char* name) {
    // With an error code the test answers false for a missing or unreadable path instead of
    // throwing.
    std::error_code missing;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / name, missing);
}

}  // namespace

std::string WebFolderFor(const std::string& named) {
    std::error_code error;
    // If the link cannot be read, the program path stays empty and the build-web step is skipped.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return WebFolderFor(named, error ? std::string() : program.string(),
                        [](const std::string& folder) { return HasFile(folder, "index.html"); });
}

bool WebFolderHasViewer(const std::string& folder) {
    return !folder.empty() && HasFile(folder, "index.html") && HasFile(folder, "viewer.js") &&
           HasFile(folder, "viewer.wasm");
}

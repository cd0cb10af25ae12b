/*
 * Swaps the last part of the running executable's path, read through /proc/self/exe, for the given
 * name.
 */
#include "program_path.h"

#include <unistd.h>

std::string BesideThisProgram(const std::string& name) {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return name;
    const std::string self(path, static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + name;
}

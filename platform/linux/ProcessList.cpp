/*
 * Builds process and thread lists from the numbered folders below /proc. Both lists come from one
 * helper that reads a folder and sorts the numbers; processes gain their executable's path from
 * the exe link, while threads are reordered to put the main one first.
 */
#include "platform/ProcessList.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace platform {

namespace {

    // The numeric entries of a /proc folder, ascending.
    std::vector<uint32_t> numericEntries(const std::string& folder)
    {
        std::vector<uint32_t> ids;
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            return ids;
        while (dirent* entry = readdir(dir)) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(entry->d_name, &end, 10);
            // A name counts when strtoul used it up to its end, so "12ab" and "self" are passed
            // over.
            if (end != entry->d_name && *end == 0 && id > 0 && id <= UINT32_MAX)
                ids.push_back(static_cast<uint32_t>(id));
        }
        closedir(dir);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

}

uint32_t currentProcessId() { return static_cast<uint32_t>(::getpid()); }

std::vector<ProcessEntry> listProcesses()
{
    std::vector<ProcessEntry> processes;
    for (uint32_t id : numericEntries("/proc")) {
        ProcessEntry entry;
        entry.id = id;
        char path[4096];
        const std::string link = "/proc/" + std::to_string(id) + "/exe";
        const ssize_t length = readlink(link.c_str(), path, sizeof path);
        // readlink adds no terminator and cuts silently, so a full buffer counts as unknown; the
        // process is still listed, with an empty path.
        if (length > 0 && static_cast<size_t>(length) < sizeof path)
            entry.executablePath.assign(path, static_cast<size_t>(length));
        processes.push_back(std::move(entry));
    }
    return processes;
}

std::vector<uint32_t> listProcessThreads(uint32_t processId)
{
    std::vector<uint32_t> threads = numericEntries("/proc/" + std::to_string(processId) + "/task");
    // The main thread's id is the process's own.
    auto main = std::find(threads.begin(), threads.end(), processId);
    // With process 7, {5, 7, 9} becomes {7, 5, 9}.
    if (main != threads.end())
        std::rotate(threads.begin(), main, main + 1);
    return threads;
}

}

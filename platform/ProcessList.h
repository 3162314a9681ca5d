#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The processes running on this computer, as far as this user may see them.
namespace platform {

struct ProcessEntry {
    uint32_t id = 0;
    std::string executablePath; // UTF-8; empty when it cannot be read
};

// In the order of their ids.
std::vector<ProcessEntry> listProcesses();
// The threads of a process, its main thread first; empty when there is no
// such process.
std::vector<uint32_t> listProcessThreads(uint32_t processId);
// This program's own process.
uint32_t currentProcessId();

}

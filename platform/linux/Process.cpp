#include "platform/Process.h"

#include "platform/Text.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

std::vector<std::string> splitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

namespace {

    // Children are not waited for; those that have ended are collected at the
    // next start so that none stays a zombie for long. Only our own children are
    // asked, so nobody else's wait is disturbed.
    std::vector<pid_t> startedChildren;

    void collectEndedChildren()
    {
        std::erase_if(startedChildren, [](pid_t child) {
            int status = 0;
            const pid_t result = waitpid(child, &status, WNOHANG);
            return result == child || (result < 0 && errno == ECHILD);
        });
    }

}

bool startProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        return false;
    std::vector<std::string> utf8;
    utf8.reserve(arguments.size());
    for (const auto& argument : arguments)
        utf8.push_back(cp1252ToUtf8(argument));
    std::vector<char*> argv;
    for (auto& argument : utf8)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    collectEndedChildren();
    pid_t child = 0;
    // posix_spawnp reports a program that cannot be executed as its result.
    const int result = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (result != 0)
        return false;
    startedChildren.push_back(child);
    return true;
}

}

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Starting other programs, always with an argument vector and never through
// a shell, so that no text can change the command.
namespace platform {

// Splits a command line into words: spaces separate words, double quotes
// group a word that holds spaces and are removed. "a\"b" style escapes do
// not exist; a quote always opens or closes a group.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Starts arguments[0], looked up on PATH when it holds no slash, with the
// whole vector as its arguments (UTF-8), and does not wait for it. True when
// the program was started.
bool startProgram(const std::vector<std::string>& arguments);

}

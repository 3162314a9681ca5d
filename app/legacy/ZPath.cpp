#include "app/legacy/ZPath.h"

#include <vector>

namespace {

std::vector<std::string>& table()
{
    static std::vector<std::string> texts;
    return texts;
}

std::string textOf(int32_t Kind, int32_t Field)
{
    const std::vector<std::string>& t = table();
    if (Kind < 0 || static_cast<size_t>(Kind) * 5 + 4 >= t.size())
        return std::string();
    return t[static_cast<size_t>(Kind) * 5 + static_cast<size_t>(Field)];
}

}

int32_t ZPath::addFileType(const char* WindowsExtension, const char* MacExtension, const char* Creator,
    const char* Type, const char* Description)
{
    std::vector<std::string>& t = table();
    for (const char* text : { WindowsExtension, MacExtension, Creator, Type, Description })
        t.emplace_back(text ? text : "");
    return static_cast<int32_t>(t.size() / 5) - 1;
}

int32_t ZPath::getFileTypeTextCount() { return static_cast<int32_t>(table().size()); }
std::string ZPath::getWindowsExtension(int32_t Kind) { return textOf(Kind, 0); }
std::string ZPath::getMacExtension(int32_t Kind) { return textOf(Kind, 1); }
std::string ZPath::getCreator(int32_t Kind) { return textOf(Kind, 2); }
std::string ZPath::getType(int32_t Kind) { return textOf(Kind, 3); }
std::string ZPath::getDescription(int32_t Kind) { return textOf(Kind, 4); }
void ZPath::removeAllFileTypes() { table().clear(); }

/*
 * Checks how a command line is cut into words and that starting a program fails when there is no
 * program name.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

// Quotes group without ending a word, so a"b c"d gives ab cd, and an unclosed quote runs to the
// end. Shell characters stay ordinary text.
TEST(ProcessTest, CommandLineSplitsIntoWords)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // clang-format off
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"notepad", {"notepad"}},
        {"  player   story.tpd  ", {"player", "story.tpd"}},
        {"player \"My Story.tpd\" /splash", {"player", "My Story.tpd", "/splash"}},
        {"a\"b c\"d", {"ab cd"}},
        {"prog \"\"", {"prog", ""}},
        {"prog \"open end", {"prog", "open end"}},
        {"rm; ls | cat $(x)", {"rm;", "ls", "|", "cat", "$(x)"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(platform::splitCommandLine(c.line), c.words) << '"' << c.line << '"';
}

TEST(ProcessTest, NothingToStartFails)
{
    EXPECT_FALSE(platform::startProgram({}));
    EXPECT_FALSE(platform::startProgram({ "" }));
}

/*
 * Checks the error reporter: its table, the modes that decide what a report does, the lookup by
 * domain and the mapping of native error numbers. In table mode reportError finds the record for a
 * code, and its severity chooses between silence, an information box and a stop box that ends the
 * process. Mode, domain, last code and table are shared state, so the fixture clears the last code
 * before each test and resets mode and domain after it. Rows that a test registers are not taken
 * out again, so those tests use codes of their own from 7001 up.
 */
#include "core/KError.h"
#include "kernel/KNativeOS.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A copy of the table kept apart from the program's own, so that any changed text or severity
// fails. Texts are compared letter for letter, including their spelling.
struct ExpectedRow {
    int32_t code;
    const char* text;
    // 0 shows nothing, 1 and 2 show an information box and return, and 3 shows the stop box and
    // ends the process with exit code 1.
    int32_t severity;
};

// The table as the system shows it, row by row.
// clang-format off
const ExpectedRow kExpectedRows[] = {
    {0, "No Error", 0},
    {1, "Unknown Fatal Error", 3},
    {2, "No Object!", 3},
    {3, "Object Not On Heap!", 3},
    {4, "Object In Use!", 3},
    {5, "Object Not Open!", 3},
    {6, "Parameter Error!", 3},
    {7, "Index Out Of Range!", 3},
    {8, "Size Mismatch!", 3},
    {9, "No Main Window!", 3},
    {10, "Missing Data!", 3},
    {11, "This Methode Should Not Be Called!", 3},
    {12, "Should Not Call Copy Constructor!", 3},
    {13, "Should Not Call Assignment Operator!", 3},
    {14, "Read From File Not Implemented For This Class!", 3},
    {15, "Write To File Not Implemented For This Class!", 3},
    {16, "Negative Reference Counting!", 3},
    {17, "Delete Referenced Object!", 3},
    {18, "Pointer NULL!", 3},
    {19, "Out Of Memory!", 3},
    {20, "Dispose Pointer NULL!", 3},
    {21, "Array In Use", 3},
    {22, "Index Out Of Range", 3},
    {23, "Array Is Direct", 3},
    {24, "Array Is Not Direct", 3},
    {25, "No 'compare' procedure", 3},
    {26, "Bag Cannot Change Grow Size", 3},
    {27, "Class Already Registered", 3},
    {28, "Class Not Registered", 3},
    {29, "Class name collision; change class name!", 3},
    {30, "Create Procedure NULL!", 3},
    {31, "Class ID Mismatch", 3},
    {32, "Unsupported Version Number", 3},
    {33, "File not Found!", 3},
    {34, "File already open!", 3},
    {35, "File not open!", 3},
    {36, "Disk Full!", 3},
    {37, "Could not write file!", 3},
    {38, "Could not read file!", 3},
    {39, "Could not open file!", 3},
    {40, "Error: EOF Reached!", 3},
    {41, "An unknown error occured!", 3},
    {42, "Directory not found!", 3},
    {43, "File Is Open", 3},
    {44, "Duplicate FileName!", 3},
    {45, "File Cannot Change Mode While Open", 3},
    {46, "File Wrong Mode", 3},
    {47, "No Filename", 3},
    {48, "File No Native Object", 3},
    {49, "Unknown File Type", 3},
    {50, "Error Copying File", 1},
    {51, "Wrong Streaming Mode", 1},
    {52, "Sound Resource Not Loaded", 1},
    {53, "Cannot Start Sound", 1},
    {54, "Unsupported Streaming Mode", 1},
    {55, "Sound Not Playing", 1},
    {56, "Sound Not Paused", 1},
    {57, "Unsupported Format!", 2},
    {58, "Unsupported Mode!", 3},
    {59, "Cannot Use Native Object", 3},
    {60, "Invalid Disk Object", 3},
    {61, "Wrong Disk Object Type", 3},
    {62, "File Type Not Found", 3},
    {63, "File Type Already Exists", 1},
    {64, "Sprite No Parent Layer", 3},
    {65, "Sprite No Parent System", 3},
    {66, "Sprite No Target Device", 3},
    {67, "Menu Item Has No Parent Menu", 3},
    {68, "Menu Item Not A SubMenu", 3},
    {69, "Menu Item Has No Sub Menu", 3},
    {70, "Menu Item Is Already Attached", 3},
    {71, "Menu Item Is Not Attached", 3},
    {72, "Menu Item Not Found", 3},
    {73, "No Menu", 3},
    {74, "Menu Out Of Range", 3},
    {75, "Menu Already Attached", 3},
    {76, "Menu Already Installed", 3},
    {77, "Menu Not Installed", 3},
    {78, "No Parent Manu", 3},
    {79, "No Parent Menu Bar", 3},
    {80, "No Parent Menu Item", 3},
    {81, "Menu Has No More Free Item IDs", 3},
    {82, "No Menu Bar", 3},
    {83, "No Menu", 3},
    {84, "No Menu Title", 3},
    {85, "Menu Bar Already Attached", 3},
    {86, "No About Menu", 3},
    {87, "No Help Menu", 3},
    {88, "Menu Manager Has No More Free IDs", 3},
    {89, "ID Not Found", 3},
    {90, "No Native Device", 3},
    {91, "No Window", 3},
    {92, "Duplicate Main Window", 3},
    {93, "Duplicate Window Manager", 3},
    {94, "Application Cannot Run", 3},
    {95, "No Window", 3},
    {96, "No Menu", 3},
    {97, "No Menu Item", 3},
    {98, "No Data", 3},
    {99, "No Disk Object", 3},
    {100, "Wrong Event Class", 3},
    {101, "Timer Has No Target", 3},
    {102, "No Printer", 3},
    {103, "Printer Not Open", 3},
    {104, "Page Not Open", 3},
    {105, "Page Already Open", 3},
};
// clang-format on

class ErrorReporterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Read before initErrorTable, so that TearDown brings back the mode that was in force
        // before the fixture changed anything.
        savedMode = getErrorMode();
        initErrorTable();
        clearLastError();
    }
    void TearDown() override
    {
        setErrorMode(savedMode);
        setErrorDomain(0);
    }

    int32_t savedMode = 0;
};

using ErrorReporterDeathTest = ErrorReporterTest;

}

TEST_F(ErrorReporterTest, TableHoldsEveryCodeWithItsTextAndSeverity)
{
    for (const ExpectedRow& row : kExpectedRows) {
        SCOPED_TRACE(row.code);
        const KErrorRecord* record = findErrorRecord(row.code);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->domain, 0);
        ASSERT_NE(record->text, nullptr);
        EXPECT_STREQ(record->text, row.text);
        EXPECT_EQ(record->severity, row.severity);
    }
    // One past the last row and one before the first give null, which reportError must handle; the
    // last test shows what it makes of 106.
    EXPECT_EQ(findErrorRecord(106), nullptr);
    EXPECT_EQ(findErrorRecord(-1), nullptr);
}

TEST_F(ErrorReporterTest, BuildingTheTableTwiceAddsNoRows)
{
    const KErrorRecord* first = findErrorRecord(50);
    initErrorTable();
    // Compares addresses, so a rebuilt record with the same contents would fail.
    EXPECT_EQ(findErrorRecord(50), first);
    int rows = 0;
    // Follows the links from the record of code 0 and counts the rows for 50; a second copy of the
    // table in the chain would raise the count to 2.
    for (const KErrorRecord* r = findErrorRecord(0); r; r = r->next)
        rows += r->code == 50 ? 1 : 0;
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(getErrorMode(), kErrorModeTable);
}

TEST_F(ErrorReporterTest, CodeZeroDoesNothingAndKeepsTheLastCode)
{
    MessageBoxAnswerer boxes;
    // Remember mode plants the code 50 without showing a box. Table mode is then set again, so the
    // report of 0 runs where a box would be possible.
    setErrorMode(kErrorModeRemember);
    reportError(50, "first");
    setErrorMode(kErrorModeTable);
    reportError(0, "void nothing()");
    EXPECT_EQ(getLastError(), 50);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ErrorReporterTest, RememberModeOnlyKeepsTheCode)
{
    MessageBoxAnswerer boxes;
    setErrorMode(kErrorModeRemember);
    reportError(18, "getClass()");
    EXPECT_EQ(getLastError(), 18);
    // There is no row for 999, and in table mode it would end the process; here it is kept as it
    // is.
    reportError(999, "anything()");
    EXPECT_EQ(getLastError(), 999);
    EXPECT_TRUE(boxes.boxes().empty());
    clearLastError();
    EXPECT_EQ(getLastError(), 0);
}

TEST_F(ErrorReporterTest, InformationCodesShowABoxAndReturn)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {50, "Error Copying File"}, {56, "Sound Not Paused"}, {57, "Unsupported Format!"},
        {63, "File Type Already Exists"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new answerer in each round, so the count of one covers this code alone.
        MessageBoxAnswerer boxes;
        reportError(c.code, "bool KFile::copy()");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const auto& box = boxes.boxes()[0];
        // The caller's signature becomes the caption, and the text comes from the table.
        EXPECT_EQ(box.caption, "bool KFile::copy()");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, platform::MessageBoxIcon::Information);
        EXPECT_EQ(box.buttons, platform::MessageBoxButtons::Ok);
        EXPECT_EQ(getLastError(), c.code);
    }
}

TEST_F(ErrorReporterTest, CallbackModeHandsOverCodeAndSignature)
{
    MessageBoxAnswerer boxes;
    {
        // While it lives, the recorder switches the reporter to callback mode, so 18 is passed on
        // and does not end the process. The check after the block shows that its end brings table
        // mode back.
        ErrorRecorder errors;
        EXPECT_EQ(getErrorMode(), kErrorModeCallback);
        reportError(18, "getClass()");
        // Code 0 is not handed to the callback, while 1234 is, although it has no row in the
        // table.
        reportError(0, "ignored()");
        reportError(1234, "long KMenuManager::getNewUniqueMenuID()");
        const std::vector<ErrorRecorder::Report> expected
            = { { 18, "getClass()" }, { 1234, "long KMenuManager::getNewUniqueMenuID()" } };
        EXPECT_EQ(errors.reports(), expected);
    }
    EXPECT_EQ(getErrorMode(), kErrorModeTable);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ErrorReporterTest, CallbackModeWithoutCallbackOnlyRemembers)
{
    setErrorMode(kErrorModeCallback);
    clearErrorCallback();
    reportError(18, "getClass()");
    // Reaching this line is part of the test, since 18 is fatal in table mode.
    EXPECT_EQ(getLastError(), 18);
}

TEST_F(ErrorReporterTest, LookupPrefersTheCurrentDomainElseTheLastRow)
{
    // Three rows share one code, and the order of registration matters. Domain 0 finds "zero" and
    // domain 5 finds "five", but domain 9 has no row of its own and gets the one registered last,
    // "six".
    registerErrorText(5, 7001, 1, "five");
    registerErrorText(0, 7001, 1, "zero");
    registerErrorText(6, 7001, 1, "six");
    EXPECT_STREQ(findErrorRecord(7001)->text, "zero");
    setErrorDomain(5);
    EXPECT_STREQ(findErrorRecord(7001)->text, "five");
    setErrorDomain(9);
    EXPECT_STREQ(findErrorRecord(7001)->text, "six");
}

TEST_F(ErrorReporterTest, RegisteredRowActsOnItsSeverity)
{
    registerErrorText(0, 7002, 0, "silent");
    // A row may have no text; its box then shows an empty string.
    registerErrorText(0, 7003, 2, nullptr);
    MessageBoxAnswerer boxes;
    reportError(7002, "a()");
    EXPECT_TRUE(boxes.boxes().empty());
    reportError(7003, "b()");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "");
}

TEST(MapNativeErrorTest, MapsByTheLowSixteenBits)
{
    // The upper half of the number is ignored: 65538 is 0x10002 and maps like 2 to 33, while 65536
    // leaves 0 and so means no error. For -1 the low half is 0xFFFF, which has no mapping of its
    // own and gives the unknown error 41.
    struct Case {
        int32_t native;
        int32_t code;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0}, {2, 33}, {3, 33}, {55, 33}, {267, 33}, {29, 37}, {30, 38}, {38, 40}, {39, 36}, {112, 36},
        {110, 39}, {5, 41}, {1, 41}, {-1, 41}, {65538, 33}, {65536, 0}, {0x10000 + 112, 36},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(mapNativeError(c.native), c.code) << c.native;
}

TEST_F(ErrorReporterDeathTest, FatalCodeShowsTheStopBoxAndEndsWithFailure)
{
    // The call runs in a child process, which must exit with code 1. The pattern is matched
    // against what the child writes to standard error, so the box's contents have to appear there;
    // the parentheses are escaped because it is a regular expression.
    EXPECT_EXIT(
        reportError(18, "getClass()"), testing::ExitedWithCode(1), "stop.*getClass\\(\\): Pointer NULL!");
}

TEST_F(ErrorReporterDeathTest, CodeWithoutRowIsUnknownFatalError)
{
    // 106 is the first code after the table, so the report uses the text of code 1 and is just as
    // fatal.
    EXPECT_EXIT(
        reportError(106, "void f()"), testing::ExitedWithCode(1), "void f\\(\\): Unknown Fatal Error");
}

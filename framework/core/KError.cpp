/*
 * Turns error codes into a message box, a callback or just a remembered number, depending on the
 * current mode. initErrorTable copies the fixed rows into a linked list of records and switches to
 * the table mode; until then a report only stores its code. Both report functions look a code up
 * through findErrorRecord, which prefers the current domain and falls back to others. The mode,
 * the domain, the last code and the callback are file-level variables, so a change made by one
 * caller applies to the whole program.
 */
#include "core/KError.h"

#include "core/KMemory.h"
#include "kernel/KNativeOS.h"

#include <cstring>

namespace {

// The list keeps the order of registration. A null head is how initErrorTable knows that the
// built-in rows still have to be added.
KErrorRecord* firstRecord = nullptr;
KErrorRecord* lastRecord = nullptr;
int32_t currentDomain = 0;
int32_t errorMode = kErrorModeRemember;
int32_t lastError = 0;
KErrorCallback errorCallback = nullptr;

// One built-in row. Severity 0 shows nothing, 1 and 2 bring up an alert, and 3 goes to
// knsFatalError when it comes through reportError.
struct ErrorRow {
    int32_t code;
    const char* text;
    int32_t severity;
};

// clang-format off
constexpr ErrorRow kErrorTable[] = {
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

}

void reportError(int32_t code, const char* signature)
{
    // Zero means success, so it must not overwrite the code of an earlier failure.
    if (code == 0)
        return;
    // Stored before the mode is looked at, so getLastError has the code even if no record or
    // callback handles it.
    lastError = code;
    if (!signature)
        signature = "";
    switch (errorMode) {
    case kErrorModeTable: {
        const KErrorRecord* record = findErrorRecord(code);
        // A code without a record borrows the text and severity of code 1. With only the built-in
        // rows, code 500 is therefore fatal as "Unknown Fatal Error", while getLastError still
        // gives 500.
        if (!record)
            record = findErrorRecord(1);
        if (!record)
            return;
        const char* text = record->text ? record->text : "";
        if (record->severity == 1 || record->severity == 2)
            knsAlert(signature, text);
        else if (record->severity == 3)
            knsFatalError(signature, text);
        return;
    }
    case kErrorModeCallback:
        // The callback receives the code and the caller's signature, not the table's text. With
        // none installed the code is just remembered.
        if (errorCallback)
            errorCallback(code, signature);
        return;
    default:
        return;
    }
}

// Differs from reportError in the table mode only; every other mode, and code 0, is handed on
// unchanged.
void reportRecoverableError(int32_t code, const char* signature)
{
    if (code == 0 || errorMode != kErrorModeTable) {
        reportError(code, signature);
        return;
    }
    lastError = code;
    const KErrorRecord* record = findErrorRecord(code);
    if (!record)
        record = findErrorRecord(1);
    // Severity 3 is treated like 1 and 2 here. Code 33, for example, would reach knsFatalError
    // through reportError, but here it shows an alert and the caller goes on.
    if (record && record->severity >= 1)
        knsAlert(signature ? signature : "", record->text ? record->text : "");
}

void setErrorMode(int32_t mode) { errorMode = mode; }

int32_t getErrorMode() { return errorMode; }

// Translates a system code into a code of kErrorTable. The cast drops the high half first, so
// 0x10002 counts as 2 and gives 33, "File not Found!". Codes not listed become 41, the unknown
// error.
int32_t mapNativeError(int32_t nativeCode)
{
    // Only the low 16 bits carry the code.
    switch (static_cast<int16_t>(nativeCode)) {
    case 0:
        return 0;
    case 2:
    case 3:
    case 55:
    case 267:
        return 33;
    case 29:
        return 37;
    case 30:
        return 38;
    case 38:
        return 40;
    case 39:
    case 112:
        return 36;
    case 110:
        return 39;
    default:
        return 41;
    }
}

void initErrorTable()
{
    // Built once; the records live until the process ends.
    if (!firstRecord) {
        // The built-in rows go into domain 0, which is also the domain in force at the start.
        for (const ErrorRow& row : kErrorTable)
            registerErrorText(0, row.code, row.severity, row.text);
    }
    // Outside the test, so a repeated call adds no rows but does put the table mode back in force.
    setErrorMode(kErrorModeTable);
}

void exitErrorTable() { }

// Appends a record with its own copy of the text, so the caller's string need not outlive the
// call. Without memory for the record nothing is added; without memory for the text the record
// stays and is shown with an empty text.
void registerErrorText(int32_t domain, int32_t code, int32_t severity, const char* text)
{
    auto* record = static_cast<KErrorRecord*>(KMemory::allocate(sizeof(KErrorRecord)));
    if (!record)
        return;
    record->text = nullptr;
    record->next = nullptr;
    record->domain = domain;
    record->code = code;
    record->severity = severity;
    if (text) {
        const size_t size = std::strlen(text) + 1;
        record->text = static_cast<char*>(KMemory::allocate(static_cast<uint32_t>(size)));
        if (record->text)
            std::memcpy(record->text, text, size);
    }
    if (lastRecord)
        lastRecord->next = record;
    else
        firstRecord = record;
    lastRecord = record;
}

void setErrorDomain(int32_t domain) { currentDomain = domain; }

int32_t getErrorDomain() { return currentDomain; }

int32_t getLastError() { return lastError; }

void clearLastError() { lastError = 0; }

// Installing a callback does not change the mode: it is called only while kErrorModeCallback is
// set.
void setErrorCallback(KErrorCallback callback) { errorCallback = callback; }

void clearErrorCallback() { errorCallback = nullptr; }

KErrorCallback getErrorCallback() { return errorCallback; }

// Returns the first record of that code in the current domain, otherwise one of another domain, or
// null. The record stays owned by the list.
const KErrorRecord* findErrorRecord(int32_t code)
{
    const KErrorRecord* anyDomain = nullptr;
    for (const KErrorRecord* record = firstRecord; record; record = record->next) {
        if (record->code != code)
            continue;
        if (record->domain == currentDomain)
            return record;
        // Overwritten on each match, so among other domains the latest registration wins. If code
        // 33 was registered for domain 0 and then for 4, a search in domain 7 gives the record of
        // 4.
        anyDomain = record;
    }
    return anyDomain;
}

#pragma once

// The error reporter. Failures are reported, never thrown: a caller passes a
// code of the table and its own signature, and continues when the report
// returns (only severities 0 to 2 return once the table is built).
#include <cstdint>

enum KErrorMode : int32_t {
    kErrorModeRemember = 0, // remember the code only; the mode until the table is built
    kErrorModeTable = 1, // act on the table's severity
    kErrorModeCallback = 2, // hand the code and the text to the installed callback
};

using KErrorCallback = void (*)(int32_t code, const char* signature);

void reportError(int32_t code, const char* signature);
// For a caller that can go on whatever the code's severity: in the table
// mode a fatal code is shown as a box and returns, as severity 2 does.
void reportRecoverableError(int32_t code, const char* signature);
void setErrorMode(int32_t mode);
int32_t getErrorMode();
int32_t mapNativeError(int32_t nativeCode);
void initErrorTable();
void exitErrorTable();
void registerErrorText(int32_t domain, int32_t code, int32_t severity, const char* text);
void setErrorDomain(int32_t domain);
int32_t getErrorDomain();
int32_t getLastError();
void clearLastError();
void setErrorCallback(KErrorCallback callback);
void clearErrorCallback();
KErrorCallback getErrorCallback();

struct KErrorRecord {
    char* text;
    KErrorRecord* next;
    int32_t domain;
    int32_t code;
    int32_t severity;
};
const KErrorRecord* findErrorRecord(int32_t code);

#pragma once

// The kernel's portable services: message boxes and the fatal stop, platform
// and character-set codes, text conversion, byte order, small text helpers,
// random numbers, time and waiting, starting programs, portable file names.
#include <cstdint>
#include <string>
#include <string_view>

class KString;

enum KPlatformCode : int32_t {
    kPlatformMacintosh = 1,
    kPlatformWindows = 2, // the running platform
};

enum KCharSet : int32_t {
    kCharSetMacRoman = 0,
    kCharSetWindows = 1, // every text in memory
};

// knsGetOSVersion answers this code: there is no Windows version to read.
constexpr int32_t kOSVersionOther = 22;

// Answers of the question boxes.
enum KAskAnswer : int32_t {
    kAskCancel = 1,
    kAskYes = 2,
    kAskNo = 3,
};

// Message boxes: caption first, then text (cp1252). No owner window; they
// stay on top of the program until answered.
void knsAlert(const char* caption, const char* text);
int32_t knsAskYesNo(const char* caption, const char* text); // kAskYes or kAskNo
int32_t knsAskYesNoDefaultNo(const char* caption, const char* text); // No is the default
int32_t knsAskYesNoCancel(const char* caption, const char* text); // kAskYes, kAskNo or kAskCancel
bool knsAskOkCancel(const char* caption, const char* text); // true when the answer is not OK
void knsNotYetImplemented(const char* signature);
// The boxes' button texts (cp1252) from now on; an empty one leaves the
// system's own text of that button.
void knsSetBoxButtonTexts(const char* ok, const char* cancel, const char* yes, const char* no);
// The system's own dialogs (file, colour, print, page set-up) and buttons
// speak the language with this two-letter code ("fr", "de", "it"; any
// other is English). False when the system has no translation of them.
bool knsSetSystemLanguage(const char* code);
// Frees the emergency reserve, offers the application its fatal-error hook,
// shows a stop box unless the hook dealt with it, restores the display mode
// and ends the process with exit code 1.
[[noreturn]] void knsFatalError(const char* caption, const char* text);

void knsAlert(const KString& caption, const KString& text);
int32_t knsAskYesNo(const KString& caption, const KString& text);
int32_t knsAskYesNoDefaultNo(const KString& caption, const KString& text);
int32_t knsAskYesNoCancel(const KString& caption, const KString& text);
bool knsAskOkCancel(const KString& caption, const KString& text);
void knsNotYetImplemented(const KString& signature);
[[noreturn]] void knsFatalError(const KString& caption, const KString& text);
[[noreturn]] void knsFatalError(const KString& text); // the text is also the caption

// Hooks the application object installs while it exists (none before).
// handleFatalError answers true when it has dealt with the message.
// beginPumping/endPumping bracket a pumping wait (the application keeps an
// idle entry meanwhile so its pump never blocks); pollEvents runs one pass
// of its loop that never blocks.
struct KApplicationHooks {
    bool (*handleFatalError)(const char* caption, const char* text) = nullptr;
    void (*beginPumping)() = nullptr;
    void (*pollEvents)() = nullptr;
    void (*endPumping)() = nullptr;
};
// Null removes them. The hooks are copied.
void knsSetApplicationHooks(const KApplicationHooks* hooks);
bool knsHasApplicationHooks();
// The display service installs its restore of the display mode here; the
// fatal stop and the kernel exit call it.
void knsSetScreenRestorer(void (*restore)());
void knsCallScreenRestorer();
// Called last on a fatal stop, just before the process ends; null for none.
// A fuzz run aborts there, so that the input that stopped it is kept.
void knsSetFatalStopObserver(void (*observe)());

// Platform and system.
int32_t knsGetPlatform(); // always kPlatformWindows
int32_t knsGetCharSetOfPlatform(int32_t platform); // 2 gives 1, anything else 0
int32_t knsGetOSVersion(); // always kOSVersionOther here
uint32_t knsGetPlatformSignature(int32_t platform);
void knsBeep();
// Starts the program named by the first word of the command line (cp1252)
// with the following words as its arguments, without a shell. Words are
// separated by spaces; a word in double quotes may hold spaces. True when
// the program was started.
bool knsExecute(const char* commandLine);
bool knsExecute(const KString& commandLine);
// Milliseconds from a steady clock, wrapping at 32 bits. Compare ticks only
// by unsigned difference: (later - earlier).
uint32_t knsGetTicks();
// Waits until more than the given milliseconds have passed. With keepPumping
// and an application, the application's loop keeps running meanwhile.
void knsDelay(uint32_t milliseconds, bool keepPumping);
// A pseudo-random number from low to high; the same sequence every run.
uint16_t knsRandom(uint16_t low, uint16_t high);
void knsSeedRandom(); // present, not called

// Text conversion between character sets (0 Mac Roman, 1 Windows).
uint8_t knsConvertChar(uint8_t byte, int32_t fromSet, int32_t toSet);
void knsConvertText(char* buffer, int32_t length, int32_t fromSet, int32_t toSet);
// The two 256-byte tables: Mac Roman to Windows and Windows to Mac Roman.
const uint8_t* knsGetMacToWindowsTable();
const uint8_t* knsGetWindowsToMacTable();

// Small text functions on zero-terminated cp1252 texts.
uint16_t knsStrLen(const char* text);
bool knsIsUpperCase(char c);
void knsCopyCString(char* destination, const char* source);
uint8_t knsPascalLength(const unsigned char* pascalText);
void knsPascalToCString(unsigned char* text); // in place
void knsCToPascalString(char* text); // in place, at most 255 bytes

// Byte order for big-endian files. The float forms carry the bytes as raw
// bits, so every pattern (including any not-a-number) survives.
int16_t knsSwapShort(int16_t value);
int32_t knsSwapLong(int32_t value);
uint32_t knsSwapFloatBits(uint32_t bits);
uint64_t knsSwapDoubleBits(uint64_t bits);
float knsSwapFloat(float value);
double knsSwapDouble(double value);

// Path separators by path form (0 slash, 1 Macintosh, 2 Windows, 3 other).
const char* knsGetPathSeparator(int32_t pathForm);
const char* knsGetVolumeSeparator(int32_t pathForm);

// A name every file system here accepts: forbidden characters become "_",
// leading and trailing spaces and dots go, device names are altered; with
// transliterate, accented letters become plain ones and other bytes above
// 127 become "_". Works on cp1252 bytes.
KString knsMakePortableFileName(const KString& name, bool transliterate);
std::string knsMakePortableFileNameText(std::string_view name, bool transliterate);

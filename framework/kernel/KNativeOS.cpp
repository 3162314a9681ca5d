#include "kernel/KNativeOS.h"

#include "kernel/KKernel.h"
#include "platform/Clock.h"
#include "platform/InterfaceLanguage.h"
#include "platform/MessageBox.h"
#include "platform/ModalRunScope.h"
#include "platform/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using platform::MessageBoxButton;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

KApplicationHooks applicationHooks;
bool applicationHooksInstalled = false;
void (*screenRestorer)() = nullptr;
void (*fatalStopObserver)() = nullptr;
// A plain byte: everything runs on the GUI thread.
bool fatalStopInProgress = false;
// The boxes' button texts; empty ones are the system's.
std::string okText, cancelText, yesText, noText;

// Mac Roman (euro at 0xDB) and Windows code page 1252 matched by character;
// 0x7F where there is no counterpart, with the system's own choices where
// it mapped a character to a look-alike.
// clang-format off
static const uint8_t kMacToWindows[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xA4, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x7F, 0xC6, 0xD8,
    0x7F, 0xB1, 0x7F, 0x7F, 0xA5, 0xB5, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xAA, 0xB0, 0x7F, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x7F, 0x83, 0x7F, 0x7F, 0xAB, 0xBB, 0x85, 0x7F, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0xAD, 0x97, 0x94, 0x93, 0x7F, 0x7F, 0xF7, 0xB7, 0xFF, 0x9F, 0x2F, 0x80, 0x3C, 0x3E, 0x7F, 0x7F,
    0x87, 0xB7, 0x82, 0x7F, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x7F, 0xD2, 0xDA, 0xDB, 0xD9, 0x7F, 0x88, 0x98, 0xAF, 0x7F, 0xB7, 0xB0, 0xB8, 0x7F, 0x7F, 0x7F,
};

static const uint8_t kWindowsToMac[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0xDB, 0x7F, 0xE2, 0xC4, 0xE3, 0xC9, 0xA0, 0xE0, 0xF6, 0xE4, 0x53, 0x3C, 0xCE, 0x7F, 0x7F, 0x7F,
    0x7F, 0x7F, 0xAB, 0xD3, 0xD2, 0xA5, 0xD0, 0xD1, 0xF7, 0xAA, 0x53, 0x3E, 0xCF, 0x7F, 0x7F, 0xD9,
    0x20, 0xC1, 0xA2, 0xA3, 0xA1, 0xB4, 0x7C, 0xA4, 0xAC, 0xA9, 0xBB, 0xC7, 0xC2, 0xD0, 0xA8, 0xF8,
    0xBC, 0xB1, 0x32, 0x33, 0xAB, 0xB5, 0xA6, 0xE1, 0xFC, 0x31, 0x30, 0xC8, 0x7F, 0x7F, 0x7F, 0xC0,
    0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, 0xAE, 0x82, 0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC,
    0x44, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0x78, 0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0x59, 0x7F, 0xA7,
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,
    0x7F, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0x7F, 0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0x79, 0x7F, 0xD8,
};
// clang-format on

MessageBoxButton askBox(const char* caption, const char* text, MessageBoxIcon icon, MessageBoxButtons buttons,
    MessageBoxButton defaultButton)
{
    platform::MessageBoxRequest request;
    request.caption = caption ? caption : "";
    request.text = text ? text : "";
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.okText = okText;
    request.cancelText = cancelText;
    request.yesText = yesText;
    request.noText = noText;
    return platform::showMessageBox(request);
}

uint32_t randomState = 1;

// 15-bit values from a linear congruential generator.
uint16_t nextRandom15()
{
    randomState = randomState * 214013u + 2531011u;
    return static_cast<uint16_t>((randomState >> 16) & 0x7FFF);
}

}

void knsAlert(const char* caption, const char* text)
{
    askBox(caption, text, MessageBoxIcon::Information, MessageBoxButtons::Ok, MessageBoxButton::Ok);
}

int32_t knsAskYesNo(const char* caption, const char* text)
{
    auto answer
        = askBox(caption, text, MessageBoxIcon::Question, MessageBoxButtons::YesNo, MessageBoxButton::Yes);
    return answer == MessageBoxButton::Yes ? kAskYes : kAskNo;
}

int32_t knsAskYesNoDefaultNo(const char* caption, const char* text)
{
    auto answer
        = askBox(caption, text, MessageBoxIcon::Question, MessageBoxButtons::YesNo, MessageBoxButton::No);
    return answer == MessageBoxButton::Yes ? kAskYes : kAskNo;
}

int32_t knsAskYesNoCancel(const char* caption, const char* text)
{
    auto answer = askBox(
        caption, text, MessageBoxIcon::Question, MessageBoxButtons::YesNoCancel, MessageBoxButton::Yes);
    if (answer == MessageBoxButton::Yes)
        return kAskYes;
    if (answer == MessageBoxButton::No)
        return kAskNo;
    return kAskCancel;
}

bool knsAskOkCancel(const char* caption, const char* text)
{
    auto answer
        = askBox(caption, text, MessageBoxIcon::Stop, MessageBoxButtons::OkCancel, MessageBoxButton::Ok);
    return answer != MessageBoxButton::Ok;
}

void knsSetBoxButtonTexts(const char* ok, const char* cancel, const char* yes, const char* no)
{
    okText = ok ? ok : "";
    cancelText = cancel ? cancel : "";
    yesText = yes ? yes : "";
    noText = no ? no : "";
}

bool knsSetSystemLanguage(const char* code) { return platform::setInterfaceLanguage(code ? code : ""); }

void knsNotYetImplemented(const char* signature) { knsAlert("Not Yet Implemented!", signature); }

void knsFatalError(const char* caption, const char* text)
{
    bool dealtWith = false;
    if (!fatalStopInProgress) {
        fatalStopInProgress = true;
        knsFreeReserve();
        if (applicationHooksInstalled && applicationHooks.handleFatalError)
            dealtWith = applicationHooks.handleFatalError(caption ? caption : "", text ? text : "");
    }
    if (!dealtWith) {
        // The program's state is broken: its menus are not brought up to
        // date around the last box.
        platform::setModalRunObserver({});
        askBox(caption, text, MessageBoxIcon::Stop, MessageBoxButtons::Ok, MessageBoxButton::Ok);
    }
    knsCallScreenRestorer();
    if (fatalStopObserver)
        fatalStopObserver();
    // A failure must not end as success; destructors of globals are not run
    // over a state that has just been found broken.
    std::fflush(nullptr);
    std::_Exit(1);
}

void knsSetApplicationHooks(const KApplicationHooks* hooks)
{
    applicationHooks = hooks ? *hooks : KApplicationHooks {};
    applicationHooksInstalled = hooks != nullptr;
}

bool knsHasApplicationHooks() { return applicationHooksInstalled; }

void knsSetScreenRestorer(void (*restore)()) { screenRestorer = restore; }

void knsSetFatalStopObserver(void (*observe)()) { fatalStopObserver = observe; }

void knsCallScreenRestorer()
{
    if (screenRestorer)
        screenRestorer();
}

int32_t knsGetPlatform() { return kPlatformWindows; }

int32_t knsGetCharSetOfPlatform(int32_t platform)
{
    return platform == kPlatformWindows ? kCharSetWindows : kCharSetMacRoman;
}

int32_t knsGetOSVersion() { return kOSVersionOther; }

uint32_t knsGetPlatformSignature(int32_t platform)
{
    if (platform == kPlatformMacintosh)
        return 0x434D4143;
    if (platform == kPlatformWindows)
        return 0x4357494E;
    return 0x3F3F3F3F;
}

void knsBeep() { platform::beep(); }

bool knsExecute(const char* commandLine)
{
    if (!commandLine)
        return false;
    auto words = platform::splitCommandLine(commandLine);
    if (words.empty())
        return false;
    return platform::startProgram(words);
}

uint32_t knsGetTicks() { return platform::tickCount(); }

void knsDelay(uint32_t milliseconds, bool keepPumping)
{
    const uint32_t start = knsGetTicks();
    const bool pumping = keepPumping && applicationHooksInstalled && applicationHooks.pollEvents;
    if (pumping && applicationHooks.beginPumping)
        applicationHooks.beginPumping();
    // Unsigned differences stay right across the wrap of the tick.
    for (;;) {
        const uint32_t elapsed = knsGetTicks() - start;
        if (elapsed > milliseconds)
            break;
        if (pumping) {
            applicationHooks.pollEvents();
            platform::sleepMilliseconds(1);
        } else {
            platform::sleepMilliseconds(std::min<uint32_t>(milliseconds - elapsed + 1, 10));
        }
    }
    if (pumping && applicationHooks.endPumping)
        applicationHooks.endPumping();
}

uint16_t knsRandom(uint16_t low, uint16_t high)
{
    const int64_t r = nextRandom15();
    const int64_t scaled = r * (static_cast<int64_t>(high) - low + 1) / 32767;
    uint16_t result = static_cast<uint16_t>(scaled + low);
    if (result < low)
        result = low;
    if (result > high)
        result = high;
    return result;
}

void knsSeedRandom() { randomState = knsGetTicks(); }

uint8_t knsConvertChar(uint8_t byte, int32_t fromSet, int32_t toSet)
{
    if (fromSet == toSet)
        return byte;
    if (fromSet == kCharSetMacRoman)
        return kMacToWindows[byte];
    if (fromSet == kCharSetWindows)
        return kWindowsToMac[byte];
    return byte;
}

void knsConvertText(char* buffer, int32_t length, int32_t fromSet, int32_t toSet)
{
    if (!buffer)
        return;
    for (int32_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char>(knsConvertChar(static_cast<uint8_t>(buffer[i]), fromSet, toSet));
}

const uint8_t* knsGetMacToWindowsTable() { return kMacToWindows; }

const uint8_t* knsGetWindowsToMacTable() { return kWindowsToMac; }

uint16_t knsStrLen(const char* text)
{
    if (!text)
        return 0;
    return static_cast<uint16_t>(std::strlen(text));
}

namespace {

// Upper case of one cp1252 byte.
uint8_t upperCp1252(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<uint8_t>(c - 32);
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

}

bool knsIsUpperCase(char c)
{
    const auto byte = static_cast<uint8_t>(c);
    return (byte >= 'A' && byte <= 'Z') || upperCp1252(byte) == byte;
}

void knsCopyCString(char* destination, const char* source)
{
    if (!destination)
        return;
    if (!source) {
        *destination = 0;
        return;
    }
    std::memmove(destination, source, std::strlen(source) + 1);
}

uint8_t knsPascalLength(const unsigned char* pascalText) { return pascalText ? pascalText[0] : 0; }

void knsPascalToCString(unsigned char* text)
{
    if (!text)
        return;
    const uint8_t length = text[0];
    std::memmove(text, text + 1, length);
    text[length] = 0;
}

void knsCToPascalString(char* text)
{
    if (!text)
        return;
    const size_t length = std::min<size_t>(std::strlen(text), 255);
    std::memmove(text + 1, text, length);
    text[0] = static_cast<char>(length);
}

int16_t knsSwapShort(int16_t value)
{
    const auto v = static_cast<uint16_t>(value);
    return static_cast<int16_t>(static_cast<uint16_t>((v << 8) | (v >> 8)));
}

int32_t knsSwapLong(int32_t value)
{
    return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value)));
}

uint32_t knsSwapFloatBits(uint32_t bits) { return __builtin_bswap32(bits); }

uint64_t knsSwapDoubleBits(uint64_t bits) { return __builtin_bswap64(bits); }

float knsSwapFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = knsSwapFloatBits(bits);
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

double knsSwapDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = knsSwapDoubleBits(bits);
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

const char* knsGetPathSeparator(int32_t pathForm)
{
    switch (pathForm) {
    case 1:
        return ":";
    case 2:
        return "\\";
    default:
        return "/";
    }
}

const char* knsGetVolumeSeparator(int32_t pathForm)
{
    switch (pathForm) {
    case 0:
        return "/";
    case 1:
        return ":";
    case 2:
        return ":\\";
    default:
        return "";
    }
}

namespace {

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void replaceDeviceName(std::string& name, std::string_view device, std::string_view replacement)
{
    std::string lower = lowerAscii(name);
    if (lower == device) {
        name = std::string(replacement) + "_";
        return;
    }
    if (lower.size() >= 4 && lower.compare(0, 3, device) == 0 && lower[3] == '.')
        name = std::string(replacement) + "_" + name.substr(4);
}

struct Transliteration {
    uint8_t letter;
    const char* text;
};

// cp1252 letters and their plain forms, in the order they are applied.
// clang-format off
constexpr Transliteration kTransliterations[] = {
    {0xE4, "ae"}, {0xC4, "Ae"}, {0xF6, "oe"}, {0xD6, "Oe"}, {0xFC, "ue"}, {0xDC, "Ue"}, {0xE9, "e"},
    {0xC9, "E"}, {0xE8, "e"}, {0xC8, "E"}, {0xE0, "a"}, {0xC0, "A"}, {0xE7, "c"}, {0xC7, "C"},
    {0xF4, "o"}, {0xE2, "a"}, {0xEE, "i"}, {0xEA, "e"}, {0xFB, "u"}, {0xDF, "ss"}, {0xE5, "a"},
    {0xE6, "ae"}, {0x9C, "oe"}, {0xF1, "n"}, {0xD1, "N"},
};
// clang-format on

}

std::string knsMakePortableFileNameText(std::string_view source, bool transliterate)
{
    std::string name(source);
    for (char& c : name) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 32 || std::strchr("\\:/*?\"<>|", c))
            c = '_';
    }

    auto dropLeading = [&name](char c) { name.erase(0, std::min(name.find_first_not_of(c), name.size())); };
    auto dropTrailing = [&name](char c) {
        const auto last = name.find_last_not_of(c);
        name.erase(last == std::string::npos ? 0 : last + 1);
    };
    dropLeading(' ');
    dropLeading('.');
    dropTrailing(' ');
    dropTrailing('.');
    if (name.empty())
        name = "_";

    replaceDeviceName(name, "con", "Con");
    replaceDeviceName(name, "prn", "Prn");
    replaceDeviceName(name, "aux", "Aux");
    replaceDeviceName(name, "nul", "Nul");
    for (char digit = '1'; digit <= '9'; ++digit) {
        const std::string lower = lowerAscii(name);
        if (lower == std::string("com") + digit)
            name = "Com_";
        else if (lower == std::string("lpt") + digit)
            name = "lpt_";
    }

    if (transliterate) {
        std::string plain;
        plain.reserve(name.size());
        for (char c : name) {
            const auto byte = static_cast<uint8_t>(c);
            const auto* found = std::find_if(std::begin(kTransliterations), std::end(kTransliterations),
                [byte](const Transliteration& t) { return t.letter == byte; });
            if (found != std::end(kTransliterations))
                plain += found->text;
            else if (byte >= 128)
                plain += '_';
            else
                plain += c;
        }
        name = std::move(plain);
    }
    return name;
}

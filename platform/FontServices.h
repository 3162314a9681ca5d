#pragma once

#include "platform/GraphicTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A font as the drawing functions ask for it. A negative height asks for that
// character height (the em size) in pixels, a positive one for that cell
// height (ascent + descent), 0 for the default. Texts are cp1252 bytes.
struct LogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 1; // the default character set
    std::string faceName;
};

// Measures of a selected font, in pixels.
struct TextMetrics {
    int32_t height = 0; // ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0; // height - em size
    int32_t externalLeading = 0;
    int32_t aveCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t weight = 400;
    int32_t overhang = 0; // 0 for outline fonts
    bool italic = false;
    bool underlined = false;
    bool struckOut = false;
};

// A made font; copies share it. Selecting it into a device returns the font
// it replaces.
class Font {
public:
    Font(); // the stock system font
    explicit Font(const LogFont& description);
    ~Font();
    Font(const Font&);
    Font& operator=(const Font&);

    static Font stockSystem(); // bold "Arial", height 16
    static Font stockDefaultGui(); // "Arial", height -11
    // Its description alone, without making the font.
    static LogFont stockDefaultGuiDescription();

    const LogFont& description() const;
    TextMetrics metrics() const;
    // Width of the bytes (sum of their advances, no kerning) and the height.
    Size extent(std::string_view cp1252) const;
    bool operator==(const Font& other) const { return d == other.d; }

    struct Impl;
    const Impl& impl() const { return *d; }

private:
    std::shared_ptr<const Impl> d;
};

// Every installed font family once, sorted, as cp1252 names; the classic
// faces that metric-compatible installed faces stand in for are listed too.
std::vector<std::string> fontFamilies();

}

#pragma once

#include "app/legacy/ZString.h"
#include "platform/WindowsRecords.h"

#include <cstdint>
#include <memory>

// The style bits of an old font.
using ZFontStyleSet = uint16_t;
constexpr ZFontStyleSet kZFontBold = 1;
constexpr ZFontStyleSet kZFontItalic = 2;
constexpr ZFontStyleSet kZFontUnderline = 4;
constexpr ZFontStyleSet kZFontStrikeOut = 0x80;

// A font of the old-version reader: a name, a size in points, style bits
// and the Windows font record that follows them. Never stored by itself.
class ZFont : public ZThing {
public:
    // The platform's stock interface font, at the screen's resolution.
    ZFont();
    ZFont(const ZFont& Other);
    ZFont& operator=(const ZFont& Other);
    ~ZFont() override;

    // Each also rewrites the record; they make one first when there is none.
    void setFontName(const ZString& Name);
    void setFontSize(int16_t Size);
    void setFontStyle(ZFontStyleSet Style);
    void setFontNumber(int16_t N) { number = N; }
    const ZString& getFontName() const { return name; }
    int16_t getFontSize() const { return size; }
    ZFontStyleSet getFontStyle() const { return style; }
    int16_t getFontNumber() const { return number; }

    void setNativeFont(std::unique_ptr<platform::LogFontRecord> Record) { nativeFont = std::move(Record); }
    const platform::LogFontRecord* getNativeFont() const { return nativeFont.get(); }
    platform::LogFontRecord* getNativeFont() { return nativeFont.get(); }
    void createNativeFont();
    void useSystemFont();
    // The stock interface font's height in points at the screen's resolution.
    static int16_t getDefaultSize();

    // The two records byte for byte; false when either has none.
    bool operator==(const ZFont& Other) const;
    bool operator!=(const ZFont& Other) const { return !(*this == Other); }

private:
    int16_t number = 0;
    ZString name;
    int16_t size = 0;
    ZFontStyleSet style = 0;
    std::unique_ptr<platform::LogFontRecord> nativeFont;
};

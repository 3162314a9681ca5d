#pragma once

#include "app/legacy/ZColor.h"
#include "app/legacy/ZFont.h"
#include "platform/WindowsRecords.h"

#include <memory>

// A text style of the old-version reader: a character-format record, a
// font and the text colour. Version 1 holds Windows records only; version 2
// names the platform it was made on ("PCDT" or "MACD") and adds the
// colour, size, style bits and name of the font.
class ZStyleInfo : public ZThing {
public:
    static constexpr int32_t kWindowsTag = 0x50434454; // "PCDT"
    static constexpr int32_t kMacintoshTag = 0x4D414344; // "MACD"

    static ZThing* createInstance();
    ZStyleInfo();
    ZStyleInfo(const ZStyleInfo& Other);
    ZStyleInfo& operator=(const ZStyleInfo& Other);
    ~ZStyleInfo() override;

    ZClass* getClass() const override;
    // Sets the platform flags as it goes. A block of another length than
    // 60 or 120 is passed over by its length.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void setFont(const ZFont& F) { font = F; }
    void setColor(const ZColor& C) { color = C; }
    // Takes the record's text colour as the style's colour.
    void setCharFormat(const platform::CharFormatRecord& Record);
    const ZFont& getFont() const { return font; }
    const ZColor& getColor() const { return color; }
    const platform::CharFormatRecord* getCharFormat() const { return charFormat.get(); }

private:
    std::unique_ptr<platform::CharFormatRecord> charFormat;
    ZFont font;
    ZColor color;
};

#pragma once

#include "app/legacy/ZThing.h"

#include <cstdint>

// A colour of the old-version reader: 16 bits per component.
class ZColor : public ZThing {
public:
    static ZThing* createInstance();
    ZColor() = default;
    ZColor(uint16_t Red, uint16_t Green, uint16_t Blue);
    ZColor(const ZColor& Other);
    ZColor& operator=(const ZColor& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void set(uint16_t Red, uint16_t Green, uint16_t Blue) { red = Red, green = Green, blue = Blue; }
    void getRGB(uint16_t& Red, uint16_t& Green, uint16_t& Blue) const { Red = red, Green = green, Blue = blue; }
    // A Windows colour value 0x00BBGGRR: each byte becomes a component's
    // high byte, and back.
    void setFromColorRef(uint32_t ColorRef);
    uint32_t getColorRef() const;
    bool operator==(const ZColor& Other) const { return red == Other.red && green == Other.green && blue == Other.blue; }
    bool operator!=(const ZColor& Other) const { return !(*this == Other); }

private:
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

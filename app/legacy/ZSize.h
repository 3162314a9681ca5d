/*
 * Declares a small value type for a width and a height, both 0 at first, that can be read from and
 * written to a ZFile. It sets no lower limit, so negative values are stored as given, and != is
 * the reverse of == by definition.
 */
#pragma once

#include "app/legacy/ZThing.h"

// A size of the old-version reader (16-bit width and height).
class ZSize : public ZThing {
public:
    static ZThing* createInstance();
    ZSize() = default;
    ZSize(int16_t Width, int16_t Height);
    ZSize(const ZSize& Other);
    ZSize& operator=(const ZSize& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void set(int16_t Width, int16_t Height) { x = Width, y = Height; }
    void setWidth(int16_t W) { x = W; }
    void setHeight(int16_t H) { y = H; }
    void get(int16_t& Width, int16_t& Height) const { Width = x, Height = y; }
    int16_t getWidth() const { return x; }
    int16_t getHeight() const { return y; }
    ZSize& operator+=(const ZSize& Other);
    bool operator==(const ZSize& Other) const { return x == Other.x && y == Other.y; }
    bool operator!=(const ZSize& Other) const { return !(*this == Other); }

private:
    int16_t x = 0; // width
    int16_t y = 0; // height
};

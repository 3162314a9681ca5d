/*
 * Declares a small value type that starts at (0, 0), can be changed freely through its setters and
 * can be read from and written to a ZFile. Coordinates may be negative, and != is defined through
 * ==, so the two cannot disagree.
 */
#pragma once

#include "app/legacy/ZThing.h"

// A point of the old-version reader (16-bit coordinates).
class ZPoint : public ZThing {
public:
    static ZThing* createInstance();
    ZPoint() = default;
    ZPoint(int16_t X, int16_t Y);
    ZPoint(const ZPoint& Other);
    ZPoint& operator=(const ZPoint& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void set(int16_t X, int16_t Y) { x = X, y = Y; }
    void setX(int16_t X) { x = X; }
    void setY(int16_t Y) { y = Y; }
    void get(int16_t& X, int16_t& Y) const { X = x, Y = y; }
    int16_t getX() const { return x; }
    int16_t getY() const { return y; }
    ZPoint& operator+=(const ZPoint& Other);
    bool operator==(const ZPoint& Other) const { return x == Other.x && y == Other.y; }
    bool operator!=(const ZPoint& Other) const { return !(*this == Other); }

private:
    int16_t x = 0;
    int16_t y = 0;
};

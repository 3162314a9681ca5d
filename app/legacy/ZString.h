#pragma once

#include "app/legacy/ZThing.h"

#include <cstdint>

// The old-version reader's 8-bit text: its bytes (any values, always
// followed by a zero in the block) and a length. No character set is
// attached; ordering takes the bytes as signed values.
class ZString : public ZThing {
public:
    // The registry's create procedure.
    static ZThing* createInstance();
    ZString();
    ZString(const char* Text);
    ZString(const ZString& Other);
    ~ZString() override;
    ZString& operator=(const ZString& Other);
    ZString& operator=(const char* Text);

    ZClass* getClass() const override;
    // The class record of "ZString", then a text as ZFile reads it.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void assign(const char* Text);
    void assign(const ZString& Other);
    void setBytes(const char* Bytes, int32_t Count);
    const char* getBytes() const { return bytes ? bytes : ""; }
    char charAt(int32_t Index) const;
    int32_t getLength() const { return length; }
    bool isEmpty() const { return length == 0; }
    void clear();

    void append(const char* Text);
    void append(const ZString& Other);
    void append(char C);
    void appendLineEnd();
    ZString operator+(const ZString& Other) const;
    ZString operator+(const char* Text) const;
    ZString operator+(char C) const;

    bool contains(const char* Text) const;
    bool contains(const ZString& Other) const;
    // -1 for an empty pattern, a start at or past the end, or no match.
    int32_t find(const char* Pattern, int32_t Start = 0) const;
    int32_t find(const ZString& Pattern, int32_t Start = 0) const;
    int32_t countChar(char C) const;
    void substring(int16_t Start, int16_t Count, ZString& Destination) const;
    ZString left(int32_t N) const;
    ZString right(int32_t N) const;
    void removeChar(char C);

    void toUpper();
    void toLower();
    void capitalize();
    int32_t toLong() const;
    double toDouble() const;
    void setLong(int32_t N);
    void setDouble(double Value, int32_t Decimals);
    void setHex(int32_t N);

    bool operator==(const ZString& Other) const;
    bool operator==(const char* Text) const;
    bool operator!=(const ZString& Other) const { return !(*this == Other); }
    bool operator!=(const char* Text) const { return !(*this == Text); }
    bool operator<(const ZString& Other) const { return compare(Other) < 0; }
    bool operator>(const ZString& Other) const { return compare(Other) > 0; }
    bool operator<=(const ZString& Other) const { return compare(Other) <= 0; }
    bool operator>=(const ZString& Other) const { return compare(Other) >= 0; }

private:
    int32_t compare(const ZString& Other) const;
    int32_t findBytes(const char* Pattern, int32_t PatternLength, int32_t Start) const;

    char* bytes = nullptr;
    int32_t length = 0;
};

#pragma once

#include "app/legacy/ZThing.h"

#include <cstdint>

// A fixed number of slots of the old-version reader: references to heap
// objects (an indirect array, which holds each object counted) or plain
// 32-bit values (a direct array). Index and kind checks are fatal: only a
// wrong call trips them once a read has checked its counts.
class ZArray : public ZThing {
public:
    // The registry's create procedure.
    static ZThing* createInstance();
    ZArray();
    // The same objects, counted again.
    ZArray(const ZArray& Other);
    ZArray& operator=(const ZArray& Other);
    ~ZArray() override;

    ZClass* getClass() const override;
    // The class record of "ZArray", the count, the direct flag, from
    // version 2 the swapped flag, then the slots.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    virtual int32_t getCount() const { return count; }
    virtual bool isEmpty() const { return count == 0; }
    virtual void putAt(ZThing* Object, int32_t Index);
    virtual void resetAt(int32_t Index);
    virtual void putDirectDataAt(int32_t Value, int32_t Index);
    virtual void resetAll();

    // The number of slots, whatever a bag has in use.
    int32_t getSize() const { return count; }
    void setSize(int32_t N);
    void setIsDirect(bool B);
    bool isDirect() const { return direct; }
    void setSwapped(bool B) { swapped = B; }
    bool isSwapped() const { return swapped; }

    ZThing* operator[](int32_t Index) const;
    ZThing* getAt(int32_t Index) const;
    int32_t getDirectDataAt(int32_t Index) const;
    void move(int32_t From, int32_t To, int32_t Count);
    void swap(int32_t A, int32_t B);
    int32_t findIndexOf(const ZThing* Object) const;

protected:
    union Slot {
        ZThing* object;
        int32_t value;
    };

    // The classes a slot read from a stream may hold: by default only the
    // value classes, so that no stream nests containers.
    virtual bool acceptsSlotClass(const ZClass& Record) const;
    // The array's part of a stream; false when the stream failed.
    bool readArrayPart(ZFile& F);
    void writeArrayPart(ZFile& F);
    // Leaves a slot empty without releasing what it held.
    void clearSlot(int32_t Index);
    void checkIndex(int32_t Index, const char* Caption) const;
    void checkIndirect(const char* Caption) const;
    void checkDirect(const char* Caption) const;

    Slot* entries = nullptr;
    int32_t count = 0;
    bool direct = false;
    bool swapped = false;
};

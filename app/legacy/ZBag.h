#pragma once

#include "app/legacy/ZArray.h"

// A growable array of the old-version reader: the first in-use slots are
// used, the capacity grows and shrinks by the grow size and never falls
// below the minimum size.
class ZBag : public ZArray {
public:
    // The registry's create procedure.
    static ZThing* createInstance();
    ZBag();
    ZBag(const ZBag& Other);
    ZBag& operator=(const ZBag& Other);
    ~ZBag() override;

    ZClass* getClass() const override;
    // The array's part, then the class record of "ZBag", the in-use
    // count, the grow size and the minimum size.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    int32_t getCount() const override { return inUse; }
    bool isEmpty() const override { return inUse == 0; }

    void append(ZThing* Object);
    void appendDirectData(int32_t Value);
    void insertAt(ZThing* Object, int32_t Index);
    void insertDirectDataAt(int32_t Value, int32_t Index);
    void removeAt(int32_t Index);
    void remove(const ZThing* Object);
    void removeAll();
    // Alerts, changing nothing, while the bag holds entries or for a value
    // out of range.
    void setGrowSize(int32_t N);
    void setMinSize(int32_t N);
    int32_t getGrowSize() const { return growSize; }
    int32_t getMinSize() const { return minSize; }
    void grow();
    void shrink();

protected:
    // The bag's part of a stream; false when the stream failed.
    bool readBagPart(ZFile& F);
    void writeBagPart(ZFile& F);

private:
    // Room for one more at Index, the slots from it moved up.
    void openSlot(int32_t Index, const char* Caption);

    int32_t inUse = 0;
    int32_t growSize = 1;
    int32_t minSize = 0;
};

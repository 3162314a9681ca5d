#pragma once

#include "app/legacy/ZBag.h"

// The old tape: a bag of old elements in playing order, its position,
// speed, looping and hiding flags. Its slots take the old element classes
// alone, never a bare element, a container, another tape or plain values.
class ZTape : public ZBag {
public:
    static ZThing* createInstance();
    ZTape() = default;
    ZTape(const ZTape& Other);
    ZTape& operator=(const ZTape& Other);

    ZClass* getClass() const override;
    // The bag's parts, then the class record of "Tape", the position, the
    // speed, the looping and the hiding flag.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    int32_t getPosition() const { return position; }
    int32_t getSpeed() const { return speed; }
    bool isLooping() const { return loop; }
    bool hidesMenuBarAndTools() const { return hideMenuBarAndTools; }

protected:
    bool acceptsSlotClass(const ZClass& Record) const override;

private:
    int32_t position = 0;
    bool loop = false;
    bool hideMenuBarAndTools = true;
    int32_t speed = 20;
};

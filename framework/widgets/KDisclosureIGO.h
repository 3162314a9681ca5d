#pragma once

#include "widgets/KInteractiveGraphicObject.h"

#include <cstdint>

// A small triangle pointing right when closed and down when open, of fixed
// size centred in its rectangle, that flips at every click released over
// it. It posts only the release action, which goes on to its parents.
class KDisclosureIGO : public KInteractiveGraphicObject {
    K_DECLARE_CLASS(KDisclosureIGO)
public:
    KDisclosureIGO();
    ~KDisclosureIGO() override;

    bool isOpen() const { return open != 0; }

    bool handleAction(KActionEvent& event) override;
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Src, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicPoint& At) override;

private:
    uint8_t open = 0;
};

K_DECLARE_PTR(KDisclosureIGO, KInteractiveGraphicObjectPtr);

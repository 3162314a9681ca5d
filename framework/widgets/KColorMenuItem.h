#pragma once

#include "core/KClass.h"
#include "graphics/KColor.h"
#include "ui/KCustomMenuItem.h"

#include <cstdint>

class KMenuEvent;

// One cell of a colour menu: a swatch of its colour, the other-colour cell
// that opens the colour chooser, or the invisible cell that stands for no
// colour.
class KColorMenuItem : public KCustomMenuItem {
    K_DECLARE_CLASS(KColorMenuItem)
public:
    enum Kind : int32_t { SwatchKind = 0, OtherColorKind = 1, InvisibleKind = 2 };

    // A white swatch.
    KColorMenuItem();
    KColorMenuItem(const KColorMenuItem&) = delete;
    KColorMenuItem& operator=(const KColorMenuItem&) = delete;
    ~KColorMenuItem() override;

    void setColor(const KColor& C) { color = C; }
    const KColor& getColor() const { return color; }
    void setKind(int32_t K) { kind = K; }
    int32_t getKind() const { return kind; }

    // Draws the cell into the pending draw request, with the selection
    // mark when it is highlighted or checked; false without a request.
    bool doDrawItem(KMenuEvent& event) override;

private:
    KColor color { kColorWhite };
    int32_t kind = SwatchKind;
};

K_DECLARE_PTR(KColorMenuItem, KCustomMenuItemPtr);

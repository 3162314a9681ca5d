#pragma once

#include "core/KClass.h"
#include "ui/KCustomMenu.h"

#include <cstdint>

class KMenuEvent;

// A pop-up of the element kinds, each cell drawn with the kind's picture and
// its translated name; the navigation control picks the kind it shows here.
class TapeObjectMenu : public KCustomMenu {
    K_DECLARE_CLASS(TapeObjectMenu)
public:
    static constexpr int16_t kItemWidth = 146;
    static constexpr int16_t kItemHeight = 26;
    static constexpr int32_t kItemCount = 10;

    TapeObjectMenu();
    ~TapeObjectMenu() override;

    void setSelectedKind(int32_t Kind) { selectedKind = Kind; }
    int32_t getSelectedKind() const { return selectedKind; }

    bool doMenuItem(KMenuEvent& Event) override;
    // False for a cell that is not a custom item, or without a grid or a
    // device to draw on.
    bool doDrawItem(KMenuEvent& Event) override;

    // The picture of a type code: 0 for a code that has none.
    static int16_t pictureOfKind(int32_t Kind);

private:
    void buildItems();

    int32_t selectedKind = 0;
};

K_DECLARE_PTR(TapeObjectMenu, KCustomMenuPtr);

#pragma once

#include "core/KClass.h"
#include "widgets/KColorMenu.h"

#include <cstdint>

class KMenuEvent;

// The background colour menu: a colour menu titled "Background Color" whose palette always
// ends in the other-colour cell and, on request, the invisible cell. A
// chosen colour is sent in a format event ("BackgroundColor" with "IsInvisible").
class KBackgroundColorMenu : public KColorMenu {
    K_DECLARE_CLASS(KBackgroundColorMenu)
public:
    // Palette 2 without the invisible cell.
    KBackgroundColorMenu();
    KBackgroundColorMenu(int32_t Palette, bool WithInvisible);
    KBackgroundColorMenu(const KBackgroundColorMenu&) = delete;
    KBackgroundColorMenu& operator=(const KBackgroundColorMenu&) = delete;
    ~KBackgroundColorMenu() override;

    // A cancelled chooser ends the event with nothing sent.
    bool doMenuItem(KMenuEvent& event) override;
};

K_DECLARE_PTR(KBackgroundColorMenu, KColorMenuPtr);

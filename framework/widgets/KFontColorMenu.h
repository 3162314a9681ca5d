#pragma once

#include "core/KClass.h"
#include "widgets/KColorMenu.h"

#include <cstdint>

class KMenuEvent;

// The text colour menu: a colour menu titled "Text Color" whose palette always
// ends in the other-colour cell and, on request, the invisible cell. A
// chosen colour is sent in a format event ("FontColor" with "IsInvisible").
class KFontColorMenu : public KColorMenu {
    K_DECLARE_CLASS(KFontColorMenu)
public:
    // Palette 2 without the invisible cell.
    KFontColorMenu();
    KFontColorMenu(int32_t Palette, bool WithInvisible);
    KFontColorMenu(const KFontColorMenu&) = delete;
    KFontColorMenu& operator=(const KFontColorMenu&) = delete;
    ~KFontColorMenu() override;

    // A cancelled chooser ends the event with nothing sent.
    bool doMenuItem(KMenuEvent& event) override;
};

K_DECLARE_PTR(KFontColorMenu, KColorMenuPtr);

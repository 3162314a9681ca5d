#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The paragraph alignment menu: "Left", "Right", "Center" and, while
// allowed, "Justified". The alignment code is the checked item's position
// (0 left, 1 right, 2 centre, 3 justified), sent in a format event
// ("Alignment") after each choice.
class KTextAlignmentMenu : public KMenu {
    K_DECLARE_CLASS(KTextAlignmentMenu)
public:
    enum ItemID : int32_t { LeftID = 10032, RightID = 10033, CenterID = 10034, JustifiedID = 10035 };

    // Left checked, Justified allowed.
    KTextAlignmentMenu();
    KTextAlignmentMenu(const KTextAlignmentMenu&) = delete;
    KTextAlignmentMenu& operator=(const KTextAlignmentMenu&) = delete;
    ~KTextAlignmentMenu() override;

    // A code without an item changes nothing.
    void selectAlignment(int32_t Code);
    int32_t getAlignment() const { return alignment; }
    // False removes "Justified", true puts it back at the end.
    void setJustifiedAllowed(bool B);
    void removeJustified();
    bool isJustifiedAllowed() const { return justifiedAllowed; }

    bool doMenuItem(KMenuEvent& event) override;

private:
    int32_t alignment = 0;
    bool justifiedAllowed = true;
};

K_DECLARE_PTR(KTextAlignmentMenu, KMenuPtr);

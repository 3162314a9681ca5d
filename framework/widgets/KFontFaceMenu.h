#pragma once

#include "core/KClass.h"
#include "core/KString.h"
#include "ui/KMenu.h"

class KMenuEvent;

// The font face menu: one item per installed font family, in ascending
// order. The chosen face is checked and sent in a format event
// ("FontFace").
class KFontFaceMenu : public KMenu {
    K_DECLARE_CLASS(KFontFaceMenu)
public:
    // Lists the families and checks the system font's face.
    KFontFaceMenu();
    KFontFaceMenu(const KFontFaceMenu&) = delete;
    KFontFaceMenu& operator=(const KFontFaceMenu&) = delete;
    ~KFontFaceMenu() override;

    // Checks every item of that title and clears the others; the face kept
    // from construction stays.
    void selectFace(const KString& Name);
    // The first checked item's title, else the system font's face.
    KString getSelectedFace() const;
    const KString& getFace() const { return face; }

    bool doMenuItem(KMenuEvent& event) override;

private:
    KString face;
};

K_DECLARE_PTR(KFontFaceMenu, KMenuPtr);

#pragma once

#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The font style menu: "Plain", "Bold", "Italic" and "Underline". Plain
// clears the others; each of the others toggles its own mark. The marks
// are the style (1 bold, 2 italic, 4 underline), sent in a format event
// ("FontStyle") after each choice.
class KFontStyleMenu : public KMenu {
    K_DECLARE_CLASS(KFontStyleMenu)
public:
    enum ItemID : int32_t { PlainID = 10001, BoldID = 10002, ItalicID = 10003, UnderlineID = 10004 };
    enum StyleBit : uint32_t { Bold = 1, Italic = 2, Underline = 4 };

    // Plain checked.
    KFontStyleMenu();
    KFontStyleMenu(const KFontStyleMenu&) = delete;
    KFontStyleMenu& operator=(const KFontStyleMenu&) = delete;
    ~KFontStyleMenu() override;

    void selectStyle(const KFlagSet& Style);
    // From the marks of the three style items.
    KFlagSet getStyle() const;

    bool doMenuItem(KMenuEvent& event) override;

private:
    void check(int32_t ID, bool On);
    bool isChecked(int32_t ID) const;
};

K_DECLARE_PTR(KFontStyleMenu, KMenuPtr);

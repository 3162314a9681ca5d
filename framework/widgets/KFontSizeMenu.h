#pragma once

#include "core/KClass.h"
#include "core/KString.h"
#include "ui/KMenu.h"

#include <cstdint>

class KEvent;
class KMenuEvent;

// The font size menu: ten sizes, a separator and "Other...", which asks for
// any size in the custom font size dialog. A chosen size is checked and
// sent in a format event ("FontSize").
class KFontSizeMenu : public KMenu {
    K_DECLARE_CLASS(KFontSizeMenu)
public:
    static constexpr int32_t kOtherID = 10064;
    static constexpr int32_t kSizeIDBase = 10065;

    // Checks the size of the system font; the custom size starts at 72.
    KFontSizeMenu();
    KFontSizeMenu(const KFontSizeMenu&) = delete;
    KFontSizeMenu& operator=(const KFontSizeMenu&) = delete;
    ~KFontSizeMenu() override;

    // Checks the size's item, or "Other..." when no item offers it.
    void selectSize(int16_t Size);
    int16_t getSize() const { return static_cast<int16_t>(currentSize); }
    uint16_t getCustomSize() const { return customSize; }
    // Renames the item titled as the last title given; before any, the
    // "Other..." item.
    void setOtherTitle(const KString& Title);
    const KString& getOtherTitle() const { return otherTitle; }

    bool doMenuItem(KMenuEvent& event) override;
    // The custom font size dialog's OK: takes its size, checks it and
    // sends it.
    bool handleEvent(KEvent& event) override;

private:
    void sendSize();

    uint16_t customSize = 72;
    uint16_t currentSize = 0;
    KString otherTitle;
};

K_DECLARE_PTR(KFontSizeMenu, KMenuPtr);

#pragma once

#include "core/KClass.h"
#include "core/KString.h"
#include "ui/KMenu.h"
#include "widgets/KBackgroundColorMenu.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontSizeMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KTextAlignmentMenu.h"

#include <cstdint>

class KEvent;
class KMenuEvent;

// The "Format" menu: up to six text-format submenus and, on request, a
// "Text Format..." item (Ctrl+T) that opens the Text Format dialog. The
// submenus send their own format events; the dialog's OK becomes one
// format event carrying all the dialog's values.
class KTextFormatMenu : public KMenu {
    K_DECLARE_CLASS(KTextFormatMenu)
public:
    // Bits of the content flags.
    enum ContentFlag : uint32_t {
        WithFace = 1,
        WithSize = 2,
        WithStyle = 4,
        WithAlignment = 8,
        WithFontColor = 16,
        WithTextFormatItem = 32,
        WithBackgroundColor = 64,
        FontColorInvisible = 128,
        BackgroundColorInvisible = 256,
    };
    static constexpr int32_t kTextFormatID = 10000;
    // What the editor's bar holds: everything but the dialog's item.
    static constexpr int32_t kApplicationFlags = 95;

    // All of flags 1 to 64, palette 1, no invisible cells.
    KTextFormatMenu();
    KTextFormatMenu(int32_t Flags, int32_t Palette);
    KTextFormatMenu(const KTextFormatMenu&) = delete;
    KTextFormatMenu& operator=(const KTextFormatMenu&) = delete;
    ~KTextFormatMenu() override;

    virtual void setFaceMenu(KFontFaceMenu& M);
    virtual void resetFaceMenu();
    virtual void setSizeMenu(KFontSizeMenu& M);
    virtual void resetSizeMenu();
    virtual void setStyleMenu(KFontStyleMenu& M);
    virtual void resetStyleMenu();
    virtual void setAlignmentMenu(KTextAlignmentMenu& M);
    virtual void resetAlignmentMenu();
    virtual void setFontColorMenu(KFontColorMenu& M);
    virtual void resetFontColorMenu();
    virtual void setBackgroundColorMenu(KBackgroundColorMenu& M);
    virtual void resetBackgroundColorMenu();

    // Error 18 when that submenu is not there.
    KFontFaceMenu& getFaceMenu() const;
    KFontSizeMenu& getSizeMenu() const;
    KFontStyleMenu& getStyleMenu() const;
    KTextAlignmentMenu& getAlignmentMenu() const;
    KFontColorMenu& getFontColorMenu() const;
    KBackgroundColorMenu& getBackgroundColorMenu() const;
    bool hasFaceMenu() const { return faceMenu.hasObject(); }
    bool hasSizeMenu() const { return sizeMenu.hasObject(); }
    bool hasStyleMenu() const { return styleMenu.hasObject(); }
    bool hasAlignmentMenu() const { return alignmentMenu.hasObject(); }
    bool hasFontColorMenu() const { return fontColorMenu.hasObject(); }
    bool hasBackgroundColorMenu() const { return backgroundColorMenu.hasObject(); }
    bool getFaceMenu(KFontFaceMenuPtr& Out) const;
    bool getSizeMenu(KFontSizeMenuPtr& Out) const;
    bool getStyleMenu(KFontStyleMenuPtr& Out) const;
    bool getAlignmentMenu(KTextAlignmentMenuPtr& Out) const;
    bool getFontColorMenu(KFontColorMenuPtr& Out) const;
    bool getBackgroundColorMenu(KBackgroundColorMenuPtr& Out) const;

    // Retitles the "Text Format..." item when there is one and keeps the
    // title.
    void setTextFormatTitle(const KString& Title);
    const KString& getTextFormatTitle() const { return textFormatTitle; }

    // "Text Format..." opens the dialog with the submenus' values; any
    // other item goes on to the bar and the application.
    bool doMenuItem(KMenuEvent& event) override;
    // The dialog's OK: one format event with the dialog's values.
    bool handleEvent(KEvent& event) override;

private:
    void build(int32_t Flags, int32_t Palette);

    KFontFaceMenuPtr faceMenu;
    KFontSizeMenuPtr sizeMenu;
    KFontStyleMenuPtr styleMenu;
    KTextAlignmentMenuPtr alignmentMenu;
    KFontColorMenuPtr fontColorMenu;
    KBackgroundColorMenuPtr backgroundColorMenu;
    KString textFormatTitle;
};

K_DECLARE_PTR(KTextFormatMenu, KMenuPtr);

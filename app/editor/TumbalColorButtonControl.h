#pragma once

#include "controls/KControl.h"
#include "core/KClass.h"
#include "core/KSet.h"
#include "graphics/KColor.h"

#include <cstdint>

class KMouseEvent;

// The editor's colour button: a drawn swatch whose colour the user picks
// from a colour menu or the colour chooser. After a pick it redraws and
// posts a kind-4 action, and its holder reads the new colour.
class TumbalColorButtonControl : public KControl {
    K_DECLARE_CLASS(TumbalColorButtonControl)
public:
    enum OptionBit : uint32_t { ChooseOnClickBit = 0, ColorMenuBit = 1, PanelLookBit = 2 };

    // Mouse modifier flags a press carries.
    static constexpr uint32_t ShiftModifier = 1;
    static constexpr uint32_t ControlModifier = 2;

    // Black, Control-click opens the chooser, panel look.
    TumbalColorButtonControl();
    // A copy picks and looks as the original does; where it lives is not
    // copied.
    TumbalColorButtonControl(const TumbalColorButtonControl& Other);
    TumbalColorButtonControl& operator=(const TumbalColorButtonControl&) = delete;
    ~TumbalColorButtonControl() override;

    // The setters that change what is shown redraw at once.
    void setColor(const KColor& C);
    const KColor& getColor() const { return color; }
    void setSelectionColor(const KColor& C);
    void setSelectionInnerColor(const KColor& C);
    const KColor& getSelectionColor() const { return selectionColor; }
    const KColor& getSelectionInnerColor() const { return selectionInnerColor; }

    // A press picks only when its modifiers equal these exactly.
    void setChooseOnClick(bool On, uint32_t Modifiers);
    void clearChooseOnClick();
    bool hasChooseOnClick() const { return options.has(ChooseOnClickBit); }
    uint32_t getChooseModifiers() const { return chooseModifiers; }

    // These change the next pick or redraw only.
    void setUseColorMenu(bool On, int32_t PaletteKind);
    void clearUseColorMenu();
    bool usesColorMenu() const { return options.has(ColorMenuBit); }
    int32_t getPaletteKind() const { return paletteKind; }
    void setPanelLook(bool On);
    void clearPanelLook();
    bool hasPanelLook() const { return options.has(PanelLookBit); }

    void draw() override;
    int32_t mouseDown(KMouseEvent& event) override;

private:
    void setUpInteraction();
    // Whether the controls layer follows this very button for the press.
    bool holdsThePress() const;
    void pickFromMenu();
    void pickFromChooser();
    void picked();

    KColor color;
    KColor selectionColor { kColorBlack };
    KColor selectionInnerColor { kColorWhite };
    KSet options;
    uint32_t chooseModifiers = ControlModifier;
    int32_t paletteKind = 0;
};

K_DECLARE_PTR(TumbalColorButtonControl, KControlPtr);

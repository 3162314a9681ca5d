#pragma once

#include "controls/KControl.h"
#include "core/KClass.h"
#include "core/KSet.h"
#include "graphics/KColor.h"

#include <cstdint>

class KMouseEvent;

// A small control showing a colour, either as a plain raised swatch or as
// a framed swatch on a white field. A click lets the user change the
// colour, through a colour menu dropped out beside it or through the
// colour chooser, and then tells its owner with a kind-4 action.
class KColorButtonControl : public KControl {
    K_DECLARE_CLASS(KColorButtonControl)
public:
    // Bits of the options set.
    enum OptionBit : uint32_t { ChooserBit = 0, PaletteMenuBit = 1, SwatchStyleBit = 2 };

    // Black, chooser on, swatch look, 80 x 22.
    KColorButtonControl();
    KColorButtonControl(const KColorButtonControl&) = delete;
    KColorButtonControl& operator=(const KColorButtonControl&) = delete;
    ~KColorButtonControl() override;

    void setColor(const KColor& C);
    const KColor& getColor() const { return color; }
    void setSelectionColor1(const KColor& C);
    void setSelectionColor2(const KColor& C);
    const KColor& getSelectionColor1() const { return selectionColor1; }
    const KColor& getSelectionColor2() const { return selectionColor2; }

    void setChooserEnabled(bool On, int32_t Modifiers);
    void disableChooser();
    void setPaletteMenu(bool On, int32_t Palette);
    void clearPaletteMenu();
    void setSwatchStyle(bool On);
    void clearSwatchStyle();
    bool hasChooser() const { return options.has(ChooserBit); }
    bool hasPaletteMenu() const { return options.has(PaletteMenuBit); }
    bool hasSwatchStyle() const { return options.has(SwatchStyleBit); }
    // Kept for the owner; the control never reads it.
    int32_t getChooserModifiers() const { return chooserModifiers; }
    int32_t getPaletteNumber() const { return paletteNumber; }

    void draw() override;
    int32_t mouseDown(KMouseEvent& event) override;

private:
    int32_t chooseFromMenu();
    int32_t chooseFromChooser();

    KColor color;
    KColor selectionColor1 { kColorBlack };
    KColor selectionColor2 { kColorWhite };
    KSet options { 3 };
    int32_t chooserModifiers = 2;
    int32_t paletteNumber = 0;
};

K_DECLARE_PTR(KColorButtonControl, KControlPtr);

#pragma once

#include "app/editor/HeldObject.h"
#include "app/editor/TumbalColorButtonControl.h"
#include "core/KFileReference.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "ui/KPaletteWindow.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"

#include <cstdint>
#include <vector>

class Tape;

class KControlActionEvent;

// The editor's floating tool window: the brush size button and sixteen
// colour swatches, the tape controls, the Modify and Up/Down Tools buttons
// and the optional second row that inserts elements. The main window draws
// with its brush size and the selected swatch's colour.
class ToolPalette : public KPaletteWindow {
    K_DECLARE_CLASS(ToolPalette)
public:
    ToolPalette();
    ToolPalette(const ToolPalette&) = delete;
    ToolPalette& operator=(const ToolPalette&) = delete;
    ~ToolPalette() override;

    static void createToolPalette();
    // Error 18 when there is none.
    static ToolPalette& getToolPalette();
    static bool existsToolPalette() { return singleton.hasObject(); }
    static void releaseToolPalette() { singleton.releaseObject(); }

    TUMBAL_HELD(KSimpleImageControl, SizeButton, sizeButton)
public:
    virtual void setSelectedSwatch(TumbalColorButtonControl& Swatch);
    virtual void resetSelectedSwatch();
    TumbalColorButtonControl& getSelectedSwatch() const { return selectedSwatch.getObject(); }
    bool hasSelectedSwatch() const { return selectedSwatch.hasObject(); }
    TUMBAL_HELD(KSimpleMultiImageControl, PlayStopButton, playStopButton)
    TUMBAL_HELD(KSimpleImageControl, EraseButton, eraseButton)
    TUMBAL_HELD(KSimpleImageControl, ForwardButton, forwardButton)
    TUMBAL_HELD(KSimpleImageControl, BackButton, backButton)
    TUMBAL_HELD(KSimpleImageControl, BeginningButton, beginningButton)
    TUMBAL_HELD(KSimpleImageControl, EndButton, endButton)
    TUMBAL_HELD(KSimpleImageControl, UpDownButton, upDownButton)
    TUMBAL_HELD(KSimpleImageControl, TextButton, textButton)
    TUMBAL_HELD(KSimpleImageControl, SoundButton, soundButton)
    TUMBAL_HELD(KSimpleImageControl, SpeechButton, speechButton)
    TUMBAL_HELD(KSimpleImageControl, PageTransitionButton, pageTransitionButton)
    TUMBAL_HELD(KSimpleImageControl, WaitButton, waitButton)
    TUMBAL_HELD(KSimpleImageControl, PauseButton, pauseButton)
    TUMBAL_HELD(KSimpleImageControl, MovieButton, movieButton)
    TUMBAL_HELD(KSimpleImageControl, ImageButton, imageButton)
    TUMBAL_HELD(KSimpleMultiImageControl, ModifyButton, modifyButton)
public:
    void open(OpenMode Mode) override;
    // The palette's top against the main window's bottom edge, as it opens,
    // but never past the screen's bottom; Top is its frame's (client) top.
    bool topBelowMainWindow(int16_t& Top) const;
    void placeBelowMainWindow();
    void drawBackground(KGraphicDevice& Device, const KGraphicRectangle& R);
    // Draws the background before the layers draw.
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override { return handleControlAction(E); }
    bool handleControlAction(KControlActionEvent& E);

    int16_t getBrushSize() const { return brushSize; }
    void setBrushSize(int16_t S);
    void changeBrushSize(int16_t S);
    // The selected swatch's colour; black when none is selected.
    KColor getBrushColor() const;
    void setBrushColor(const KColor& C);
    void selectColor(int16_t Index);
    void updateControls();
    void showCurrentElementKind(int16_t Kind);
    // What the kind indicator shows for the tape's current element: its type,
    // 10 + the kind of an actor action, 17 for a motion, 0 at the start.
    static int16_t indicatedKind(const Tape& T);
    void toggleFullPalette();
    bool isFullPalette() const { return fullPalette; }
    // Follows the application's "ChildMode" preference.
    void applyChildMode();
    // Child mode on takes the navigation buttons and Modify out of the
    // window (the fields keep them) and narrows the size drag to 16-56.
    void setChildMode(bool Child);
    int16_t getMinBrushSize() const { return minBrushSize; }
    int16_t getMaxBrushSize() const { return maxBrushSize; }
    const KColor& getShownBrushColor() const { return brushColor; }

    // Colour palette files. Loading answers whether colours were applied;
    // saving whether the file was written.
    bool loadColors(const KFileReference& F);
    bool saveColors(const KFileReference& F);

    // The file a "DefaultColorPalette" preference names: a relative path
    // is taken against the program's folder.
    static KFileReferencePtr defaultColorPaletteFile(const KString& Preference);
    static KColor getSwatchColor(const TumbalColorButtonControl& Swatch) { return Swatch.getColor(); }
    // 1-16 from a colour index 0-15, 0 outside.
    static int32_t swatchIDOfIndex(int32_t Index);

private:
    void buildControls();
    void buildSwatches();
    void drawSizeButton(KSimpleImageControl& Button, int16_t S, KColor C);
    // The control of that ID as an image button or a swatch; a palette
    // built otherwise stops the program with the caption and text.
    KSimpleImageControl& checkedImageControl(int32_t ID, const char* Caption, const char* Text) const;
    TumbalColorButtonControl& checkedSwatch(int32_t ID, const char* Caption, const char* Text) const;
    // Gives the swatch C and, when it is the selected one, the brush too.
    void paintSwatch(TumbalColorButtonControl& Swatch, const KColor& C);
    // A swatch picked a colour.
    void swatchPicked(TumbalColorButtonControl& Swatch);
    // Play/Stop, Modify, Erase, the four steps and the element buttons.
    std::vector<KInteractiveElement*> tapeButtons() const;
    void playPressed();
    void stopPressed();
    void modifyPressed();

    static inline KWindowPtr singleton;

    TumbalColorButtonControlPtr selectedSwatch;
    bool fullPalette = false;
    int16_t brushSize = 32;
    int16_t minBrushSize = 4;
    int16_t maxBrushSize = 128;
    KColor brushColor;
    KImagePtr sizeButtonLooks[4];
    static inline int16_t sizeAtPress = 0;
};
K_DECLARE_PTR(ToolPalette, KPaletteWindowPtr);

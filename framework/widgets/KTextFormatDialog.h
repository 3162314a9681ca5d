#pragma once

#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "ui/KDialog.h"
#include "widgets/KImagePopUpMenuControl.h"

#include <cstdint>

class KControlActionEvent;
class KEvent;
class KWindowEvent;

// "Text Format": four menu buttons (font, size, style, text colour) over a
// preview of a sample line in the chosen font. It works on the dialog
// variables "FontFace", "FontSize", "FontStyle" and "FontColor": those the
// opener set are read on opening and written on OK; the others are left
// alone. While open it swallows the untargeted format events its own menus
// send, so they do not reach the text.
class KTextFormatDialog : public KDialog {
    K_DECLARE_CLASS(KTextFormatDialog)
public:
    static constexpr int16_t kFaceImage = 1984;
    static constexpr int16_t kSizeImage = 1985;
    static constexpr int16_t kStyleImage = 1986;
    static constexpr int16_t kColorImage = 1987;

    // The system font's face and size, plain, black; no controls yet.
    KTextFormatDialog();
    KTextFormatDialog(const KTextFormatDialog&) = delete;
    KTextFormatDialog& operator=(const KTextFormatDialog&) = delete;
    ~KTextFormatDialog() override;

    virtual void setFaceControl(KImagePopUpMenuControl& C);
    virtual void resetFaceControl();
    virtual void setStyleControl(KImagePopUpMenuControl& C);
    virtual void resetStyleControl();
    virtual void setSizeControl(KImagePopUpMenuControl& C);
    virtual void resetSizeControl();
    virtual void setColorControl(KImagePopUpMenuControl& C);
    virtual void resetColorControl();

    // Error 18 when empty.
    KImagePopUpMenuControl& getFaceControl() const;
    KImagePopUpMenuControl& getStyleControl() const;
    KImagePopUpMenuControl& getSizeControl() const;
    KImagePopUpMenuControl& getColorControl() const;
    bool hasFaceControl() const { return faceControl.hasObject(); }
    bool hasStyleControl() const { return styleControl.hasObject(); }
    bool hasSizeControl() const { return sizeControl.hasObject(); }
    bool hasColorControl() const { return colorControl.hasObject(); }
    bool getFaceControl(KImagePopUpMenuControlPtr& Out) const;
    bool getStyleControl(KImagePopUpMenuControlPtr& Out) const;
    bool getSizeControl(KImagePopUpMenuControlPtr& Out) const;
    bool getColorControl(KImagePopUpMenuControlPtr& Out) const;

    // The values the preview shows.
    const KString& getFace() const { return face; }
    int16_t getSize() const { return size; }
    const KFlagSet& getStyle() const { return style; }
    const KColor& getColor() const { return color; }
    // "Face, Bold, Italic, 24": the preview's line.
    KString getSampleText() const;

    // Reads the variables, builds the four buttons with their menus marked,
    // then opens.
    void open(OpenMode Mode) override;
    // Draws the preview.
    bool doUpdate(KWindowEvent& E) override;
    // OK writes the menus' values into the variables; a menu button's pick
    // takes its menu's value into the preview.
    bool doControlAction(KControlActionEvent& E) override;
    // Format events: see the source.
    bool handleEvent(KEvent& E) override;

private:
    void addButton(KImagePopUpMenuControlPtr& Slot, int16_t Left, int16_t Image, KMenu& Menu);
    void drawPreview();

    KImagePopUpMenuControlPtr faceControl;
    KImagePopUpMenuControlPtr styleControl;
    KImagePopUpMenuControlPtr sizeControl;
    KImagePopUpMenuControlPtr colorControl;
    KString face;
    int16_t size = 12;
    KFlagSet style;
    KColor color;
};

K_DECLARE_PTR(KTextFormatDialog, KDialogPtr);

#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KImage.h"
#include "ui/KDialog.h"
#include "widgets/KTextDisplayControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// The framework's about box: a picture at the top, the credit lines
// scrolling by under it, and OK. The application fills the title, the
// picture number and the lines, then opens it without waiting; the box is
// as wide as the picture.
class KAboutDialog : public KDialog {
    K_DECLARE_CLASS(KAboutDialog)
public:
    static constexpr int16_t kTextHeight = 120;
    static constexpr int16_t kButtonStrip = 40;

    KAboutDialog();
    ~KAboutDialog() override;

    void setTitle(const KString& Title) { title = Title; }
    const KString& getAboutTitle() const { return title; }
    void setPictureNumber(int16_t Number) { pictureNumber = Number; }
    int16_t getPictureNumber() const { return pictureNumber; }
    // An empty line is kept as one blank.
    void addCreditLine(const KString& Line);
    const KBag& getCreditLines() const { return creditLines.getObject(); }

    // Lays the box out from its picture and opens it shown and modeless,
    // whatever the mode.
    void open(OpenMode Mode) override;
    // The credits stop scrolling with the box: their timer would otherwise
    // keep the display ticking for the rest of the run.
    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    // OK remembers the frame for the next box of the run.
    bool doControlAction(KControlActionEvent& E) override;

    bool hasPicture() const { return picture.hasObject(); }
    KImage& getPicture() const { return picture.getObject(); }
    bool hasTextDisplay() const { return textDisplay.hasObject(); }
    KTextDisplayControl& getTextDisplay() const { return textDisplay.getObject(); }
    static KGraphicRectangle& rememberedFrame();

private:
    KBagPtr creditLines;
    int16_t pictureNumber = 0;
    KImagePtr picture;
    KTextDisplayControlPtr textDisplay;
    KString title;
};

K_DECLARE_PTR(KAboutDialog, KDialogPtr);

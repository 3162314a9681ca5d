#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "graphics/KGraphicRectangle.h"
#include "ui/KDialog.h"
#include "widgets/KListBoxControl.h"

#include <cstdint>

class KControlActionEvent;
class KImageIGO;

// Where a list selector class opens: the frame its next dialog is made
// with (the last one's at OK or Cancel) and the frame the dialog frame's
// placing rule gives, one set per class.
struct SelectorFrames {
    KGraphicRectangle initial { 100, 100, 500, 250 };
    ApplicationDialogFrame remembered;
    void forget()
    {
        initial = KGraphicRectangle(100, 100, 500, 250);
        remembered.forget();
    }
};

// A strip of 128 x 128 pictures, side by side, one chosen. It opens
// without waiting; OK leaves the chosen row (-1 for none) in "ImageIndex"
// and the dialog's objects read it, with "Action", from the posted event.
class ImageSelectorDialog : public KDialog {
    K_DECLARE_CLASS(ImageSelectorDialog)
public:
    static constexpr int16_t kRowSide = 128;
    static constexpr uint16_t kRowMargin = 12;

    ImageSelectorDialog();
    ~ImageSelectorDialog() override;

    // "ImageIndex" must be set first: it names the row selected at open.
    void open(OpenMode Mode) override;
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setImages(KBag& Images);
    virtual void releaseImages();
    // Error 18 without images.
    KBag& getImages() const { return static_cast<KBag&>(images.getObject()); }
    bool hasImages() const { return images.hasObject(); }
    bool getImages(KBagPtr& Out) const;

    // The selected row, -1 when none.
    int32_t getSelection() const;
    bool hasSelection(int32_t* Index = nullptr) const;
    // The rows made again from the images, the row of "ImageIndex" selected.
    void fillList();
    void setMessage(const KString& Text);

    KListBoxControl& getList() const { return list.getObject(); }
    KStaticTextNativeControl& getMessage() const { return message.getObject(); }
    static SelectorFrames& frames();

    // One row of a list selector: Image in all three draw states, scaled
    // to fit inside the margin with its proportions kept.
    static KImageIGO* newRow(KGraphicObject& Image);
    // The list selectors' message and list, in the class's initial frame.
    static void build(KDialog& D, const KGraphicRectangle& Initial, KStaticTextNativeControlPtr& Message,
        KListBoxControlPtr& List, const char* MessageKey);
    // The short variable Name, -1 when absent or no variable.
    static int32_t shortOf(const KDialog& D, const char* Name);
    // Into the variable Name as a short, made when absent.
    static void storeShort(KDialog& D, const char* Name, int32_t Value);
    // At open: the dialog frame's placing rule on the class's remembered
    // frame.
    static void applyRememberedFrame(KDialog& D, SelectorFrames& F);

protected:
    // The set of the dialog's own class.
    virtual SelectorFrames& classFrames() const { return frames(); }

    KThingPtr images;
    KListBoxControlPtr list;
    KStaticTextNativeControlPtr message;
};

K_DECLARE_PTR(ImageSelectorDialog, KDialogPtr);

#pragma once

#include "app/dialogs/ImageSelectorDialog.h"
#include "kernel/KIdleWaitBound.h"

class KControlActionEvent;

// A strip of sprites (actors), each row showing its sprite's current frame
// so that every movement plays in its row. It opens without waiting; OK
// leaves the chosen row (-1 for none) in "SpriteIndex". The sprites stop
// playing when the dialog closes.
class SpriteSelectorDialog : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(SpriteSelectorDialog)
public:
    SpriteSelectorDialog();
    ~SpriteSelectorDialog() override;

    // "SpriteIndex" must be set first: it names the row selected at open.
    void open(OpenMode Mode) override;
    void close() override;
    // The rows whose sprite moved on take its new frame.
    void idle() override;
    // The sprites' own timers wake the loop: the idle pass needs no tick.
    int32_t getIdleWaitLimit() const override { return -1; }
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setSprites(KBag& Sprites);
    virtual void releaseSprites();
    KBag& getSprites() const { return static_cast<KBag&>(sprites.getObject()); }
    bool hasSprites() const { return sprites.hasObject(); }
    bool getSprites(KBagPtr& Out) const;
    void setMessage(const KString& Text);
    int32_t getSelection() const { return list.hasObject() ? list->getSelectedIndex() : -1; }

    KListBoxControl& getList() const { return list.getObject(); }
    KStaticTextNativeControl& getMessage() const { return message.getObject(); }
    static SelectorFrames& frames();

private:
    void stopSprites();

    KThingPtr sprites;
    KListBoxControlPtr list;
    KStaticTextNativeControlPtr message;
};

K_DECLARE_PTR(SpriteSelectorDialog, KDialogPtr);

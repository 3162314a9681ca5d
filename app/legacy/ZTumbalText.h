#pragma once

#include "app/legacy/ZColor.h"
#include "app/legacy/ZRectangle.h"
#include "app/legacy/ZString.h"
#include "app/legacy/ZStyledText.h"
#include "app/legacy/ZTapeObject.h"

// An old text: a styled text in a rectangle, read aloud with a voice or
// not; the highlight came in with version 2.
class ZTumbalText : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZTumbalText() = default;
    ZTumbalText(const ZTumbalText& Other);
    ZTumbalText& operator=(const ZTumbalText& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    // One line per piece between line ends; the font's size in the units
    // of the platform the document came from.
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    const ZStyledText& getStyledText() const { return styledText; }
    const ZRectangle& getBounds() const { return bounds; }
    const ZString& getVoice() const { return voice; }
    bool waits() const { return waitUntilFinished; }
    bool isTransparent() const { return transparentBackground; }
    bool usesSpeech() const { return useSpeech; }
    const ZColor& getHighlightColor() const { return highlightColor; }
    bool highlights() const { return highlightText; }

private:
    ZStyledText styledText;
    ZRectangle bounds;
    ZString voice;
    bool waitUntilFinished = true;
    bool transparentBackground = false;
    bool useSpeech = true;
    ZColor highlightColor { 0xFFFF, 0xFFFF, 0 };
    bool highlightText = true;
};

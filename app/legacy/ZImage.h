#pragma once

#include "app/legacy/ZFile.h"
#include "app/legacy/ZRectangle.h"
#include "app/legacy/ZTapeObject.h"

// An old picture: its file, its rectangle and whether white is transparent.
class ZImage : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZImage();
    ZImage(const ZImage& Other);
    ZImage& operator=(const ZImage& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    // The copy takes "PCT" for a document from a Macintosh, else "BMP".
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    const ZFile& getImageFile() const { return imageFile; }
    const ZRectangle& getBounds() const { return bounds; }
    bool isTransparentWhite() const { return transparentWhite; }

private:
    ZFile imageFile;
    ZRectangle bounds;
    bool transparentWhite = false;
};

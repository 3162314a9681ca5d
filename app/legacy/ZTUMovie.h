#pragma once

#include "app/legacy/ZFile.h"
#include "app/legacy/ZRectangle.h"
#include "app/legacy/ZTapeObject.h"

// An old movie: its file, its rectangle and whether a click stops it.
class ZTUMovie : public ZTapeObject {
public:
    static ZThing* createInstance();
    ZTUMovie();
    ZTUMovie(const ZTUMovie& Other);
    ZTUMovie& operator=(const ZTUMovie& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;
    // The copy always takes "MOV".
    TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder) override;

    const ZFile& getMovieFile() const { return movieFile; }
    const ZRectangle& getBounds() const { return bounds; }
    bool canBeStopped() const { return stoppable; }

private:
    ZFile movieFile;
    ZRectangle bounds;
    bool stoppable = false;
};

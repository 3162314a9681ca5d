#pragma once

#include "app/legacy/ZThing.h"

#include <cstdint>

class KDirectory;
class KFileReference;
class KMediaPublisher;
class KString;
class TapeObject;
class ZFile;
class ZString;

// An element of an old tape: its kind number (the current type codes) and
// its enabled flag. Each kind converts itself into a new element of the
// current kind; media it names are copied into the new project's "Media"
// folder through the publisher.
class ZTapeObject : public ZThing {
public:
    static ZThing* createInstance();
    ZTapeObject() = default;
    ZTapeObject(const ZTapeObject& Other);
    ZTapeObject& operator=(const ZTapeObject& Other);

    ZClass* getClass() const override;
    // The class record of "TapeObject", the kind, the enabled flag.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    // A new element nobody holds yet. The base has nothing to convert: a
    // wrong call, fatal.
    virtual TapeObject* convertToKTapeObject(KMediaPublisher& Publisher, KDirectory& DataFolder);

    int32_t getKind() const { return kind; }
    bool isEnabled() const { return enabled; }

    // The old bytes as a text of the Windows character set, unconverted.
    static KString textOf(const ZString& S);
    // The copy in the new "Media" folder of the file an old reference
    // names: only its base name counts, looked for in DataFolder alone.
    static KFileReference* publishMedia(
        const ZFile& Reference, const char* Extension, KMediaPublisher& Publisher, KDirectory& DataFolder);

protected:
    // The fatal refusal of a wrong call, with the Part's caption.
    [[noreturn]] static void refuse();

    bool enabled = true;
    int32_t kind = 0;
};

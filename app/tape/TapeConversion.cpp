#include "app/tape/Tape.h"

#include "app/legacy/ZTape.h"
#include "app/legacy/ZTapeObject.h"

void Tape::convertFrom(ZTape& Old, KMediaPublisher& Publisher, KDirectory& DataFolder)
{
    flags.removeAll();
    setFlag(kModified);
    actorTape = 0;
    setPageWidth(kDefaultPageWidth);
    setPageHeight(kDefaultPageHeight);
    timerInterval = static_cast<int32_t>((int64_t(Old.getSpeed()) * 2) / 3);
    if (Old.isLooping())
        setFlag(kLooping);
    if (Old.hidesMenuBarAndTools()) {
        setFlag(kHideMenuBar);
        setFlag(kHideTools);
    }
    // Only the slots in use, each an old element by the tape's own check.
    for (int32_t i = 0; i < Old.getCount(); ++i) {
        auto* element = dynamic_cast<ZTapeObject*>(Old[i]);
        if (!element)
            continue;
        TapeObjectPtr converted(element->convertToKTapeObject(Publisher, DataFolder));
        append(*converted);
    }
    // A position is kept only where the converted elements have one.
    setPosition(Old.getPosition());
}

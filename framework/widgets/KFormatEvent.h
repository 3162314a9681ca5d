#pragma once

#include "core/KClass.h"
#include "kernel/KEvent.h"

#include <cstdint>

class KColor;
class KString;
class KVariable;

// A text-editing or text-formatting request that names no receiver: it is
// offered to its handlers, then to the front dialog, the front palette and
// the front document window, and last to the application, until one takes
// it. Code 8 carries its values as named parameters ("FontFace",
// "FontSize", "FontStyle", "FontColor", "BackgroundColor", "IsInvisible",
// "Alignment").
class KFormatEvent : public KEvent {
    K_DECLARE_CLASS(KFormatEvent)
public:
    enum FormatCode : int32_t {
        Undo = 0,
        Redo = 1,
        Cut = 2,
        Copy = 3,
        Paste = 4,
        Clear = 5,
        SelectAll = 6,
        SelectNone = 7,
        SetFormatValues = 8,
    };

    // Type 1, code 0, no target, no parameters.
    KFormatEvent();
    KFormatEvent(const KFormatEvent&) = delete;
    KFormatEvent& operator=(const KFormatEvent&) = delete;
    ~KFormatEvent() override;

    void setFormatCode(int32_t Code) { formatCode = Code; }
    int32_t getFormatCode() const { return formatCode; }

    KEventReturn dispatch() override;

    // Receivers tell format events apart by their class, not their type.
    static bool isFormatEvent(const KThing& Event);

    // A code-8 event carrying that one value, sent at once without a
    // target; the dispatch's answer.
    static KEventReturn sendFormatValue(const KString& Name, KVariable& Value);
    // A code-8 event carrying a new colour under Name and "IsInvisible".
    static KEventReturn sendFormatColor(const KString& Name, const KColor& Color, bool IsInvisible);

private:
    int32_t formatCode = 0;
};

K_DECLARE_PTR(KFormatEvent, KEventPtr);

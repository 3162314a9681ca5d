#pragma once

#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicRectangle.h"

#include <cstdint>

class KGraphicDevice;

// One word of a recorded sound: the millisecond it begins at and where the
// word lies in the medium's text (0-based characters).
class KSoundHiliteMarker : public KThing {
    K_DECLARE_CLASS(KSoundHiliteMarker)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

public:
    KSoundHiliteMarker();
    KSoundHiliteMarker(const KSoundHiliteMarker& Other);
    ~KSoundHiliteMarker() override;

    int32_t getTime() const { return time; }
    void setTime(int32_t T) { time = T; }
    int32_t getWordStart() const { return wordStart; }
    void setWordStart(int32_t S) { wordStart = S; }
    int32_t getWordLength() const { return wordLength; }
    void setWordLength(int32_t L) { wordLength = L; }
    const KString& getText() const { return text; }
    // The length follows the new text.
    void setText(const KString& T);
    bool isSelected() const { return selected; }
    void setSelected(bool S) { selected = S; }
    void deselect() { selected = false; }

    // The marker on a strip standing for Duration milliseconds: a line three
    // pixels wide and its labelled word. A duration of 0 or less places
    // nothing, so nothing is drawn and the hit rectangle is empty.
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Strip, int32_t Duration) const;
    KGraphicRectangle getHitRectangle(const KGraphicRectangle& Strip, int32_t Duration) const;
    // The framed label as draw places it; empty when nothing is drawn.
    KGraphicRectangle getLabelRectangle(KGraphicDevice& GD, const KGraphicRectangle& Strip, int32_t Duration) const;

private:
    bool placeOnStrip(const KGraphicRectangle& Strip, int32_t Duration, int16_t& X) const;

    int32_t time = 0;
    int32_t wordStart = 0;
    int32_t wordLength = 0;
    KString text;
    bool selected = false;
};

K_DECLARE_PTR(KSoundHiliteMarker, KThingPtr);

#pragma once

#include "core/KString.h"
#include "core/KThing.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KIdleWaitBound.h"
#include "multimedia/KAbstractMedia.h"

class KSpriteSystem;

// Stands in for the player's text elements: speaks the text file named on
// the command line with the default voice, the user's speech exceptions
// applied, or plays a sound-highlight file, marking the heard word of the
// written text on the page; it quits the program at the end (exit code 0),
// or at once when there is nothing to play (exit code 2).
class PlayerTextSpeaking : public KThing, public KIdleWaitBound {
public:
    static bool isTextFile(const KString& path);
    static bool isHighlightFile(const KString& path);

    // Page: where the text is shown, or null to show nothing.
    bool start(const KString& path, KSpriteSystem* Page = nullptr);
    void stop();
    void idle() override;
    bool handleEvent(KEvent& event) override;
    int32_t getIdleWaitLimit() const override { return 20; }

    // The written word heard last: start and length, -1 before the first
    // and after the end.
    int32_t getHeardStart() const { return heardStart; }
    int32_t getHeardLength() const { return heardLength; }

    // Pixels between the text and the window's edges.
    static constexpr int16_t kTextMargin = 12;

private:
    bool startSpeaking(const KString& path);
    bool startHighlight(const KString& path);
    KGraphicRectangle textArea() const;
    void showText();

    KAbstractMediaPtr medium;
    KString text;
    KSpriteSystem* page = nullptr;
    int32_t heardStart = -1;
    int32_t heardLength = -1;
};

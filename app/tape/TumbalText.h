#pragma once

#include "app/tape/TapeGraphicObject.h"
#include "core/KFileReference.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSoundHiliteMedia.h"

class KArray;
class KSpriteSystem;

// A block of styled text in a rectangle of the page, on a filled
// background or on the page itself. When it plays it can be read aloud, by
// speech or by a recorded sound with word markers, each word highlighted
// as it is heard while the tape waits.
class TumbalText : public TapeGraphicObject {
    K_DECLARE_CLASS(TumbalText)
public:
    TumbalText();
    TumbalText(const TumbalText& Other);
    ~TumbalText() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // Both elements hold the same block until one of them is edited.
    void copyFrom(const TumbalText& Other);
    void copyElementFrom(const TapeObject& Other) override;

    KTextBlock& getTextBlock() const { return textBlock.getObject(); }
    bool hasTextBlock() const { return textBlock.hasObject(); }
    bool getTextBlock(KTextBlockPtr& Out) const;
    void setVoice(const KString& S) { voice = S; }
    const KString& getVoice() const { return voice; }
    void setWaitUntilFinished(bool B) { waitUntilFinished = B; }
    bool getWaitUntilFinished() const { return waitUntilFinished; }
    void setUseSpeech(bool B) { useSpeech = B; }
    bool getUseSpeech() const { return useSpeech; }
    void setVolume(double V) { volume = V; }
    double getVolume() const { return volume; }
    void setTransparentBackground(bool B) { transparentBackground = B; }
    bool isTransparentBackground() const { return transparentBackground; }
    void setHighlightText(bool B) { highlightText = B; }
    bool getHighlightText() const { return highlightText; }
    void setHighlightColor(const KColor& C) { highlightColor = C; }
    const KColor& getHighlightColor() const { return highlightColor; }
    void setBackgroundColor(const KColor& C) { backgroundColor = C; }
    const KColor& getBackgroundColor() const { return backgroundColor; }
    void setUseSoundHighlight(bool B) { useSoundHighlight = B; }
    bool getUseSoundHighlight() const { return useSoundHighlight; }
    void setHighlightSoundFile(const KFileReference& File);
    bool hasHighlightSoundFile() const { return soundHilite->hasSoundFile(); }
    void clearHighlightSoundFile();
    void setHighlightMarkers(const KArray& Markers);
    KSoundHiliteMedia& getSoundHilite() const { return soundHilite.getObject(); }
    bool hasSpeech() const { return speech.hasObject(); }
    KExtendedSpeech& getSpeech() const { return speech.getObject(); }
    // The layout used while the element reads aloud; none otherwise.
    bool getTextBlockObject(KTextBlockObjectPtr& Out) const;

    // The block's lines joined by one space: what is read aloud, and what
    // word positions count in.
    KString getSpokenText() const;

    // Word events of the medium reading the text.
    bool handleEvent(KEvent& Event) override;

    void start() override;
    void poll() override;
    void end() override;
    bool goesOnAfterPause() const override;
    void render() override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;
    void drawHighlight(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;
    void drawMask(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;
    void scale(double SX, double SY) override;
    void scaleUniform(double F) override;
    void resize(const KGraphicRectangle& From, const KGraphicRectangle& To) override;
    void moveBy(int32_t DX, int32_t DY) override;
    bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound) override;
    void copyMediaFiles(const KPath& Source, const KPath& Destination) override;
    bool replaceFileReference(const KPath& Old, const KPath& New) override;
    void collectMediaFiles(KStringBag& Names) override;
    bool referencesFile(const KString& Name) override;

    virtual void setTextBlock(KTextBlock* Block);
    virtual void releaseTextBlock();

private:
    KTextBlockObjectPtr makeLayout() const;
    bool getPage(KSpriteSystem*& System) const;
    void invalidate(const KGraphicRectangle& R) const;
    // Which medium reads the text, if any.
    bool readsBySpeech() const;
    KAbstractMedia* readingMedium() const;
    void restoreBackground(KGraphicDevice& Page, const KGraphicRectangle& R);
    void redrawHighlight(int32_t BlockLimit);
    void drawPendingHighlight();
    // Spoken-text position to the block's own, which counts no separator.
    int32_t toBlockPosition(int32_t Spoken, bool IsEnd) const;
    void leaveFeedback();
    void leaveTape();

    KTextBlockPtr textBlock;
    KString voice;
    bool transparentBackground = false;
    bool waitUntilFinished = true;
    bool useSpeech = false;
    double volume = 1.0;
    KColor highlightColor;
    KColor backgroundColor;
    bool highlightText = false;
    bool useSoundHighlight = false;
    KSoundHiliteMediaPtr soundHilite;
    // The pending range in spoken-text positions, end exclusive: converted
    // to block positions once, when drawn.
    bool highlightPending = false;
    int32_t highlightStart = -1;
    int32_t highlightEnd = -1;
    KExtendedSpeechPtr speech;
    KTextBlockObjectPtr textBlockObject;
    KImagePtr savedBackground;
    // The medium whose feedback list holds this element while it reads.
    KAbstractMediaPtr listenedTo;
};

K_DECLARE_PTR(TumbalText, TapeGraphicObjectPtr);

#pragma once

#include "app/tape/TapeGraphicObject.h"
#include "core/KFileReference.h"
#include "graphics/KImage.h"
#include "multimedia/KMovie.h"

class KSpriteSystem;

// Plays a movie file in a rectangle of the page, its frames drawn straight
// into the page; the tape waits for its end or, when it can be stopped, a
// fresh mouse press. Drawn without playing it shows one frame, or a black
// rectangle framed in white when the movie cannot be opened.
class TumbalMovie : public TapeGraphicObject {
    K_DECLARE_CLASS(TumbalMovie)
public:
    TumbalMovie();
    TumbalMovie(const TumbalMovie& Other);
    ~TumbalMovie() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const TumbalMovie& Other);
    void copyElementFrom(const TapeObject& Other) override;

    // Another file closes a movie opened on the page; the same one does not.
    void setFileReference(const KFileReference& R);
    const KFileReference& getFileReference() const { return movieFile; }
    void setCanBeStopped(bool B) { canBeStopped = B; }
    bool getCanBeStopped() const { return canBeStopped; }
    // A playing movie keeps its volume.
    void setVolume(double V) { volume = V; }
    double getVolume() const { return volume; }
    KMovie& getPlayingMovie() const { return playingMovie.getObject(); }
    bool hasPlayingMovie() const { return playingMovie.hasObject(); }
    bool getPlayingMovie(KMoviePtr& Out) const;
    bool hasOpenedMovie() const { return openedMovie.hasObject(); }
    // The element takes the movie's own frame size.
    void sizeToMovie();

    // True when the movie layer has an engine open.
    static bool hasActiveEngine();
    // Tells the user once per run that movies cannot play here.
    static void reportMissingEngine();
    static void resetMissingEngineReport();
    // Takes the run's one report of the missing engine, shared by every
    // caller; false when it was made already.
    static bool claimMissingEngineReport();
    // Whether a mouse button is held now; tests install their own. Null
    // restores the system's.
    using ButtonQuery = bool (*)();
    static void setButtonQuery(ButtonQuery Q);

    void start() override;
    void poll() override;
    void end() override;
    bool goesOnAfterPause() const override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;
    void drawHighlight(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;
    void drawMask(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;
    void renderOnRedraw() override { }
    bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound) override;
    void copyMediaFiles(const KPath& Source, const KPath& Destination) override;
    bool replaceFileReference(const KPath& Old, const KPath& New) override;
    void collectMediaFiles(KStringBag& Names) override;
    bool referencesFile(const KString& Name) override;

    virtual void setPlayingMovie(KMovie& M);
    virtual void releasePlayingMovie();
    virtual void openMovie();
    virtual void releaseOpenedMovie();

private:
    bool getPage(KSpriteSystem*& System) const;
    void invalidate() const;
    void makeFrameImage();
    void leaveTape();
    static bool buttonDown();

    KMoviePtr playingMovie;
    KFileReference movieFile;
    bool canBeStopped = false;
    double volume = 1.0;
    KMoviePtr openedMovie;
    KImagePtr frameImage;
    bool buttonReleased = false;
};

K_DECLARE_PTR(TumbalMovie, TapeGraphicObjectPtr);

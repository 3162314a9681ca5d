#pragma once

#include "app/tape/TapeObject.h"
#include "core/KFileReference.h"
#include "multimedia/KSound.h"

// Plays one sound file while the story plays; with waiting the tape stays
// on the element until the sound has been heard to its end. Draws nothing.
class TumbalSound : public TapeObject {
    K_DECLARE_CLASS(TumbalSound)
public:
    TumbalSound();
    // Settings and file; a medium of its own is made when it first plays.
    TumbalSound(const TumbalSound& Other);
    ~TumbalSound() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // The settings and the file; the flag and bookmark stay this element's.
    void copyFrom(const TumbalSound& Other);
    void copyElementFrom(const TapeObject& Other) override;

    KFileReference& getFileReference() const { return fileReference.getObject(); }
    bool hasFileReference() const { return fileReference.hasObject(); }
    bool getFileReference(KFileReferencePtr& Out) const;
    KSound& getSound() const { return sound.getObject(); }
    bool hasSound() const { return sound.hasObject(); }
    bool getSound(KSoundPtr& Out) const;
    void setWaitUntilFinished(bool B) { waitUntilFinished = B; }
    bool getWaitUntilFinished() const { return waitUntilFinished; }
    // A medium already playing keeps its volume.
    void setVolume(double V) { volume = V; }
    double getVolume() const { return volume; }
    // Loads the sound ahead of playing; a missing file is left alone.
    void loadSound();

    void start() override;
    void poll() override;
    void end() override;
    bool goesOnAfterPause() const override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override;
    bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound) override;
    void copyMediaFiles(const KPath& Source, const KPath& Destination) override;
    bool replaceFileReference(const KPath& Old, const KPath& New) override;
    void collectMediaFiles(KStringBag& Names) override;
    bool referencesFile(const KString& Name) override;

    virtual void setFileReference(KFileReference* R);
    virtual void clearFileReference();
    virtual void setSound(KSound* S);
    // The medium is not stopped here.
    virtual void releaseSound();

private:
    void leaveTape();

    KFileReferencePtr fileReference;
    KSoundPtr sound;
    bool waitUntilFinished = true;
    double volume = 1.0;
};

K_DECLARE_PTR(TumbalSound, TapeObjectPtr);

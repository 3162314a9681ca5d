#pragma once

#include "core/KNamedBag.h"

#include "core/KClass.h"
#include "core/KFileType.h"
#include "core/KPath.h"
#include "core/KThingPtr.h"
#include "graphics/KImage.h"

#include <cstdint>
#include <functional>

class KFile;
class Tape;
class TapeObject;

// The thumbnails of the main window's tape: for each element a 64 by 48
// picture of the page once that element has been drawn, kept in a file of
// the user's private temporary folder. They are made in the background, one
// small step per pass of the main loop; the elements' drawn flags tell which
// thumbnails are out of date. GUI thread only.
//
// The file is one class block of this class: section 1 the start page,
// section k + 2 the page after element k. Every section has the same size,
// so one is found or overwritten in place by one seek.
class TapePreview : public KThing {
    K_DECLARE_CLASS(TapePreview)
public:
    static constexpr int16_t kThumbnailWidth = 64;
    static constexpr int16_t kThumbnailHeight = 48;
    enum State : int32_t {
        kScan = 0,
        kDraw = 1,
        kCompose = 2,
        kReduce = 3,
        kStore = 4,
        kFinished = 5,
    };
    // Told the count of thumbnails still missing.
    using Watcher = std::function<void(int32_t Missing)>;

    // Removes any preview file left at its place.
    TapePreview();
    TapePreview(const TapePreview&) = delete;
    TapePreview& operator=(const TapePreview&) = delete;
    ~TapePreview() override;

    static void createTapePreview();
    static void destroyTapePreview();
    // Error 18 when there is none.
    static TapePreview& getTapePreview();
    static bool existsTapePreview() { return singleton.hasObject(); }

    void readFromFile(KFile&) override { }
    // The whole file at once, without actors, setting no drawn flag.
    void writeToFile(KFile& F, int32_t Ver) override;
    // One step of the preview task.
    void idle() override;

    virtual void setFilePath(const KPath& P);
    virtual void releaseFilePath();
    virtual void setFileType(KFileType& T);
    virtual void releaseFileType();
    const KPath& getFilePath() const { return filePath; }
    bool hasFilePath() const { return hasPath; }
    KFileType& getFileType() const { return static_cast<KFileType&>(fileType.getObject()); }
    bool hasFileType() const { return fileType.hasObject(); }

    // Whoever shows the thumbnails: the navigation palette through the
    // watcher, and the Copy Special dialog the application holds, which is
    // told as well. While nobody does, requestUpdate makes none.
    void setWatcher(Watcher W) { watcher = std::move(W); }
    void clearWatcher() { watcher = nullptr; }
    bool isWatched() const;

    void requestUpdate();
    // The pages before element P, after it and after the next one; grey
    // where there is no page, the main window's placeholder where the
    // thumbnail is not ready.
    void getPreviews(int32_t P, KImage& Previous, KImage& Current, KImage& Next);
    // Stores Picture as section Index + 1; Index 0 is the start page and is
    // never rewritten.
    void writePreview(KImage& Picture, int32_t Index);
    // Opens the file for the caller, made first when missing; anything else
    // found at its place (a link among them) is removed, never followed.
    // False when it could not be opened.
    bool openPreviewFile(KFile& F);
    void readPreview(int32_t Index, KImage& Image);
    bool previewFileExists() const;
    void writePreviewFile();

    int32_t getState() const { return state; }
    int32_t getFirstMissing() const { return firstMissing; }
    int32_t getDrawPosition() const { return drawPosition; }
    int32_t getLastWritten() const { return lastWritten; }

private:
    static Tape* windowTape();
    void scan(Tape& T);
    void startPage(Tape& T);
    // The preview's own copies of the actors on the page, moved as the
    // drawn element moves them.
    void followActors(Tape& T, TapeObject& Element);
    void dropActors();
    void finishTask();
    void tell(int32_t Missing);
    // The stride of a section (its 8 header bytes with its data) and the
    // section count, read from the open file; false for a damaged header.
    static bool readLayout(KFile& F, int32_t& Count, int32_t& Stride);
    static void readSection(KFile& F, int32_t Section, int32_t Stride, KImage& Image);
    static void fill(KImage& Image, int32_t Color);
    static void placeholder(KImage& Image);
    static void ensureThumbnailSize(KImage& Image);

    static inline KThingPtr singleton;

    KPath filePath;
    bool hasPath = false;
    KThingPtr fileType;
    KImagePtr pageImage;
    KImagePtr sceneImage;
    KNamedBag actors;
    KImagePtr thumbnail;
    int32_t state = kFinished;
    int32_t firstMissing = -1;
    int32_t drawPosition = 0;
    int32_t lastWritten = -1;
    // The tape pageImage was drawn from and the last element drawn into it
    // (-1 for none): a page carries on only over them.
    KThingPtr pageTape;
    int32_t pageShows = -1;
    Watcher watcher;
};

K_DECLARE_PTR(TapePreview, KThingPtr);

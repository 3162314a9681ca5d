/*
 * Makes page thumbnails in idle passes and serves them from a file of equal-sized sections.
 * requestUpdate puts the object on the application's idle list; idle then goes round scan, draw,
 * compose, reduce and store until a scan finds nothing undrawn. pageImage gathers the elements,
 * actors holds copies of the actors on that page, sceneImage joins both, and thumbnail takes the
 * reduced result. The elements' drawn flags steer the work, so an edit has to clear them before it
 * calls requestUpdate. getPreviews and readPreview take pictures out of the file, and writePreview
 * replaces or appends sections.
 */
#include "app/editor/TapePreview.h"

#include "app/actors/Actor.h"
#include "app/dialogs/CopySpecialDialog.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeObject.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KFileSystem.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "kernel/KApplication.h"
#include "platform/FileSystem.h"
#include "platform/ProcessList.h"

#include <string>

K_DEFINE_CLASS(TapePreview)

namespace {

// The class block's header: class ID, version, length, section count; then
// section 1's tag and length.
constexpr int32_t kBlockLengthAt = 8;
constexpr int32_t kSectionCountAt = 12;
constexpr int32_t kFirstSectionAt = 16;

// The destructor calls this again to find what the constructor set up, so the result must depend
// only on things that stay the same while the editor runs, such as the process ID.
KPath defaultPath()
{
    KPath path;
    if (KFileSystem::hasFileSystem()) {
        path = KFileSystem::getFileSystem().getTemporaryDirectory().getPath();
    } else {
        std::string folder;
        if (platform::getTemporaryFolder(folder))
            path.setFromNativeString(KString(folder.c_str()));
    }
    // One folder per running editor: a second editor of the same user
    // must not take the first one's previews away.
    path.appendDirectory(KString(("preview-" + std::to_string(platform::currentProcessId())).c_str()));
    path.setFileName(KString("TU_PREVIEW"));
    path.setExtension(KString("DAT"));
    return path;
}

// For "/tmp/a/b" this gives "/tmp/a"; a name without a slash gives an empty string.
std::string folderOf(const std::string& File)
{
    const size_t slash = File.rfind('/');
    return slash == std::string::npos ? std::string() : File.substr(0, slash);
}

// A path without text comes back empty, which the callers take as having no place for a file.
std::string nativeText(const KPath& P)
{
    const KString text = P.getAsNativeString(0);
    return text.getText() ? text.getText() : "";
}

KGraphicRectangle wholeOf(KImage& Image)
{
    return KGraphicRectangle(0, 0, Image.getSize().getWidth(), Image.getSize().getHeight());
}

}

TapePreview::TapePreview()
{
    setFilePath(defaultPath());
    // Without a BMP association no file type is set, and openPreviewFile then fails before it
    // creates anything.
    if (KFileTypeHandler::hasAssociation(KString("BMP")))
        setFileType(KFileTypeHandler::getAssociation(KString("BMP")));
    // The page and scene pictures are made with the first page the task
    // draws: an editor that never shows previews keeps no page-sized
    // pictures for them.
    actors.setCaseSensitive(false);
    pageImage = new KImage();
    sceneImage = new KImage();
    thumbnail = new KImage();
    thumbnail->create(KGraphicSize(kThumbnailWidth, kThumbnailHeight));
    // Every run starts without previews; a link is removed as itself.
    const std::string native = nativeText(filePath);
    if (!native.empty()) {
        (void)platform::createFolder(folderOf(native));
        if (platform::pathExists(native))
            (void)platform::removeFile(native);
    }
}

TapePreview::~TapePreview()
{
    // The default place is cleaned up, not filePath, so a file at a place set through setFilePath
    // stays. The file goes before its folder.
    const std::string native = nativeText(defaultPath());
    if (!native.empty()) {
        (void)platform::removeFile(native);
        (void)platform::removeFolder(folderOf(native));
    }
    // The idle list must not keep a reference to an object that is being destroyed.
    if (KApplication::hasApplication())
        KApplication::getApplication()->removeIdleTask(*this);
}

void TapePreview::createTapePreview()
{
    // A second call keeps the existing object, with its watcher and its progress.
    if (!existsTapePreview())
        singleton.setObject(*new TapePreview());
}

void TapePreview::destroyTapePreview()
{
    if (!existsTapePreview())
        return;
    // The task leaves the idle list while the singleton can still be reached; after releaseObject
    // there is nothing to name it by.
    if (KApplication::hasApplication())
        KApplication::getApplication()->removeIdleTask(singleton.getObject());
    singleton.releaseObject();
}

TapePreview& TapePreview::getTapePreview() { return static_cast<TapePreview&>(singleton.getObject()); }

void TapePreview::setFilePath(const KPath& P)
{
    filePath = P;
    hasPath = true;
}

void TapePreview::releaseFilePath()
{
    filePath = KPath();
    hasPath = false;
}

void TapePreview::setFileType(KFileType& T) { fileType.setObject(T); }

void TapePreview::releaseFileType() { fileType.releaseObject(); }

// The tape is looked up afresh in each step and never kept for the next, because the window or its
// tape may be gone by then.
Tape* TapePreview::windowTape()
{
    if (!TumbalWindow::existsTumbalWindow())
        return nullptr;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    return window.hasTape() ? &window.getTape() : nullptr;
}

namespace {

// The open Copy Special dialog, which the application holds; empty when
// there is none.
KDialogPtr heldCopySpecial()
{
    KDialogPtr held;
    if (auto* application = dynamic_cast<TumbalApplication*>(KApplication::getApplication()))
        application->getCopySpecialDialogPtr(held);
    return held;
}

}

bool TapePreview::isWatched() const { return static_cast<bool>(watcher) || heldCopySpecial().hasObject(); }

// The watcher and the open dialog are independent, so both are told when both are present.
void TapePreview::tell(int32_t Missing)
{
    if (watcher)
        watcher(Missing);
    KDialogPtr held = heldCopySpecial();
    if (auto* dialog = dynamic_cast<CopySpecialDialog*>(held.getObjectPointer()))
        dialog->updatePreview(Missing);
}

void TapePreview::finishTask()
{
    state = kFinished;
    if (KApplication::hasApplication())
        KApplication::getApplication()->removeIdleTask(*this);
}

void TapePreview::requestUpdate()
{
    if (!isWatched())
        return;
    Tape* tape = windowTape();
    bool missing = false;
    // One undrawn element is enough to start the task, so the loop stops there; scan does the
    // counting. Without a tape the flag stays false and the watchers hear 0.
    for (int32_t i = 0; tape && i < tape->getSize() && !missing; ++i)
        missing = !tape->getTapeObjectAt(i).isDrawn();
    if (missing) {
        // A request in the middle of a page also goes back to scanning, since the edit may have
        // changed which element is missing first. Whether the half-made page can still be used is
        // settled in scan.
        state = kScan;
        if (KApplication::hasApplication())
            KApplication::getApplication()->addIdleTask(*this);
        return;
    }
    tell(0);
    finishTask();
}

// Begins an empty black page of the tape's current page size, without actors. drawPosition is left
// alone: scan has already set it to the element the page starts with.
void TapePreview::startPage(Tape& T)
{
    const KGraphicSize size = T.getPageSize();
    pageImage = new KImage();
    pageImage->create(size);
    sceneImage = new KImage();
    sceneImage->create(size);
    fill(*pageImage, kColorBlack);
    dropActors();
    pageTape.setObject(T);
    pageShows = -1;
}

void TapePreview::dropActors()
{
    // The copies give up their images while the bag still holds them; after removeAll they could
    // no longer be reached from here.
    const KBag& held = actors.getObjects();
    for (int32_t i = 0; i < held.getSize(); ++i)
        if (auto* a = dynamic_cast<Actor*>(&held.getAt(i)))
            a->discardImages();
    actors.removeAll();
}

// Applies one element's effect on the actors to the copies in the bag. idle calls it once per
// enabled element in tape order, because each change builds on the state left by the ones before.
// Elements that concern no actor leave the bag as it is.
void TapePreview::followActors(Tape& T, TapeObject& Element)
{
    auto heldActor = [this](const KString& Name) -> Actor* {
        return actors.hasName(Name) ? dynamic_cast<Actor*>(&actors.getNamedObject(Name)) : nullptr;
    };
    if (auto* motion = dynamic_cast<ActorMotion*>(&Element)) {
        if (Actor* a = heldActor(motion->getActorName())) {
            // A still picture needs only the end of the motion, so the copy jumps to the last
            // point.
            const KGraphicPoint last = motion->getLastPoint();
            a->setPosition(last.getX(), last.getY());
        }
        return;
    }
    if (Element.getType() == TapeObject::kWipeOut) {
        if (Element.startsNewPage())
            dropActors();
        return;
    }
    auto* action = dynamic_cast<ActorAction*>(&Element);
    if (!action)
        return;
    const KString& name = action->getActorName();
    Actor* held = heldActor(name);
    auto place = [action](Actor& A) {
        A.setPosition(action->getPosition().getX(), action->getPosition().getY());
        A.setScale(action->getScale().getX(), action->getScale().getY());
    };
    switch (action->getKind()) {
    case ActorAction::kEnter: {
        ActorPtr original;
        // An actor already on the page is not entered twice, and a name the tape does not know is
        // passed over.
        if (held || !T.findActor(name, original))
            break;
        // Working on a copy keeps the position, scale and movement of the tape's own actor out of
        // the preview's changes.
        ActorPtr copy(new Actor(*original));
        actors.putNamedObject(name, *copy, true);
        place(*copy);
        copy->playSequence(action->getMovementName());
        // A picture of the page shows one frame: the copy does not play on.
        copy->detachTimer();
        break;
    }
    case ActorAction::kExit:
        if (held) {
            held->discardImages();
            actors.removeNamedObject(name);
        }
        break;
    case ActorAction::kChangeMovement:
        if (held) {
            held->playSequence(action->getMovementName());
            held->detachTimer();
        }
        break;
    // Order in the bag is painting order: composing draws from index 0 up, so the last actor lies
    // in front.
    case ActorAction::kChangeOrder: {
        int32_t i = 0;
        if (!held || !actors.hasName(name, &i))
            break;
        const int32_t n = actors.getSize();
        switch (action->getOrder()) {
        case ActorAction::kToFront:
            // Moving by neighbouring swaps keeps the others in order: A, B, C with A brought to
            // the front becomes B, A, C and then B, C, A. One swap with the last would give C, B,
            // A.
            for (; i < n - 1; ++i)
                actors.swap(i, i + 1);
            break;
        case ActorAction::kForward:
            if (i < n - 1)
                actors.swap(i, i + 1);
            break;
        case ActorAction::kBackward:
            if (i > 0)
                actors.swap(i, i - 1);
            break;
        case ActorAction::kToBack:
            for (; i > 0; --i)
                actors.swap(i, i - 1);
            break;
        default:
            break;
        }
        break;
    }
    // The remaining kinds take over the action's position and scale, and only for an actor that is
    // on the page.
    default:
        if (held)
            place(*held);
        break;
    }
}

// Counts the undrawn elements, reports the number and chooses where drawing has to begin for the
// first of them. It either carries on the page at hand or starts one from the nearest wipe-out.
void TapePreview::scan(Tape& T)
{
    firstMissing = -1;
    drawPosition = 0;
    int32_t missing = 0;
    for (int32_t i = 0; i < T.getSize(); ++i) {
        TapeObject& element = T.getTapeObjectAt(i);
        // The last wipe-out up to the first missing element wins. With wipe-outs at 2 and 6 and
        // element 4 missing, drawing starts at 2. The test stands before the count goes up, so a
        // wipe-out that is itself the first missing one becomes the start.
        if (element.getType() == TapeObject::kWipeOut && missing == 0)
            drawPosition = i;
        if (!element.isDrawn()) {
            ++missing;
            if (firstMissing == -1)
                firstMissing = i;
        }
    }
    tell(missing);
    // idle sees the finished state after its switch and takes the task off the list.
    if (missing == 0) {
        state = kFinished;
        return;
    }
    // The page image carries on only when it shows this very tape up to
    // the element before the first missing one, and no further: a step
    // left off by an edit may have drawn more.
    const bool sameTape = pageTape.getObjectPointer() == &T;
    // After element 4 was stored and with 5 missing next, the page shows 4 and only element 5 has
    // to be drawn. Any mismatch starts the page over from the position found above.
    if (sameTape && lastWritten >= 0 && lastWritten == firstMissing - 1 && pageShows == lastWritten)
        drawPosition = firstMissing;
    else
        startPage(T);
    state = kDraw;
}

// Runs one state per call. With element 5 missing and its page starting at 3, three passes draw 3,
// 4 and 5, then one each composes, reduces and stores, and the next scan looks for another.
void TapePreview::idle()
{
    Tape* tape = windowTape();
    if (!tape) {
        finishTask();
        return;
    }
    const int32_t count = tape->getSize();
    switch (state) {
    case kScan:
        scan(*tape);
        break;
    case kDraw: {
        // The tape may have become shorter since the scan, so positions are checked again before
        // use and a stale one leads to a new scan.
        if (drawPosition >= count) {
            state = kScan;
            break;
        }
        TapeObject& element = tape->getTapeObjectAt(drawPosition);
        // A disabled element leaves the page unchanged but is still counted as shown, so it gets a
        // thumbnail of its own and the numbering holds.
        if (element.isEnabled()) {
            const KGraphicRectangle page = wholeOf(*pageImage);
            element.draw(pageImage->getGraphicDevice(), page, page);
            followActors(*tape, element);
        }
        pageShows = drawPosition;
        // drawPosition stops on the missing element, because the page must not go further before
        // its thumbnail is stored.
        if (drawPosition != firstMissing)
            ++drawPosition;
        else
            state = kCompose;
        break;
    }
    case kCompose:
        if (drawPosition >= count) {
            state = kScan;
            break;
        }
        // Actors are painted onto a copy of the page. Painted into pageImage they would leave
        // their old positions behind when the page carries on to the next element.
        pageImage->draw(sceneImage->getGraphicDevice(), KGraphicPoint(0, 0));
        for (int32_t i = 0; i < actors.getSize(); ++i)
            if (auto* a = dynamic_cast<Actor*>(&actors.getObjects().getAt(i)))
                a->draw(sceneImage->getGraphicDevice());
        state = kReduce;
        break;
    case kReduce:
        sceneImage->draw(thumbnail->getGraphicDevice(), wholeOf(*sceneImage), wholeOf(*thumbnail));
        state = kStore;
        break;
    case kStore:
        // The tape may have lost elements since the scan.
        if (firstMissing >= 0 && firstMissing < count) {
            // writePreview counts the start page as 0, hence the 1 added: element 4 is passed as 5
            // and lands in section 6. Setting the flag afterwards lets the next scan move on; left
            // unset, the same element would be chosen again.
            writePreview(*thumbnail, firstMissing + 1);
            tape->getTapeObjectAt(firstMissing).setDrawn(true);
        }
        state = kScan;
        break;
    default:
        state = kFinished;
        break;
    }
    if (state == kFinished)
        finishTask();
}

bool TapePreview::previewFileExists() const
{
    const std::string native = nativeText(filePath);
    return !native.empty() && platform::isRegularFile(native);
}

bool TapePreview::openPreviewFile(KFile& F)
{
    if (F.isOpen())
        F.close();
    F.setPath(filePath);
    const std::string native = nativeText(filePath);
    if (native.empty() || !hasFileType())
        return false;
    // A missing file is created with a single section for the start page, so every file made here
    // has a section from which readLayout can take the stride.
    if (!platform::isRegularFile(native)) {
        if (platform::pathExists(native))
            (void)platform::removeFile(native);
        F.resetError();
        F.createNew();
        if (F.getError() != 0)
            return false;
        F.openNoLink();
        if (!F.isOpen())
            return false;
        KImagePtr start(new KImage());
        start->create(KGraphicSize(kThumbnailWidth, kThumbnailHeight));
        KClassWriter writer;
        writer.begin(F, getStaticClass());
        writer.newSection(1);
        start->writeBitmapData(F, getFileType());
        writer.end();
        F.close();
    }
    // A file just made was closed above and is opened again here, so the caller gets the same kind
    // of open file in either case and has to close it.
    F.resetError();
    F.openNoLink();
    return F.isOpen();
}

// Reads three adjacent values from offset 12: the section count, section 1's tag and its length,
// which serves as the stride for all sections. A stride of 8 or less would leave no room for data
// after the section's own header.
bool TapePreview::readLayout(KFile& F, int32_t& Count, int32_t& Stride)
{
    Count = 0;
    Stride = 0;
    int32_t tag = 0;
    F.setPosition(kSectionCountAt);
    F.readLong(Count);
    F.readLong(tag);
    F.readLong(Stride);
    return F.getError() == 0 && Count >= 1 && tag == 1 && Stride > 8;
}

void TapePreview::readSection(KFile& F, int32_t Section, int32_t Stride, KImage& Image)
{
    // With a stride of 100, section 3 begins at 16 + 2 * 100 = 216 and its data at 224, behind the
    // 8 bytes of tag and length.
    F.setPosition(kFirstSectionAt + (Section - 1) * Stride + 8);
    Image.readBitmapData(F);
}

void TapePreview::writePreview(KImage& Picture, int32_t Index)
{
    if (Index < 1)
        return;
    // Sections of one size are what lets them be found by one seek.
    if (Picture.getSize().getWidth() != kThumbnailWidth || Picture.getSize().getHeight() != kThumbnailHeight)
        return;
    KFile file;
    if (!openPreviewFile(file))
        return;
    int32_t count = 0, stride = 0;
    if (!readLayout(file, count, stride)) {
        // A damaged file is made again at the next write.
        file.close();
        (void)platform::removeFile(nativeText(filePath));
        return;
    }
    // With 3 sections in the file and Index 5, sections 4, 5 and 6 are appended, all with this
    // picture, and the count becomes 6. The fill-ins keep the spacing regular; getPreviews shows
    // the placeholder for them as long as their elements are not marked drawn.
    if (Index >= count) {
        file.setPosition(static_cast<int32_t>(file.getSize()));
        for (int32_t section = count + 1; section <= Index + 1; ++section) {
            file.writeLong(section);
            file.writeLong(stride);
            Picture.writeBitmapData(file, getFileType());
        }
        // The header is patched only after the sections are in place. The length leaves out the 16
        // bytes before the first section.
        file.patchLong(kBlockLengthAt, static_cast<int32_t>(file.getSize()) - 16);
        file.patchLong(kSectionCountAt, Index + 1);
    } else {
        // Index * stride leads to section Index + 1. Only the data is replaced; the tag and length
        // before it stay valid because the picture has the same size.
        file.setPosition(kFirstSectionAt + Index * stride + 8);
        Picture.writeBitmapData(file, getFileType());
    }
    file.close();
    // Kept as an element index again, which scan compares with the one before the first missing
    // element.
    lastWritten = Index - 1;
}

void TapePreview::readPreview(int32_t Index, KImage& Image)
{
    // The existence check keeps a mere read from creating the file. When the section is not there,
    // Image is left as it was.
    if (Index < 0 || !previewFileExists())
        return;
    KFile file;
    if (!openPreviewFile(file))
        return;
    int32_t count = 0, stride = 0;
    if (readLayout(file, count, stride) && Index + 1 <= count)
        readSection(file, Index + 1, stride, Image);
    file.close();
}

void TapePreview::ensureThumbnailSize(KImage& Image)
{
    // A picture that already has a bitmap keeps its own size; only one without a usable area is
    // created at thumbnail size.
    if (!Image.hasBitmap() || Image.getSize().getWidth() <= 0 || Image.getSize().getHeight() <= 0)
        Image.create(KGraphicSize(kThumbnailWidth, kThumbnailHeight));
}

void TapePreview::fill(KImage& Image, int32_t Color)
{
    ensureThumbnailSize(Image);
    KGraphicDevice& device = Image.getGraphicDevice();
    device.paintRectangle(wholeOf(Image), KColor(static_cast<KStandardColor>(Color)));
}

void TapePreview::placeholder(KImage& Image)
{
    ensureThumbnailSize(Image);
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().getMissingImage().draw(Image.getGraphicDevice(), wholeOf(Image));
    else
        fill(Image, kColorBlack);
}

// The three pictures come from sections P + 1, P + 2 and P + 3, so P = 4 reads 5, 6 and 7. P = -1
// stands before the first element: the first picture is grey, the start page is the current one
// and element 0 follows. A section is read only if its element is marked drawn, except the start
// page, which has no flag.
void TapePreview::getPreviews(int32_t P, KImage& Previous, KImage& Current, KImage& Next)
{
    Tape* tape = windowTape();
    const int32_t elements = tape ? tape->getSize() : 0;
    if (elements == 0) {
        fill(Previous, kColorMiddleGrey);
        fill(Current, kColorBlack);
        fill(Next, kColorMiddleGrey);
        return;
    }
    auto drawn = [&](int32_t Index) { return Index >= 0 && Index < elements && tape->getTapeObjectAt(Index).isDrawn(); };
    KFile file;
    int32_t count = 0, stride = 0;
    if (!previewFileExists() || !openPreviewFile(file) || !readLayout(file, count, stride)) {
        file.close();
        placeholder(Previous);
        placeholder(Current);
        placeholder(Next);
        return;
    }
    // Sections left from a longer tape do not count: 3 elements use 4 sections, so a file with 9
    // is treated as having 4.
    if (count > elements)
        count = elements + 1;
    // The file does not even reach the page before P, so all three are shown as not ready.
    if (count < P + 1) {
        file.close();
        placeholder(Previous);
        placeholder(Current);
        placeholder(Next);
        return;
    }
    if (P < 0)
        fill(Previous, kColorMiddleGrey);
    else if (P > 0 && !drawn(P - 1))
        placeholder(Previous);
    else
        readSection(file, P + 1, stride, Previous);
    if (count == P + 1) {
        fill(Next, kColorMiddleGrey);
        file.close();
        return;
    }
    if (P >= 0 && !drawn(P))
        placeholder(Current);
    else
        readSection(file, P + 2, stride, Current);
    // No section follows the current page, so the grey for "no page" is used rather than the
    // placeholder.
    if (count <= P + 2)
        fill(Next, kColorMiddleGrey);
    else if (!drawn(P + 1))
        placeholder(Next);
    else
        readSection(file, P + 3, stride, Next);
    file.close();
}

// Draws the whole tape onto one page picture and stores the reduced page after each element,
// numbered as the background task does it. Without a tape or a file type nothing is written.
void TapePreview::writeToFile(KFile& F, int32_t)
{
    Tape* tape = windowTape();
    if (!tape || !hasFileType())
        return;
    const KGraphicSize size = tape->getPageSize();
    KImagePtr page(new KImage());
    page->create(size);
    fill(*page, kColorBlack);
    fill(*thumbnail, kColorBlack);
    KClassWriter writer;
    writer.begin(F, getStaticClass());
    writer.newSection(1);
    thumbnail->writeBitmapData(F, getFileType());
    const KGraphicRectangle whole = wholeOf(*page);
    for (int32_t i = 0; i < tape->getSize(); ++i) {
        TapeObject& element = tape->getTapeObjectAt(i);
        // A disabled element is not drawn but still gets its section below; skipping it would
        // shift the sections of all later elements.
        if (element.isEnabled())
            element.draw(page->getGraphicDevice(), whole, whole);
        page->draw(thumbnail->getGraphicDevice(), whole, wholeOf(*thumbnail));
        writer.newSection(i + 2);
        thumbnail->writeBitmapData(F, getFileType());
    }
    writer.end();
}

void TapePreview::writePreviewFile()
{
    const std::string native = nativeText(filePath);
    if (native.empty())
        return;
    // Whatever stands at the path is removed first, so the file is created anew and no old
    // sections remain behind the new ones.
    if (platform::pathExists(native))
        (void)platform::removeFile(native);
    KFile file(filePath);
    file.createNew();
    if (file.getError() != 0)
        return;
    file.openNoLink();
    if (!file.isOpen())
        return;
    writeToFile(file, 1);
    file.close();
}

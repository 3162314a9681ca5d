/*
 * Copies, cuts, clears and pastes elements of the tape shown in the main window, and undoes or
 * redoes the last of these changes. Two private tapes carry the work: one holds the clipboard's
 * contents, the other the elements that the last change removed or added. A change records its
 * kind, label and position beside the undo tape, and undo() then switches between putting those
 * elements back and taking them out. A paste first turns a waiting system picture into an element,
 * and brings media files over when the contents come from another project.
 */
#include "app/editor/TumbalClipboard.h"

#include "app/actors/Actor.h"
#include "app/document/TumbalActions.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/TapeGraphicObject.h"
#include "app/tape/TapeMediaFile.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalText.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KMemory.h"
#include "core/KString.h"
#include "core/KStringBag.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "kernel/KApplication.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <string>

K_DEFINE_CLASS(TumbalClipboard)

namespace {

// The stem "Picture-" with 1 gives "Picture-1"; an empty stem gives the bare digits, which
// bringMediaFiles() uses for its suffixes.
KString numbered(const KString& Stem, int32_t N)
{
    KString number;
    number.setLong(N);
    KString name(Stem);
    name.append(number);
    return name;
}

// Lets go of a tape's elements; those that other tapes share keep their
// owner.
void emptyTape(Tape& T)
{
    // The owner is cleared before removeAll(), while the elements can still be reached through the
    // tape.
    for (int32_t i = 0; i < T.getSize(); ++i) {
        TapeObject& element = T.getTapeObjectAt(i);
        if (element.hasOwner() && &element.getOwner() == &T)
            element.clearOwner();
    }
    T.removeAll();
    T.setPosition(0);
}

void alertPictureNotSaved()
{
    knsAlert(KApplication::translate("Tessuma"),
        KApplication::translate("The picture could not be saved into the project's Media folder."));
}

// An empty result means that the path could not be resolved; callers must not take two empty
// results for the same file.
std::string resolved(const KPath& P)
{
    std::string out;
    if (platform::resolvePath(KFileReference(P).getNativeText(), out) != 0)
        return std::string();
    return out;
}

}

TumbalClipboard::TumbalClipboard()
{
    tape.setObject(new Tape());
    undoTape.setObject(new Tape());
}

TumbalClipboard::~TumbalClipboard() = default;

void TumbalClipboard::createTumbalClipboard()
{
    // A second call keeps the existing clipboard together with its contents and its undo record.
    if (hasTumbalClipboard())
        return;
    auto* clipboard = new TumbalClipboard();
    singleton.setObject(*clipboard);
}

TumbalClipboard& TumbalClipboard::getTumbalClipboard()
{
    // There is no test for an existing clipboard here, so createTumbalClipboard() has to come
    // first.
    return static_cast<TumbalClipboard&>(singleton.getObject());
}

// Null when there is no window or the window has no tape. The tape is looked up at each call, so
// an operation works on whatever the window shows at that moment.
Tape* TumbalClipboard::windowTape()
{
    if (!TumbalWindow::existsTumbalWindow())
        return nullptr;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    return window.hasTape() ? &window.getTape() : nullptr;
}

Tape* TumbalClipboard::workTape() const
{
    // Without its own two tapes the clipboard has nothing to work with.
    return tape.hasObject() && undoTape.hasObject() ? windowTape() : nullptr;
}

bool TumbalClipboard::memoryIsShort()
{
    // A check that has been set replaces both the measurement and the message. Without one, free
    // memory equal to the reserve still counts as enough, and running short alerts the user before
    // true is returned.
    if (memoryCheck)
        return memoryCheck();
    if (KMemory::getFreeMemory() >= kMemoryReserve)
        return false;
    knsAlert(KApplication::translate("Tessuma"),
        KApplication::translate("Out of memory! The requested operation could not be performed."));
    return true;
}

TapeObject* TumbalClipboard::copyOf(const TapeObject& Source)
{
    // As the tape's own copy makes it, so that a paste or an undo keeps
    // every element, those of no kind too.
    TapeObject* copy = Tape::copyOfElement(Source);
    // The caller gets a bare pointer and has to put it into a TapeObjectPtr before handing it on;
    // null means that no copy was made.
    if (!copy)
        return nullptr;
    // A text's copy shares its block with the source; what the clipboard
    // makes is edited on its own.
    if (auto* text = dynamic_cast<TumbalText*>(copy); text && text->hasTextBlock())
        text->setTextBlock(new KTextBlock(text->getTextBlock()));
    return copy;
}

bool TumbalClipboard::canCopy() const
{
    const Tape* t = windowTape();
    return t && t->getSize() > 0;
}

// The picture flag is enough even with an empty tape, because paste() has takeSystemPicture() fill
// the tape first.
bool TumbalClipboard::canPaste() const { return (tape.hasObject() && tape->getSize() > 0) || pictureFlag; }

void TumbalClipboard::getUndoLabel(KString& Out) const
{
    // Emptied first, so that a record without a label gives empty text and not what the caller had
    // in Out.
    Out.makeEmpty();
    switch (actionLabel) {
    case kCutLabel:
        Out = KApplication::translate("Cut");
        break;
    case kPasteLabel:
        Out = KApplication::translate("Paste");
        break;
    case kClearLabel:
        Out = KApplication::translate("Clear");
        break;
    default:
        break;
    }
}

void TumbalClipboard::getBoundsOfClipboardTape(KGraphicRectangle& Out) const
{
    Out = tape.hasObject() ? tape->getBounds() : KGraphicRectangle(0, 0, 0, 0);
}

void TumbalClipboard::copy()
{
    Tape* t = workTape();
    if (!t || t->getSize() == 0)
        return;
    emptyTape(*tape);
    // The current element lies just before the position: position 3 means index 2. At position 0
    // the index is -1, which copyElement() turns down, and the clipboard stays empty.
    copyElement(t->getPosition() - 1);
}

// Appends to the clipboard tape without emptying it, so that copyIndexes() can gather a range;
// emptying it first is the caller's part. The source project is noted with the copy, since paste()
// compares it with the current one to decide about media files.
void TumbalClipboard::copyElement(int32_t Index)
{
    Tape* t = workTape();
    if (!t || t->getSize() == 0)
        return;
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject())
        setSourceProject(TumbalActions::getTumbalActions().getProject());
    else
        releaseSourceProject();
    // Cleared before the index is checked: even a copy that finds no element makes the waiting
    // system picture give way.
    pictureFlag = false;
    if (Index < 0 || Index >= t->getSize())
        return;
    TapeObject* copy = copyOf(t->getTapeObjectAt(Index));
    if (!copy)
        return;
    TapeObjectPtr keep(copy);
    copy->setOwner(*tape);
    tape->append(*copy);
}

void TumbalClipboard::copyRange(int32_t From, int32_t To, bool StrokesOnly) { copyIndexes(From, To, StrokesOnly); }

// Returns the last index dealt with, or From - 1 if there was nothing to copy from. With From 2
// and To 6, memory running short after index 4 gives 4, and cutRange() then removes no more than
// that. In stroke mode other kinds are passed over, and an index outside the tape ends the run.
int32_t TumbalClipboard::copyIndexes(int32_t From, int32_t To, bool StrokesOnly)
{
    Tape* t = workTape();
    if (!t || t->getSize() == 0)
        return From - 1;
    emptyTape(*tape);
    for (int32_t index = From; index <= To; ++index) {
        if (StrokesOnly) {
            if (index < 0 || index >= t->getSize())
                return index - 1;
            if (t->getTapeObjectAt(index).getType() == TapeObject::kStroke)
                copyElement(index);
        } else {
            copyElement(index);
        }
        // Tested after the copy, so the index returned here has already been dealt with.
        if (memoryIsShort())
            return index;
    }
    return To;
}

// Copies into the tape it is given and leaves the clipboard tape, the source project and the
// picture flag alone; that is why clearing elements does not disturb what can be pasted.
void TumbalClipboard::copyElementForUndo(int32_t Index, Tape& Into)
{
    Tape* t = workTape();
    if (!t || Index < 0 || Index >= t->getSize())
        return;
    TapeObject* copy = copyOf(t->getTapeObjectAt(Index));
    if (!copy)
        return;
    TapeObjectPtr keep(copy);
    copy->setOwner(Into);
    Into.append(*copy);
}

void TumbalClipboard::takeIntoUndoTape(Tape& From)
{
    emptyTape(*undoTape);
    // Taking from the front keeps the elements in order. The pointer holds the element while it is
    // in neither tape, and From ends up empty.
    while (From.getSize() > 0) {
        TapeObjectPtr element(From.getTapeObjectAt(0));
        From.removeAt(0);
        element->setOwner(*undoTape);
        undoTape->append(*element);
    }
}

// The undo tape shares the clipboard's own elements: the clipboard tape is
// never changed in place, only emptied or refilled.
void TumbalClipboard::keepClipboardForUndo()
{
    // The elements keep the clipboard tape as their owner, since setOwner() is not called here.
    // The owner test in emptyTape() relies on this when the undo tape is emptied later.
    emptyTape(*undoTape);
    for (int32_t i = 0; i < tape->getSize(); ++i)
        undoTape->append(tape->getAt(i));
}

// Sets only the kind, the label and the flags; the caller fills undoPosition and the undo tape.
// Clearing redoFlag makes the next step an undo again, whatever the previous record had reached.
void TumbalClipboard::recordAction(int32_t Kind, int32_t Label)
{
    undoKind = Kind;
    actionLabel = Label;
    redoFlag = false;
    canUndoFlag = true;
}

void TumbalClipboard::cut()
{
    Tape* t = workTape();
    if (!t)
        return;
    // Read before the removal, which can move the position. With position 3 the element at index 2
    // goes, and undo puts it back at 2.
    const int32_t at = t->getPosition() - 1;
    if (t->getSize() > 0) {
        emptyTape(*tape);
        copyElement(at);
    }
    // A removal the tape refuses (at the start, below the lock) leaves the
    // earlier undo record: undoing it would add a second copy.
    if (!removeCurrentElement(*t))
        return;
    undoPosition = at;
    recordAction(kUndoCut, kCutLabel);
    keepClipboardForUndo();
}

void TumbalClipboard::cutRange(int32_t From, int32_t To)
{
    Tape* t = workTape();
    if (!t)
        return;
    // A negative start is raised to 0, so that undoPosition below is an index of the tape.
    const int32_t first = std::max(From, 0);
    const int32_t reached = copyIndexes(first, To, false);
    // Only what was copied is removed: what lies beyond the tape, or beyond
    // the index where memory ran short, stays.
    const int32_t last = std::min(reached, t->getSize() - 1);
    // On a tape of 4 elements, a cut from 2 to 9 reaches 9 but is limited to 3, so indexes 2 and 3
    // go. If nothing was copied, the end lies before the start and the range is refused.
    if (!removeElementRange(*t, first, last))
        return;
    undoPosition = first;
    recordAction(kUndoCut, kCutLabel);
    keepClipboardForUndo();
}

void TumbalClipboard::clearCurrentElement()
{
    Tape* t = workTape();
    if (!t || t->getSize() == 0)
        return;
    const int32_t at = t->getPosition() - 1;
    // The copies wait in a tape of their own, because the undo tape still belongs to the earlier
    // record until the removal has succeeded.
    TapePtr removed(new Tape());
    copyElementForUndo(at, *removed);
    // Nothing that stays in the tape is recorded: the earlier record stands.
    if (!removeCurrentElement(*t))
        return;
    takeIntoUndoTape(*removed);
    undoPosition = at;
    recordAction(kUndoClear, kClearLabel);
}

void TumbalClipboard::clearRange(int32_t From, int32_t To)
{
    Tape* t = workTape();
    if (!t || t->getSize() == 0)
        return;
    // Unlike cutRange(), a range that does not lie wholly within the tape is reported and nothing
    // is cleared; it is not trimmed to fit.
    if (From < 0 || To >= t->getSize() || From > To) {
        reportError(7, "void TumbalClipboard::clearRange(long From, long To)");
        return;
    }
    TapePtr removed(new Tape());
    for (int32_t index = From; index <= To; ++index)
        copyElementForUndo(index, *removed);
    if (!removeElementRange(*t, From, To))
        return;
    takeIntoUndoTape(*removed);
    undoPosition = From;
    recordAction(kUndoClear, kClearLabel);
}

bool TumbalClipboard::removeCurrentElement(Tape& T)
{
    // The size tells whether the tape gave up the element; if it is unchanged, the callers keep
    // the earlier undo record.
    const int32_t before = T.getSize();
    T.removeCurrentTapeObject();
    const bool removed = T.getSize() < before;
    if (removed)
        afterRemoval(T);
    return removed;
}

bool TumbalClipboard::removeElementRange(Tape& T, int32_t From, int32_t To)
{
    // An empty range is refused as well, which undo and cut rely on when they work out the end of
    // the range from a count or a limit.
    if (From < 0 || To >= T.getSize() || From > To)
        return false;
    // The range form ignores the lock; the clipboard does not.
    if (T.isBeforeLock(From))
        return false;
    const int32_t before = T.getSize();
    T.removeRange(From, To);
    const bool removed = T.getSize() < before;
    if (removed)
        afterRemoval(T);
    return removed;
}

void TumbalClipboard::afterRemoval(Tape& T)
{
    T.redrawCurrentPage();
    if (!ToolPalette::existsToolPalette())
        return;
    ToolPalette::getToolPalette().showCurrentElementKind(ToolPalette::indicatedKind(T));
}

// The undo tape and position keep their old contents; undo() tests canUndoFlag before it looks at
// them.
void TumbalClipboard::clearUndo()
{
    undoKind = kNothing;
    actionLabel = kNoLabel;
    redoFlag = false;
    canUndoFlag = false;
}

// True lets the paste go on, also when there was no picture to take: the clipboard tape is then
// used as it is. False means that a picture was there but could not be stored, and paste() stops
// with the undo record untouched.
bool TumbalClipboard::takeSystemPicture()
{
    if (!pictureFlag || !KClipboardManager::hasClipboardManager())
        return true;
    KThingPtr held;
    if (!KClipboardManager::getClipboardManager().getObject(held))
        return true;
    auto* picture = dynamic_cast<KImage*>(&held.getObject());
    if (!picture)
        return true;
    const KBag types = KImage::getWritableFileTypes();
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject()
        || !TumbalActions::getTumbalActions().getProject().hasMediaDirectory() || types.getSize() == 0) {
        alertPictureNotSaved();
        return false;
    }
    const auto& type = static_cast<const KFileType&>(types.getAt(0));
    const KString stem = KApplication::translate("Picture-");
    const KPath media(TumbalActions::getTumbalActions().getProject().getMediaDirectory().getPath());
    KPath path(media);
    // Media files carry their extensions in capitals, as the kinds' tables
    // are searched; a name taken in another letter case is taken too.
    path.setExtension(type.getExtension().getUpperCase());
    // Counts up to the first free name: with "Picture-1" and "Picture-2" taken, the picture
    // becomes "Picture-3". The path in found is not needed, only whether a match exists.
    int32_t n = 1;
    path.setFileName(numbered(stem, n));
    for (KPath found; KFileReference(path).doesExist() || TapeMediaFile::findInFolder(media, path.getName(), found);)
        path.setFileName(numbered(stem, ++n));
    picture->writeToImageFile(path, type);
    // The name was free before the write, so a file found there now shows that the write produced
    // one.
    if (!KFileReference(path).doesExist()) {
        alertPictureNotSaved();
        return false;
    }
    KFileReference file(path);
    file.setFileTypeID(type.getFileTypeID());
    TumbalImagePtr image(new TumbalImage());
    image->setFileReference(file);
    // The earlier contents go only now that the picture has its file; the failures above leave
    // them in place.
    emptyTape(*tape);
    image->setOwner(*tape);
    tape->append(*image);
    // From here on the picture is an ordinary element, and a further paste reuses it instead of
    // writing another file.
    pictureFlag = false;
    return true;
}

void TumbalClipboard::collectStoryMedia(KStringBag& Names)
{
    // Gathers the names used by a tape and by the actors in its list. The shown tape and the
    // project's tape may yield the same names; duplicates do no harm, as the result is only asked
    // whether it has a name.
    auto addTape = [&Names](Tape& T) {
        KPtrOf<KStringBag, KThingPtr> used(T.collectMediaFiles());
        for (int32_t i = 0; i < used->getSize(); ++i)
            Names.append(static_cast<const KString&>(used->getAt(i)));
        const KBag& actors = T.getActorList().getObjects();
        for (int32_t i = 0; i < actors.getSize(); ++i)
            if (auto* actor = dynamic_cast<Actor*>(&actors.getAt(i)))
                actor->collectMediaFiles(Names);
    };
    if (Tape* shown = windowTape())
        addTape(*shown);
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject()
        && TumbalActions::getTumbalActions().getProject().hasTape())
        addTape(TumbalActions::getTumbalActions().getProject().getTape());
    if (TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasActor())
        TumbalWindow::getTumbalWindow().getActor().collectMediaFiles(Names);
}

// Expects the undo tape to hold the elements about to be pasted and sourceProject to be set, both
// of which paste() sees to. References are redirected in the undo tape, before its elements are
// copied into the window's tape.
void TumbalClipboard::bringMediaFiles(TumbalProject& Current)
{
    TumbalProject& source = *sourceProject;
    undoTape->setProject(source);
    bool prepared = false;
    undoTape->prepareMediaFiles(prepared);
    KPtrOf<KStringBag, KThingPtr> names(undoTape->collectMediaFiles());
    KStringBag used;
    // "Cat.bmp" and "CAT.BMP" count as the same name when looking for clashes.
    used.setCaseSensitive(false);
    collectStoryMedia(used);
    std::string failed;
    const bool haveFolders = source.hasMediaDirectory() && Current.hasMediaDirectory();
    for (int32_t i = 0; i < names->getSize(); ++i) {
        const auto& name = static_cast<const KString&>(names->getAt(i));
        // Stays false unless the copy succeeds or the file is already there, so a missing folder,
        // a refused name or a failed copy all end in the list of failures.
        bool copied = false;
        KPath from, to;
        if (haveFolders && KFileSystem::isSafeName(name)) {
            from = source.getMediaDirectory().getPath();
            from.setFileNameWithExtension(name);
            to = Current.getMediaDirectory().getPath();
            to.setFileNameWithExtension(name);
            // A new name is chosen only if the file exists and the current story uses it:
            // "DOG.WAV" becomes "DOG-2.WAV", then "DOG-3.WAV". The suffix is added to the source's
            // stem each time, so suffixes do not pile up.
            const KString stem = from.getFileName();
            for (int32_t k = 2; KFileReference(to).doesExist() && used.has(to.getName()); ++k)
                to.setFileName(stem + KString("-") + numbered(KString(), k));
            // Only a file inside the other project's "Media" folder is taken.
            if (TapeMediaFile::isInside(KFileReference(from), source.getMediaDirectory().getPath())) {
                const std::string a = resolved(from);
                // The same file under two project objects is already there.
                if (!a.empty() && a == resolved(to))
                    copied = true;
                else
                    copied = platform::copyFile(KFileReference(from).getNativeText(), KFileReference(to).getNativeText(),
                                 true, platform::LinkCopy::FollowLink)
                        == 0;
            }
        }
        if (copied) {
            // The elements must follow a changed name. The name also joins the used ones, so that
            // a later file of this same paste does not take it.
            undoTape->replaceFileReference(from, to);
            used.append(to.getName());
        } else {
            // A failed file is only listed for the message; the element that refers to it is still
            // pasted.
            failed += std::string(failed.empty() ? "" : ", ") + std::string(name.getText() ? name.getText() : "");
        }
    }
    if (!failed.empty())
        knsAlert(KApplication::translate("Tessuma"),
            KString((std::string(KApplication::translate("These media files could not be copied into the project: ")
                                     .getText())
                + failed)
                        .c_str()));
    undoTape->removeAllActors();
}

void TumbalClipboard::paste(int16_t DX, int16_t DY, double SX, double SY)
{
    Tape* t = workTape();
    if (!t)
        return;
    if (!takeSystemPicture())
        return;
    const int32_t count = tape->getSize();
    // An empty paste would only lose the record of the last action.
    if (count == 0)
        return;
    // Taken before the insertions: this is the index from which undo removes the pasted elements.
    undoPosition = t->getPosition();
    recordAction(kUndoPaste, kPasteLabel);
    // The offset and scale are applied in the undo tape, leaving the clipboard tape as the source
    // for the next paste.
    undoTape->copyFrom(*tape);
    undoTape->moveElements(DX, DY);
    undoTape->scaleElements(SX, SY);
    TumbalProjectPtr current;
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject())
        current.setObject(TumbalActions::getTumbalActions().getProject());
    if (sourceProject.hasObject() && current.hasObject() && &*sourceProject != &*current)
        bringMediaFiles(*current);
    // The undo tape keeps exactly what went into the tape, so that its
    // undo takes out no more than was pasted.
    KBag inserted;
    // An actor's tape takes strokes and images only; other kinds are passed over and do not enter
    // the undo record.
    const bool actorFrame = t->isActorTape() != 0;
    for (int32_t i = 0; i < undoTape->getSize(); ++i) {
        TapeObject& element = undoTape->getTapeObjectAt(i);
        const int32_t type = element.getType();
        const bool wanted = !actorFrame || type == TapeObject::kStroke || type == TapeObject::kImage;
        if (wanted) {
            // The window's tape gets a copy of its own, so that later edits there do not reach the
            // element kept for undo.
            if (TapeObject* copy = copyOf(element)) {
                TapeObjectPtr keep(copy);
                t->insertTapeObject(*copy);
                inserted.append(element);
            }
        }
        // What has been inserted so far stays. If memory runs short after 3 of 5 elements, the
        // undo tape ends up with those 3.
        if (memoryIsShort())
            break;
    }
    // The bag holds the inserted elements while the tape is emptied; emptying clears their owner,
    // so it is set again below.
    emptyTape(*undoTape);
    for (int32_t i = 0; i < inserted.getSize(); ++i) {
        auto& element = static_cast<TapeObject&>(inserted.getAt(i));
        element.setOwner(*undoTape);
        undoTape->append(element);
    }
    if (undoTape->getSize() == 0)
        clearUndo();
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().refreshCurrentElement(true);
}

void TumbalClipboard::undo()
{
    if (!canUndoFlag)
        return;
    bool done = false;
    // The two helpers set undoKind to each other's step, so repeated calls alternate. After a cut,
    // the first call puts the elements back, the second removes them again, and the third puts
    // them back once more.
    switch (undoKind) {
    case kUndoCut:
    case kUndoClear:
    case kReinsertRemoved:
        done = reinsertUndoElements();
        break;
    case kUndoPaste:
    case kRemoveReinserted:
        done = removeUndoElements();
        break;
    default:
        break;
    }
    // A step the tape refused leaves the menu as it was.
    if (done)
        redoFlag = !redoFlag;
}

bool TumbalClipboard::reinsertUndoElements()
{
    Tape* t = workTape();
    if (!t)
        return false;
    const int32_t p = t->getPosition();
    // The tape may have become shorter since the record was made, so the target is kept within it.
    const int32_t target = std::clamp(undoPosition, 0, t->getSize());
    t->goToPosition(target);
    // The tape may refuse to move; inserting anyway would put the elements in the wrong place.
    if (t->getPosition() != target)
        return false;
    int32_t inserted = 0;
    for (int32_t i = 0; i < undoTape->getSize(); ++i)
        if (TapeObject* copy = copyOf(undoTape->getTapeObjectAt(i))) {
            TapeObjectPtr keep(copy);
            t->insertTapeObject(*copy);
            ++inserted;
        }
    // With 2 elements put back at 3, position 5 becomes 7 and so stays beside the same element. A
    // position before the target, such as 1, moves to 5, just behind what came back.
    t->setPosition(inserted + std::max(p, target));
    undoKind = kRemoveReinserted;
    // The page shows what came back.
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().refreshCurrentElement(true);
    return true;
}

bool TumbalClipboard::removeUndoElements()
{
    Tape* t = workTape();
    if (!t || undoTape->getSize() == 0)
        return false;
    // The undo tape has to match what went into the tape, as its size sets how much is removed: 3
    // elements from position 2 take out indexes 2 to 4.
    const int32_t count = undoTape->getSize();
    const int32_t p = t->getPosition();
    if (!removeElementRange(*t, undoPosition, undoPosition + count - 1))
        return false;
    // With 3 elements removed from 2, position 7 becomes 4; position 3, inside the range, would
    // give 0 and is held at 2.
    t->setPosition(std::max(p - count, undoPosition));
    undoKind = kReinsertRemoved;
    // The page shows what went.
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().refreshCurrentElement(true);
    return true;
}

bool TumbalClipboard::drawClipboardTape(KImage& Image)
{
    KGraphicRectangle bounds;
    getBoundsOfClipboardTape(bounds);
    if (bounds.isEmpty())
        return false;
    // An image that already has a bitmap is drawn into as it is; only one without gets a bitmap of
    // the bounds' size. The second test catches a creation that failed.
    if (!Image.hasBitmap())
        Image.create(KGraphicSize(bounds.getWidth(), bounds.getHeight()));
    if (!Image.hasBitmap())
        return false;
    const KGraphicRectangle area(0, 0, bounds.getWidth(), bounds.getHeight());
    KGraphicDevice& device = Image.getGraphicDevice();
    for (int32_t i = 0; i < tape->getSize(); ++i) {
        TapeObject& element = tape->getTapeObjectAt(i);
        auto* graphic = dynamic_cast<TapeGraphicObject*>(&element);
        if (!graphic || graphic->getBounds().isEmpty())
            continue;
        // Strokes and texts move their own contents; the others are placed
        // by their bounds alone.
        if (element.getType() == TapeObject::kStroke || element.getType() == TapeObject::kText) {
            // Bounds starting at (40, 30) bring an element at (50, 30) to (10, 0) in the image.
            // The move has to be undone after drawing, because this is the clipboard's own
            // element, which the undo tape may share.
            element.moveBy(-bounds.getX(), -bounds.getY());
            element.draw(device, area, area);
            element.moveBy(bounds.getX(), bounds.getY());
        } else {
            const KGraphicRectangle saved = graphic->getBounds();
            KGraphicRectangle shifted(saved);
            shifted.offset(int16_t(-bounds.getX()), int16_t(-bounds.getY()));
            graphic->setBounds(shifted);
            element.draw(device, area, area);
            graphic->setBounds(saved);
        }
    }
    return true;
}

bool TumbalClipboard::renderStrokesToImage(KImage& Image)
{
    // The bounds are those of the whole clipboard tape, not just its strokes, so the strokes keep
    // their place within the full picture. A tape with other kinds only still returns true, with
    // no stroke drawn.
    KGraphicRectangle bounds;
    getBoundsOfClipboardTape(bounds);
    if (bounds.isEmpty())
        return false;
    Image.create(KGraphicSize(bounds.getWidth(), bounds.getHeight()));
    if (!Image.hasBitmap())
        return false;
    const KGraphicRectangle area(0, 0, bounds.getWidth(), bounds.getHeight());
    KGraphicDevice& device = Image.getGraphicDevice();
    for (int32_t i = 0; i < tape->getSize(); ++i) {
        TapeObject& element = tape->getTapeObjectAt(i);
        if (element.getType() != TapeObject::kStroke)
            continue;
        element.moveBy(-bounds.getX(), -bounds.getY());
        element.draw(device, area, area);
        element.moveBy(bounds.getX(), bounds.getY());
    }
    return true;
}

void TumbalClipboard::copyClipboardToUndoTape()
{
    // Replaces the undo tape's contents only; the kind, position and flags of the record are not
    // touched here.
    if (tape.hasObject() && undoTape.hasObject())
        undoTape->copyFrom(*tape);
}

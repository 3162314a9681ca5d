/*
 * Leads the user from a missing file to a replacement. Opening shows the missing path, looks for a
 * file of the same name in the folder of the last accepted file, and enables OK only if one is
 * there. Browsing stores a pick in foundFile and enables OK; pressing OK runs the optional check
 * and then makes the pick the new fileReference. So fileReference names the missing file until OK
 * is accepted, and the replacement afterwards. It must be set before opening, since without it
 * nothing is searched for and neither Browse nor OK is acted on here.
 */
#include "widgets/KFindMissingFileDialog.h"

#include "controls/KControlActionEvent.h"
#include "controls/KControlsLayer.h"
#include "core/KFileSystem.h"
#include "core/KLocalizer.h"
#include "kernel/KCursorManager.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "ui/KDialogHandler.h"
#include "widgets/KToolsLibrary.h"

K_DEFINE_CLASS(KFindMissingFileDialog)

namespace {

constexpr int16_t kLeft = 10;
constexpr int16_t kTop = 35;
constexpr int16_t kWidth = 300;
constexpr int16_t kDisplayHeight = 80;
constexpr int16_t kGap = 14;
constexpr int16_t kButtonGap = 10;
constexpr int16_t kButtonWidth = 80;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int32_t kStandardHeightKind = 2;
constexpr int32_t kArrowCursor = 0;
constexpr int32_t kWindowsCharacters = 2;

// Shared by every dialog of the run; set by each accepted file.
KDirectoryPtr lastFoundDirectory;

// Compares addresses, and a control that has not been built yet matches nothing.
template <class P> bool is(const KControlActionEvent& E, const P& Control)
{
    return E.hasControl() && Control.hasObject() && &E.getControl() == Control.getObjectPointer();
}

KString shownPath(const KFileReference& R) { return R.getPath().getAsNativeString(0); }

}

KFindMissingFileDialog::KFindMissingFileDialog()
{
    setTitle(translate("Find Missing File"));
    // The standard Cancel and Apply buttons are only retitled, so they keep their own result codes
    // under the new words.
    setButtonTitle(CancelResult, translate("Ignore"));
    setButtonTitle(ApplyResult, translate("Ignore All"));
    setStandardButtons(OKButton | CancelButton | ApplyButton);
}

KFindMissingFileDialog::~KFindMissingFileDialog() = default;

// The library's words; building the dialog before the library is fatal.
KString KFindMissingFileDialog::translate(const char* English) { return KToolsLibrary::translate(KString(English)); }

void KFindMissingFileDialog::addLocalizedStrings(KLocalizer& L)
{
    struct Row {
        const char* english;
        const char* french;
        const char* italian;
        const char* german;
    };
    // Windows-1252 texts.
    static const Row rows[] = {
        { "Find Missing File", "Rechercher le fichier manquant", "Cerca il file mancante", "Fehlende Datei suchen" },
        { "Replace Missing File:", "Remplacer le fichier manquant\xA0:", "Sostituisci il file mancante:",
            "Fehlende Datei ersetzen:" },
        { "With File:", "Par le fichier\xA0:", "Con il file:", "Durch die Datei:" },
        { "No File Found!", "Aucun fichier trouv\xE9\xA0!", "Nessun file trovato!", "Keine Datei gefunden!" },
        { "Browse...", "Parcourir...", "Sfoglia...", "Durchsuchen..." },
        { "Ignore", "Ignorer", "Ignora", "Ignorieren" },
        { "Ignore All", "Tout ignorer", "Ignora tutti", "Alle ignorieren" },
    };
    // The literal is split after \xE7 because the next letter, "a", is also a hex digit and would
    // be read as part of the escape.
    const int32_t french = L.getLanguageIndex(KString("Fran\xE7" "ais", kWindowsCharacters));
    const int32_t italian = L.getLanguageIndex(KString("Italiano"));
    const int32_t german = L.getLanguageIndex(KString("Deutsch"));
    // The English text is the lookup key, so a row must match the string given to translate()
    // letter for letter; a change in one place needs the same change in the other.
    for (const Row& row : rows) {
        // Only the French texts hold bytes beyond ASCII, so only they name their character set.
        L.setTranslation(KString(row.english), french, KString(row.french, kWindowsCharacters));
        L.setTranslation(KString(row.english), italian, KString(row.italian));
        L.setTranslation(KString(row.english), german, KString(row.german));
    }
}

// Made at the first opening, once the dialog is held: adding a control
// counts the window, which would free a dialog nobody holds yet.
void KFindMissingFileDialog::build()
{
    auto label = [this](KStaticTextNativeControlPtr& Member, const char* Text) {
        Member.setObject(*new KStaticTextNativeControl());
        Member->setText(translate(Text));
        Member->setSize(KGraphicSize(kWidth, Member->getStandardSize(kStandardHeightKind).getHeight()));
    };
    auto display = [](KTextDisplayControlPtr& Member) {
        Member.setObject(*new KTextDisplayControl());
        Member->setSize(KGraphicSize(kWidth, kDisplayHeight));
    };
    label(replaceLabel, "Replace Missing File:");
    replaceLabel->setPosition(KGraphicPoint(kLeft, kTop));
    addControl(*replaceLabel);
    display(missingFileDisplay);
    // Every control from here on is placed relative to the one before it, so each must have its
    // size and position before the next is placed.
    missingFileDisplay->placeRelativeTo(*replaceLabel, kBelowLeftAligned, kGap);
    addControl(*missingFileDisplay);
    label(withLabel, "With File:");
    withLabel->placeRelativeTo(*missingFileDisplay, kBelowLeftAligned, kGap);
    addControl(*withLabel);
    display(foundFileDisplay);
    foundFileDisplay->placeRelativeTo(*withLabel, kBelowLeftAligned, kGap);
    addControl(*foundFileDisplay);
    browseButton.setObject(*new KPushButtonControl());
    browseButton->setTitle(translate("Browse..."));
    browseButton->setSize(KGraphicSize(kButtonWidth, browseButton->getStandardSize(kStandardHeightKind).getHeight()));
    browseButton->placeRelativeTo(*foundFileDisplay, kBelowLeftAligned, kButtonGap);
    addControl(*browseButton);

    KGraphicRectangle r = getControlsLayer().getBounds();
    // Widens the controls' bounds by 16 on the left and right, 36 above and 46 below. Bounds of
    // 300 x 300 at (10, 35) give a frame of 332 x 382 at (-6, -1).
    r = KGraphicRectangle(static_cast<int16_t>(r.getX() - 16), static_cast<int16_t>(r.getY() - 36),
        static_cast<int16_t>(r.getWidth() + 32), static_cast<int16_t>(r.getHeight() + 72 + 10));
    setFrameRectangle(r);
    centerOnScreen();
}

bool KFindMissingFileDialog::isUsablePath(const KFileReference& R)
{
    return R.getNativeText().size() <= platform::kMaxPathLength;
}

void KFindMissingFileDialog::showFound()
{
    foundFileDisplay->setText(foundFile.hasObject() ? shownPath(*foundFile) : KString());
}

void KFindMissingFileDialog::open(OpenMode)
{
    // The browse button stands for the whole set of controls: build() makes it last, so its
    // presence means they all exist and a second opening does not add them again.
    if (!browseButton.hasObject())
        build();
    bool found = false;
    if (fileReference.hasObject()) {
        missingFileDisplay->setText(shownPath(*fileReference));
        // Only a plain entry name may be joined to the folder: a stored
        // name must not lead the user to another file.
        const KPath& expected = fileReference->getPath();
        KString name = expected.getFileName();
        // The name is put together as it would stand on disk, "clip" and "mov" giving "clip.mov",
        // so that the check below sees the extension too. Without an extension no dot is added.
        if (!expected.getExtension().isEmpty()) {
            name += ".";
            name += expected.getExtension();
        }
        if (lastFoundDirectory.hasObject() && KFileSystem::isSafeName(name)) {
            KPath candidatePath(lastFoundDirectory->getPath());
            candidatePath.setFileName(expected.getFileName());
            candidatePath.setExtension(expected.getExtension());
            KFileReferencePtr candidate(new KFileReference(candidatePath));
            // The length is tested again on the joined path, because a short name in a deep folder
            // can still pass the limit.
            if (isUsablePath(*candidate) && candidate->doesExist()) {
                foundFile.setObject(*candidate);
                showFound();
                found = true;
            }
        }
    }
    KDialog::open(OpenAndShow);
    // OK starts disabled unless a candidate was found above; a pick through Browse enables it
    // later.
    KInteractiveElementPtr ok;
    if (getOKButton(ok))
        ok->enable(found);
    if (KCursorManager::hasCursorManager()) {
        KCursorManager& cursors = KCursorManager::getCursorManager();
        // The push is matched by the pop in close(), and cursorPushed records that it took place,
        // since there may be no cursor manager.
        cursors.pushCursor();
        cursors.setCursor(kArrowCursor);
        cursorPushed = true;
    }
}

void KFindMissingFileDialog::close()
{
    if (cursorPushed && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().popCursor();
    // Clearing the flag keeps a second close() from popping a cursor this dialog did not push.
    cursorPushed = false;
    KDialog::close();
}

bool KFindMissingFileDialog::doControlAction(KControlActionEvent& E)
{
    // The third standard button stays open elsewhere; here it answers.
    KInteractiveElementPtr ignoreAll;
    // Tested before the reference is looked at, so "Ignore All" answers even when no file
    // reference is set.
    if (E.hasControl() && getApplyButton(ignoreAll) && &E.getControl() == ignoreAll.getObjectPointer()) {
        pressStandardButton(*ignoreAll);
        close();
        return true;
    }
    if (!fileReference.hasObject())
        return false;
    if (is(E, browseButton)) {
        if (!KDialogHandler::hasDialogHandler())
            return false;
        KDialogHandler& handler = KDialogHandler::getDialogHandler();
        // Until a file has been accepted, browsing starts in the missing file's own folder; after
        // that it starts in the last accepted one. If that folder no longer exists, the handler's
        // directory is left as it is.
        if (!lastFoundDirectory.hasObject())
            handler.setDirectory(fileReference->getDirectory());
        else if (lastFoundDirectory->doesExist())
            handler.setDirectory(*lastFoundDirectory);
        // A copy, because the dialog writes its choice into the object while fileReference must go
        // on naming the missing file.
        KFileReferencePtr picked(new KFileReference(*fileReference));
        if (handler.doOpenFileDialog(*picked, KString())) {
            foundFile.setObject(*picked);
            showFound();
            KInteractiveElementPtr ok;
            if (getOKButton(ok))
                ok->enable(true);
        }
        return false;
    }
    KInteractiveElementPtr ok;
    if (E.hasControl() && getOKButton(ok) && &E.getControl() == ok.getObjectPointer()) {
        // Both refusals below return true after their alert, which keeps the dialog open for
        // another try.
        if (!foundFile.hasObject()) {
            knsAlert(translate("Find Missing File"), translate("No File Found!"));
            return true;
        }
        KString why;
        // The check runs on OK and not at the pick, so a refused file stays displayed until the
        // user browses for another. It gets the pick first and the missing file second, which is
        // why it must come before setFileReference.
        if (fileCheck && !fileCheck(*foundFile, *fileReference, why)) {
            knsAlert(translate("Find Missing File"), why);
            return true;
        }
        // A second holder keeps the accepted file alive while the virtual setFileReference runs,
        // and its folder is read afterwards.
        KFileReferencePtr accepted(foundFile);
        setFileReference(*accepted);
        // Remembered only after acceptance, so a file that was merely picked or was refused does
        // not change where the next dialog looks.
        lastFoundDirectory.setObject(*new KDirectory(accepted->getDirectory()));
        return false;
    }
    return false;
}

void KFindMissingFileDialog::setFileReference(KFileReference& R) { fileReference.setObject(R); }
void KFindMissingFileDialog::resetFileReference() { fileReference.releaseObject(); }
KFileReference& KFindMissingFileDialog::getFileReference() const { return fileReference.getObject(); }

// Out is emptied first, so after false it holds nothing from an earlier call. The two getters
// below keep the same rule.
bool KFindMissingFileDialog::getFileReference(KFileReferencePtr& Out) const
{
    Out.releaseObject();
    if (!fileReference.hasObject())
        return false;
    Out.setObject(*fileReference);
    return true;
}

bool KFindMissingFileDialog::getFoundFile(KFileReferencePtr& Out) const
{
    Out.releaseObject();
    if (!foundFile.hasObject())
        return false;
    Out.setObject(*foundFile);
    return true;
}

bool KFindMissingFileDialog::getLastFoundDirectory(KDirectoryPtr& Out)
{
    Out.releaseObject();
    if (!lastFoundDirectory.hasObject())
        return false;
    Out.setObject(*lastFoundDirectory);
    return true;
}

#pragma once

#include "app/document/TumbalProject.h"
#include "app/tape/TapePlayerHost.h"

#include "core/KDirectory.h"
#include "graphics/KGraphicSize.h"

#include <cstdint>
#include <vector>

class Actor;
class KBag;
class KDialog;
class KEvent;
class KGraphicDevice;
class KGraphicRectangle;
class KSprite;
class KSpriteSystem;
class KString;
class KStringBag;
class PageIndicator;
class TumbalSpriteSystem;

// The editor's command library: one object, made at start-up and released
// at quit, holding the current project and running the project and
// playback commands. It is what a playing tape asks to end its play.
class TumbalActions : public TapePlayerHost {
public:
    static void createTumbalActions();
    static void destroyTumbalActions();
    static bool existsTumbalActions() { return actions != nullptr; }
    // Error 18 when there is none.
    static TumbalActions& getTumbalActions();

    // The page view the current project's tape is shown on; the program
    // quits through the hook when a play started with quitting ends.
    void setPageView(TumbalSpriteSystem* View);
    // A page drawn without a view: nothing routes the mouse to the tape.
    void setPage(KSpriteSystem* System);
    // Links T to the page view: drawn on its sprite system, given its mouse.
    void showTape(Tape& T);
    // 2 is full screen with the display mode adapted: pages are checked
    // against the display mode that would be presented.
    void setEditingWindowMode(int32_t Mode) { editingWindowMode = Mode; }
    // Where the project dialogs start; the application shares its
    // "DocFolder" setting.
    void setDocFolder(const KDirectory& D)
    {
        docFolder = D;
        hasDocFolder = true;
    }
    int32_t getEditingWindowMode() const { return editingWindowMode; }
    // The page of New Project; 0 x 0 takes the current project's page, or
    // 640 x 480 without one.
    void setNewPageSize(const KGraphicSize& S) { newPageSize = S; }
    using QuitHook = void (*)();
    void setQuitHook(QuitHook Hook) { quitHook = Hook; }
    void setQuitAfterPlay(bool B) { quitAfterPlay = B; }
    // Called when another project became current, so that the window fits
    // its page.
    using ShownHook = void (*)();
    void setShownHook(ShownHook Hook) { shownHook = Hook; }
    // Called when the current project was saved under another name, so
    // that the window's title and palette follow.
    using RenamedHook = void (*)();
    void setRenamedHook(RenamedHook Hook) { renamedHook = Hook; }

    bool hasProject() const { return project.hasObject(); }
    // Error 18 when there is none.
    TumbalProject& getProject() const { return project.getObject(); }
    void setProject(TumbalProject& P) { project.setObject(P); }
    void releaseProject() { project.releaseObject(); }

    // The document at R becomes the current project, at its saved position;
    // on any failure the previous project stays current.
    bool openProject(KFileReference& R);
    // 2 Yes, 3 No (also when nothing needs saving), 1 Cancel; a Yes whose
    // save did not complete answers 1, so that nothing goes on to drop it.
    int32_t askSaveProjectChanges();
    // Saves over the document; when another program changed the file since
    // it was read or written here, first asks: Yes replaces it, No saves
    // under another name (Save As), Cancel saves nothing (false).
    bool saveProject();
    // Asks for the new place modally and saves there; false when nothing
    // was saved.
    bool saveProjectAs();

    // The commands of the File menu. New and Open first ask to save
    // changes and stop on Cancel.
    bool newProject();
    bool openProjectCommand();
    bool insertProject();
    // The other project's elements at the position, its media copied into
    // the current "Media" folder under free names.
    bool insertProjectFile(KFileReference& R);
    // The project folder Name in Folder, its "Media" folder and its
    // document Name.TPD; Name must be a plain, new name.
    bool createProject(const KString& Folder, const KString& Name, const KGraphicSize& Size);
    bool saveProjectTo(const KString& Folder, const KString& Name);
    // The new-project dialog's OK: its "Action" says what to do with its
    // "Directory", "Name", "W" and "H".
    bool handleProjectDialog(KDialog& Dialog);
    // The file kind of project documents, registered on first use.
    static const KFileType& getProjectFileType();

    // Plays the project's tape from the start, or from the element before
    // the position; QuitAtEnd asks the program to quit when that play ends.
    // Every call sets the quit flag, also one that starts nothing; a story
    // that has nothing to play has ended at once, so QuitAtEnd quits then.
    void play(bool FromCurrent, bool FullScreen, bool QuitAtEnd);
    bool getQuitAfterPlay() const { return quitAfterPlay; }
    // The file's name and extension in the relative folder "Media"; false
    // after the alert when no file is there.
    bool findFileInMediaFolder(KFileReference& R);

    // Editor only (app/editor): the commands below reach the main window,
    // the palettes or the dialogs.
    // The editor's Delete: the element before the position goes, kept for
    // the clipboard's undo.
    void deleteElement();
    // The tool palette's Erase and the Backspace key: the same command.
    void eraseCurrentElement() { deleteElement(); }
    // A new element of a kind (its type code), while the tape is stopped:
    // a text goes into the tape at once, the other kinds to their dialog.
    void insertTapeObject(int32_t Type);
    // The tape's opener of element editors (editor only).
    // The voice of the project's texts and speeches, where the flags ask;
    // OnlyMatching changes only those speaking Old (compared exactly).
    void replaceVoices(bool Speech, bool Text, bool OnlyMatching, const KString& Old, const KString& New);
    // Before a command leaves or replaces the actor the main window edits:
    // answers as askSaveProjectChanges, 3 at once when no actor is edited
    // or it is unchanged.
    int32_t askSaveActorChanges();
    // The edited actor to the window's actor file; true when written. An
    // actor never saved is named first, as by saveActorAs.
    bool saveActor();
    void saveActorAs();
    // The actor commands (TumbalActionsActors.cpp). New and Edit need a
    // written project and first ask to save the edited actor.
    void startActorEditing();
    // Copies an actor file and the pictures beside it into "Media".
    void importActor();
    void duplicateActor();
    void editActor();
    // 1 when the user cancelled the save question: editing goes on.
    int32_t endActorEditing();
    // The actor selector's answer (its "Selection") for Duplicate and Edit.
    void duplicateChosenActor(KDialog& Selector);
    void editChosenActor(KDialog& Selector);
    // The names of the actor files in the project's "Media" folder; false
    // when there is none.
    bool getProjectActorNames(KStringBag& Names) const;
    // The start-up dialog's OK: its "Selection" 0 starts a new project, 1
    // opens one; when that leaves no project, the dialog comes back.
    void handleStartupDialog(KDialog& Dialog);
    void publish();
    void pageSetup();
    void editMovementParameters();
    void removeFrame();
    // The movement, frame and background commands on the actor the main
    // window edits; each does nothing outside actor editing.
    void newMovement();
    void duplicateMovement();
    void flipMovementHorizontally();
    void flipMovementVertically();
    void removeMovement();
    void changeMovement();
    void newFrame();
    void duplicateFrame();
    void flipFrameHorizontally();
    void flipFrameVertically();
    void changeFrame();
    void setActorBackgroundNone();
    void setActorBackgroundBlackChequered();
    void setActorBackgroundWhiteChequered();
    void selectActorBackgroundImage();
    void toggleActorBackgroundStretch();
    // What the movement and frame selectors are given: the previews (one
    // playing sprite a movement) or the frame pictures, the variables
    // ("SpriteIndex", "Selection" and "Action"; "ImageIndex" and "Action"),
    // the title, and a receiver of their OK. False outside actor editing.
    // A playing preview is held by its timer: whoever drops the previews
    // stops them first (Actor::detachTimer).
    bool prepareMovementSelector(KDialog& Dialog, bool Remove, KBag& Previews);
    bool prepareFrameSelector(KDialog& Dialog, KBag& Images);
    // The selectors' OK, the event's target being the dialog; 1.
    int32_t handleMovementSelection(KEvent& Event);
    int32_t handleFrameSelection(KEvent& Event);
    // "Movement" (translated) and the lowest number from 1 that no movement
    // of the actor has.
    static KString freeMovementName(const Actor& A);
    // The colour palette commands of the File menu, and the tool palette's
    // moves through the window's tape, which do nothing while it plays.
    static void loadColors();
    static void saveColors();
    static void stepForward();
    static void stepBack();
    static void goToBeginning();
    static void goToEnd();
    // Puts the palette in the band above or below the page, whichever is
    // across the screen from where it is.
    static void placeToolPalette();

    // While a picture book prints, page transitions may print white in
    // place of their colour or picture.
    bool isPrintingBook() const { return printingBook; }
    bool getRemoveImageBackground() const { return removeImageBackground; }
    bool getRemoveColorBackground() const { return removeColorBackground; }
    void setPrintingBook(bool Printing, bool RemoveImageBackground, bool RemoveColorBackground)
    {
        printingBook = Printing;
        removeImageBackground = RemoveImageBackground;
        removeColorBackground = RemoveColorBackground;
    }

    // Records into the project's "Media" folder with the built-in recorder;
    // true with Out set to the kept file, else Out is left as it was.
    bool recordSound(KFileReference& Out);
    // The page as shown, without the drawing tool's cursor sprite, as a BMP
    // file the user names in the pictures folder.
    void savePictureAs();

    // The drawing tool's sprite over the page: off the page while the page
    // is saved or printed, back afterwards. Null: there is none.
    void setPenPreview(KSprite* Sprite) { penPreview = Sprite; }
    // Stands in for the application's "HighlightElements" setting.
    void setHighlightElements(bool B) { highlightElements = B; }
    bool getHighlightElements() const { return highlightElements; }

    static constexpr int32_t kPrintNone = 0;
    static constexpr int32_t kPrintWindow = 1;
    static constexpr int32_t kPrintBook = 2;
    void printWindow();
    // Asks the book's options first.
    void printBook();
    void printBookPages(bool RemoveImageBackground, bool RemoveColorBackground, int32_t ImagesPerPage);
    // The application's print-page call, routed by the print mode.
    void printPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable, int32_t Page);
    void printWindowPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable);
    void printBookPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable, int32_t Sheet);
    void printBookPicture(KGraphicDevice& Printer, const KGraphicRectangle& Cell, int32_t Picture);
    static void drawCredit(KGraphicDevice& Device, const KGraphicRectangle& R);
    static void drawSheetNumber(KGraphicDevice& Device, const KGraphicRectangle& R, int32_t Sheet);
    // The cell of picture K (from 1) on a sheet's picture area, N per sheet.
    static KGraphicRectangle bookCell(const KGraphicRectangle& Area, int32_t N, int32_t K);
    int32_t getPrintMode() const { return printMode; }
    int32_t getImagesPerPage() const { return imagesPerPage; }
    int32_t getPagesToPrint() const { return pagesToPrint; }

    void endHighlight(bool) override { }
    void refreshCurrentElement(bool Redraw) override;
    // The signs go to the page's indicator, in a program whose window has
    // none of its own.
    void setWaitWarning(int32_t Kind) override;
    void stopWaitWarning() override;
    void setIndicator(PageIndicator* Indicator) { indicator = Indicator; }
    int32_t getWaitWarning() const { return waitWarning; }
    void updateMenus() override { }
    void endPlay() override;

private:
    // The quit that ends a play started with QuitAtEnd.
    void quitIfAsked();
    // The save question over a named document (null: never saved); the
    // answer as knsAskYesNoCancel gives it.
    static int32_t askSaveChangesTo(const KString* DocumentName);
    TumbalActions() = default;
    ~TumbalActions() override;
    // The page size check of open and new; false after the alert.
    bool pageFits(int16_t W, int16_t H, bool Opening) const;
    // The chosen place of a save-file dialog: its folder and file name.
    bool askPlace(const char* Prompt, KString& Folder, KString& Name) const;
    void unshowTape(Tape& T);
    void replaceCurrent(TumbalProject& P);

    static inline TumbalActions* actions = nullptr;
    TumbalProjectPtr project;
    KSpriteSystem* page = nullptr;
    TumbalSpriteSystem* pageView = nullptr;
    int32_t editingWindowMode = 0;
    KDirectory docFolder;
    bool hasDocFolder = false;
    KGraphicSize newPageSize;
    QuitHook quitHook = nullptr;
    ShownHook shownHook = nullptr;
    RenamedHook renamedHook = nullptr;
    bool quitAfterPlay = false;
    int32_t waitWarning = 0;
    PageIndicator* indicator = nullptr;
    bool printingBook = false;
    bool removeImageBackground = false;
    bool removeColorBackground = true;
    int32_t imagesPerPage = 4;
    int32_t pagesToPrint = 0;
    // Where each picture of the book being printed is shown: the position
    // just before its closing transition, -1 for the tape's end.
    std::vector<int32_t> pictureEnds;
    int32_t printMode = kPrintNone;
    KSprite* penPreview = nullptr;
    bool highlightElements = true;
};

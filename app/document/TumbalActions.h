#pragma once

#include "app/document/TumbalProject.h"
#include "app/tape/TapePlayerHost.h"

#include "graphics/KGraphicSize.h"

#include <cstdint>

class KDialog;
class KSpriteSystem;
class KString;
class TumbalSpriteSystem;

// The editor's command library: one object, made at start-up and released
// at quit, holding the current project and running the project and
// playback commands. It is what a playing tape asks to end its play.
class TumbalActions : public TapePlayerHost {
public:
    static void createActions();
    static void releaseActions();
    static bool existsActions() { return actions != nullptr; }
    // Error 18 when there is none.
    static TumbalActions& getActions();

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

    void play(bool FromStart);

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

    void endHighlight(bool) override { }
    void refreshCurrentElement(bool Redraw) override;
    void setWaitWarning(int32_t Kind) override { waitWarning = Kind; }
    void stopWaitWarning() override { waitWarning = 0; }
    int32_t getWaitWarning() const { return waitWarning; }
    void updateMenus() override { }
    void endPlay() override;

private:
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
    KGraphicSize newPageSize;
    QuitHook quitHook = nullptr;
    ShownHook shownHook = nullptr;
    bool quitAfterPlay = false;
    int32_t waitWarning = 0;
    bool printingBook = false;
    bool removeImageBackground = false;
    bool removeColorBackground = false;
};

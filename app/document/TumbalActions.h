#pragma once

#include "app/document/TumbalProject.h"
#include "app/tape/TapePlayerHost.h"

#include <cstdint>

class KSpriteSystem;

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

    // The page the current project's tape is shown on; the program quits
    // through the hook when a play started with quitting ends.
    void setPage(KSpriteSystem* System);
    using QuitHook = void (*)();
    void setQuitHook(QuitHook Hook) { quitHook = Hook; }
    void setQuitAfterPlay(bool B) { quitAfterPlay = B; }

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
    bool saveProjectAs();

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

    static inline TumbalActions* actions = nullptr;
    TumbalProjectPtr project;
    KSpriteSystem* page = nullptr;
    QuitHook quitHook = nullptr;
    bool quitAfterPlay = false;
    int32_t waitWarning = 0;
    bool printingBook = false;
    bool removeImageBackground = false;
    bool removeColorBackground = false;
};

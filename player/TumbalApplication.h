#pragma once

#include "core/KClass.h"
#include "core/KDirectory.h"
#include "core/KFileType.h"
#include "core/KString.h"
#include "kernel/KApplication.h"

#include <cstdint>

class TumbalProject;

// The player's application object: the preferences it shares with the
// editor in "MainPreferences" (its window mode under its own key), the
// start-up that opens and plays the story it was started with, the window
// modes and the quit. It never asks anything before quitting.
class TumbalApplication : public KApplication {
    K_DECLARE_CLASS(TumbalApplication)
public:
    TumbalApplication();
    ~TumbalApplication() override;

    // Null when the running application is not the player's.
    static TumbalApplication* getPlayerApplication();

    // The player's classes; those registered already are left as they are.
    static void registerClasses();
    static void registerLegacyClasses();

    void startUp() override;
    void quit() override;
    bool handleFatalError(const char*, const char*) override { return false; }
    KEventReturn doOpenDocuments(KApplicationEvent& Event) override;
    KEventReturn doQuitRequest(KApplicationEvent&) override { return 2; }
    KEventReturn doAbout(KMenuEvent& Event) override;
    KEventReturn doMenuItem(KMenuEvent&) override { return 1; }
    KEventReturn doMenuInit(KMenuEvent&) override { return 1; }
    KEventReturn doActivate(KApplicationEvent&) override { return 0; }
    KEventReturn doDeactivate(KApplicationEvent&) override { return 0; }
    virtual void showAboutBox();

    // A group missing altogether is written from the members; a missing
    // key leaves its member as the constructor set it only for the window
    // mode, the actor size limit and the speech speed.
    void loadPreferences();
    // All fourteen keys, then the group is saved.
    void savePreferences();
    // The bar installed through the menu manager; nothing without one.
    void createMenuBar();

    // The document of the command line, or "data.TPD" of the program
    // folder, as a posted open request; false when nothing was posted.
    bool postCommandLineRequest();

    // Window modes: 0 a window, 1 full screen on a backdrop, 2 full screen
    // on the smallest presented display mode holding the page.
    void setEditingWindowMode(int32_t Mode);
    void applyEditingWindowMode();
    void layoutWindows(bool FullScreen);
    bool isFullScreenLayout() const { return fullScreenLayout; }
    void hideMenuBar();
    void showMenuBar();
    bool isMenuBarHidden() const { return menuBarHidden; }

    // The start-up's least length in milliseconds from its beginning.
    static void setSplashMilliseconds(int32_t Milliseconds) { splashMilliseconds = Milliseconds; }
    // Called last by the start-up; the program installs its test hooks there.
    using StartedHook = void (*)();
    static void setStartedHook(StartedHook Hook) { startedHook = Hook; }

    bool hasProject() const;
    // Error 18 without one.
    TumbalProject& getProject() const;

    const KString& getApplicationLanguage() const { return applicationLanguage; }
    const KString& getLastUsedVoice() const { return lastUsedVoice; }
    const KString& getDefaultColorPalette() const { return defaultColorPalette; }
    KDirectory getDocFolder() const { return docFolder; }
    bool getChildMode() const { return childMode; }
    bool getAutoEdit() const { return autoEdit; }
    bool getHighlightElements() const { return highlightElements; }
    int16_t getSpeechSpeed() const { return speechSpeed; }
    bool getCustomSpeechSpeed() const { return customSpeechSpeed; }
    bool getAllowDuplicatedActors() const { return allowDuplicatedActors; }
    int32_t getEditingWindowMode() const { return editingWindowMode; }
    bool getLimitActorSize() const { return limitActorSize; }
    int32_t getNewDocW() const { return newDocW; }
    int32_t getNewDocH() const { return newDocH; }
    bool getPlayAfterOpen() const { return playAfterOpen; }
    bool getQuitAtEnd() const { return quitAtEnd; }
    KFileTypeID getDocumentType() const { return documentType; }
    KFileTypeID getOldDocumentType() const { return oldDocumentType; }
    KFileTypeID getActorType() const { return actorType; }

    void setSpeechSpeed(int16_t S);
    void setCustomSpeechSpeed(bool B);
    void setAllowDuplicatedActors(bool B) { allowDuplicatedActors = B; }
    void setApplicationLanguage(const KString& S) { applicationLanguage = S; }
    // Enables the "Actors" menu when there is one; the player has none.
    void setChildMode(bool B);

private:
    void registerDocumentTypes();
    void prepareCommands();
    void waitForSplashTime(uint32_t StartTime);

    KString applicationLanguage;
    KString lastUsedVoice;
    KString defaultColorPalette;
    KDirectory docFolder;
    bool childMode = false;
    bool allowDuplicatedActors = false;
    bool autoEdit = false;
    bool highlightElements = true;
    int16_t speechSpeed = -1;
    bool customSpeechSpeed = false;
    int32_t editingWindowMode = 2;
    bool limitActorSize = true;
    int32_t newDocW = 800;
    int32_t newDocH = 600;
    bool fullScreenLayout = false;
    bool playAfterOpen = false;
    bool quitAtEnd = false;
    bool menuBarHidden = false;
    KFileTypeID documentType = 0;
    KFileTypeID oldDocumentType = 0;
    KFileTypeID colorPaletteType = 0;
    KFileTypeID actorType = 0;

    static inline int32_t splashMilliseconds = 2000;
    static inline StartedHook startedHook = nullptr;
};

K_DECLARE_PTR(TumbalApplication, KApplicationPtr);

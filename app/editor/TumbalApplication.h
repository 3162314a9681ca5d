#pragma once

#include "app/document/TumbalProject.h"
#include "app/editor/HeldObject.h"
#include "core/KDirectory.h"
#include "core/KFileType.h"
#include "core/KLocalizer.h"
#include "kernel/KApplication.h"
#include "ui/KDialog.h"
#include "widgets/KTextFormatMenu.h"

#include <cstdint>

// The editor's one application object: the localiser, the current project,
// the registered document kinds, the Format menu, the main preferences and
// the run-time flags the rest of the editor reads; its hooks are the
// editor's answers to the kernel.
class TumbalApplication : public KApplication {
    K_DECLARE_CLASS(TumbalApplication)
public:
    TumbalApplication();
    ~TumbalApplication() override;

    static void createTumbalApplication();
    // Error 18 when there is none.
    static TumbalApplication& getTumbalApplication();
    static bool existsTumbalApplication() { return singleton.hasObject(); }
    static void releaseTumbalApplication() { singleton.releaseObject(); }

    // The Copy Special dialog while it is open.
    TUMBAL_HELD(KDialog, CopySpecialDialog, copySpecialDialog)
public:
    // The current project is held once, by the command library, which both
    // programs have; these forward to it (error 18 without one).
    virtual void setProject(TumbalProject& P);
    virtual void releaseProject();
    TumbalProject& getProject() const;
    bool hasProject() const;
    bool getProjectPtr(TumbalProjectPtr& Out) const;
    // The localiser is the kernel's own (KApplication's), through which
    // every built-in text is translated as well.
    bool getLocalizerPtr(KLocalizerPtr& Out) const { return getLocalizer(Out); }
    bool getCopySpecialDialogPtr(KDialogPtr& Out) const { return getCopySpecialDialog(Out); }
    void releaseLocalizer() { resetLocalizer(); }
    void releaseCopySpecialDialog() { resetCopySpecialDialog(); }

    static void registerApplicationClasses();
    static void registerLegacyClasses();

    // Start-up, hooks and quit.
    void startUp() override;
    void quit() override;
    bool handleFatalError(const char* Caption, const char* Text) override;
    void printPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable, int32_t Page) override;
    bool handleEvent(KEvent& Event) override;
    void idle() override;
    KEventReturn doAbout(KMenuEvent& Event) override;
    KEventReturn doMenuCommand(KMenuEvent& Event) override;
    KEventReturn doMenuItem(KMenuEvent& Event) override;
    KEventReturn doMenuInit(KMenuEvent& Event) override;
    KEventReturn doMouseMove(KMouseEvent& Event) override;
    KEventReturn doWindowUpdate(KWindowEvent& Event) override;
    KEventReturn doControlAction(KControlActionEvent& Event) override;
    KEventReturn doActivate(KApplicationEvent& Event) override;
    KEventReturn doDeactivate(KApplicationEvent& Event) override;
    KEventReturn doOpenDocuments(KApplicationEvent& Event) override;
    KEventReturn doPrintDocuments(KApplicationEvent& Event) override;
    KEventReturn doQuitRequest(KApplicationEvent& Event) override;
    KEventReturn doClipboardChanged(KApplicationEvent& Event) override;
    virtual void showAboutBox();
    // The start-up dialog, shown when no document was given; closing it
    // (a document opened or printed, or the quit) empties startupDialog.
    void showStartupDialog();
    void closeStartupDialog();

    void createLocalizer();
    void loadPreferences();
    void savePreferences();
    void createMenuBar();
    void buildMenuBar();
    void alertNoSpeech();
    void alertNoQuickTime();
    // True, after the alert, when less than Bytes and a reserve of memory
    // is left.
    bool alertOutOfMemory(uint64_t Bytes);

    // Window modes and layout.
    void setEditingWindowMode(int32_t Mode);
    void applyEditingWindowMode();
    void layoutWindows(int32_t Layout);
    void keepWindowsOnScreen();
    bool isFullScreenLayout() const { return fullScreenLayout; }
    void hideMenuBar();
    void showMenuBar();

    // The main preferences: getters here, setters store the field only.
    bool getChildMode() const { return childMode; }
    bool getAllowDuplicatedActors() const { return allowDuplicatedActors; }
    bool getAutoEdit() const { return autoEdit; }
    bool getHighlightElements() const { return highlightElements; }
    const KString& getApplicationLanguage() const { return applicationLanguage; }
    const KString& getLastUsedVoice() const { return lastUsedVoice; }
    const KString& getDefaultColorPalette() const { return defaultColorPalette; }
    KDirectory getDocFolder() const { return docFolder; }
    int16_t getSpeechSpeed() const { return speechSpeed; }
    bool getCustomSpeechSpeed() const { return customSpeechSpeed; }
    int32_t getEditingWindowMode() const { return editingWindowMode; }
    bool getLimitActorSize() const { return limitActorSize; }
    int32_t getNewDocW() const { return newDocW; }
    int32_t getNewDocH() const { return newDocH; }
    void setChildMode(bool B);
    void setAllowDuplicatedActors(bool B);
    void setAutoEdit(bool B);
    void setHighlightElements(bool B);
    void setApplicationLanguage(const KString& S);
    void setLastUsedVoice(const KString& S);
    void setDefaultColorPalette(const KString& S);
    void setDocFolder(const KDirectory& D);
    void setSpeechSpeed(int16_t S);
    void setCustomSpeechSpeed(bool B);
    void setLimitActorSize(bool B);
    void setNewDocW(int32_t W);
    void setNewDocH(int32_t H);

    void setPrintMode(int32_t Mode) { printMode = Mode; }
    void setShowPasteHint(bool B) { showPasteHint = B; }

    // Read directly by the file commands and dialogs.
    KFileTypeID documentType = 0;
    KFileTypeID oldDocumentType = 0;
    KFileTypeID colorPaletteType = 0;
    KFileTypeID actorType = 0;
    KTextFormatMenuPtr formatMenu;
    bool childMode = false;
    bool allowDuplicatedActors = false;
    bool autoEdit = false;
    bool highlightElements = true;
    KString applicationLanguage;
    KString lastUsedVoice;
    KString defaultColorPalette;
    KDirectory docFolder;
    int16_t speechSpeed = -1;
    bool customSpeechSpeed = false;
    int32_t editingWindowMode = 0;
    bool limitActorSize = true;
    int32_t newDocW = 800;
    int32_t newDocH = 600;
    bool fullScreenLayout = false;
    bool showPasteHint = true;
    bool playAfterOpen = false;
    bool quitAfterPlay = false;
    int32_t printMode = 0;
    bool menuBarHidden = false;
    // The start-up dialog while it is shown (a KDialog of the dialogs in
    // this folder).
    KDialogPtr startupDialog;

    // The document of the command line becomes a posted open or print
    // request; true when a document was given and exists.
    bool postCommandLineRequest();
    // The settings the command library keeps copies of.
    void shareWithCommands();
    // Called last by the start-up; the program installs its test hooks
    // there.
    using StartedHook = void (*)();
    static void setStartedHook(StartedHook Hook) { startedHook = Hook; }
    // The start-up's least length in milliseconds from its beginning.
    static void setSplashMilliseconds(int32_t Milliseconds) { splashMilliseconds = Milliseconds; }
    // How long the start-up worked before its wait for the splash time.
    uint32_t getStartUpWorkMilliseconds() const { return startUpWork; }

private:
    void prepareDocFolder();
    void waitForSplashTime(uint32_t StartTime);

    uint32_t startUpWork = 0;

    static inline KApplicationPtr singleton;
    static inline StartedHook startedHook = nullptr;
    static inline int32_t splashMilliseconds = 2000;
};
K_DECLARE_PTR(TumbalApplication, KApplicationPtr);

#pragma once

#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KScrollBarControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KString.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KImage.h"
#include "kernel/KIdleWaitBound.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "ui/KDialog.h"
#include "widgets/KLabelEditTextControl.h"

#include <cstdint>
#include <functional>
#include <vector>

class KControlActionEvent;
class KEvent;
class KMouseEvent;
class KSoundHiliteMarker;
class KWindowEvent;

// Pairs a sound with a text and times each word of it: the words become
// markers on a strip standing for the whole sound, which the user moves,
// selects and merges with the mouse, hears with Play and keeps as a sound
// highlight (SHI) file. The medium edited comes and goes in the variable
// "SoundHighlite". Mode 0 chooses files through the file dialogs, mode 1
// works in one folder (recordings go there, OK writes the SHI file, Quit
// leaves keeping and writing nothing), mode 2 edits the caller's medium and
// copies its sound into the folder on OK.
class KSoundHiliteEditorDialog : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(KSoundHiliteEditorDialog)
public:
    enum Mode : int32_t {
        UseFileDialogs = 0,
        FolderMode = 1,
        EmbeddedMode = 2,
    };
    static constexpr int16_t kStripHeight = 100;
    static constexpr int16_t kVisibleWidth = 590;
    static constexpr int16_t kPixelsPerMarker = 80;
    // The widest strip the drawing coordinates hold; more markers share it.
    static constexpr int32_t kWidestStrip = 32000;
    // A SHI file standing for more than a day is no sound of ours.
    static constexpr int32_t kLongestDuration = 24 * 3600 * 1000;

    KSoundHiliteEditorDialog();
    ~KSoundHiliteEditorDialog() override;

    void setMode(long M) { mode = static_cast<int32_t>(M); }
    int32_t getMode() const { return mode; }
    void setDirectory(const KDirectory& D) { directory = D; }
    const KDirectory& getDirectory() const { return directory; }
    // Only a plain file name is taken: recordings and SHI files get it.
    void setRecordedSoundName(const KString& Name);
    const KString& getRecordedSoundName() const { return recordedSoundName; }
    // Brings a sound from elsewhere into the folder, answering its file
    // there; false when the user gave none or it was refused (the importer
    // told why). Given before open, mode 1 offers it on a button of Title.
    using SoundImporter = std::function<bool(KFileReference& Imported)>;
    void setSoundImporter(const KString& Title, SoundImporter Importer);
    bool hasImportButton() const { return importButton.hasObject(); }
    KPushButtonControl& getImportButton() const { return importButton.getObject(); }

    void open(OpenMode Mode) override;
    void close() override;
    bool handleEvent(KEvent& E) override;
    void idle() override;
    int32_t getIdleWaitLimit() const override;
    bool doUpdate(KWindowEvent& E) override;
    int32_t doMouseDown(KMouseEvent& E) override;
    int32_t doMouseMoved(KMouseEvent& E) override;
    int32_t doMouseUp(KMouseEvent& E) override;
    bool doAction(KActionEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    // --- the marker strip ---
    void resizeStrip();
    void redrawStrip();
    void showStrip();
    void deselectAllMarkers();
    int32_t countSelectedMarkers() const;
    void buildMarkersFromText();
    void mergeSelectedMarkers();
    // The strip width for a number of markers.
    static int32_t stripWidthFor(int32_t MarkerCount);

    // --- SHI files: the duration, then the medium's class block ---
    // False, with Out untouched, for a file that is no SHI file: no
    // medium block at its head, or a duration outside 1 ms .. one day.
    static bool readHighlightFile(const KFileReference& File, int32_t& Duration, KSoundHiliteMedia& Out);
    static bool writeHighlightFile(const KFileReference& File, int32_t Duration, KSoundHiliteMedia& Medium);
    // Base, or Base-2, Base-3 ... : the first with no SHI file in Folder.
    static KString freeHighlightName(const KDirectory& Folder, const KString& Base);
    // The length of a sound file in milliseconds, 0 when it tells none.
    static int32_t soundLength(const KFileReference& File);
    // A text of the library's texts in the current language.
    static KString tr(const char* English);

    KLabelEditTextControl& getTextField() const { return textField.getObject(); }
    KPushButtonControl& getUpdateButton() const { return updateButton.getObject(); }
    KPushButtonControl& getSelectButton() const { return selectButton.getObject(); }
    KPushButtonControl& getRecordButton() const { return recordButton.getObject(); }
    KCheckBoxControl& getLoopingCheckBox() const { return loopingCheckBox.getObject(); }
    KPushButtonControl& getPlayButton() const { return playButton.getObject(); }
    KPushButtonControl& getMergeButton() const { return mergeButton.getObject(); }
    KPushButtonControl& getSaveButton() const { return saveButton.getObject(); }
    KPushButtonControl& getLoadButton() const { return loadButton.getObject(); }
    KStaticTextNativeControl& getTimeDisplay() const { return timeDisplay.getObject(); }
    KScrollBarControl& getScrollBar() const { return scrollBar.getObject(); }
    bool hasStripImage() const { return stripImage.hasObject(); }
    KImage& getStripImage() const { return stripImage.getObject(); }
    const KGraphicRectangle& getStripRectangle() const { return stripRectangle; }
    KBag& getMarkers() { return markers; }
    KSoundHiliteMarker& getMarker(int32_t Index) const;
    int32_t getDragIndex() const { return dragIndex; }
    int32_t getDuration() const { return duration; }
    void setDuration(int32_t D) { duration = D; }
    bool isPlaying() const { return playing; }
    KSoundHiliteMedia& getMedium() const { return medium.getObject(); }
    const KFileReference& getSoundFile() const { return soundFile; }
    void setSoundFile(const KFileReference& F) { soundFile = F; }
    // The strip point of a window point.
    KGraphicPoint toStrip(const KGraphicPoint& Window) const;
    // The window point over a strip point.
    KGraphicPoint toWindow(const KGraphicPoint& Strip) const;

    static KGraphicRectangle& rememberedFrame();

private:
    void placeControls();
    void takeMediumFromVariable();
    // Copies of the markers of From, none selected.
    void copyMarkersFrom(const KBag& From);
    // A text longer than the field holds is also kept whole.
    void showText(const KString& Text);
    // The medium takes the text, copies of the markers and the sound file
    // chosen, unloaded so that it loads that sound when it next plays.
    void giveMediumTheEdits();
    bool selectSound();
    bool importSound();
    bool recordSound();
    void update();
    void playOrStop();
    void stopPlaying();
    bool okPressed();
    void cancelPressed();
    bool save();
    bool load();
    // Measures a sound the engine tells no length of by playing it once,
    // waiting in the loop's blocking passes.
    int32_t measureByPlaying(const KFileReference& File);
    // The duration of File for Select and Record: its length, else measured.
    void takeLengthOf(const KFileReference& File);
    // The sound Select or Record chose: its length, the markers built anew
    // from the text, the strip redrawn for it.
    void takeSound(const KFileReference& File);
    bool relocateSound();
    void soundFilesOfFolder(KBag& Names, bool WithExtension) const;
    void highlightFilesOfFolder(KBag& Names) const;
    // In folder mode Select is offered while the folder holds a sound.
    void enableSelect();
    void leaveIdleTasks();
    // Draws the strip image's columns Left to Right (exclusive) afresh.
    void paintStrip(int32_t Left, int32_t Right);
    // How far right of its line a marker's label may reach.
    void measureLabels();
    int32_t stripXOf(int32_t Time) const;
    // The selection flags, and the markers painted afresh whose flag
    // differs from them: what the whole redraw would change, and no more.
    std::vector<bool> selectionFlags() const;
    void repaintChangedSelection(const std::vector<bool>& Before);
    void repaintSpan(int32_t Left, int32_t Right);
    void refreshTime(int32_t Elapsed);
    // Leaves the dialog: the medium stops, the frame is remembered.
    void leave();
    KString fieldText();

    KLabelEditTextControlPtr textField;
    KPushButtonControlPtr updateButton;
    KPushButtonControlPtr selectButton;
    KPushButtonControlPtr recordButton;
    KCheckBoxControlPtr loopingCheckBox;
    KPushButtonControlPtr playButton;
    KPushButtonControlPtr mergeButton;
    KPushButtonControlPtr saveButton;
    KPushButtonControlPtr loadButton;
    KPushButtonControlPtr importButton;
    SoundImporter importer;
    KStaticTextNativeControlPtr timeDisplay;
    KFileReference soundFile;
    KGraphicRectangle stripRectangle;
    KScrollBarControlPtr scrollBar;
    KImagePtr stripImage;
    KBag markers;
    int32_t dragIndex = -1;
    int32_t duration = 100;
    bool playing = false;
    KSoundHiliteMediaPtr medium;
    KDirectory directory;
    KString recordedSoundName;
    int32_t mode = UseFileDialogs;
    // The whole text when the field could show only its start.
    KString longText;
    bool idleListed = false;
    bool measuring = false;
    int32_t labelReach = 0;
};

K_DECLARE_PTR(KSoundHiliteEditorDialog, KDialogPtr);

#pragma once

#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "ui/KDialog.h"
#include "widgets/KTextDisplayControl.h"

class KLocalizer;

// Asks the user for a media file that a project refers to but that is not
// on disk: pick a replacement (OK, 1), skip it ("Ignore", 2) or skip every
// further one ("Ignore All", 4). The folder of the last accepted file is
// remembered for the run, and a file of the expected name there is offered
// at once.
class KFindMissingFileDialog : public KDialog {
    K_DECLARE_CLASS(KFindMissingFileDialog)
public:
    KFindMissingFileDialog();
    ~KFindMissingFileDialog() override;

    void open(OpenMode Mode) override;
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setFileReference(KFileReference& R);
    virtual void resetFileReference();
    // Error 18 without a reference. After the result 1, the accepted file.
    KFileReference& getFileReference() const;
    bool hasFileReference() const { return fileReference.hasObject(); }
    bool getFileReference(KFileReferencePtr& Out) const;

    // The file found or picked so far; false when there is none.
    bool getFoundFile(KFileReferencePtr& Out) const;
    static bool getLastFoundDirectory(KDirectoryPtr& Out);

    // Whether a file may replace the missing one; false with Why set to the
    // reason, which the dialog shows, staying open. Null takes every file.
    using FileCheck = bool (*)(const KFileReference& Picked, const KFileReference& Missing, KString& Why);
    void setFileCheck(FileCheck Check) { fileCheck = Check; }

    // The dialog's seven rows, into the columns of "Français", "Italiano"
    // and "Deutsch" that the localiser already has.
    static void addLocalizedStrings(KLocalizer& L);

    // Whether the path is within the system's length limit; a longer one
    // names no file here.
    static bool isUsablePath(const KFileReference& R);

private:
    void build();
    void showFound();
    static KString translate(const char* English);

    KFileReferencePtr fileReference;
    KStaticTextNativeControlPtr replaceLabel;
    KTextDisplayControlPtr missingFileDisplay;
    KPushButtonControlPtr browseButton;
    KStaticTextNativeControlPtr withLabel;
    KTextDisplayControlPtr foundFileDisplay;
    KFileReferencePtr foundFile;
    bool cursorPushed = false;
    FileCheck fileCheck = nullptr;
};

K_DECLARE_PTR(KFindMissingFileDialog, KDialogPtr);

#pragma once

#include "controls/KCheckBoxControl.h"
#include "controls/KGroupControl.h"
#include "controls/KProgressBarControl.h"
#include "core/KBag.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KString.h"
#include "ui/KDialog.h"
#include "widgets/KDirectoryPathEditingControl.h"
#include "widgets/KTextDisplayControl.h"

#include <cstdint>
#include <string>
#include <vector>

class KControlActionEvent;

// The frame for converting many files in one run: an input folder (with or
// without its subfolders), an output folder (with or without the input's
// structure recreated under it), a log and a progress bar. A subclass
// names the kinds of file to accept and converts each file; the dialog
// walks the folders and hands over one file per pass of the main loop.
//
// The walk lists one folder per pass, each listing in name order, so the
// loop takes input between steps and Escape stops it. It never follows a
// symbolic link, skips names with no Windows-1252 form and paths longer
// than the system takes, and puts no name read from the disk anywhere but
// under the output folder; each of these is told in the log.
class KBatchProcessingDialog : public KDialog {
    K_DECLARE_CLASS(KBatchProcessingDialog)
public:
    enum State : int32_t {
        Idle = 1,
        Collecting = 2,
        Filtering = 3,
        Processing = 4,
        Finishing = 5,
        Aborted = 6,
    };

    KBatchProcessingDialog();
    ~KBatchProcessingDialog() override;

    // Opens as a dialog does, its buttons titled "Convert", "Close" and
    // "Abort", Abort disabled.
    void open(OpenMode Mode) override;
    // Closed during a run, the run ends as aborted.
    void close() override;
    // One step of the run.
    void idle() override;
    bool doControlAction(KControlActionEvent& E) override;

    // Called when Convert is pressed, once per accepted file, and once at
    // the end of a run (true when aborted). Empty here.
    virtual void beginProcessing();
    virtual void processFile(const KFileReference& File, const KDirectory& Target);
    virtual void endProcessing(bool Aborted);

    int32_t getState() const { return state; }
    const KBag& getFileList() const { return fileList; }
    int32_t getNextFile() const { return nextFile; }
    // Rows of the file-kind table; empty here, filled by subclasses.
    KBag& getAcceptedFileTypes() { return acceptedFileTypes; }
    KDirectoryPathEditingControl& getInputFolderEditor() const { return inputFolderEditor.getObject(); }
    KDirectoryPathEditingControl& getOutputFolderEditor() const { return outputFolderEditor.getObject(); }
    KCheckBoxControl& getIncludeSubfoldersBox() const { return includeSubfoldersBox.getObject(); }
    KCheckBoxControl& getRecreateStructureBox() const { return recreateStructureBox.getObject(); }
    KGroupControl& getInputGroup() const { return inputGroup.getObject(); }
    KGroupControl& getOutputGroup() const { return outputGroup.getObject(); }
    KTextDisplayControl& getLog() const { return log.getObject(); }
    KProgressBarControl& getProgressBar() const { return progressBar.getObject(); }

protected:
    // Makes the folder and any missing parents, logging each; false, with
    // "Cannot create folder " and the path in the log, when it cannot be
    // made or a file has its name.
    bool createFolder(const KDirectory& Folder);
    // The folder a file goes to; false (logged) when that folder would not
    // lie safely under the output folder.
    bool computeTarget(const KFileReference& File, KDirectory& Target);
    bool isAccepted(const KString& Extension) const;

private:
    struct Entry {
        std::string name; // UTF-8, as the disk gives it
        bool isFolder = false;
        bool isLink = false;
    };
    struct Frame {
        KPath path;
        std::string text; // native, ending with "/"
        std::vector<Entry> entries;
        size_t next = 0;
    };

    void appendLog(const KString& Line);
    void setControlsForRun(bool Running);
    void startRun();
    // Lists one folder in name order; false (logged) when it cannot be read.
    bool listFolder(const KPath& Path, Frame& Out, bool LogLooking);
    // What an entry may become: false (logged) for a link, a name with no
    // Windows-1252 form or a path too long. Fills the entry's path.
    bool admitEntry(const Frame& Parent, const Entry& E, KPath& Path, std::string& Text);
    void addIfAccepted(const KPath& Path);
    void walkStep();
    void processStep();
    void finish();
    void stopIdling();
    void askAbort(const char* Caption);
    static KString shown(const std::string& Utf8);

    KBag fileList;
    int32_t nextFile = 0;
    int32_t state = Idle;
    KGroupControlPtr inputGroup;
    KDirectoryPathEditingControlPtr inputFolderEditor;
    KCheckBoxControlPtr includeSubfoldersBox;
    KGroupControlPtr outputGroup;
    KDirectoryPathEditingControlPtr outputFolderEditor;
    KCheckBoxControlPtr recreateStructureBox;
    KTextDisplayControlPtr log;
    KProgressBarControlPtr progressBar;
    KBag acceptedFileTypes;

    KDirectory inputFolder;
    KDirectory outputFolder;
    bool walkStarted = false;
    std::vector<Frame> walk;
};

K_DECLARE_PTR(KBatchProcessingDialog, KDialogPtr);

/*
 * Runs a conversion over the files of a folder as a state machine that the application's idle
 * calls push forward, one step per call. Pressing Convert reads the controls into members,
 * registers the dialog as an idle task and starts in Collecting (with subfolders) or Filtering
 * (without). Both fill or trim fileList and lead to Processing, which takes one file per call
 * through nextFile; Finishing then restores the controls and returns to Idle. An abort only sets
 * the state, and the next idle call acts on it. beginProcessing, processFile and endProcessing are
 * empty here and mark the start, each file and the end of a run.
 */
#include "widgets/KBatchProcessingDialog.h"

#include "controls/KControlActionEvent.h"
#include "controls/KPushButtonControl.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>

K_DEFINE_CLASS(KBatchProcessingDialog)

namespace {

constexpr int16_t kGap = 14;
constexpr int32_t kEscapeKey = 1;
const char* const kAbortQuestion = "Are you sure you want to abort?";

std::string native(const KDiskObjectReference& R) { return R.getNativeText(); }

KString quoted(const KString& Text) { return KString("\"") + Text + KString("\""); }

// A folder of its own, not a link to one; with its closing "/" a link's
// name would answer for its target.
bool isRealFolder(std::string Text)
{
    // Stops at one character so that the root keeps its name: "/a/b//" becomes "/a/b", while "/"
    // stays "/".
    while (Text.size() > 1 && Text.back() == '/')
        Text.pop_back();
    return platform::isFolder(Text) && !platform::isSymbolicLink(Text);
}

// The standard button of that number, or null.
KInteractiveElement* standardButton(const KDialog& D, int32_t Button)
{
    // Any number other than OK and Cancel gets the Apply button. The caller receives a bare
    // pointer, good only as long as the dialog keeps the button.
    KInteractiveElementPtr element;
    const bool found = Button == KDialog::OKButton ? D.getOKButton(element)
        : Button == KDialog::CancelButton          ? D.getCancelButton(element)
                                                   : D.getApplyButton(element);
    return found ? element.getObjectPointer() : nullptr;
}

void setButtonText(const KDialog& D, int32_t Button, const char* Title)
{
    // A button that is missing or is no push button gives null here and is passed over silently.
    if (auto* button = dynamic_cast<KPushButtonControl*>(standardButton(D, Button)))
        button->setTitle(KString(Title));
}

void enableButton(const KDialog& D, int32_t Button, bool On)
{
    if (KInteractiveElement* button = standardButton(D, Button))
        button->enable(On);
}

// The walk changes the log's line once per folder, far more often than
// anyone can read it: while it runs, the log is drawn at most every
// kLogRedrawTicks, and once more when the walk ends. Its text is always
// the latest.
constexpr uint32_t kLogRedrawTicks = 40;

// While deferring is set, a redraw request is only noted in pending, so many text changes cost one
// draw. pending can be true only while deferring, because switching deferring off flushes it.
class WalkLog : public KTextDisplayControl {
public:
    void invalidate() override
    {
        if (deferring) {
            pending = true;
            return;
        }
        KTextDisplayControl::invalidate();
    }
    void defer(bool On)
    {
        deferring = On;
        if (!On)
            flush();
    }
    // No timer stands behind this: a held redraw appears only when someone calls here. Drawn last
    // at tick 100, a change waits at tick 139 and is drawn at 140.
    void flushIfDue()
    {
        if (pending && knsGetTicks() - lastDrawn >= kLogRedrawTicks)
            flush();
    }

private:
    void flush()
    {
        if (!pending)
            return;
        // Cleared before drawing, and the base invalidate is called by its full name, since the
        // override would only set pending again while deferring.
        pending = false;
        lastDrawn = knsGetTicks();
        KTextDisplayControl::invalidate();
    }

    bool deferring = false;
    bool pending = false;
    uint32_t lastDrawn = 0;
};

// Null for a log of another class, so callers test the result before using it.
WalkLog* walkLogOf(const KTextDisplayControlPtr& Log) { return dynamic_cast<WalkLog*>(Log.getObjectPointer()); }

// Compares identity, not number or title. A button the dialog does not have matches nothing, not
// even a null Acting.
bool isButton(const KDialog& D, int32_t Button, const KThing* Acting)
{
    const KInteractiveElement* button = standardButton(D, Button);
    return button && button == Acting;
}

}

// Builds the window from top to bottom. Each part is placed relative to the one above it, so a
// part must have its size before the next one is placed.
KBatchProcessingDialog::KBatchProcessingDialog()
{
    fileList.setMinSize(1000);
    fileList.setGrowSize(1000);
    state = Idle;
    // A temporary editor is asked for the platform's standard height, which both folder editors
    // then share.
    const int16_t editorHeight = KDirectoryPathEditingControl().getStandardSize(knsGetPlatform()).getHeight();

    inputGroup.setObject(new KGroupControl());
    inputGroup->setTitle(KString("Input"));
    addControl(*inputGroup);
    inputFolderEditor.setObject(new KDirectoryPathEditingControl());
    inputFolderEditor->setFrame(KGraphicRectangle(10, 15, 500, editorHeight));
    inputFolderEditor->setLabelWidth(50);
    inputFolderEditor->setLabel(KString("Folder"));
    if (KFileSystem::hasFileSystem())
        inputFolderEditor->setDirectory(KFileSystem::getFileSystem().getCurrentDirectory());
    inputGroup->addChild(*inputFolderEditor);
    includeSubfoldersBox.setObject(new KCheckBoxControl());
    includeSubfoldersBox->setTitle(KString("Include Subdirectories"));
    includeSubfoldersBox->setWidth(500);
    includeSubfoldersBox->placeRelativeTo(*inputFolderEditor, 9, 4);
    inputGroup->addChild(*includeSubfoldersBox);
    // The group is sized last because its height comes from the check box at its bottom: a box at
    // top 40 with height 20 gives a group 70 high.
    inputGroup->setFrame(KGraphicRectangle(10, 10, 520,
        static_cast<int16_t>(includeSubfoldersBox->getTop() + includeSubfoldersBox->getHeight() + 10)));

    outputGroup.setObject(new KGroupControl());
    outputGroup->setTitle(KString("Output"));
    outputGroup->placeRelativeTo(*inputGroup, 9, kGap);
    addControl(*outputGroup);
    outputFolderEditor.setObject(new KDirectoryPathEditingControl());
    outputFolderEditor->setFrame(KGraphicRectangle(10, 15, 500, editorHeight));
    outputFolderEditor->setLabelWidth(50);
    outputFolderEditor->setLabel(KString("Folder"));
    outputGroup->addChild(*outputFolderEditor);
    recreateStructureBox.setObject(new KCheckBoxControl());
    recreateStructureBox->setTitle(KString("Recreate input folder structure"));
    recreateStructureBox->setWidth(500);
    recreateStructureBox->placeRelativeTo(*outputFolderEditor, 9, 4);
    // Recreating the structure has a meaning only with subfolders, so doControlAction and
    // setControlsForRun enable this box by the state of the subfolder box.
    recreateStructureBox->disable();
    outputGroup->addChild(*recreateStructureBox);
    outputGroup->setSize(KGraphicSize(
        520, static_cast<int16_t>(recreateStructureBox->getTop() + recreateStructureBox->getHeight() + 10)));

    // Must be a WalkLog for the redraws to be held back during the walk; with another class the
    // walk still works but draws on every change.
    log.setObject(new WalkLog());
    log->setSize(KGraphicSize(520, 200));
    log->placeRelativeTo(*outputGroup, 9, kGap);
    addControl(*log);
    progressBar.setObject(new KProgressBarControl());
    progressBar->setWidth(520);
    progressBar->placeRelativeTo(*log, 9, kGap);
    addControl(*progressBar);

    // The size has to be final before centring, so both calls follow the last addControl.
    adjustSize();
    centerOnScreen();
    setTitle(KString("Batch Conversion"));
    setStandardButtons(OKButton | CancelButton | ApplyButton);
    setButtonTitle(OKButton, KString("Convert"));
    setButtonTitle(CancelButton, KString("Close"));
    setButtonTitle(ApplyButton, KString("Abort"));
}

KBatchProcessingDialog::~KBatchProcessingDialog()
{
    fileList.removeAll();
    acceptedFileTypes.removeAll();
}

void KBatchProcessingDialog::open(OpenMode Mode)
{
    // Comes first because the helpers below do nothing for a button that cannot be found yet.
    // Abort starts disabled and is enabled by processStep.
    KDialog::open(Mode);
    setButtonText(*this, OKButton, "Convert");
    setButtonText(*this, CancelButton, "Close");
    setButtonText(*this, ApplyButton, "Abort");
    enableButton(*this, ApplyButton, false);
}

void KBatchProcessingDialog::close()
{
    // The run cannot go on without its window; its end is still told.
    if (state != Idle && state != Finishing) {
        // The two calls play out the rest of the run at once: the first calls endProcessing(true)
        // and moves to Finishing, the second runs finish, which takes the dialog off the idle
        // tasks. A run already in Finishing is left out, as its endProcessing has been called.
        state = Aborted;
        idle();
        idle();
    }
    KDialog::close();
}

void KBatchProcessingDialog::beginProcessing() { }

void KBatchProcessingDialog::processFile(const KFileReference&, const KDirectory&) { }

void KBatchProcessingDialog::endProcessing(bool) { }

// For display only: a character without a Windows-1252 form is lost, so the result must not be
// used to open a file.
KString KBatchProcessingDialog::shown(const std::string& Utf8) { return KString(platform::utf8ToCp1252(Utf8).c_str()); }

void KBatchProcessingDialog::appendLog(const KString& Line) { log->appendLine(Line); }

// The extension must belong to a known type that has an association, and that type must be among
// acceptedFileTypes, as the same object or by the same ID. With an empty acceptedFileTypes no file
// is accepted.
bool KBatchProcessingDialog::isAccepted(const KString& Extension) const
{
    const KFileTypeID id = KFileTypeHandler::getFileTypeID(Extension);
    if (id == kNoFileType || !KFileTypeHandler::hasAssociation(id))
        return false;
    const KFileType& row = KFileTypeHandler::getAssociation(id);
    for (int32_t i = 0; i < acceptedFileTypes.getSize(); ++i) {
        const auto* accepted = dynamic_cast<const KFileType*>(&acceptedFileTypes.getAt(i));
        if (accepted && (accepted == &row || accepted->getFileTypeID() == id))
            return true;
    }
    return false;
}

void KBatchProcessingDialog::setControlsForRun(bool Running)
{
    inputFolderEditor->enable(!Running);
    includeSubfoldersBox->enable(!Running);
    outputFolderEditor->enable(!Running);
    recreateStructureBox->enable(!Running && includeSubfoldersBox->isSelected());
    enableButton(*this, OKButton, !Running);
    enableButton(*this, CancelButton, !Running);
    // Off in both directions: at the start because only processStep enables Abort, at the end
    // because nothing is left to abort.
    enableButton(*this, ApplyButton, false);
}

bool KBatchProcessingDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr acting;
    if (!E.getControl(acting))
        return false;
    const KThing* control = acting.getObjectPointer();
    if (E.getType() == KInteractiveElement::PressEnded && isButton(*this, OKButton, control)) {
        // A press during a run is answered but starts nothing, so two runs cannot share fileList
        // and the walk.
        if (state == Idle)
            startRun();
        return true;
    }
    if (E.getType() == KInteractiveElement::PressEnded && isButton(*this, ApplyButton, control)) {
        // The state is tested after the answer, so a yes with no run going leaves Idle alone.
        // Otherwise only the state changes here; the next idle call ends the run.
        if (knsAskYesNo("Abort button pressed", kAbortQuestion) == kAskYes && state != Idle)
            state = Aborted;
        return true;
    }
    if (control == includeSubfoldersBox.getObjectPointer()) {
        recreateStructureBox->enable(includeSubfoldersBox->isSelected());
        return false;
    }
    return false;
}

void KBatchProcessingDialog::startRun()
{
    // Locks the controls first, so that what is read from them below holds for the whole run.
    setControlsForRun(true);
    // Each run's log is its own; with subfolders its first line tells the
    // folder being looked at, the lines after it what was met.
    if (includeSubfoldersBox->isSelected())
        log->setText(KString(""));
    else
        log->clearText();
    // Taken once here; the walk and the targets use these members and do not go back to the
    // editors.
    inputFolder = inputFolderEditor->getDirectory();
    outputFolder = outputFolderEditor->getDirectory();
    // The editors refuse a typed path longer than the system takes.
    for (KDirectoryPathEditingControl* editor : { &inputFolderEditor.getObject(), &outputFolderEditor.getObject() }) {
        // Text in the editor together with an empty directory path is the sign of a refused entry.
        // The log shows its first 200 characters.
        const KString typed = editor->getText();
        if (!typed.isEmpty() && editor->getDirectory().getPath().isEmpty())
            appendLog(KString("Skipped path too long \"") + typed.getLeft(200) + KString("...\""));
    }
    // Called before the old list is emptied and the new one filled, and before isAccepted is first
    // asked, so it must not count on finding this run's files.
    beginProcessing();
    fileList.removeAll();
    walk.clear();
    walkStarted = false;
    // Without subfolders one listing is enough, so it is done right here and every admitted file
    // is taken; the Filtering step drops the unaccepted ones. If the folder cannot be read, the
    // list stays empty and the run still goes through to its normal end.
    if (!includeSubfoldersBox->isSelected()) {
        Frame top;
        if (listFolder(inputFolder.getPath(), top, false)) {
            for (const Entry& E : top.entries) {
                KPath path;
                std::string text;
                if (!E.isFolder && admitEntry(top, E, path, text))
                    fileList.append(*new KFileReference(path));
            }
        }
        state = Filtering;
    } else {
        state = Collecting;
    }
    if (KApplication* app = KApplication::getApplication())
        app->addIdleTask(*this);
}

// --- the walk ----------------------------------------------------------------------------

bool KBatchProcessingDialog::listFolder(const KPath& Path, Frame& Out, bool LogLooking)
{
    // Out is partly filled even when the result is false, so callers use it only after true.
    Out.path = Path;
    Out.text = KDirectory(Path).getNativeText();
    Out.entries.clear();
    Out.next = 0;
    const KString shownPath = Path.getAsNativeString(0);
    if (LogLooking) {
        const KString looking
            = KString("(Press ESC to abort) - Looking for content of folder ") + quoted(shownPath);
        if (log->getLineCount() == 0)
            log->setText(looking);
        else
            log->setLineText(looking, 0);
    }
    if (Out.text.empty() || Out.text.size() > platform::kMaxPathLength) {
        appendLog(KString("Cannot read folder ") + quoted(shownPath));
        return false;
    }
    // The closing "/" lets admitEntry form an entry's full name by plain appending.
    if (Out.text.back() != '/')
        Out.text += '/';
    std::vector<platform::FolderEntry> found;
    // The link test needs the name without its "/". walkStarted is still false for the input
    // folder, which may therefore be a link. For a subfolder this is a second look, after the one
    // in admitEntry, and catches a folder replaced by a link since its parent was listed.
    if (platform::isSymbolicLink(Out.text.substr(0, Out.text.size() - 1)) && walkStarted) {
        appendLog(KString("Skipped link ") + quoted(shownPath));
        return false;
    }
    if (platform::listFolder(Out.text, found) != 0) {
        appendLog(KString("Cannot read folder ") + quoted(shownPath));
        return false;
    }
    Out.entries.reserve(found.size());
    for (platform::FolderEntry& F : found)
        Out.entries.push_back({ std::move(F.name), F.isFolder, F.isLink });
    // Gives a fixed order whatever the system returns. Names compare byte by byte, so "B.txt"
    // comes before "a.txt".
    std::sort(Out.entries.begin(), Out.entries.end(), [](const Entry& A, const Entry& B) { return A.name < B.name; });
    return true;
}

// Builds the entry's name in two forms: Text in UTF-8 for the platform calls, Path in Windows-1252
// for the framework. Each refusal writes one log line and leaves Path as it was, though Text is
// already set.
bool KBatchProcessingDialog::admitEntry(const Frame& Parent, const Entry& E, KPath& Path, std::string& Text)
{
    Text = Parent.text + E.name;
    // Converted there and back below: a name is admitted only if it returns unchanged.
    const std::string cp = platform::utf8ToCp1252(E.name);
    if (E.isLink) {
        appendLog(KString("Skipped link ") + quoted(shown(Text)));
        return false;
    }
    // Its "?" would name another file, or none.
    if (platform::cp1252ToUtf8(cp) != E.name) {
        appendLog(KString("Skipped name with no Windows-1252 form ") + quoted(shown(Text)));
        return false;
    }
    // A folder needs one character more for its closing "/". A file whose name is exactly
    // kMaxPathLength long passes, a folder of that length does not.
    if (Text.size() + (E.isFolder ? 1 : 0) > platform::kMaxPathLength) {
        appendLog(KString("Skipped path too long ") + quoted(shown(Text.substr(0, 200)) + KString("...")));
        return false;
    }
    Path = Parent.path;
    if (E.isFolder) {
        Path.appendDirectory(KString(cp.c_str()));
        Text += '/';
    } else {
        Path.setFileNameWithExtension(KString(cp.c_str()));
    }
    return true;
}

void KBatchProcessingDialog::addIfAccepted(const KPath& Path)
{
    // Filters while collecting, which is why the walk can go straight to Processing and skip the
    // Filtering state.
    if (isAccepted(Path.getExtension()))
        fileList.append(*new KFileReference(Path));
}

// One folder listed per call, depth first: a subfolder's files come where
// the subfolder stands in its parent's listing.
void KBatchProcessingDialog::walkStep()
{
    // The first call lists only the input folder. For a folder with a.txt, b/x.txt and c.txt, the
    // second call takes a.txt and lists b, and the third takes x.txt and c.txt and moves to
    // Processing, with the files in that order.
    if (!walkStarted) {
        // The input folder is the user's choice, named as they wish.
        Frame root;
        const bool listed = listFolder(inputFolder.getPath(), root, true);
        // Set only after the listing, because listFolder reads it to let the input folder be a
        // link. If that listing failed, walk stays empty and the next call goes on to Processing
        // with no files.
        walkStarted = true;
        if (listed)
            walk.push_back(std::move(root));
        return;
    }
    while (!walk.empty()) {
        Frame& top = walk.back();
        // A finished folder is dropped and its parent resumes at its own next entry.
        if (top.next >= top.entries.size()) {
            walk.pop_back();
            continue;
        }
        // next moves on before the entry is judged, so a refused entry is not met again. top must
        // not be used after the push_back below, which may move the frames.
        const Entry E = top.entries[top.next++];
        KPath path;
        std::string text;
        if (!admitEntry(top, E, path, text))
            continue;
        if (!E.isFolder) {
            addIfAccepted(path);
            continue;
        }
        Frame sub;
        // A subfolder that cannot be listed has been logged and is left out; the next call
        // continues with the parent. Returning here either way keeps a call to one listing.
        if (listFolder(path, sub, true))
            walk.push_back(std::move(sub));
        return;
    }
    // An abort that came in during this call must not be overwritten by Processing.
    if (state != Aborted) {
        nextFile = 0;
        state = Processing;
    }
}

// --- targets -----------------------------------------------------------------------------

bool KBatchProcessingDialog::computeTarget(const KFileReference& File, KDirectory& Target)
{
    // Without the structure all files share the output folder itself.
    if (!recreateStructureBox->isSelected()) {
        Target = outputFolder;
        return true;
    }
    // The leading folders shared with the input folder are dropped and the rest is appended to the
    // output folder. With input /in/pics and output /out, the file /in/pics/2020/may/a.jpg shares
    // two names and gets the target /out/2020/may/.
    const KBag& fileNames = File.getPath().getDirectories();
    const KBag& inputNames = inputFolder.getPath().getDirectories();
    const int32_t shorter = std::min(fileNames.getSize(), inputNames.getSize());
    int32_t common = 0;
    while (common < shorter
        && static_cast<const KString&>(fileNames.getAt(common)) == static_cast<const KString&>(inputNames.getAt(common)))
        ++common;
    KPath target(outputFolder.getPath());
    const std::string base = native(outputFolder);
    // An output folder that is empty or not absolute fails here, and every file is then skipped
    // with a log line.
    bool safe = !base.empty() && outputFolder.getPath().isAbsolute();
    std::string text = base.empty() || base.back() == '/' ? base : base + "/";
    for (int32_t i = common; safe && i < fileNames.getSize(); ++i) {
        const KString& name = static_cast<const KString&>(fileNames.getAt(i));
        safe = KFileSystem::isSafeName(name);
        if (!safe)
            break;
        target.appendDirectory(name);
        // Worked out again after each added name, so that length and link are checked at every
        // level, not just at the last.
        text = KDirectory(target).getNativeText();
        // A link on the way would put the file wherever it points.
        safe = text.size() <= platform::kMaxPathLength && !platform::isSymbolicLink(text.substr(0, text.size() - 1));
    }
    Target = KDirectory(target);
    const std::string targetText = native(Target);
    // Besides the checks on the way, the finished target has to begin with the output folder's own
    // text. Target is already set when false is returned, so callers must heed the result.
    if (!safe || targetText.compare(0, base.size(), base) != 0) {
        appendLog(KString("Skipped ") + quoted(File.getPath().getAsNativeString(0))
            + KString(": its folder would not lie under the output folder"));
        return false;
    }
    return true;
}

// Makes missing parents first by calling itself, up to a folder that exists or a path with a
// single name. With only /out there, a request for /out/2020/may makes 2020 and then may.
bool KBatchProcessingDialog::createFolder(const KDirectory& Folder)
{
    if (state == Aborted)
        return false;
    const std::string text = native(Folder);
    if (isRealFolder(text))
        return true;
    const KPath& path = Folder.getPath();
    const int32_t count = path.getDirectoryCount();
    bool parentReady = true;
    if (count >= 2) {
        KPath parentPath(path);
        // Works on a copy; the path of Folder is still needed for the folder itself.
        parentPath.getDirectories().removeAt(count - 1);
        const KDirectory parent(parentPath);
        if (!isRealFolder(native(parent)))
            parentReady = createFolder(parent);
    }
    // When something other than a real folder already has this name, nothing is created and the
    // check below reports the failure.
    if (parentReady && !platform::pathExists(text)) {
        appendLog(KString(""));
        appendLog(KString("Create folder ")
            + (count < 2 ? path.getAsNativeString(0) : *path.getDirectory(count - 1)));
        KDirectory(Folder).create();
    }
    // Success is judged by what is on the disk afterwards, not by what create reports.
    if (isRealFolder(text))
        return true;
    appendLog(KString("Cannot create folder ") + path.getAsNativeString(0));
    return false;
}

// --- the steps ---------------------------------------------------------------------------

void KBatchProcessingDialog::askAbort(const char* Caption)
{
    // The key is looked at only at this moment, once per step, so Escape has to be down when a
    // step ends. A run already aborted is not asked about again.
    if (state == Aborted || !knsIsKeyDown(kEscapeKey))
        return;
    // The question stands over the log as it is now.
    if (WalkLog* walkLog = walkLogOf(log))
        walkLog->defer(false);
    if (knsAskYesNo(Caption, kAbortQuestion) == kAskYes)
        state = Aborted;
}

void KBatchProcessingDialog::processStep()
{
    // Abort becomes available only in this state; while folders are collected, Escape is the way
    // to stop.
    enableButton(*this, ApplyButton, true);
    // An empty list also ends here, on the first call, with endProcessing(false) and no
    // processFile.
    if (nextFile >= fileList.getSize()) {
        endProcessing(false);
        state = Finishing;
        return;
    }
    const KFileReference& file = static_cast<const KFileReference&>(fileList.getAt(nextFile));
    KDirectory target;
    bool ready = computeTarget(file, target);
    if (ready && recreateStructureBox->isSelected()) {
        // Counts the files before this one: with nextFile 3 of 12 the bar shows 25. Reaching this
        // line means the list is not empty, so there is no division by zero.
        progressBar->setValue(static_cast<float>(nextFile) * 100.0f / static_cast<float>(fileList.getSize()));
        // A file whose folder cannot be made is not converted.
        ready = createFolder(target);
    }
    if (ready)
        processFile(file, target);
    askAbort("ESC Key Pressed");
    // Moves on for skipped files too; otherwise the same file would come up on every call.
    ++nextFile;
}

void KBatchProcessingDialog::finish()
{
    // A run closed during the walk arrives here with the log still deferring, so the held redraw
    // is released now.
    if (WalkLog* walkLog = walkLogOf(log))
        walkLog->defer(false);
    progressBar->setValue(0.0f);
    setControlsForRun(false);
    // After an abort the walk may still hold folders that were not finished.
    walk.clear();
    state = Idle;
    stopIdling();
}

void KBatchProcessingDialog::stopIdling()
{
    if (KApplication* app = KApplication::getApplication())
        app->removeIdleTask(*this);
}

void KBatchProcessingDialog::idle()
{
    // Held for the whole step, so that the dialog stays alive even if a hook or a question lets go
    // of it.
    KBatchProcessingDialogPtr self(*this);
    switch (state) {
    case Idle:
        stopIdling();
        break;
    case Collecting:
        // Set on every call, because askAbort switches it off before showing its question.
        if (WalkLog* walkLog = walkLogOf(log))
            walkLog->defer(true);
        walkStep();
        askAbort("ESC Key Pressed");
        if (WalkLog* walkLog = walkLogOf(log)) {
            // Tested after the step: while the walk goes on the log is drawn only when due, and
            // once it has ended or been aborted the last text is shown at once.
            if (state == Collecting)
                walkLog->flushIfDue();
            else
                walkLog->defer(false);
        }
        break;
    case Filtering:
        // The index stays put after a removal, since the next file moves into that place. If the
        // middle one of three is removed, the third is checked at index 1.
        for (int32_t i = 0; i < fileList.getSize();) {
            const auto& file = static_cast<const KFileReference&>(fileList.getAt(i));
            if (isAccepted(file.getPath().getExtension()))
                ++i;
            else
                fileList.removeAt(i);
        }
        nextFile = 0;
        state = Processing;
        break;
    case Processing:
        processStep();
        break;
    case Aborted:
        // The end is told as aborted before the controls come back, which happens in the next call
        // through Finishing.
        endProcessing(true);
        state = Finishing;
        break;
    case Finishing:
        finish();
        break;
    default:
        // An unknown state drops back to Idle and leaves the idle tasks, without a call to
        // endProcessing.
        state = Idle;
        stopIdling();
        break;
    }
}

/*
 * Shows modal file, folder and colour dialogs built from Qt widgets and writes the user's choice
 * back into the caller's request. A request goes first to the installed answerer, if there is one;
 * otherwise it is cancelled when nobody could see a dialog, and else a Qt dialog is filled in and
 * run by runModal(). While it runs, the dialog is registered in file-level state, where a timer
 * started by actOnNextDialog() finds it, records how it looks and accepts or rejects it. Texts
 * cross between CP1252 and UTF-8 on the way: titles and filter descriptions arrive as CP1252,
 * while folders, file names and paths are UTF-8.
 */
#include "platform/StandardDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

#include "QtApplication.h"
#include "ScreenPresence.h"
#include "WindowInternal.h"
#include "platform/EventLoop.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace platform {

namespace {

    StandardDialogAnswerer answerer;
    // ColorRef values with the top byte clear. They outlive a single dialog: showColorDialog()
    // loads them into Qt and reads them back.
    std::array<ColorRef, 16> customColorTable {};
    // A count and not a flag, because scopes can nest when one dialog or answerer opens another.
    int openDialogs = 0;
    bool realDialogsWithoutScreen = false;
    // The innermost dialog that runModal() is running, null when there is none. The QPointer also
    // clears itself if the dialog is destroyed, so a late timer finds null and not a dangling
    // pointer.
    QPointer<QDialog> shownDialog;
    StandardDialogKind shownKind = StandardDialogKind::OpenFile;
    // Written by recordShown() and emptied by actOnNextDialog(), so it never holds a dialog from
    // before the latest request to act.
    std::optional<synthetic::ShownDialog> lastShown;

    QString fromCp1252(const std::string& text) { return QString::fromStdString(cp1252ToUtf8(text)); }
    QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

    const char* kindName(StandardDialogKind kind)
    {
        switch (kind) {
        case StandardDialogKind::OpenFile:
            return "open file";
        case StandardDialogKind::SaveFile:
            return "save file";
        case StandardDialogKind::Color:
            return "colour";
        case StandardDialogKind::Folder:
            return "folder";
        }
        return "standard";
    }

    // Cuts at semicolons and spaces and drops empty pieces: "*.txt;;*.log" gives "*.txt" and
    // "*.log", and an empty text gives an empty list.
    std::vector<std::string> splitPatterns(std::string_view patterns)
    {
        std::vector<std::string> out;
        size_t start = 0;
        // The last piece has no separator after it, so its end is the text's size; start then
        // becomes size + 1, which ends the loop.
        while (start <= patterns.size()) {
            size_t end = patterns.find_first_of("; ", start);
            if (end == std::string_view::npos)
                end = patterns.size();
            if (end > start)
                out.emplace_back(patterns.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    std::string joined(const std::vector<std::string>& parts)
    {
        std::string out;
        for (const std::string& p : parts) {
            if (!out.empty())
                out += ' ';
            out += p;
        }
        return out;
    }

    // Callers may write the extension as ".txt" or "txt"; both give "txt", in UTF-8, because
    // withDefaultExtension() and Qt's suffix supply the dot themselves.
    std::string extensionWithoutDot(const std::string& cp1252)
    {
        std::string ext = cp1252ToUtf8(cp1252);
        while (!ext.empty() && ext.front() == '.')
            ext.erase(ext.begin());
        return ext;
    }

    // Nobody could answer a real dialog here: cancel instead of waiting.
    bool nobodyToAsk(StandardDialogKind kind)
    {
        if (!ensureQtApplication()) {
            std::fprintf(stderr, "[%s dialog cancelled: no application]\n", kindName(kind));
            return true;
        }
        // The override skips the screen check but not the application check above, since no widget
        // can exist without an application.
        if (realDialogsWithoutScreen || !hasNoUserScreen())
            return false;
        std::fprintf(stderr, "[%s dialog cancelled: no screen]\n", kindName(kind));
        return true;
    }

    // Lets the answerer work on a copy, so that a refusal leaves the request as it was handed in.
    // On success the whole copy is taken over except for the kind, which stays the one the caller
    // asked for.
    bool answerWith(StandardDialogRequest& request)
    {
        StandardDialogRequest answer = request;
        bool ok;
        {
            // Makes isStandardDialogOpen() true while the answerer runs, as it is during a real
            // dialog.
            StandardDialogScope scope;
            ok = answerer(answer);
        }
        if (!ok)
            return false;
        answer.kind = request.kind;
        request = answer;
        return true;
    }

    // The top-level widget around the owner, since only that one has a place in the window stack.
    // Null for no owner, an unknown handle or a record without a widget; the dialog is then shown
    // without a transient parent.
    QWidget* ownerWidget(WindowHandle owner)
    {
        if (!owner)
            return nullptr;
        detail::WindowRecord* record = detail::findWindow(owner);
        return record && record->widget ? record->widget->window() : nullptr;
    }

    // Centres a dialog's frame on the screen once it has its shown size.
    class CentreOnShow : public QObject {
    public:
        explicit CentreOnShow(QScreen* screen)
            : screen(screen)
        {
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            // The screen may have been unplugged since the filter was made; its QPointer is then
            // null and the dialog stays where Qt put it.
            if (widget && event->type() == QEvent::Show && screen) {
                // On a screen 1920 wide that starts at x = 0, a frame 800 wide goes to (1920 -
                // 800) / 2 = 560. Adding the area's origin keeps this right on a second screen.
                const QRect area = screen->geometry();
                const QRect frame = widget->frameGeometry();
                // A window's position is its frame's.
                widget->move(area.x() + (area.width() - frame.width()) / 2,
                    area.y() + (area.height() - frame.height()) / 2);
            }
            // The event goes on to the dialog, which still has to handle being shown.
            return false;
        }

    private:
        QPointer<QScreen> screen;
    };

    // Runs the dialog modally, centred on the screen and kept above its
    // owner. The owner is not the dialog's parent, so that destroying the
    // owner meanwhile cannot delete the dialog under its caller. Our own
    // loop keeps running inside through the dispatcher's nested-loop
    // notification, which needs the loop set up first.
    int runModal(QDialog& dialog, StandardDialogKind kind, WindowHandle owner)
    {
        NativeMessage probe;
        peekMessage(probe, nullptr, false);

        dialog.setWindowModality(Qt::ApplicationModal);
        QWidget* ownerTop = ownerWidget(owner);
        if (ownerTop && ownerTop->windowHandle()) {
            // Forces the native window into being; without it windowHandle() would still be null
            // on the line that sets the transient parent.
            dialog.winId();
            QWindow* ownerWindow = ownerTop->windowHandle();
            dialog.windowHandle()->setTransientParent(ownerWindow);
            // Clears the link when the owner's window goes first. The dialog is the connection's
            // context object, so the connection ends with the dialog and the captured reference is
            // not used after it.
            QObject::connect(ownerWindow, &QObject::destroyed, &dialog, [&dialog] {
                if (dialog.windowHandle())
                    dialog.windowHandle()->setTransientParent(nullptr);
            });
        }
        // Lives on the stack for the length of exec(). Qt drops an event filter that is destroyed,
        // so the dialog, which outlives this function, keeps no pointer to it.
        CentreOnShow centring(ownerTop ? ownerTop->screen() : QGuiApplication::primaryScreen());
        dialog.installEventFilter(&centring);
        StandardDialogScope scope;
        // Saved and put back around exec(), because a dialog opened from inside another one must
        // leave the outer one registered when it closes.
        QPointer<QDialog> previous = shownDialog;
        StandardDialogKind previousKind = shownKind;
        shownDialog = &dialog;
        shownKind = kind;
        int result = dialog.exec();
        shownDialog = previous;
        shownKind = previousKind;
        return result;
    }

    // Asks before replacing a file, and tells of a missing one, through the
    // program's own message box, which tests answer like any other.
    class FileDialog : public QFileDialog {
    public:
        using QFileDialog::QFileDialog;

        // Runs the checks on the first selected file before the dialog may close. A plain return
        // without calling the base class leaves the dialog open, so the user can correct the name.
        void accept() override
        {
            const QStringList files = selectedFiles();
            if (!files.isEmpty()) {
                const QFileInfo info(files.front());
                const std::string name = utf8ToCp1252(info.fileName().toStdString());
                if (fileMode() == ExistingFile && !info.exists()) {
                    tell(inLanguage(name, "%1\nFile not found.\nPlease verify the correct file name was given.",
                             "\nThe file was not found. Check its name."),
                        MessageBoxButtons::Ok);
                    return;
                }
                if (fileMode() == Directory && !info.exists()) {
                    tell(inLanguage(name,
                             "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
                             "\nThe folder was not found. Check its name."),
                        MessageBoxButtons::Ok);
                    return;
                }
                // Only Yes goes on to the base class. Closing the question in some other way
                // counts as No.
                if (acceptMode() == AcceptSave && info.exists() && !info.isDir()
                    && tell(inLanguage(name, "%1 already exists.\nDo you want to replace it?",
                                " already exists.\nDo you want to replace it?"),
                           MessageBoxButtons::YesNo)
                        != MessageBoxButton::Yes)
                    return;
            }
            QFileDialog::accept();
        }

    private:
        // Qt's own text of the same question where the interface language
        // has one, else ours after the name.
        static std::string inLanguage(const std::string& name, const char* qtText, const char* ours)
        {
            const QString translated = QCoreApplication::translate("QFileDialog", qtText);
            // translate() hands back its source text when it finds no translation, so equality
            // means there is none.
            if (translated == QLatin1String(qtText))
                return name + ours;
            return utf8ToCp1252(translated.arg(QString::fromStdString(cp1252ToUtf8(name))).toStdString());
        }

        MessageBoxButton tell(const std::string& text, MessageBoxButtons buttons)
        {
            MessageBoxRequest box;
            box.caption = utf8ToCp1252(windowTitle().toStdString());
            box.text = text;
            box.icon = MessageBoxIcon::Warning;
            box.buttons = buttons;
            // The replace question starts on No, so that pressing Enter by reflex does not
            // overwrite a file.
            box.defaultButton
                = buttons == MessageBoxButtons::YesNo ? MessageBoxButton::No : MessageBoxButton::Ok;
            return showMessageBox(box);
        }
    };

    // Shared by opening and saving. Returns false on cancel and then leaves the request untouched
    // apart from its kind; on success it sets the path and, where filters were given, the
    // one-based index of the selected filter.
    bool runFileDialog(StandardDialogRequest& request, StandardDialogKind kind)
    {
        request.kind = kind;
        if (answerer) {
            if (!answerWith(request))
                return false;
            // An answered path gets the same default extension as one chosen in the real dialog,
            // so callers see the same form of path from both.
            request.path = withDefaultExtension(request.path, extensionWithoutDot(request.defaultExtension));
            return true;
        }
        if (nobodyToAsk(kind))
            return false;

        FileDialog dialog;
        // The Qt widget dialog is needed: the accept() override, the centring and the lookup of
        // "fileNameEdit" all work on Qt's own widgets.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // FileDialog::accept() asks this question itself; otherwise the user would be asked twice.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setAcceptMode(
            kind == StandardDialogKind::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(
            kind == StandardDialogKind::SaveFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!request.title.empty())
            dialog.setWindowTitle(fromCp1252(request.title));
        dialog.setDirectory(request.folder.empty() ? QDir::currentPath() : fromUtf8(request.folder));

        const std::vector<FileFilter> filters = parseFilterList(request.filterList);
        QStringList nameFilters;
        for (const FileFilter& f : filters)
            nameFilters << fromUtf8(fileDialogFilterText(f));
        if (!nameFilters.isEmpty()) {
            dialog.setNameFilters(nameFilters);
            // Counts from 1. A value outside the list falls back to the first filter: with three
            // filters, 0 and 4 both become 1.
            int index = request.filterIndex;
            if (index < 1 || index > nameFilters.size())
                index = 1;
            dialog.selectNameFilter(nameFilters[index - 1]);
        }
        const std::string extension = extensionWithoutDot(request.defaultExtension);
        dialog.setDefaultSuffix(fromUtf8(extension));
        // A name with wildcards, such as "*.txt", is a pattern and not a file to preselect.
        if (!request.fileName.empty() && request.fileName.find_first_of("*?") == std::string::npos)
            dialog.selectFile(fromUtf8(request.fileName));

        if (runModal(dialog, kind, request.owner) != QDialog::Accepted)
            return false;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return false;
        request.path = withDefaultExtension(chosen.front().toStdString(), extension);
        if (!nameFilters.isEmpty()) {
            // Looked up in the list that was given to the dialog. If the text is not found, the
            // request keeps its old index.
            const qsizetype at = nameFilters.indexOf(dialog.selectedNameFilter());
            if (at >= 0)
                request.filterIndex = static_cast<int32_t>(at) + 1;
        }
        return true;
    }

    QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
    ColorRef fromQColor(const QColor& c)
    {
        return rgb(
            static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
    }

    // Takes a snapshot of the dialog for lastShownDialog(). It must run while the dialog is still
    // visible, because the button list leaves out hidden buttons and the frame is the one on
    // screen.
    void recordShown(QDialog& dialog, StandardDialogKind kind)
    {
        synthetic::ShownDialog shown;
        shown.kind = kind;
        shown.title = dialog.windowTitle().toStdString();
        const QRect frame = dialog.frameGeometry();
        shown.frame = { frame.x(), frame.y(), frame.width(), frame.height() };
        if (QScreen* screen = dialog.screen()) {
            const QRect area = screen->geometry();
            shown.screen = { area.x(), area.y(), area.width(), area.height() };
        }
        QWindow* transient = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
        // Finds the owner backwards, from the transient parent that runModal() set to the record
        // whose top-level window it is. It stays unset for a dialog without an owner.
        for (detail::WindowRecord* r : detail::allWindows())
            if (transient && r->widget && r->widget->window()->windowHandle() == transient)
                shown.owner = r->handle();
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            shown.folder = files->directory().absolutePath().toStdString();
            // The object name of the name field inside Qt's own file dialog; it holds what the
            // user would see typed there.
            if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit"))
                shown.nameField = edit->text().toStdString();
            for (const QString& f : files->nameFilters())
                shown.nameFilters.push_back(f.toStdString());
            shown.selectedFilter = files->selectedNameFilter().toStdString();
            shown.defaultSuffix = files->defaultSuffix().toStdString();
        }
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible())
                shown.buttons.push_back(button->text().toStdString());
        lastShown = shown;
    }

    // Polls from the event loop until a dialog is visible, then waits if asked, records it and
    // closes it. The action is passed by value, so changing it here touches this call's copy
    // alone.
    void actWhenShown(synthetic::DialogAction action, int triesLeft)
    {
        QDialog* dialog = shownDialog.data();
        if (!dialog || !dialog->isVisible()) {
            // Tries again every 10 ms and gives up silently when the tries run out.
            if (triesLeft > 0)
                QTimer::singleShot(10, qApp, [action, triesLeft] { actWhenShown(action, triesLeft - 1); });
            return;
        }
        if (action.waitMs > 0) {
            const int wait = static_cast<int>(action.waitMs);
            // Cleared so that the next call goes on instead of waiting again. That call looks the
            // dialog up afresh, since it may have closed during the wait.
            action.waitMs = 0;
            QTimer::singleShot(wait, qApp, [action, triesLeft] { actWhenShown(action, triesLeft); });
            return;
        }
        recordShown(*dialog, shownKind);
        if (!action.accept) {
            dialog->reject();
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            if (!action.fileName.empty()) {
                // Setting the field's text acts like typing, so a name that does not exist still
                // reaches the checks in FileDialog::accept().
                if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit"))
                    edit->setText(fromUtf8(action.fileName));
                else
                    files->selectFile(fromUtf8(action.fileName));
            }
        } else if (auto* colors = qobject_cast<QColorDialog*>(dialog)) {
            if (action.color)
                colors->setCurrentColor(toQColor(*action.color));
        }
        // Virtual, so a file dialog runs its own checks here and may stay open behind a message
        // box.
        dialog->accept();
    }

}

// Reads pairs of description and patterns, where both parts end in a NUL and an empty description
// ends the list. "Text\0*.txt\0\0" gives one filter: the parts end at 4 and 10, and the next
// description starts at 11, where it is empty. A pair cut off before its second NUL is dropped,
// while the pairs before it are kept.
std::vector<FileFilter> parseFilterList(std::string_view packed)
{
    std::vector<FileFilter> out;
    size_t pos = 0;
    while (pos < packed.size()) {
        const size_t textEnd = packed.find('\0', pos);
        if (textEnd == std::string_view::npos || textEnd == pos)
            break; // cut off, or the empty text that ends the list
        const size_t patternEnd = packed.find('\0', textEnd + 1);
        if (patternEnd == std::string_view::npos)
            break;
        out.push_back({ std::string(packed.substr(pos, textEnd - pos)),
            std::string(packed.substr(textEnd + 1, patternEnd - textEnd - 1)) });
        pos = patternEnd + 1;
    }
    return out;
}

// Builds Qt's form of a filter, with the patterns in brackets and spaces between them. "Text
// files" with "*.txt;*.log" becomes "Text files (*.txt *.log)". An empty pattern list counts as
// "*".
std::string fileDialogFilterText(const FileFilter& filter)
{
    std::vector<std::string> patterns = splitPatterns(filter.patterns);
    if (patterns.empty())
        patterns.push_back("*");
    const std::string list = joined(patterns);
    const std::string text = cp1252ToUtf8(filter.description);
    // A description that is nothing but the patterns would show them twice, so the bare list is
    // enough.
    if (splitPatterns(text) == patterns)
        return list;
    // A text that already ends in its patterns keeps them once.
    const size_t open = text.rfind('(');
    // The length leaves out both brackets: "All (*)" has 7 characters and its bracket at 4, so 7 -
    // 4 - 2 = 1 character is compared. The rebuilt list uses spaces even where the description had
    // semicolons.
    if (open != std::string::npos && !text.empty() && text.back() == ')'
        && splitPatterns(std::string_view(text).substr(open + 1, text.size() - open - 2)) == patterns)
        return text.substr(0, open) + "(" + list + ")";
    return (text.empty() ? std::string() : text + " ") + "(" + list + ")";
}

// Looks for a dot in the last part of the path alone: with "txt", "/a.b/c" becomes "/a.b/c.txt",
// while "/a/c.log" and "/a/.profile" stay as they are. A path that is empty or ends in a slash has
// no name to extend.
std::string withDefaultExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty() || path.empty() || path.back() == '/')
        return path;
    const size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.find('.') != std::string_view::npos)
        return path;
    return path + "." + extension;
}

bool showOpenFileDialog(StandardDialogRequest& request)
{
    return runFileDialog(request, StandardDialogKind::OpenFile);
}

bool showSaveFileDialog(StandardDialogRequest& request)
{
    return runFileDialog(request, StandardDialogKind::SaveFile);
}

bool showColorDialog(StandardDialogRequest& request)
{
    request.kind = StandardDialogKind::Color;
    if (answerer)
        return answerWith(request);
    if (nobodyToAsk(request.kind))
        return false;

    QColorDialog dialog(toQColor(request.color));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (!request.title.empty())
        dialog.setWindowTitle(fromCp1252(request.title));
    // Qt keeps its custom colours for the whole application and not per dialog, hence the static
    // calls and the copying in before and out after.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(customColorTable[static_cast<size_t>(i)]));
    const bool ok = runModal(dialog, request.kind, request.owner) == QDialog::Accepted;
    // The user may have changed the custom colours either way.
    for (int i = 0; i < 16; ++i)
        customColorTable[static_cast<size_t>(i)] = fromQColor(QColorDialog::customColor(i));
    // The request's colour changes on acceptance alone, unlike the custom colours above.
    if (!ok)
        return false;
    request.color = fromQColor(dialog.selectedColor());
    return true;
}

// Starts in the home folder when the request names none, where the file dialogs start in the
// current one. No default extension is added to the result, neither from an answerer nor from the
// dialog.
bool showFolderDialog(StandardDialogRequest& request)
{
    request.kind = StandardDialogKind::Folder;
    if (answerer)
        return answerWith(request);
    if (nobodyToAsk(request.kind))
        return false;

    FileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!request.title.empty())
        dialog.setWindowTitle(fromCp1252(request.title));
    dialog.setDirectory(request.folder.empty() ? QDir::homePath() : fromUtf8(request.folder));
    if (runModal(dialog, request.kind, request.owner) != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return false;
    request.path = chosen.front().toStdString();
    return true;
}

bool isStandardDialogOpen() { return openDialogs > 0; }

// Construction and destruction must pair up, which a local variable ensures even when the block is
// left early.
StandardDialogScope::StandardDialogScope() { ++openDialogs; }
StandardDialogScope::~StandardDialogScope() { --openDialogs; }

std::array<ColorRef, 16> customColors() { return customColorTable; }

void setCustomColors(const std::array<ColorRef, 16>& colors)
{
    // Clears the top byte, so that 0xFF123456 is stored as 0x00123456 and what remains are the
    // three colour bytes.
    for (size_t i = 0; i < colors.size(); ++i)
        customColorTable[i] = colors[i] & 0x00FFFFFFu;
}

// An empty answerer brings the real dialogs back.
void setStandardDialogAnswerer(StandardDialogAnswerer newAnswerer) { answerer = std::move(newAnswerer); }

}

namespace platform::synthetic {

void setRealDialogsWithoutScreen(bool on) { realDialogsWithoutScreen = on; }

// Call this before showing the dialog, because showing it blocks until it closes; the timer then
// fires inside the dialog's own loop. With 500 tries 10 ms apart it looks for about five seconds.
void actOnNextDialog(const DialogAction& action)
{
    // The timers need qApp as their context, so the application must exist first.
    ensureQtApplication();
    lastShown.reset();
    QTimer::singleShot(10, qApp, [action] { actWhenShown(action, 500); });
}

std::optional<ShownDialog> lastShownDialog() { return lastShown; }

}

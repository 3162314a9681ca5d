#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GraphicTypes.h"
#include "platform/ModalRunScope.h"
#include "platform/Window.h"

// The system's own modal dialogs: open file, save file, colour and folder.
// Texts (title, filter list, default extension) are cp1252 bytes; paths
// (folder, file name, the chosen path) are UTF-8.
namespace platform {

enum class StandardDialogKind { OpenFile, SaveFile, Color, Folder };

// One entry of a file dialog's filter list: the text shown and its
// patterns separated by ';' ("*.aaa;*.bbb").
struct FileFilter {
    std::string description;
    std::string patterns;
    bool operator==(const FileFilter&) const = default;
};

// Reads a packed filter list: pairs of zero-ended texts (the text shown,
// then its patterns), ended by an empty text. Reading never passes the end
// of the bytes given; a pair cut off by that end is dropped.
std::vector<FileFilter> parseFilterList(std::string_view packed);

// The entry as the file dialog shows and matches it (UTF-8): the text with
// its patterns, space-separated, in parentheses at the end; an entry whose
// text is its own pattern list shows the patterns alone.
std::string fileDialogFilterText(const FileFilter& filter);

// The path with "." + extension appended when its file name has no dot;
// an empty extension or a path ending in a folder leaves it as it is.
// Both UTF-8.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

struct StandardDialogRequest {
    StandardDialogKind kind = StandardDialogKind::OpenFile; // set by the call
    WindowHandle owner = nullptr; // the dialog stays above it
    std::string title; // cp1252; empty: the dialog's own title
    std::string folder; // where a file or folder dialog starts
    std::string fileName; // file dialogs: the name field's preset, any length
    std::string filterList; // file dialogs: packed as parseFilterList reads it
    int32_t filterIndex = 1; // file dialogs, in and out: 1 for the first entry
    std::string defaultExtension; // file dialogs: cp1252, without the dot
    ColorRef color = 0; // colour dialog, in and out
    std::string path; // out: the file or folder chosen
};

// Modal; true when the user confirmed, with the request holding the
// choice, false (request unchanged) for cancel or a failure. Opening asks
// for an existing file; saving asks before replacing one. Both file dialogs
// give a name typed without a dot the default extension. The folder and
// preset start the dialog; a preset holding '*' or '?' only filters.
// With no screen for a user and no answerer they cancel at once.
bool showOpenFileDialog(StandardDialogRequest& request);
bool showSaveFileDialog(StandardDialogRequest& request);
bool showColorDialog(StandardDialogRequest& request);
bool showFolderDialog(StandardDialogRequest& request);

// True while one of the dialogs above is up (answerer included), or a
// scope below lives, so that the program can hold back its own events
// meanwhile.
bool isStandardDialogOpen();

// Counts another system dialog (print, page set-up) as up while it lives.
class StandardDialogScope {
public:
    StandardDialogScope();
    ~StandardDialogScope();
    StandardDialogScope(const StandardDialogScope&) = delete;
    StandardDialogScope& operator=(const StandardDialogScope&) = delete;

private:
    ModalRunScope run;
};

// The colour dialog's 16 custom colours; black at start, kept for the run,
// changed by the user in the dialog and by the call below.
std::array<ColorRef, 16> customColors();
void setCustomColors(const std::array<ColorRef, 16>& colors);

// An answerer takes the place of every dialog above (tests): it gets a copy
// of the request, may fill in the choice and answers OK (true) or Cancel.
// The default extension is applied to its file answer as to a typed name.
// An empty one removes it.
using StandardDialogAnswerer = std::function<bool(StandardDialogRequest&)>;
void setStandardDialogAnswerer(StandardDialogAnswerer answerer);

}

// Working the real dialogs from a test, as a user would.
namespace platform::synthetic {

// Lets the dialogs come up even where nobody could see them (offscreen).
void setRealDialogsWithoutScreen(bool on);

struct DialogAction {
    bool accept = true;
    std::string fileName; // file dialogs: typed into the name field; empty keeps it
    std::optional<ColorRef> color; // colour dialog: picked before accepting
    uint32_t waitMs = 0; // how long the dialog stays up first
};

// What the dialog showed when the action ran.
struct ShownDialog {
    StandardDialogKind kind = StandardDialogKind::OpenFile;
    std::string title; // UTF-8
    std::array<int32_t, 4> frame {}; // left, top, width, height on the screen
    std::array<int32_t, 4> screen {};
    WindowHandle owner = nullptr; // the window it is kept above
    std::string folder;
    std::string nameField;
    std::vector<std::string> nameFilters;
    std::string selectedFilter;
    std::string defaultSuffix;
    std::vector<std::string> buttons; // UTF-8: the push buttons' texts in the dialog's order
};

// Acts on the next dialog to come up (looking every 10 ms for 5 s): types
// the name, picks the colour, then accepts or cancels it.
void actOnNextDialog(const DialogAction& action);
// The dialog the last action found; empty when it found none.
std::optional<ShownDialog> lastShownDialog();

}

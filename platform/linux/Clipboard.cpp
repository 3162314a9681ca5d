/*
 * Puts text and images on the desktop clipboard through Qt and reads them back, behind an
 * interface of open, empty, set and close calls. A single shared state holds the open flag, what
 * was put since the last emptying, a change counter and the first window of the viewer chain.
 * Writers need the clipboard open and republish everything held; readers go straight to Qt's
 * current data and need no open call. Qt's change signal raises the counter and tells the viewer
 * at once, or on closing if the clipboard is open.
 */
#include "platform/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <map>
#include <optional>

#include "QtApplication.h"
#include "WindowInternal.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace platform {

using namespace detail;

namespace {

struct ClipboardState {
    bool open = false;
    bool changedWhileOpen = false;
    bool connected = false;
    // Goes up with each change seen, so a caller can compare two readings to learn whether the
    // content moved.
    uint32_t sequence = 0;
    // What this program put since the clipboard was last emptied.
    std::optional<std::string> text;
    std::optional<QImage> image;
    WindowHandle viewer = nullptr;
    // Entries are not removed, which keeps the ids derived from the map's size distinct.
    std::map<std::string, uint32_t> formats;
};

ClipboardState& state()
{
    static ClipboardState s;
    return s;
}

void notifyViewer()
{
    WindowHandle viewer = state().viewer;
    if (isWindow(viewer))
        sendMessage(viewer, WM_DRAWCLIPBOARD, 0, 0);
}

// Connects the change handler the first time Qt has a clipboard to give; until then connected
// stays false and the next call tries again. Functions that need changes counted call this even
// when they ignore the result.
QClipboard* clipboard()
{
    ensureQtApplication();
    ClipboardState& s = state();
    QClipboard* c = QGuiApplication::clipboard();
    if (!s.connected && c) {
        s.connected = true;
        QObject::connect(c, &QClipboard::dataChanged, [] {
            ClipboardState& st = state();
            ++st.sequence;
            if (st.open)
                st.changedWhileOpen = true;
            else
                notifyViewer();
        });
    }
    return c;
}

// Turns CR LF pairs and lone CRs into a single LF: "a\r\nb\rc" becomes "a\nb\nc". The LF of a pair
// is skipped so that it does not make a second line.
std::string toSystemLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reduces all line ends to LF first, so text that already holds CR LF does not come out as CR CR
// LF.
std::string toCrLf(const std::string& text)
{
    std::string lf = toSystemLineEnds(text);
    std::string out;
    out.reserve(lf.size() + lf.size() / 16);
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Builds one new data object from both the held text and the held image, since setMimeData
// replaces the whole content. Setting text and then an image therefore offers both.
void publish()
{
    ClipboardState& s = state();
    QClipboard* c = clipboard();
    if (!c)
        return;
    auto* data = new QMimeData;
    if (s.text)
        data->setText(QString::fromStdString(cp1252ToUtf8(toSystemLineEnds(*s.text))));
    if (s.image)
        data->setImageData(*s.image);
    // If the signal arrives within setMimeData, the handler has already counted the change. A
    // number that has not moved means it did not, so the change is counted and marked here.
    uint32_t before = s.sequence;
    c->setMimeData(data);
    if (s.sequence == before) {
        ++s.sequence;
        s.changedWhileOpen = true;
    }
}

// The data belongs to Qt's clipboard and may go away when the content changes, so use the pointer
// at once and do not keep it.
const QMimeData* current()
{
    QClipboard* c = clipboard();
    return c ? c->mimeData() : nullptr;
}

}

// Fails if the clipboard is already open, whichever window asks, because the window is not
// recorded.
bool openClipboard(WindowHandle)
{
    ClipboardState& s = state();
    clipboard();
    if (s.open)
        return false;
    s.open = true;
    s.changedWhileOpen = false;
    return true;
}

bool closeClipboard()
{
    ClipboardState& s = state();
    if (!s.open)
        return false;
    // Both flags are reset before the viewer is told, so a viewer that opens the clipboard in
    // answer finds it closed.
    s.open = false;
    if (s.changedWhileOpen) {
        s.changedWhileOpen = false;
        notifyViewer();
    }
    return true;
}

// Drops the held text and image too; otherwise the next publish would bring them back.
bool emptyClipboard()
{
    ClipboardState& s = state();
    if (!s.open)
        return false;
    s.text.reset();
    s.image.reset();
    if (QClipboard* c = clipboard())
        c->clear();
    s.changedWhileOpen = true;
    return true;
}

bool setClipboardText(const std::string& cp1252)
{
    ClipboardState& s = state();
    if (!s.open)
        return false;
    s.text = cp1252;
    publish();
    return true;
}

bool setClipboardImage(const ClipboardImage& image)
{
    // The pixel count must match exactly, 12 for a 4x3 image, because the row copies below rely on
    // it.
    ClipboardState& s = state();
    if (!s.open || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return false;
    QImage copy(image.width, image.height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < image.height; ++y)
        std::copy_n(image.pixels.data() + static_cast<size_t>(y) * image.width, image.width,
                    reinterpret_cast<uint32_t*>(copy.scanLine(y)));
    s.image = copy;
    publish();
    return true;
}

std::vector<uint32_t> clipboardFormats()
{
    std::vector<uint32_t> formats;
    const QMimeData* data = current();
    if (!data)
        return formats;
    if (data->hasText())
        formats.insert(formats.end(), {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT});
    if (data->hasImage())
        formats.insert(formats.end(), {CF_BITMAP, CF_DIB});
    return formats;
}

bool isClipboardFormatAvailable(uint32_t format)
{
    for (uint32_t f : clipboardFormats())
        if (f == format)
            return true;
    return false;
}

// Works from Qt's text, whoever put it there, and leaves the output untouched on failure.
bool getClipboardText(std::string& cp1252)
{
    const QMimeData* data = current();
    if (!data || !data->hasText())
        return false;
    cp1252 = toCrLf(utf8ToCp1252(data->text().toStdString()));
    return true;
}

bool getClipboardImage(ClipboardImage& image)
{
    const QMimeData* data = current();
    if (!data || !data->hasImage())
        return false;
    // Data that does not convert to an image yields a null one, which stays null through the
    // format change and is caught below.
    QImage source = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
    if (source.isNull())
        return false;
    image.width = source.width();
    image.height = source.height();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int32_t y = 0; y < image.height; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(source.constScanLine(y)), image.width,
                    image.pixels.data() + static_cast<size_t>(y) * image.width);
    return true;
}

uint32_t getClipboardSequenceNumber()
{
    clipboard();
    return state().sequence;
}

// The first name gets 0xC000, the second 0xC001, and a repeated name gets its earlier id. An empty
// name gives 0.
uint32_t registerClipboardFormat(const std::string& name)
{
    if (name.empty())
        return 0;
    auto& formats = state().formats;
    auto it = formats.find(name);
    if (it != formats.end())
        return it->second;
    uint32_t id = 0xC000 + static_cast<uint32_t>(formats.size());
    formats.emplace(name, id);
    return id;
}

// Makes the window first in the chain and returns the former first, or null if that window is
// gone. The new viewer is told at once, without waiting for a change.
WindowHandle setClipboardViewer(WindowHandle window)
{
    clipboard();
    ClipboardState& s = state();
    if (!isWindow(window))
        return nullptr;
    WindowHandle old = isWindow(s.viewer) ? s.viewer : nullptr;
    s.viewer = window;
    sendMessage(window, WM_DRAWCLIPBOARD, 0, 0);
    return old;
}

// Only the first viewer is known here. If another window leaves, the first viewer is sent the
// message so the chain can be relinked further along.
bool changeClipboardChain(WindowHandle leaving, WindowHandle next)
{
    ClipboardState& s = state();
    if (!leaving)
        return false;
    if (s.viewer == leaving) {
        s.viewer = next;
        return true;
    }
    if (isWindow(s.viewer))
        sendMessage(s.viewer, WM_CHANGECBCHAIN, reinterpret_cast<WParam>(leaving), reinterpret_cast<LParam>(next));
    return true;
}

}

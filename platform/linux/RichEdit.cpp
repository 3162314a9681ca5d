/*
 * Runs the RichEdit20A window class on a Qt text edit: richEditProc turns window messages into
 * calls on a RichEditWidget, with cp1252 bytes outside and Unicode inside. A selection set by
 * message waits in selection_ until flush() hands it to the widget. Runs of selection and format
 * messages share one open edit block, which other messages and events close before they go on.
 * Mouse events and composed characters are offered to the window's procedure first, and the edit
 * acts on them when it is allowed to.
 */
#include "platform/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "NativeControlsInternal.h"
#include "WindowInternal.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace platform {

namespace {

// Qt's raw and selected text use these two for a paragraph end and for a line break inside a
// paragraph.
constexpr char16_t kParagraph = 0x2029;
constexpr char16_t kSoftBreak = 0x2028;

// Unicode (BMP) to cp1252, 0 where there is no byte (NUL itself is 0 too).
const std::array<uint8_t, 65536>& cp1252Bytes()
{
    // Built once, on first use, so that going from a character to its byte is a single array read.
    static const auto table = [] {
        auto* t = new std::array<uint8_t, 65536>();
        t->fill(0);
        // Starts at 1 because 0 in the table means that there is no byte. If two bytes gave the
        // same code point, the lower one would keep it.
        for (int b = 1; b < 256; ++b) {
            const char32_t cp = cp1252ToCodePoint(static_cast<unsigned char>(b));
            if (cp < 65536 && (*t)[cp] == 0)
                (*t)[cp] = static_cast<uint8_t>(b);
        }
        return t;
    }();
    return *table;
}

// NUL is let through by hand, since its table entry of 0 would read as having no byte.
bool hasCp1252Byte(QChar c) { return c.unicode() == 0 || cp1252Bytes()[c.unicode()] != 0; }

// Document text to the edge's bytes: a paragraph end as CR, a soft break
// as VT, a character without a byte as '?'.
std::string toEdge(const QString& text)
{
    // Each UTF-16 unit gives one byte, so offsets into the result match document positions. A
    // character outside the BMP is two units and comes out as two question marks.
    const auto& bytes = cp1252Bytes();
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == kParagraph || u == '\n')
            out.push_back('\r');
        else if (u == kSoftBreak)
            out.push_back('\v');
        else if (bytes[u])
            out.push_back(static_cast<char>(bytes[u]));
        else
            out.push_back('?');
    }
    return out;
}

// The edge's bytes to document text; a single line keeps what comes before
// the first break.
QString fromEdge(const char* bytes, bool singleLine)
{
    QString out;
    // Null gives empty text, just as an empty string does.
    if (!bytes)
        return out;
    for (const char* p = bytes; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b == '\r' || b == '\n' || b == '\v') {
            if (singleLine)
                break;
            if (b == '\v') {
                out.append(QChar(kSoftBreak));
                continue;
            }
            // CR LF is one paragraph end: a, CR, LF, b becomes three characters. Reading p[1]
            // stays within the string, as it is at worst the closing NUL.
            if (b == '\r' && p[1] == '\n')
                ++p;
            out.append(QChar(kParagraph));
            continue;
        }
        out.append(QChar(static_cast<char16_t>(cp1252ToCodePoint(b))));
    }
    return out;
}

QString fromEdge(const QString& unicode, bool singleLine)
{
    // The detour through bytes gives pasted text the same character set and the same treatment of
    // breaks as text that came by message.
    const std::string bytes = utf8ToCp1252(unicode.toStdString());
    return fromEdge(bytes.c_str(), singleLine);
}

// Red is in the low byte: 0x00FF8000 is red 0, green 128, blue 255. toColorRef() packs the same
// order back, and alpha is dropped.
QColor fromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
uint32_t toColorRef(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8)
           | (static_cast<uint32_t>(c.blue()) << 16);
}

// The attributes a character shows, as the structures carry them.
struct Attributes {
    // The name as Qt holds it, which is what uniformMask() compares.
    QString face;
    std::string faceBytes;  // cp1252, as the structure carries it
    // Twentieths of a point: 200 is 10 points, the size the default format starts with.
    int32_t twips = 200;
    // CFE_ bits for bold, italic and underline.
    uint32_t effects = 0;
    uint32_t color = 0;
    bool operator==(const Attributes&) const = default;
};

// The text lives in the QTextDocument; this class adds what the messages need around it. There can
// be two selections at a time: the widget's own cursor, and a newer one in selection_ that counts
// while dirty_ is set. Code that reads should ask current() or range(), and code that edits
// through the widget's cursor should call flush() first.
class RichEditWidget : public QTextEdit {
public:
    RichEditWidget(WindowHandle window, QWidget* parent) : QTextEdit(parent), window_(window)
    {
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptRichText(false);
        setTabChangesFocus(false);
        document()->setDocumentMargin(0);
        // Attributes that a piece of text leaves unset are read from this format, so it names a
        // value for each one the structures carry.
        defaultFormat_.setFontFamilies({ QApplication::font().family() });
        defaultFormat_.setFontPointSize(10.0);
        defaultFormat_.setFontWeight(QFont::Normal);
        defaultFormat_.setFontItalic(false);
        defaultFormat_.setFontUnderline(false);
        defaultFormat_.setForeground(QColor(0, 0, 0));
        setCurrentCharFormat(defaultFormat_);
        setFrameStyle(QFrame::NoFrame);
        setMargins(1, 1);
        setBackground(QColor(255, 255, 255));
        applySelectionVisibility();
        // Mouse events arrive at the viewport and not at the edit itself, so they are caught by a
        // filter there.
        viewport()->installEventFilter(this);
        // When the cursor moves by other means than flush(), the pending selection is out of date
        // and must be dropped.
        connect(this, &QTextEdit::cursorPositionChanged, this, [this] { widgetMovedCursor(); });
        connect(this, &QTextEdit::selectionChanged, this, [this] { widgetMovedCursor(); });
        // A change to the document can shift or split fragments, so the positions kept by
        // attributesAt() no longer hold.
        connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) { lookup_.valid = false; });
        // A new edit can be undone, and it ends the chance to redo the one before. The two flags
        // count in single-level mode.
        connect(document(), &QTextDocument::undoCommandAdded, this, [this] {
            undoArmed_ = true;
            redoArmed_ = false;
        });
    }

    // Closes an open edit block while the document still exists, since the base class destroys it
    // afterwards.
    ~RichEditWidget() override { releaseLayout(); }

    // --- styles ---------------------------------------------------------

    void created(const CreateInfo& info)
    {
        // Read first, because both the wrap mode and the title below depend on it.
        multiLine_ = (info.style & ES_MULTILINE) != 0;
        setLineWrapMode(multiLine_ ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        setVerticalScrollBarPolicy((info.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((info.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setReadOnly((info.style & ES_READONLY) != 0);
        setBorder((info.style & WS_BORDER) != 0);
        setTransparent((info.exStyle & WS_EX_TRANSPARENT) != 0);
        // Comes last: setText() uses multiLine_ to decide whether the title stops at its first
        // break.
        setText(info.title.c_str());
    }

    void setBorder(bool on)
    {
        // Called at creation and again when WM_STYLECHANGED reports a new style, so both
        // directions are set in full.
        if (on) {
            setFrameStyle(QFrame::Box | QFrame::Plain);
            setLineWidth(1);
        } else {
            setFrameStyle(QFrame::NoFrame);
        }
    }
    bool showsFrame() const { return frameStyle() != QFrame::NoFrame; }

    void setTransparent(bool on)
    {
        // background_ is left alone, so the colour comes back when transparency is switched off.
        transparent_ = on;
        applyBackground();
    }

    uint32_t setBackground(const QColor& color)
    {
        // The old colour is returned because EM_SETBKGNDCOLOR answers with it.
        const uint32_t old = toColorRef(background_);
        background_ = color;
        applyBackground();
        return old;
    }

    void setMargins(int left, int right)
    {
        // Kept beside the viewport margins so that margins() can report them and EM_SETMARGINS can
        // change one side alone.
        leftMargin_ = left;
        rightMargin_ = right;
        setViewportMargins(left, 0, right, 0);
    }
    // Left goes in the low word and right in the high word: margins 1 and 1 give 0x00010001.
    LResult margins() const { return makeLParam(leftMargin_, rightMargin_); }

    void setSelectionKeptVisible(bool kept)
    {
        selectionKept_ = kept;
        applySelectionVisibility();
    }

    void setTextMode(uint32_t mode)
    {
        // Text kind and undo depth are independent pairs. A pair that the mode does not name keeps
        // its setting, and if both flags of a pair are given, the one tested first wins.
        if (mode & TM_PLAINTEXT)
            plain_ = true;
        else if (mode & TM_RICHTEXT)
            plain_ = false;
        if (mode & TM_SINGLELEVELUNDO)
            singleUndo_ = true;
        else if (mode & TM_MULTILEVELUNDO)
            singleUndo_ = false;
    }
    LResult textMode() const
    {
        return (plain_ ? TM_PLAINTEXT : TM_RICHTEXT) | (singleUndo_ ? TM_SINGLELEVELUNDO : TM_MULTILEVELUNDO);
    }

    // --- the index model ------------------------------------------------

    int32_t lastIndex() const { return std::max(0, document()->characterCount() - 1); }

    int32_t clampIndex(int64_t i) const
    {
        // With five characters, -7 becomes 0 and 99 becomes 5. The argument is 64 bits wide, so
        // the comparison comes before the narrowing.
        if (i < 0)
            return 0;
        return static_cast<int32_t>(std::min<int64_t>(i, lastIndex()));
    }

    // Lets readers see the pending selection without the cost of showing it.
    QTextCursor current() const { return dirty_ ? selection_ : textCursor(); }

    void select(int32_t from, int32_t to)
    {
        // The first change copies the widget's cursor and asks for a flush once control is back in
        // the event loop. Later changes before that alter just the copy, so a run of selections is
        // shown once.
        if (!dirty_) {
            selection_ = textCursor();
            dirty_ = true;
            QTimer::singleShot(0, this, [this] { flush(); });
        }
        if (from == -1) {
            // No selection: the caret stays at its end.
            holdLayout();
            selection_.setPosition(selection_.selectionEnd());
            return;
        }
        const int32_t anchor = clampIndex(from);
        // An end of -1 means the end of the text: 0 and -1 on hello select 0 to 5. Other negative
        // values are clamped to 0.
        const int32_t end = to == -1 ? lastIndex() : clampIndex(to);
        holdLayout();
        // The anchor is set first and the end then moved away from it. An end before the anchor
        // makes a backward selection, which range() still reports in rising order.
        selection_.setPosition(anchor);
        selection_.setPosition(end, QTextCursor::KeepAnchor);
    }

    CharRange range() const
    {
        // Qt's start and end are sorted, so cpMin is not above cpMax whichever end the caret is
        // on.
        if (dirty_)
            return { selection_.selectionStart(), selection_.selectionEnd() };
        const QTextCursor c = textCursor();
        return { c.selectionStart(), c.selectionEnd() };
    }

    // The pending selection shown; before any input and every edit.
    void flush()
    {
        if (!dirty_)
            return;
        // Cleared before the cursor is set, so that a nested call finds nothing to do. applying_
        // marks the cursor signals that follow as caused here.
        dirty_ = false;
        applying_ = true;
        setTextCursor(selection_);
        applying_ = false;
    }

    // --- text -----------------------------------------------------------

    QString rawText() const { return document()->toRawText(); }

    std::string edgeText() const { return toEdge(rawText()); }

    void setText(const char* bytes)
    {
        // Null empties the text. The limit is not applied here, as it bounds what the user adds
        // and not what a message sets.
        flush();
        const QString text = fromEdge(bytes, !multiLine_);
        QTextCursor c(document());
        c.select(QTextCursor::Document);
        // Inserting over the selected document replaces it, and the default format keeps the old
        // text's styling from carrying over.
        c.insertText(text, defaultFormat_);
        c.setPosition(0);
        applying_ = true;
        setTextCursor(c);
        setCurrentCharFormat(defaultFormat_);
        applying_ = false;
        document()->clearUndoRedoStacks();
        // The insertion above has armed undo through undoCommandAdded, so the flags are reset
        // after it and not before.
        undoArmed_ = redoArmed_ = false;
    }

    void replaceSelection(const char* bytes, bool undoable)
    {
        flush();
        QTextCursor c = textCursor();
        // New text takes the look of the first selected character, or without a selection the
        // format that typing would use.
        const QTextCharFormat format = c.hasSelection() ? formatAt(c.selectionStart()) : currentCharFormat();
        c.insertText(fromEdge(bytes, !multiLine_), format);
        setTextCursor(c);
        // This drops the whole history, earlier edits included, and not just this replacement.
        if (!undoable) {
            document()->clearUndoRedoStacks();
            undoArmed_ = redoArmed_ = false;
        }
    }

    std::string selectedEdgeText() const
    {
        // Uses current(), so a selection set a moment ago is read although the widget does not
        // show it yet.
        const QTextCursor c = current();
        return toEdge(c.selectedText());
    }

    void pasteText()
    {
        flush();
        // Goes through the override below, which reduces the clipboard to plain text and applies
        // the limit. Read-only is tested here because that path does not test it.
        if (!isReadOnly())
            insertFromMimeData(QApplication::clipboard()->mimeData());
    }

    // Zero or less selects 65536. Larger requests are capped so that the value fits limit_.
    void setLimit(int64_t limit) { limit_ = limit <= 0 ? 65536 : static_cast<int32_t>(std::min<int64_t>(limit, INT32_MAX)); }
    int32_t limit() const { return limit_; }

    void deleteSelection()
    {
        flush();
        QTextCursor c = textCursor();
        // Cursor edits ignore the widget's read-only state, so it has to be checked by hand.
        if (!c.hasSelection() || isReadOnly())
            return;
        c.removeSelectedText();
        setTextCursor(c);
    }

    bool undo()
    {
        flush();
        // With one level, undo works as a switch: the first call takes the last edit back, a
        // second call puts it in again, and a third takes it back once more. The flags remember
        // which way the next call goes.
        if (singleUndo_) {
            if (undoArmed_ && document()->isUndoAvailable()) {
                document()->undo();
                undoArmed_ = false;
                redoArmed_ = true;
                return true;
            }
            if (redoArmed_ && document()->isRedoAvailable()) {
                document()->redo();
                redoArmed_ = false;
                undoArmed_ = true;
                return true;
            }
            return false;
        }
        if (!document()->isUndoAvailable())
            return false;
        QTextEdit::undo();
        return true;
    }

    bool redo()
    {
        flush();
        // In single-level mode there is no separate redo, since a repeated undo() does that work.
        if (singleUndo_ || !document()->isRedoAvailable())
            return false;
        QTextEdit::redo();
        return true;
    }

    // In single-level mode either flag will do, because undo() can go both ways.
    bool canUndo() const { return singleUndo_ ? undoArmed_ || redoArmed_ : document()->isUndoAvailable(); }
    bool canRedo() const { return !singleUndo_ && document()->isRedoAvailable(); }

    // --- character formats ----------------------------------------------

    // The format of the character at an index: its fragment's, or at a
    // paragraph end the last one before it in its paragraph.
    QTextCharFormat formatAt(int32_t index) const
    {
        const QTextBlock block = document()->findBlock(index);
        // The block's own format stands when the paragraph has no text fragment.
        QTextCharFormat last = block.charFormat();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            if (f.position() > index)
                break;
            // Kept before the test for the index, so a position at the paragraph's end is left
            // with the last fragment's format.
            last = f.charFormat();
            if (f.contains(index))
                break;
        }
        return last;
    }

    // The attributes of the character at an index. Reads walk a text
    // character by character, so the fragment last found is kept, and the
    // next one is found from it.
    const Attributes& attributesAt(int32_t index) const
    {
        // The result is a reference into lookup_, good until a later call refills it. Copy it if
        // it must outlast the next lookup.
        Lookup& k = lookup_;
        if (k.valid && index >= k.start && index < k.end)
            return k.attributes;
        // Reading forward within the paragraph goes on from the stored iterator. A step back, or
        // into another paragraph, starts again at the beginning of the block.
        const bool sameBlock = k.valid && k.block.isValid() && index >= k.end
                               && index < k.block.position() + k.block.length();
        if (!sameBlock) {
            k.block = document()->findBlock(index);
            k.it = k.block.begin();
            k.format = k.block.charFormat();
        }
        k.valid = true;
        // One character is assumed until a fragment is found to hold the index. At a paragraph end
        // none does, so the entry stays that narrow and keeps the format of the last fragment
        // passed.
        k.start = index;
        k.end = index + 1;
        for (; !k.it.atEnd(); ++k.it) {
            const QTextFragment f = k.it.fragment();
            if (!f.isValid())
                continue;
            if (f.position() > index)
                break;
            k.format = f.charFormat();
            if (f.contains(index)) {
                // The entry now covers the fragment: with fragments 0 to 5 and 5 to 9, reading 0
                // stores 0 to 5, indexes 1 to 4 are answered at once, and 5 goes on to the next
                // fragment.
                k.start = f.position();
                k.end = f.position() + f.length();
                break;
            }
        }
        k.attributes = attributesOf(k.format);
        return k.attributes;
    }

    Attributes attributesOf(const QTextCharFormat& format) const
    {
        // The format is laid over the default, so a property that the text does not set takes the
        // default's value.
        QTextCharFormat f = defaultFormat_;
        f.merge(format);
        Attributes a;
        const QStringList families = f.fontFamilies().toStringList();
        a.face = families.isEmpty() ? QString() : families.first();
        a.faceBytes = utf8ToCp1252(a.face.toStdString());
        // 10.5 points become 210 twips; rounding keeps a floating-point remainder from losing one.
        a.twips = static_cast<int32_t>(std::lround(f.fontPointSize() * 20.0));
        // Weights above bold count as bold too, because the structure has just one bit for it.
        a.effects = (f.fontWeight() >= QFont::Bold ? CFE_BOLD : 0u) | (f.fontItalic() ? CFE_ITALIC : 0u)
                    | (f.fontUnderline() ? CFE_UNDERLINE : 0u);
        a.color = toColorRef(f.foreground().color());
        return a;
    }

    static void fill(CharFormat& out, const Attributes& a, uint32_t mask)
    {
        // The mask tells the caller which fields hold for the whole range. The fields themselves
        // are filled in regardless.
        out.dwMask = mask;
        out.dwEffects = a.effects;
        out.yHeight = a.twips;
        out.yOffset = 0;
        out.crTextColor = a.color;
        out.bCharSet = 0;
        out.bPitchAndFamily = 0;
        // Cleared first and filled with at most 31 bytes, so a longer name is cut and still ends
        // in a NUL.
        std::memset(out.szFaceName, 0, sizeof(out.szFaceName));
        std::memcpy(out.szFaceName, a.faceBytes.data(), std::min<size_t>(a.faceBytes.size(), 31));
    }

    static uint32_t uniformMask(const Attributes& first, const Attributes& other, uint32_t mask)
    {
        // Bits are taken out and not put back, so calls can be chained over the fragments, each
        // getting the mask that the last one returned.
        if (other.face != first.face)
            mask &= ~CFM_FACE;
        if (other.twips != first.twips)
            mask &= ~CFM_SIZE;
        if (other.color != first.color)
            mask &= ~CFM_COLOR;
        // The CFE_ and CFM_ bits for these three effects have the same values, so an effect bit
        // can clear its mask bit. If one piece is bold and another is not, CFM_BOLD goes and
        // CFM_ITALIC stays.
        for (uint32_t bit : { CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE })
            if ((other.effects & bit) != (first.effects & bit))
                mask &= ~bit;
        return mask;
    }

    LResult getCharFormat(WParam which, CharFormat& out) const
    {
        constexpr uint32_t all = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
        if (which == SCF_DEFAULT) {
            fill(out, attributesOf(defaultFormat_), all);
            return all;
        }
        const CharRange r = range();
        if (r.cpMin == r.cpMax) {
            // With nothing selected the answer is what typing would use: from the pending cursor
            // if there is one, otherwise from the widget, which also remembers a format set at a
            // bare caret.
            fill(out, attributesOf(dirty_ ? selection_.charFormat() : currentCharFormat()), all);
            return all;
        }
        const int32_t from = r.cpMin;
        const int32_t to = r.cpMax;
        // This refers into lookup_. The walk below must therefore use attributesOf() and not
        // attributesAt(), which would overwrite the values being compared against.
        const Attributes& first = attributesAt(from);
        if (to - from == 1) {
            fill(out, first, all);
            return all;
        }
        uint32_t mask = all;
        // Walk the fragments over the range, not each character.
        for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Fragments that end at or before the start are passed over. For range 2 to 8 over
                // a bold fragment 0 to 4 and a plain one 4 to 10, both are looked at and CFM_BOLD
                // drops out.
                if (!f.isValid() || f.position() + f.length() <= from)
                    continue;
                if (f.position() >= to)
                    break;
                mask = uniformMask(first, attributesOf(f.charFormat()), mask);
            }
        }
        fill(out, first, mask);
        return mask;
    }

    static QTextCharFormat formatFrom(const CharFormat& in)
    {
        // Properties whose mask bit is off are left unset, so merging the result does not touch
        // them.
        QTextCharFormat f;
        if (in.dwMask & CFM_FACE) {
            // The array is zeroed and has one byte more than is copied, so the name is terminated
            // even if the caller filled the field.
            char face[32] = {};
            std::memcpy(face, in.szFaceName, 31);
            f.setFontFamilies({ QString::fromStdString(cp1252ToUtf8(face)) });
        }
        // Sizes are held between 1 and 1638 points: 240 twips give 12 points, and 5 twips are
        // raised to 20 and give 1.
        if (in.dwMask & CFM_SIZE)
            f.setFontPointSize(std::clamp(in.yHeight, 20, 20 * 1638) / 20.0);
        if (in.dwMask & CFM_BOLD)
            f.setFontWeight((in.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
        if (in.dwMask & CFM_ITALIC)
            f.setFontItalic((in.dwEffects & CFE_ITALIC) != 0);
        if (in.dwMask & CFM_UNDERLINE)
            f.setFontUnderline((in.dwEffects & CFE_UNDERLINE) != 0);
        // The automatic colour wins over crTextColor and is taken as black.
        if (in.dwMask & CFM_COLOR)
            f.setForeground((in.dwEffects & CFE_AUTOCOLOR) ? QColor(0, 0, 0) : fromColorRef(in.crTextColor));
        return f;
    }

    bool setCharFormat(WParam which, const CharFormat& in)
    {
        const QTextCharFormat f = formatFrom(in);
        if (which == SCF_DEFAULT) {
            defaultFormat_.merge(f);
            // Stored attributes were worked out over the old default, so they have to be found
            // again.
            lookup_.valid = false;
            if (!plain_)
                return true;
            // Plain text has one format throughout, so a new default goes on to the whole
            // document.
            which = SCF_ALL;
        }
        QTextCursor c = current();
        if (!plain_ && !(which & SCF_ALL) && c.hasSelection()) {
            // On the pending selection itself: showing it first would lay
            // out its paragraph once more for every range.
            holdLayout();
            // The merge works through a cursor on the document; the widget's cursor is not moved,
            // and the pending selection stays pending.
            c.mergeCharFormat(f);
            return true;
        }
        // The edit block closes before the selection is shown, so the widget places its cursor in
        // a finished layout.
        releaseLayout();
        flush();
        if (plain_ || (which & SCF_ALL)) {
            QTextCursor all(document());
            all.select(QTextCursor::Document);
            all.mergeCharFormat(f);
            // The document is changed through its own cursor, so the format for text typed next
            // has to be set separately.
            mergeCurrentCharFormat(f);
            // In plain mode the default follows as well, so text set later by setText() looks the
            // same.
            if (plain_)
                defaultFormat_.merge(f);
            return true;
        }
        // Reached with no selection and rich text: existing characters stay as they are, and the
        // format waits for the next insertion.
        mergeCurrentCharFormat(f);
        return true;
    }

    // Selections and formats set one after another, as a styled text is
    // written or read range by range, happen in one edit block: the
    // document lays out a changed paragraph once, when the block closes,
    // and placing a selection does not look for its line's x meanwhile.
    // Without it each range laid out or searched its whole paragraph again,
    // and one long paragraph took time growing with its length's square.
    // Any other message or event to the control closes the block first.
    void holdLayout()
    {
        // One block serves the whole run. beginEditBlock() calls nest, so a second one here would
        // need a second end.
        if (held_)
            return;
        held_.emplace(document());
        // The cursor in held_ is kept because the same block must be ended later. The timer closes
        // it if no other message or event does so first.
        held_->beginEditBlock();
        QTimer::singleShot(0, this, [this] { releaseLayout(); });
    }

    void releaseLayout()
    {
        if (!held_)
            return;
        QTextCursor block = *held_;
        // Emptied before the block ends, since ending it sends out signals; a call that comes back
        // here then finds nothing to close.
        held_.reset();
        // What the closing block tells the widget is of its own making,
        // not a move that drops the pending selection.
        const bool applying = std::exchange(applying_, true);
        block.endEditBlock();
        // Put back to its former value and not simply cleared, in case the caller had set it.
        applying_ = applying;
    }

    // --- paragraphs -----------------------------------------------------

    static Qt::Alignment qtAlignment(uint16_t a)
    {
        // AlignAbsolute keeps left and right as they are in right-to-left text, where Qt would
        // otherwise swap them. Values without a case of their own become left.
        switch (a) {
        case PFA_RIGHT: return Qt::AlignRight | Qt::AlignAbsolute;
        case PFA_CENTER: return Qt::AlignHCenter;
        case PFA_JUSTIFY: return Qt::AlignJustify;
        default: return Qt::AlignLeft | Qt::AlignAbsolute;
        }
    }

    static uint16_t paraAlignment(Qt::Alignment a)
    {
        // Tested bit by bit, as the value can carry AlignAbsolute as well, and an exact comparison
        // would miss it.
        if (a & Qt::AlignHCenter)
            return PFA_CENTER;
        if (a & Qt::AlignJustify)
            return PFA_JUSTIFY;
        if (a & Qt::AlignRight)
            return PFA_RIGHT;
        return PFA_LEFT;
    }

    void setParaFormat(const ParaFormat2& in)
    {
        // A structure without the alignment bit, or with a value outside the known range, changes
        // nothing.
        if (!(in.dwMask & PFM_ALIGNMENT) || in.wAlignment < PFA_LEFT || in.wAlignment > PFA_JUSTIFY)
            return;
        flush();
        QTextBlockFormat f;
        f.setAlignment(qtAlignment(in.wAlignment));
        QTextCursor c = textCursor();
        // Applies to each paragraph that the selection touches, or to the caret's paragraph when
        // nothing is selected.
        c.mergeBlockFormat(f);
    }

    void getParaFormat(ParaFormat2& out) const
    {
        const QTextCursor c = current();
        // The paragraph where the selection starts answers for the whole selection.
        const QTextBlock block = document()->findBlock(c.selectionStart());
        out.dwMask = PFM_ALIGNMENT;
        out.wAlignment = paraAlignment(block.blockFormat().alignment());
    }

    // --- lines ----------------------------------------------------------

    struct Line {
        // A position in the whole document, not within its paragraph.
        int32_t start;
        // Counts neither the paragraph end nor a soft break.
        int32_t length;
    };

    // The laid-out lines, in order; at least one.
    std::vector<Line> lines() const
    {
        // Asked for its effect: Qt lays out long documents in steps, and computing the full size
        // finishes the work. Without it, later blocks could still lack their lines.
        document()->documentLayout()->documentSize();
        std::vector<Line> out;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            const int n = layout ? layout->lineCount() : 0;
            // A block without laid-out lines counts as one line. Its length includes the paragraph
            // end, hence the minus one.
            if (n == 0) {
                out.push_back({ block.position(), block.length() - 1 });
                continue;
            }
            for (int i = 0; i < n; ++i) {
                const QTextLine line = layout->lineAt(i);
                int32_t length = line.textLength();
                // A soft break ends its line; it is not part of the line.
                const int32_t start = block.position() + line.textStart();
                // For ab, soft break, c at position 0, the first line goes from length 3 to 2, and
                // the second still starts at 3.
                if (length > 0 && document()->characterAt(start + length - 1) == QChar(kSoftBreak))
                    --length;
                out.push_back({ start, length });
            }
        }
        if (out.empty())
            out.push_back({ 0, 0 });
        return out;
    }

    int32_t lineOf(int32_t index) const
    {
        // Lays out and lists the whole document on each call, so loops should fetch lines() once
        // instead.
        const std::vector<Line> all = lines();
        const int32_t at = clampIndex(index);
        for (size_t i = all.size(); i-- > 0;)
            if (all[i].start <= at)
                return static_cast<int32_t>(i);
        return 0;
    }

    int32_t firstVisibleLine() const
    {
        // The point is in viewport coordinates, so this is the text at the top left corner as it
        // is scrolled now.
        const QTextCursor top = cursorForPosition(QPoint(0, 0));
        return lineOf(top.position());
    }

    void scrollLines(int32_t by)
    {
        const std::vector<Line> all = lines();
        const int64_t target = std::clamp<int64_t>(int64_t(firstVisibleLine()) + by, 0,
                                                   static_cast<int64_t>(all.size()) - 1);
        const Line& line = all[static_cast<size_t>(target)];
        const QTextBlock block = document()->findBlock(line.start);
        const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block);
        // The line's y is relative to its paragraph, so the paragraph's top is added to get the
        // document height that the scroll bar counts in.
        double y = blockRect.top();
        if (QTextLayout* layout = block.layout()) {
            const QTextLine l = layout->lineForTextPosition(line.start - block.position());
            if (l.isValid())
                y += l.y();
        }
        verticalScrollBar()->setValue(static_cast<int>(y));
    }

    int32_t charFromPoint(const NativePoint& p) const
    {
        // The point is relative to the edit, whereas the lookup wants the viewport, which is
        // shifted by the frame and the margins.
        const QPoint inViewport = viewport()->mapFrom(this, QPoint(p.x, p.y));
        return cursorForPosition(inViewport).position();
    }

protected:
    bool event(QEvent* event) override
    {
        // Comes before the event is handled, so painting and input meet a laid-out document.
        releaseLayout();
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::ShortcutOverride:
        case QEvent::FocusIn:
            // Keys act on the widget's own cursor, so a selection set by message just before must
            // be in place or typing would go to the old spot.
            flush();
            break;
        default:
            break;
        }
        return QTextEdit::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The base class filters other objects as well, and their events have to reach it.
        if (watched != viewport())
            return QTextEdit::eventFilter(watched, event);
        releaseLayout();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            flush();
            // True means the procedure, or the window that holds the capture, has dealt with the
            // event, and the edit must not act on it.
            if (!viewportMouse(static_cast<QMouseEvent*>(event))) {
                // Left to the edit, and there it ends: what the edit
                // ignores would climb to its window, told it a second time.
                viewportEvent(event);
            }
            event->accept();
            return true;
        default:
            // Other viewport events go on their normal way.
            return false;
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // One line: Return is no line break (the procedure saw it already).
        if (!multiLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            return;
        }
        const QString text = event->text();
        int32_t typed = 0;
        for (QChar c : text) {
            // A character that cp1252 lacks would be read back as a question mark, so the key is
            // swallowed whole.
            if (c.isPrint() && !hasCp1252Byte(c)) {
                event->accept();
                return;
            }
            // Control characters are not counted, so Backspace and shortcuts still work when the
            // text is full.
            if (c.isPrint() || (multiLine_ && (c == '\r' || c == '\n')))
                ++typed;
        }
        // With limit 5 and hello in the edit, a typed x is swallowed. With one letter selected
        // there is room for one, and x replaces it.
        if (typed > 0 && !isReadOnly() && room() < typed) {
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        // Composed text comes as characters, each offered to the procedure.
        const QString commit = event->commitString();
        // The base class does not see the event, so text still being composed is not drawn in the
        // edit. Finished characters go in below.
        event->accept();
        if (commit.isEmpty() || isReadOnly())
            return;
        for (QChar c : commit) {
            // hasCp1252Byte() lets NUL through, so it is ruled out separately.
            if (!hasCp1252Byte(c) || c.unicode() == 0)
                continue;
            const std::string byte = utf8ToCp1252(QString(c).toStdString());
            if (byte.empty() || !platform::isWindow(window_))
                continue;
            // A true result leaves the character to the edit; on false the procedure has used it
            // up and nothing is inserted.
            if (detail::sendToWidgetClass(window_, WM_CHAR, static_cast<unsigned char>(byte[0]), 1))
                insertPlain(QString(c));
        }
    }

    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source && (source->hasText() || source->hasHtml());
    }

    // Another program's rich text comes as its words only.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source)
            return;
        // Plain text is preferred when both kinds are offered; HTML is reduced to its words.
        if (source->hasText())
            insertPlain(source->text());
        else if (source->hasHtml())
            insertPlain(QTextDocumentFragment::fromHtml(source->html()).toPlainText());
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        auto* data = new QMimeData();
        // Reads the widget's own cursor, which is why WM_CUT and WM_COPY call flush() first. Both
        // kinds of break become line feeds for other programs.
        QString text = textCursor().selectedText();
        text.replace(QChar(kParagraph), QChar('\n')).replace(QChar(kSoftBreak), QChar('\n'));
        data->setText(text);
        return data;
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QTextEdit::focusOutEvent(event);
        // Set after the base class has handled the change; the result depends on hasFocus().
        applySelectionVisibility();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QTextEdit::focusInEvent(event);
        applySelectionVisibility();
    }

private:
    // The memory of attributesAt(): the fragment found last, with the iterator standing on it so
    // that reading can go on from there.
    struct Lookup {
        bool valid = false;
        QTextBlock block;
        QTextBlock::iterator it;
        QTextCharFormat format;
        // The entry holds for indexes from start up to, but not including, end.
        int32_t start = 0;
        int32_t end = 0;
        Attributes attributes;
    };

    // What the user's input may still add: the limit less the text that
    // stays (the selection goes).
    int32_t room() const
    {
        const QTextCursor c = current();
        // With limit 10, eight characters and three of them selected, five stay and five may be
        // added. Text set by message can exceed the limit, and then the result is 0 and not
        // negative.
        const int64_t kept = int64_t(lastIndex()) - (c.selectionEnd() - c.selectionStart());
        return static_cast<int32_t>(std::max<int64_t>(int64_t(limit_) - kept, 0));
    }

    void insertPlain(const QString& unicode)
    {
        // Needed before room() and textCursor() are used, so that both mean the same selection.
        // Read-only is not tested here; pasteText() and inputMethodEvent() test it before they
        // call.
        flush();
        QString text = fromEdge(unicode, !multiLine_);
        // Text that is too long is cut to what fits and not refused as a whole.
        text.truncate(room());
        if (text.isEmpty())
            return;
        QTextCursor c = textCursor();
        c.insertText(text, currentCharFormat());
        setTextCursor(c);
    }

    void widgetMovedCursor()
    {
        if (applying_)
            return;
        // The cursor was moved by the user or by Qt, and that is newer than the selection still
        // waiting.
        dirty_ = false;
    }

    void applyBackground()
    {
        QPalette p = palette();
        // Full transparency in the palette is not enough: the automatic fills below must go off as
        // well, or they would cover what lies behind. Both directions are set so that switching
        // back works.
        const QColor base = transparent_ ? QColor(0, 0, 0, 0) : background_;
        p.setColor(QPalette::Base, base);
        setPalette(p);
        viewport()->setAutoFillBackground(!transparent_);
        setAutoFillBackground(!transparent_);
        viewport()->setAttribute(Qt::WA_TranslucentBackground, transparent_);
        viewport()->update();
    }

    void applySelectionVisibility()
    {
        QPalette p = palette();
        // Without the focus Qt draws the selection in the Inactive colours. Copying the Active
        // ones keeps it visible; a clear highlight with the normal text colour makes it look
        // unselected, though it still exists.
        const QColor active = p.color(QPalette::Active, QPalette::Highlight);
        const QColor activeText = p.color(QPalette::Active, QPalette::HighlightedText);
        if (selectionKept_ || hasFocus()) {
            p.setColor(QPalette::Inactive, QPalette::Highlight, active);
            p.setColor(QPalette::Inactive, QPalette::HighlightedText, activeText);
        } else {
            p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 0, 0, 0));
            p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
        }
        setPalette(p);
    }

    bool viewportMouse(QMouseEvent* me)
    {
        detail::WindowRecord* r = detail::findWindow(window_);
        if (!r || r->destroying)
            return false;
        WindowHandle capture = getCapture();
        // While another window holds the capture, the event goes to the general input handling and
        // the edit stays out of it.
        if (capture && capture != window_) {
            detail::handleInputEvent(*r, me);
            return true;
        }
        const QPoint global = me->globalPosition().toPoint();
        // Recorded before the message goes out, so the shared input state already matches this
        // event while the procedure runs.
        detail::noteCursorPos(global);
        detail::noteModifiers(me->modifiers());
        detail::noteButtons(me->buttons());
        const uint32_t message = detail::mouseMessageFor(me, r->cls.style);
        if (!message)
            return false;
        // Relative to the edit and not to the viewport, the same origin that charFromPoint()
        // expects.
        const QPoint local = mapFromGlobal(global);
        detail::setCurrentMessageInfo(tickCount(), global.x(), global.y());
        // Turned round: the call says whether the edit may act, and this function says whether the
        // event is used up.
        return !detail::sendToWidgetClass(window_, message, detail::mouseKeyFlags(me->buttons(), me->modifiers()),
                                          makeLParam(local.x(), local.y()));
    }

    WindowHandle window_;
    mutable Lookup lookup_;
    // Used for text set as a whole, and as the base for properties that a format leaves open.
    QTextCharFormat defaultFormat_;
    // Counts while dirty_ is set; otherwise the widget's cursor is the selection.
    QTextCursor selection_;
    // The cursor whose edit block is open, or empty when none is.
    std::optional<QTextCursor> held_;
    bool dirty_ = false;
    // Set while this class causes cursor signals itself, so that widgetMovedCursor() ignores them.
    bool applying_ = false;
    bool multiLine_ = true;
    bool plain_ = false;
    bool singleUndo_ = false;
    bool undoArmed_ = false;
    bool redoArmed_ = false;
    bool transparent_ = false;
    // Bounds typing and pasting, in UTF-16 units, which match the bytes given outside.
    int32_t limit_ = 32767;
    bool selectionKept_ = false;
    QColor background_ { 255, 255, 255 };
    int leftMargin_ = 1;
    int rightMargin_ = 1;
};

// Null when the widget is of another kind, so callers must check.
RichEditWidget* richEditOf(WindowHandle window) { return dynamic_cast<RichEditWidget*>(qt::windowWidget(window)); }

// Accepts a structure when its cbSize matches exactly. Null or another size gives null, and the
// message then answers 0.
template <class T> T* sized(LParam p)
{
    auto* s = reinterpret_cast<T*>(p);
    return s && s->cbSize == sizeof(T) ? s : nullptr;
}

LResult richEditProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    RichEditWidget* edit = richEditOf(window);
    if (!edit)
        return defaultWindowProc(window, message, wParam, lParam);
    // These three messages make up a run of styled ranges and may keep the edit block open. Others
    // read the layout or change the text, and need it closed.
    if (message != EM_EXSETSEL && message != EM_SETSEL && message != EM_SETCHARFORMAT)
        edit->releaseLayout();
    switch (message) {
    case WM_CREATE:
        if (const auto* info = reinterpret_cast<const CreateInfo*>(lParam))
            edit->created(*info);
        return 0;
    case WM_STYLECHANGED: {
        const auto* change = reinterpret_cast<const StyleChange*>(lParam);
        if (!change)
            return 0;
        // GWL_STYLE is negative, so wParam is read as signed. Other values are taken as a change
        // of the extended style.
        if (static_cast<int32_t>(static_cast<intptr_t>(wParam)) == GWL_STYLE)
            edit->setBorder((change->newStyle & WS_BORDER) != 0);
        else
            edit->setTransparent((change->newStyle & WS_EX_TRANSPARENT) != 0);
        return 0;
    }
    case WM_SETTEXT:
        edit->setText(reinterpret_cast<const char*>(lParam));
        return 1;
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(edit->edgeText().size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        const std::string text = edit->edgeText();
        // One byte is kept for the NUL: a buffer of 5 gets hell from hello, and the answer is 4.
        const size_t n = std::min<size_t>(text.size(), wParam - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return static_cast<LResult>(n);
    }
    case EM_GETTEXTLENGTHEX:
        return static_cast<LResult>(edit->edgeText().size());
    case EM_GETTEXTEX: {
        const auto* request = reinterpret_cast<const GetTextEx*>(wParam);
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!request || !buffer || request->cb == 0)
            return 0;
        const std::string text = edit->edgeText();
        // cb counts the closing NUL too, so one byte less of text is copied.
        const size_t n = std::min<size_t>(text.size(), request->cb - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return static_cast<LResult>(n);
    }
    case EM_GETSELTEXT: {
        // The message carries no buffer size, so the sender must provide room for the selection
        // and a NUL.
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer)
            return 0;
        const std::string text = edit->selectedEdgeText();
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = 0;
        return static_cast<LResult>(text.size());
    }
    case EM_EXSETSEL: {
        const auto* range = reinterpret_cast<const CharRange*>(lParam);
        if (!range)
            return 0;
        edit->select(range->cpMin, range->cpMax);
        // Read back after clamping: a request for 0 to 99 on five characters answers 5.
        return edit->range().cpMax;
    }
    case EM_SETSEL:
        // wParam goes through a signed type so that -1 arrives as -1, which select() takes as a
        // request to drop the selection.
        edit->select(static_cast<int32_t>(static_cast<intptr_t>(wParam)), static_cast<int32_t>(lParam));
        return 0;
    case EM_EXGETSEL: {
        auto* range = reinterpret_cast<CharRange*>(lParam);
        if (range)
            *range = edit->range();
        return 0;
    }
    case EM_GETSEL: {
        const CharRange r = edit->range();
        if (auto* start = reinterpret_cast<uint32_t*>(wParam))
            *start = static_cast<uint32_t>(r.cpMin);
        if (auto* end = reinterpret_cast<uint32_t*>(lParam))
            *end = static_cast<uint32_t>(r.cpMax);
        // Each position has 16 bits in the answer and is capped at 65535. The full values go
        // through the pointers, and either of them may be null.
        return makeLParam(std::min(r.cpMin, 0xFFFF), std::min(r.cpMax, 0xFFFF));
    }
    case EM_REPLACESEL:
        edit->replaceSelection(reinterpret_cast<const char*>(lParam), wParam != 0);
        return 0;
    case EM_SETCHARFORMAT: {
        const auto* format = sized<const CharFormat>(lParam);
        return format && edit->setCharFormat(wParam, *format) ? 1 : 0;
    }
    case EM_GETCHARFORMAT: {
        auto* format = sized<CharFormat>(lParam);
        return format ? edit->getCharFormat(wParam, *format) : 0;
    }
    case EM_SETPARAFORMAT: {
        const auto* format = sized<const ParaFormat2>(lParam);
        if (!format)
            return 0;
        edit->setParaFormat(*format);
        return 1;
    }
    case EM_GETPARAFORMAT: {
        auto* format = sized<ParaFormat2>(lParam);
        if (!format)
            return 0;
        edit->getParaFormat(*format);
        return PFM_ALIGNMENT;
    }
    case EM_SETBKGNDCOLOR:
        // A nonzero wParam picks white and leaves lParam unread.
        return edit->setBackground(wParam ? QColor(255, 255, 255) : fromColorRef(static_cast<uint32_t>(lParam)));
    case EM_SETMARGINS: {
        const LResult old = edit->margins();
        // A side without its flag keeps the old margin: with margins 1 and 1, EC_LEFTMARGIN and a
        // low word of 8 give 8 and 1.
        const int left = (wParam & EC_LEFTMARGIN) ? loWord(static_cast<uintptr_t>(lParam)) : pointX(old);
        const int right = (wParam & EC_RIGHTMARGIN) ? hiWord(static_cast<uintptr_t>(lParam)) : pointY(old);
        edit->setMargins(left, right);
        return 0;
    }
    case EM_GETMARGINS:
        return edit->margins();
    case EM_EXLIMITTEXT:
        edit->setLimit(static_cast<int64_t>(lParam));
        return 0;
    case EM_GETLIMITTEXT:
        return edit->limit();
    case EM_HIDESELECTION:
        // Nonzero wParam asks to hide the selection when the focus is elsewhere, hence the
        // reversed test.
        edit->setSelectionKeptVisible(wParam == 0);
        return 0;
    case EM_SETTEXTMODE:
        edit->setTextMode(static_cast<uint32_t>(wParam));
        return 0;
    case EM_GETTEXTMODE:
        return edit->textMode();
    case WM_UNDO:
    case EM_UNDO:
        return edit->undo() ? 1 : 0;
    case EM_REDO:
        return edit->redo() ? 1 : 0;
    case EM_CANUNDO:
        return edit->canUndo() ? 1 : 0;
    case EM_CANREDO:
        return edit->canRedo() ? 1 : 0;
    case WM_CUT:
        // cut() and copy() work on the widget's cursor, so a selection that is still waiting must
        // be shown first.
        edit->flush();
        edit->cut();

        return 0;
    case WM_COPY:
        edit->flush();
        edit->copy();
        return 0;
    case WM_PASTE:
        edit->pasteText();
        return 0;
    case WM_CLEAR:
        edit->deleteSelection();
        return 0;
    case EM_GETLINECOUNT:
        return static_cast<LResult>(edit->lines().size());
    case EM_LINEINDEX: {
        const auto line = static_cast<int32_t>(static_cast<intptr_t>(wParam));
        const auto all = edit->lines();
        // A negative line means the one where the selection starts. A number past the last line
        // answers -1.
        const int32_t which = line < 0 ? edit->lineOf(edit->range().cpMin) : line;
        return which < static_cast<int32_t>(all.size()) ? all[static_cast<size_t>(which)].start : -1;
    }
    case EM_LINELENGTH: {
        const auto index = static_cast<int32_t>(static_cast<intptr_t>(wParam));
        const auto all = edit->lines();
        // wParam is a character index, not a line number. lines() has at least one entry and
        // lineOf() picks from the same layout, so the subscript is in range.
        return all[static_cast<size_t>(edit->lineOf(index < 0 ? edit->range().cpMin : index))].length;
    }
    case EM_EXLINEFROMCHAR:
        // Capped before the narrowing, so a large index ends at the last line and does not wrap
        // round to a negative one.
        return edit->lineOf(lParam < 0 ? edit->range().cpMin : static_cast<int32_t>(std::min<LResult>(lParam, INT32_MAX)));
    case EM_LINEFROMCHAR: {
        const auto index = static_cast<int32_t>(static_cast<intptr_t>(wParam));
        return edit->lineOf(index < 0 ? edit->range().cpMin : index);
    }
    case EM_CHARFROMPOS: {
        const auto* point = reinterpret_cast<const NativePoint*>(lParam);
        return point ? edit->charFromPoint(*point) : 0;
    }
    case EM_GETFIRSTVISIBLELINE:
        return edit->firstVisibleLine();
    case EM_LINESCROLL:
        // Positive values go down and negative ones up. wParam is not used.
        edit->scrollLines(static_cast<int32_t>(lParam));
        return 1;
    case EM_SCROLLCARET:
        // The caret to bring into view may still be the pending one.
        edit->flush();
        edit->ensureCursorVisible();
        return 0;
    default:
        break;
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

}

namespace detail {

bool registerRichEditClass()
{
    // Ties the class name to its procedure and to the function that makes the widget for a new
    // window.
    return registerNativeControlClass("RichEdit20A", richEditProc,
                                      [](WindowHandle w, QWidget* p) -> QWidget* { return new RichEditWidget(w, p); });
}

}

std::string richEditShownText(WindowHandle window)
{
    RichEditWidget* edit = richEditOf(window);
    // A window that is not a rich edit gives an empty string, the same as an empty one.
    return edit ? edit->edgeText() : std::string();
}

bool richEditShowsFrame(WindowHandle window)
{
    RichEditWidget* edit = richEditOf(window);
    return edit && edit->showsFrame();
}

}

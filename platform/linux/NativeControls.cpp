/*
 * Provides the button and static text controls on Qt widgets and answers questions about what they
 * show. Each widget class is registered under its control name with a window procedure and a
 * factory; messages reach the procedure, which finds its widget again through the window handle
 * and changes or reads it. Text takes another way: it arrives as the widget's window title and is
 * copied into the label by changeEvent. Clicks go out as WM_COMMAND to the parent window. The
 * remaining functions read back text, marks, pixels and fitting widths, and also cover the value
 * and tab controls.
 */
#include "platform/NativeControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <climits>

#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/linux/WindowSurface.h"
#include "NativeControlsInternal.h"

namespace platform {

namespace {


// One widget for every button style: the style decides how it looks and
// whether a click checks it; the click itself is always told to the parent.
class ButtonWidget : public QAbstractButton {
public:
    // Listening to Qt's own clicked signal covers the mouse and the keyboard alike.
    ButtonWidget(WindowHandle window, QWidget* parent) : QAbstractButton(parent), window_(window)
    {
        connect(this, &QAbstractButton::clicked, this, [this] { clickedInside(); });
    }

    void setKind(uint32_t kind)
    {
        kind_ = kind;
        update();
    }
    uint32_t kind() const { return kind_; }
    // What paintEvent draws around the text, added to its advance.
    int fittingWidth() const
    {
        const QString shown = text();
        if (shown.isEmpty())
            return 0;
        const QFontMetrics metrics = fontMetrics();
        const int advance = metrics.horizontalAdvance(shown);
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = shown;
        const QSize content(advance, metrics.height());
        switch (kind_) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            // The style adds the indicator and its spacing to the text, so the result follows the
            // theme in use.
            return style()->sizeFromContents(QStyle::CT_CheckBox, &option, content, this).width();
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return style()->sizeFromContents(QStyle::CT_RadioButton, &option, content, this).width();
        // With an advance of 40 the painted gap runs from 6 to 50, and the width of 56 leaves 6
        // pixels of frame on its right as on its left.
        case BS_GROUPBOX:
            // The title's gap runs from 6 to 4 past the text, which starts at 8.
            return advance + 16;
        default:
            // The style's own size would add its smallest button width; only
            // the bevel and the margins inside it are drawn around the text.
            return advance
                   + 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this)
                          + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this));
        }
    }
    // Changes the mark without telling the parent, which lets BM_SETCHECK use it too.
    void setCheckMark(bool on)
    {
        checkMark_ = on;
        update();
    }
    bool checkMark() const { return checkMark_; }
    // Kept so that WM_GETFONT can return what WM_SETFONT gave; the painting and measuring here use
    // the widget's own font.
    WParam font = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        // The window's text is set as the widget's title, and this is where it becomes the
        // button's text.
        if (event->type() == QEvent::WindowTitleChange)
            setText(windowTitle());
        QAbstractButton::changeEvent(event);
    }

    // Draws through the style with kind_ and checkMark_, since the base class has no look of its
    // own. A change to what is drawn here has to be matched in fittingWidth.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = text();
        if (isDown())
            option.state |= QStyle::State_Sunken;
        switch (kind_) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            option.state |= checkMark_ ? QStyle::State_On : QStyle::State_Off;
            style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            option.state |= checkMark_ ? QStyle::State_On : QStyle::State_Off;
            style()->drawControl(QStyle::CE_RadioButton, &option, &painter, this);
            break;
        case BS_GROUPBOX:
            // The frame starts half a text height down, so that its top line meets the middle of
            // the title. The -1 keeps the right and bottom lines inside the widget, as drawRect
            // reaches one pixel beyond the given size.
            painter.drawRect(rect().adjusted(0, fontMetrics().height() / 2, -1, -1));
            // Wipes the frame's line behind the title, so it has to come after the frame and
            // before the text.
            painter.fillRect(QRect(6, 0, fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height()),
                             palette().window());
            painter.drawText(QPoint(8, fontMetrics().ascent()), text());
            break;
        default:
            if (!isDown())
                option.state |= QStyle::State_Raised;
            style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
            break;
        }
    }

    // Arrows would move the toolkit's focus along its chain: a button does
    // nothing with them itself, its program does.
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            // An ignored key event is passed on by Qt to the parent widget.
            event->ignore();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    // The automatic kinds change their mark before the parent is told, so a handler that asks with
    // BM_GETCHECK gets the new state. Plain check boxes and radio buttons leave the mark to the
    // parent.
    void clickedInside()
    {
        if (kind_ == BS_GROUPBOX)
            return;
        if (kind_ == BS_AUTOCHECKBOX)
            setCheckMark(!checkMark_);
        else if (kind_ == BS_AUTORADIOBUTTON)
            setCheckMark(true);
        WindowHandle parent = getParent(window_);
        // The identifier in the low word is 0, so the parent has to tell its buttons apart by the
        // handle in lParam.
        if (parent && platform::isWindow(window_))
            sendMessage(parent, WM_COMMAND, makeWParam(0, BN_CLICKED), reinterpret_cast<LParam>(window_));
    }

    WindowHandle window_;
    uint32_t kind_ = BS_PUSHBUTTON;
    bool checkMark_ = false;
};

// The platform's static text breaks its lines at CR, LF or CR LF and wraps
// words that would run past its right edge.
class StaticWidget : public QLabel {
public:
    explicit StaticWidget(QWidget* parent)
        : QLabel(parent)
    {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Without this Qt could take a text that looks like markup for rich text and not show it
        // literally.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

    void setStyleBits(uint32_t style)
    {
        // The two lowest style bits hold the alignment; a value other than centre or right is laid
        // out at the left.
        alignment_ = style & 0x3;
        Qt::Alignment horizontal = alignment_ == SS_CENTER ? Qt::AlignHCenter
                                   : alignment_ == SS_RIGHT ? Qt::AlignRight
                                                            : Qt::AlignLeft;
        setAlignment(horizontal | Qt::AlignTop);
    }
    uint32_t alignmentBits() const { return alignment_; }
    // The smallest width whose wrapped lines all fit within the height; a
    // word longer than a line never wraps, so it sets the least width.
    int fittingWidth() const
    {
        const QString shown = text();
        if (shown.isEmpty())
            return 0;
        const QFontMetrics metrics = fontMetrics();
        // The width is tested as well as the height, because a single long word sticks out of a
        // narrow rectangle. One line of text is allowed even if the widget is lower than that.
        auto fitsIn = [&](int width) {
            const QRect needed = metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, shown);
            return needed.width() <= width && needed.height() <= std::max(height(), metrics.height());
        };
        // The width of the text without wrapping, plus a pixel: no wider box is needed.
        int high = metrics.boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), 0, shown).width() + 1;
        // If the text's own line breaks already need more height than there is, no width helps,
        // and the unwrapped width is the answer.
        if (!fitsIn(high))
            return high;
        int low = 1;
        // Halves the range while high stays a width that fits and everything below low has been
        // ruled out. If 37 is the least that fits and high starts at 100, high goes 50, 38, 37
        // while low goes 26, 33, 36, 37, and 37 is returned.
        while (low < high) {
            const int middle = (low + high) / 2;
            if (fitsIn(middle))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
    WParam font = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange) {
            QString lines = windowTitle();
            // The pair has to go first: replacing single CRs before it would turn one CR LF into
            // two line breaks.
            lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            lines.replace(QChar('\r'), QChar('\n'));
            setText(lines);
        }
        QLabel::changeEvent(event);
    }

private:
    uint32_t alignment_ = SS_LEFT;
};

// Null for a window whose widget is of another class, which the functions below use to tell the
// control classes apart.
ButtonWidget* buttonOf(WindowHandle window) { return dynamic_cast<ButtonWidget*>(qt::windowWidget(window)); }
StaticWidget* staticOf(WindowHandle window) { return dynamic_cast<StaticWidget*>(qt::windowWidget(window)); }

// Reads the style from the CreateInfo that WM_CREATE carries in lParam; the value has no such
// meaning with other messages.
uint32_t creationStyle(LParam lParam)
{
    const auto* info = reinterpret_cast<const CreateInfo*>(lParam);
    return info ? info->style : 0;
}

// WM_CREATE is noted and still passed to the default procedure, while the check and font messages
// are answered here. Without a button widget everything takes the default way.
LResult buttonProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    ButtonWidget* button = buttonOf(window);
    if (button) {
        switch (message) {
        case WM_CREATE:
            button->setKind(creationStyle(lParam) & BS_TYPEMASK);
            break;
        case BM_GETCHECK:
            return button->checkMark() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // A value other than BST_CHECKED clears the mark; there is no third state.
            button->setCheckMark(wParam == BST_CHECKED);
            return 0;
        case WM_SETFONT:
            button->font = wParam;
            return 0;
        case WM_GETFONT:
            return static_cast<LResult>(button->font);
        default:
            break;
        }
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

LResult staticProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    StaticWidget* label = staticOf(window);
    if (label) {
        switch (message) {
        case WM_CREATE:
            label->setStyleBits(creationStyle(lParam));
            break;
        case WM_SETFONT:
            label->font = wParam;
            return 0;
        case WM_GETFONT:
            return static_cast<LResult>(label->font);
        default:
            break;
        }
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

}

namespace detail {

bool registerNativeControlClass(const char* name, WindowProc proc, qt::WidgetFactory factory)
{
    // A name that is already registered keeps its first procedure and factory.
    if (isWindowClassRegistered(name))
        return true;
    WindowClassInfo info;
    info.name = name;
    info.proc = proc;
    // Dialogs' face colour behind the controls.
    info.background = 0xF0F0F0;
    return qt::registerWidgetClass(info, std::move(factory));
}

}

bool registerNativeControlClasses()
{
    auto button = [](WindowHandle window, QWidget* parent) -> QWidget* { return new ButtonWidget(window, parent); };
    auto label = [](WindowHandle, QWidget* parent) -> QWidget* { return new StaticWidget(parent); };
    bool ok = detail::registerNativeControlClass("button", buttonProc, button);
    // The call stands before "&& ok" so that it runs even when an earlier registration failed.
    // Swapping the two would leave the later classes out after the first failure.
    ok = detail::registerNativeControlClass("BUTTON", buttonProc, button) && ok;
    ok = detail::registerNativeControlClass("STATIC", staticProc, label) && ok;
    ok = detail::registerNativeValueControlClasses() && ok;
    ok = detail::registerRichEditClass() && ok;
    ok = detail::registerTabControlClass() && ok;
    return ok;
}

// Reads the widget, not the window's stored text. In a static text CR and CR LF have already
// become LF.
std::string nativeControlShownText(WindowHandle window)
{
    if (ButtonWidget* button = buttonOf(window))
        return utf8ToCp1252(button->text().toStdString());
    if (StaticWidget* label = staticOf(window))
        return utf8ToCp1252(label->text().toStdString());
    return {};
}

bool nativeControlShownChecked(WindowHandle window)
{
    ButtonWidget* button = buttonOf(window);
    return button && button->checkMark();
}

bool nativeControlWidgetEnabled(WindowHandle window)
{
    QWidget* widget = buttonOf(window);
    if (!widget)
        widget = staticOf(window);
    return widget && widget->isEnabled();
}

uint32_t nativeControlShownAlignment(WindowHandle window)
{
    StaticWidget* label = staticOf(window);
    return label ? label->alignmentBits() : 0;
}

// Renders the widget into an image and returns it row by row from the top, one 0x00RRGGBB value
// per pixel. Width and height are those of the image; they stay 0 for a window that is not a
// button or static text.
std::vector<uint32_t> nativeControlShownPicture(WindowHandle window, int32_t& width, int32_t& height)
{
    width = height = 0;
    QWidget* widget = buttonOf(window);
    if (!widget)
        widget = staticOf(window);
    if (!widget)
        return {};
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    width = picture.width();
    height = picture.height();
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Each row is fetched by its own call because an image's rows may lie further apart than
        // their pixels need.
        const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            pixels.push_back(row[x] & 0x00FFFFFFu);
    }
    return pixels;
}

// Asks class after class. The value controls answer -1 for a window that is not theirs, so 0 from
// them is a real answer and ends the search; a -1 from the tab control becomes 0.
int32_t nativeControlFittingWidth(WindowHandle window)
{
    if (ButtonWidget* button = buttonOf(window))
        return button->fittingWidth();
    if (StaticWidget* label = staticOf(window))
        return label->fittingWidth();
    if (int32_t width = detail::valueControlFittingWidth(window); width >= 0)
        return width;
    return std::max(detail::tabControlFittingWidth(window), 0);
}

int32_t windowTitleFittingWidth(WindowHandle window)
{
    QWidget* widget = qt::windowWidget(window);
    return widget ? detail::titleFittingWidth(widget->windowTitle()) : 0;
}

int32_t detail::titleFittingWidth(const QString& title)
{
    if (title.isEmpty())
        return 0;
    QFont font = QApplication::font();
    // Measures in bold, which is at least as wide as most title bars need.
    font.setBold(true);
    // The icon and three buttons of a title bar, with its margins.
    constexpr int kBarChrome = 4 * 24 + 24;
    // The chrome comes to 4 * 24 + 24 = 120, so a title with an advance of 80 asks for 200.
    return QFontMetrics(font).horizontalAdvance(title) + kBarChrome;
}

}

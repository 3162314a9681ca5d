/*
 * Implements the drop-down list, scroll bar, slider, up-down arrows and progress bar as Qt widgets
 * that speak the native control messages. Each kind pairs a widget class with a window procedure:
 * the procedure turns messages into widget calls, and the widget turns the user's actions into
 * messages to the parent window. Values set by the program are kept silent, by blocked signals or
 * by listening to user actions alone, so the parent is not told of its own changes. The scroll bar
 * leaves stepping to the parent, while the slider moves first and tells afterwards. The free
 * functions at the end wrap the scroll bar messages and let a caller inspect or click what is on
 * screen.
 */
#include "platform/NativeValueControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOption>
#include <QStylePainter>
#include <QTimer>
#include <QImage>

#include <algorithm>
#include <cstring>

#include "NativeControlsInternal.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/linux/WindowSurface.h"

namespace platform {

namespace {

// Meant for WM_CREATE, whose lParam points to the CreateInfo; a null pointer counts as a style of
// 0.
uint32_t creationStyle(LParam lParam)
{
    const auto* info = reinterpret_cast<const CreateInfo*>(lParam);
    return info ? info->style : 0;
}

// Shared by the scroll bar and the slider. The position travels in the upper 16 bits of wParam, so
// 70000 arrives as 70000 - 65536 = 4464. A parent with larger ranges has to ask the control for
// the full number.
void tellParentScroll(WindowHandle window, bool horizontal, uint16_t code, int32_t position)
{
    WindowHandle parent = getParent(window);
    // The widget may still raise signals when its window is no longer a valid one, hence the check
    // before sending.
    if (parent && isWindow(window))
        sendMessage(parent, horizontal ? WM_HSCROLL : WM_VSCROLL,
                    makeWParam(code, static_cast<uint32_t>(position) & 0xFFFF), reinterpret_cast<LParam>(window));
}

// --- drop-down list --------------------------------------------------------

class ComboWidget : public QComboBox {
public:
    ComboWidget(WindowHandle window, QWidget* parent) : QComboBox(parent), window_(window)
    {
        // Only the user's pick is told; a set selection is silent.
        connect(this, &QComboBox::activated, this, [this](int) {
            // The parent is looked up at each pick, so a window that has been given a new parent
            // tells the right one.
            WindowHandle owner = getParent(window_);
            if (owner && platform::isWindow(window_))
                sendMessage(owner, WM_COMMAND, makeWParam(0, CBN_SELCHANGE), reinterpret_cast<LParam>(window_));
        });
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    // The window's height may include room for the open list, while the box itself takes
    // ComboBoxClosedHeight at most. Painting, the mask and the popup's place all go by this
    // height.
    int closedHeight() const { return std::min(height(), ComboBoxClosedHeight); }

    void showPopup() override
    {
        // Qt places the popup by the whole widget, so it has to be shown first and moved
        // afterwards.
        QComboBox::showPopup();
        // The list opens under the closed box, not under the whole window.
        if (QWidget* popup = view() ? view()->window() : nullptr; popup && popup != window())
            popup->move(mapToGlobal(QPoint(0, closedHeight())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Overrides the full-size rectangle from initStyleOption, otherwise the box would be
        // stretched over the room for the list.
        option.rect = QRect(0, 0, width(), closedHeight());
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        // Cuts the widget down to the closed box, so that the area below it is neither drawn nor
        // takes the mouse. It depends on the size and is set again on each resize.
        setMask(QRegion(0, 0, width(), closedHeight()));
        QComboBox::resizeEvent(event);
    }

private:
    WindowHandle window_;
};

ComboWidget* comboOf(WindowHandle window) { return dynamic_cast<ComboWidget*>(qt::windowWidget(window)); }

// Turns the list messages into calls on the combo box. Entries arrive as CP1252 text and are kept
// as Unicode.
LResult comboProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    ComboWidget* combo = comboOf(window);
    if (combo) {
        switch (message) {
        case CB_ADDSTRING: {
            if (!lParam)
                return CB_ERR;
            // Read before the entry goes in, because Qt selects the first entry of an empty list
            // by itself.
            const bool wasEmpty = combo->count() == 0;
            combo->addItem(QString::fromStdString(cp1252ToUtf8(reinterpret_cast<const char*>(lParam))));
            // A new list has no selection until one is set.
            if (wasEmpty)
                combo->setCurrentIndex(-1);
            // New entries go to the end, so the index is the count less one: the third entry
            // answers 2.
            return combo->count() - 1;
        }
        case CB_GETCOUNT:
            return combo->count();
        case CB_GETCURSEL:
            return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
        case CB_RESETCONTENT:
            combo->clear();
            return 0;
        case CB_SETCURSEL: {
            // Goes through a signed type so that -1 stays -1. It then takes the branch below,
            // which clears the selection and answers CB_ERR.
            const auto index = static_cast<int32_t>(static_cast<intptr_t>(wParam));
            if (index < 0 || index >= combo->count()) {
                combo->setCurrentIndex(-1);
                return CB_ERR;
            }
            combo->setCurrentIndex(index);
            return index;
        }
        default:
            break;
        }
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

// --- scroll bar --------------------------------------------------------------

// The native numbers: an inclusive maximum and a page; the widget's range is
// the positions they allow. The bar moves by setScrollInfo and under a
// dragged thumb only: a click on an arrow or the groove is told, and the
// parent decides.
class ScrollBarWidget : public QScrollBar {
public:
    // Connects Qt's action signal rather than valueChanged, since the parent has to hear of a step
    // before the bar has taken it.
    ScrollBarWidget(WindowHandle window, QWidget* parent) : QScrollBar(Qt::Horizontal, parent), window_(window)
    {
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { acted(action); });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            // Letting go of the thumb reports its final place, after the SB_THUMBTRACK messages of
            // the drag.
            trackPosition_ = sliderPosition();
            notify(SB_THUMBPOSITION, trackPosition_);
        });
        setContextMenuPolicy(Qt::NoContextMenu);
        setFocusPolicy(Qt::NoFocus);
        // Puts the native default range of 0 to 100 in place of the one Qt starts with.
        apply();
    }

    bool horizontal() const { return orientation() == Qt::Horizontal; }

    // Takes over the fields named in fMask and keeps the others. The widget is updated once at the
    // end, because its range depends on limits and page together.
    void setInfo(const ScrollInfo& info)
    {
        if (info.fMask & SIF_RANGE) {
            minimum_ = info.nMin;
            // A maximum below the minimum gives a range of a single position.
            maximum_ = std::max(info.nMax, info.nMin);
        }
        if (info.fMask & SIF_PAGE)
            page_ = info.nPage;
        if (info.fMask & SIF_POS)
            position_ = info.nPos;
        apply();
    }

    // Fills in the fields named in fMask and leaves the rest as the caller had them.
    void fill(ScrollInfo& info) const
    {
        if (info.fMask & SIF_RANGE) {
            info.nMin = minimum_;
            info.nMax = maximum_;
        }
        // Reports the page cut to the range, not the number that was set.
        if (info.fMask & SIF_PAGE)
            info.nPage = shownPage();
        if (info.fMask & SIF_POS)
            info.nPos = value();
        // While the parent is being told, this is the position of that message. For a step the
        // slider position has by then been put back, so it would give the old number.
        if (info.fMask & SIF_TRACKPOS)
            info.nTrackPos = notifying_ ? trackPosition_ : sliderPosition();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Starts a new press. acted() sets the flag if the press leads to a step, and the release
        // then knows that something has to be ended.
        steppedSincePress_ = false;
        QScrollBar::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Has to be read first, since the base class lets go of the thumb while handling the
        // release.
        const bool dragged = isSliderDown();
        QScrollBar::mouseReleaseEvent(event);
        // The end is told after a drag or a step; a press that did nothing stays silent.
        if (dragged || steppedSincePress_)
            notify(SB_ENDSCROLL, value());
        steppedSincePress_ = false;
    }
    void contextMenuEvent(QContextMenuEvent*) override { }

private:
    uint32_t shownPage() const
    {
        // Counted in 64 bits, as the number of positions can exceed 32 bits. The limits are
        // inclusive, so 0 to 100 holds 101 positions and a page of 500 is cut to 101.
        const int64_t span = int64_t(maximum_) - minimum_ + 1;
        return static_cast<uint32_t>(std::min<int64_t>(page_, span));
    }

    // Turns the native numbers into the widget's range. The last position is the one where the
    // page reaches the maximum: 0 to 100 with a page of 10 gives 100 - 9 = 91, and a page of 101
    // leaves position 0 alone.
    void apply()
    {
        const int64_t page = shownPage();
        const int64_t top = std::max<int64_t>(minimum_, int64_t(maximum_) - (page > 0 ? page - 1 : 0));
        // Keeps Qt's signals quiet while the program sets values. The former state is restored at
        // the end rather than simply switched on, in case a caller had blocked them too.
        const bool was = blockSignals(true);
        setRange(minimum_, static_cast<int32_t>(top));
        setPageStep(static_cast<int32_t>(std::min<int64_t>(page, INT32_MAX)));
        setSingleStep(1);
        // Runs after top is known, so that a position beyond the new range ends up on its edge.
        position_ = static_cast<int32_t>(std::clamp<int64_t>(position_, minimum_, top));
        setValue(position_);
        blockSignals(was);
    }

    // Qt calls this when the slider position has moved but the value has not. For a step, that
    // position is noted, the slider is put back to its value, and the parent is told the noted
    // position. From value 10, a line down reports 11 and leaves the bar at 10 until the parent
    // sets it.
    void acted(int action)
    {
        // Putting the slider back can raise an action of its own, which must not be told.
        if (resetting_)
            return;
        uint16_t code = SB_ENDSCROLL;
        switch (action) {
        case SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case SliderSingleStepSub: code = SB_LINEUP; break;
        case SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case SliderPageStepSub: code = SB_PAGEUP; break;
        case SliderToMinimum: code = SB_TOP; break;
        case SliderToMaximum: code = SB_BOTTOM; break;
        // Tells a dragged thumb from a move made without holding it; the latter is put back like a
        // step.
        case SliderMove: code = isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
        default: return;
        }
        // Taken before the slider is put back, as the new position is lost after that.
        trackPosition_ = sliderPosition();
        if (code != SB_THUMBTRACK) {
            // The parent moves the bar, if it wants to.
            resetting_ = true;
            setSliderPosition(value());
            resetting_ = false;
            steppedSincePress_ = true;
        }
        notify(code, trackPosition_);
    }

    // The flag is up for the length of the message, so that fill() gives the told position to a
    // handler that asks for SIF_TRACKPOS.
    void notify(uint16_t code, int32_t position)
    {
        notifying_ = true;
        tellParentScroll(window_, horizontal(), code, position);
        notifying_ = false;
    }

    WindowHandle window_;
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    uint32_t page_ = 0;
    int32_t position_ = 0;
    int32_t trackPosition_ = 0;
    bool resetting_ = false;
    bool notifying_ = false;
    bool steppedSincePress_ = false;
};

ScrollBarWidget* scrollBarOf(WindowHandle window)
{
    return dynamic_cast<ScrollBarWidget*>(qt::windowWidget(window));
}

LResult scrollBarProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    ScrollBarWidget* bar = scrollBarOf(window);
    if (bar) {
        switch (message) {
        case WM_CREATE:
            // The widget is built before its style is known, so its direction is set here.
            bar->setOrientation((creationStyle(lParam) & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
            break;
        case SBM_SETSCROLLINFO: {
            const auto* info = reinterpret_cast<const ScrollInfo*>(lParam);
            // A structure of another size is refused before its fields are read.
            if (!info || info->cbSize != sizeof(ScrollInfo))
                return 0;
            bar->setInfo(*info);
            if (wParam)
                bar->update();
            // Answers the position after clamping: with 0 to 100 and a page of 10, a request for
            // 95 returns 91.
            return bar->value();
        }
        case SBM_GETSCROLLINFO: {
            auto* info = reinterpret_cast<ScrollInfo*>(lParam);
            if (!info || info->cbSize != sizeof(ScrollInfo))
                return 0;
            bar->fill(*info);
            return 1;
        }
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            ScrollInfo info;
            // Naming the range alone keeps the page and the wanted position, though the position
            // is still clamped to the new range.
            info.fMask = SIF_RANGE;
            info.nMin = static_cast<int32_t>(static_cast<intptr_t>(wParam));
            info.nMax = static_cast<int32_t>(lParam);
            bar->setInfo(info);
            return bar->value();
        }
        default:
            break;
        }
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

// --- slider ------------------------------------------------------------------

// The slider moves itself; each move is told after it is made, and the end
// of a press or drag once more as TB_ENDTRACK.
class SliderWidget : public QSlider {
public:
    // Three signals work together: an action is noted by acted(), a changed value sends the note
    // through flush(), and letting go of the thumb adds TB_THUMBPOSITION. Waiting for the change
    // means the parent reads the new position in its handler.
    SliderWidget(WindowHandle window, QWidget* parent) : QSlider(Qt::Horizontal, parent), window_(window)
    {
        setRange(0, 100);
        setPageStep(20);
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { acted(action); });
        connect(this, &QAbstractSlider::valueChanged, this, [this](int) { flush(); });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            flush();
            notify(TB_THUMBPOSITION);
        });
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    // Applied at WM_CREATE, when the style is first known. Without TBS_AUTOTICKS no ticks are
    // drawn.
    void setStyleBits(uint32_t style)
    {
        setOrientation((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal);
        setTickPosition((style & TBS_AUTOTICKS) ? QSlider::TicksBelow : QSlider::NoTicks);
    }

protected:
    // Clears the mark of the last gesture before Qt handles the press. The flush afterwards
    // catches an action that changed no value, such as a page step at the end of the range, which
    // valueChanged does not report.
    void mousePressEvent(QMouseEvent* event) override
    {
        acted_ = false;
        QSlider::mousePressEvent(event);
        flush();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        QSlider::mouseMoveEvent(event);
        flush();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt's handling may raise the release signal, so TB_ENDTRACK is sent after it and comes
        // last.
        QSlider::mouseReleaseEvent(event);
        flush();
        endIfActed();
    }
    // A key press is a whole gesture: its step and its end are both told here, and each automatic
    // repeat of the key counts as a new one.
    void keyPressEvent(QKeyEvent* event) override
    {
        acted_ = false;
        QSlider::keyPressEvent(event);
        flush();
        endIfActed();
    }
    // Like a key press, each wheel event is told with its own end.
    void wheelEvent(QWheelEvent* event) override
    {
        acted_ = false;
        QSlider::wheelEvent(event);
        flush();
        endIfActed();
    }
    // Qt repeats a held groove press by timer. The step is passed on here, while the end waits for
    // the mouse release.
    void timerEvent(QTimerEvent* event) override
    {
        QSlider::timerEvent(event);
        flush();
    }
    void contextMenuEvent(QContextMenuEvent*) override { }

private:
    // Notes which code to send, without sending it, as Qt has not yet changed the value. A later
    // action before the flush replaces the code.
    void acted(int action)
    {
        switch (action) {
        case SliderSingleStepAdd: pending_ = TB_LINEDOWN; break;
        case SliderSingleStepSub: pending_ = TB_LINEUP; break;
        case SliderPageStepAdd: pending_ = TB_PAGEDOWN; break;
        case SliderPageStepSub: pending_ = TB_PAGEUP; break;
        case SliderToMinimum: pending_ = TB_TOP; break;
        case SliderToMaximum: pending_ = TB_BOTTOM; break;
        case SliderMove: pending_ = isSliderDown() ? TB_THUMBTRACK : TB_THUMBPOSITION; break;
        default: return;
        }
        hasPending_ = true;
        acted_ = true;
    }

    void flush()
    {
        if (!hasPending_)
            return;
        // Cleared before sending, so that a flush caused by the parent's handler does not send the
        // same code twice.
        hasPending_ = false;
        notify(pending_);
    }

    // Sends the end if the gesture caused an action; a click that did nothing gets none.
    void endIfActed()
    {
        if (acted_)
            notify(TB_ENDTRACK);
        acted_ = false;
    }

    // Sends the slider's value, so it belongs after the value has changed.
    void notify(uint16_t code) { tellParentScroll(window_, orientation() == Qt::Horizontal, code, value()); }

    WindowHandle window_;
    uint16_t pending_ = 0;
    bool hasPending_ = false;
    bool acted_ = false;
};

SliderWidget* sliderOf(WindowHandle window) { return dynamic_cast<SliderWidget*>(qt::windowWidget(window)); }

// Setting the position or the range blocks the widget's signals for that call, so the parent hears
// of the user's moves and not of its own. The former blocking state is put back each time.
LResult sliderProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    SliderWidget* slider = sliderOf(window);
    if (slider) {
        const auto value = static_cast<int32_t>(lParam);
        switch (message) {
        case WM_CREATE:
            slider->setStyleBits(creationStyle(lParam));
            break;
        case TBM_GETPOS:
            return slider->value();
        case TBM_GETRANGEMIN:
            return slider->minimum();
        case TBM_GETRANGEMAX:
            return slider->maximum();
        case TBM_SETPOS: {
            const bool was = slider->blockSignals(true);
            slider->setValue(value);
            slider->blockSignals(was);
            return 0;
        }
        case TBM_SETRANGE: {
            const bool was = slider->blockSignals(true);
            // Both limits share lParam, the minimum in the low word and the maximum in the high
            // one: 0x00640000 means 0 to 100. Larger limits need the two separate messages.
            slider->setRange(loWord(static_cast<uintptr_t>(lParam)), hiWord(static_cast<uintptr_t>(lParam)));
            slider->blockSignals(was);
            return 0;
        }
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX: {
            const bool was = slider->blockSignals(true);
            // Qt keeps the limits in order: a minimum set above the maximum takes the maximum
            // along, and the reverse.
            if (message == TBM_SETRANGEMIN)
                slider->setMinimum(value);
            else
                slider->setMaximum(value);
            slider->blockSignals(was);
            return 0;
        }
        case TBM_SETTICFREQ:
            slider->setTickInterval(static_cast<int32_t>(static_cast<intptr_t>(wParam)));
            return 0;
        case TBM_SETPAGESIZE: {
            // Read before the change, since the message answers the former page size. A negative
            // new size becomes 0.
            const int32_t old = slider->pageStep();
            slider->setPageStep(std::max(value, 0));
            return old;
        }
        case TBM_GETPAGESIZE:
            return slider->pageStep();
        default:
            break;
        }
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

// --- small arrows ------------------------------------------------------------

// Two arrows, one above the other, that keep no number: each press, and
// each repeat while held, tells the parent which one.
class UpDownWidget : public QWidget {
public:
    // The timer fires first after the longer delay given at the press, and from then on at the
    // shorter interval set here.
    UpDownWidget(WindowHandle window, QWidget* parent) : QWidget(parent), window_(window)
    {
        repeat_.setSingleShot(false);
        connect(&repeat_, &QTimer::timeout, this, [this] {
            repeat_.setInterval(repeatInterval);
            tell(held_);
        });
        setFocusPolicy(Qt::NoFocus);
    }

    // Set from the style at WM_CREATE; when false, the up and down keys go the usual way of an
    // unhandled key.
    bool arrowKeys = false;
    // -1 the upper arrow is held, +1 the lower one, 0 none.
    int held() const { return held_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The parts are numbered as in held_, so that the held one can be drawn sunken.
        for (int part : { -1, 1 }) {
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = partRect(part);
            option.state |= held_ == part ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
            // Moves the arrow in from the bevel's edge by 2 pixels on each side.
            option.rect = option.rect.adjusted(2, 2, -2, -2);
            style()->drawPrimitive(part < 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &option,
                                   &painter, this);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press while an arrow is already held is ignored, so the running repeat is not
        // restarted.
        if (event->button() != Qt::LeftButton || held_)
            return;
        held_ = event->position().y() < height() / 2.0 ? -1 : 1;
        update();
        // The first step is told at once, and the timer adds the repeats. A short click therefore
        // gives one step.
        tell(held_);
        repeat_.start(repeatDelay);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        stop();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Each key event tells one step and leaves held_ and the timer alone.
        if (arrowKeys && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
            tell(event->key() == Qt::Key_Up ? -1 : 1);
        else
            QWidget::keyPressEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        // A control disabled while pressed may not see the release, and without this the timer
        // would go on telling steps.
        if (event->type() == QEvent::EnabledChange && !isEnabled())
            stop();
        QWidget::changeEvent(event);
    }

private:
    // Qt's own auto-repeat timing.
    static constexpr int repeatDelay = 300;
    static constexpr int repeatInterval = 100;

    QRect partRect(int part) const
    {
        const int half = height() / 2;
        // The lower part takes the odd pixel: a height of 21 splits into 10 and 11.
        return part < 0 ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
    }

    // Ends the repeat and draws both arrows raised; calling it with nothing held is harmless.
    void stop()
    {
        repeat_.stop();
        held_ = 0;
        update();
    }

    void tell(int delta)
    {
        WindowHandle parent = getParent(window_);
        if (!parent || !platform::isWindow(window_))
            return;
        // The notice lives on the stack, so the parent may use it during the message but must not
        // keep its address.
        UpDownNotify notice;
        notice.hdr.hwndFrom = window_;
        notice.hdr.code = UDN_DELTAPOS;
        // Gives the direction, -1 for the upper arrow and +1 for the lower one; what number this
        // changes is up to the parent.
        notice.iDelta = delta;
        sendMessage(parent, WM_NOTIFY, 0, reinterpret_cast<LParam>(&notice));
    }

    WindowHandle window_;
    QTimer repeat_;
    int held_ = 0;
};

UpDownWidget* upDownOf(WindowHandle window) { return dynamic_cast<UpDownWidget*>(qt::windowWidget(window)); }

LResult upDownProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // Picks up the style bit and still lets the default procedure handle the message.
    if (UpDownWidget* arrows = upDownOf(window); arrows && message == WM_CREATE)
        arrows->arrowKeys = (creationStyle(lParam) & UDS_ARROWKEYS) != 0;
    return defaultWindowProc(window, message, wParam, lParam);
}

// --- progress bar ------------------------------------------------------------

class ProgressWidget : public QWidget {
public:
    explicit ProgressWidget(QWidget* parent) : QWidget(parent) { }

    bool vertical = false;
    // The limits are stored as the program gave them, so low may be above high; filled() then
    // shows an empty bar.
    int32_t low = 0;
    int32_t high = 100;
    int32_t position = 0;

    // The filled part of the inside (within the one-pixel frame).
    QRect filled() const
    {
        // Leaves out the frame. A bar 102 pixels wide has 100 inside, so with limits 0 and 200 a
        // position of 50 fills 100 * 50 / 200 = 25.
        const QRect inside = rect().adjusted(1, 1, -1, -1);
        // In 64 bits, as the distance between two 32-bit limits may not fit in 32.
        const int64_t span = int64_t(high) - low;
        const int64_t done = span > 0 ? int64_t(position) - low : 0;
        if (vertical) {
            const int h = span > 0 ? static_cast<int>(inside.height() * done / span) : 0;
            // A vertical bar grows upwards. bottom() is the last row inside the rectangle, hence
            // the + 1: with the bottom at 10 and 4 rows to fill, the top is 7.
            return QRect(inside.left(), inside.bottom() - h + 1, inside.width(), h);
        }
        const int w = span > 0 ? static_cast<int>(inside.width() * done / span) : 0;
        return QRect(inside.left(), inside.top(), w, inside.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        painter.setPen(palette().color(QPalette::Mid));
        // One pixel less each way, because drawRect draws its right and bottom lines beyond the
        // given size.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.fillRect(filled(), palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                   QPalette::Highlight));
    }
};

ProgressWidget* progressOf(WindowHandle window) { return dynamic_cast<ProgressWidget*>(qt::windowWidget(window)); }

LResult progressProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    ProgressWidget* bar = progressOf(window);
    if (bar) {
        switch (message) {
        case WM_CREATE:
            bar->vertical = (creationStyle(lParam) & PBS_VERTICAL) != 0;
            break;
        case PBM_SETRANGE32: {
            bar->low = static_cast<int32_t>(static_cast<intptr_t>(wParam));
            bar->high = static_cast<int32_t>(lParam);
            // std::clamp needs its bounds in order, and the program may have given them the other
            // way round. The old position is pulled into the new range.
            bar->position = std::clamp(bar->position, std::min(bar->low, bar->high), std::max(bar->low, bar->high));
            bar->update();
            return 0;
        }
        case PBM_SETPOS: {
            // Kept because the message answers the position before the change.
            const int32_t old = bar->position;
            bar->position = std::clamp(static_cast<int32_t>(static_cast<intptr_t>(wParam)),
                                       std::min(bar->low, bar->high), std::max(bar->low, bar->high));
            bar->update();
            return old;
        }
        case PBM_GETPOS:
            return bar->position;
        default:
            break;
        }
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

}

namespace detail {

// Measures drop-down lists alone; the other controls of this folder's value group also get -1. A
// list without text answers 0, which means there is nothing to fit.
int32_t valueControlFittingWidth(WindowHandle window)
{
    ComboWidget* combo = comboOf(window);
    if (!combo)
        return -1;
    const QFontMetrics metrics = combo->fontMetrics();
    int longest = 0;
    for (int i = 0; i < combo->count(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(combo->itemText(i)));
    if (longest == 0)
        return 0;
    // What the box draws beside its text (frame, arrow) is what its edit
    // field leaves of its width; the label is drawn a pixel inside the field.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // At least 100 wide, so that the style has room for a field even when the box itself is very
    // narrow.
    option.rect = QRect(0, 0, std::max(combo->width(), 100), combo->closedHeight());
    const QRect field
        = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // If the style leaves a field of 76 in a box of 100 and the longest entry needs 60, the result
    // is 60 + 24 + 2 = 86.
    return longest + (option.rect.width() - field.width()) + 2;
}

bool registerNativeValueControlClasses()
{
    bool ok = registerNativeControlClass(
        "combobox", comboProc, [](WindowHandle w, QWidget* p) -> QWidget* { return new ComboWidget(w, p); });
    // The registration stands before "&& ok" so that one failure does not keep the remaining
    // classes from being registered.
    ok = registerNativeControlClass("SCROLLBAR", scrollBarProc,
                                    [](WindowHandle w, QWidget* p) -> QWidget* { return new ScrollBarWidget(w, p); })
         && ok;
    ok = registerNativeControlClass("msctls_trackbar32", sliderProc,
                                    [](WindowHandle w, QWidget* p) -> QWidget* { return new SliderWidget(w, p); })
         && ok;
    ok = registerNativeControlClass("msctls_updown32", upDownProc,
                                    [](WindowHandle w, QWidget* p) -> QWidget* { return new UpDownWidget(w, p); })
         && ok;
    ok = registerNativeControlClass("msctls_progress32", progressProc,
                                    [](WindowHandle, QWidget* p) -> QWidget* { return new ProgressWidget(p); })
         && ok;
    return ok;
}

}

// Works on scroll bar controls and not on a window's own bars, hence SB_CTL. Returns the position
// after clamping; 0 may also mean that the window is not a scroll bar.
int32_t setScrollInfo(WindowHandle window, int32_t bar, const ScrollInfo& info, bool redraw)
{
    if (bar != SB_CTL || !scrollBarOf(window))
        return 0;
    return static_cast<int32_t>(sendMessage(window, SBM_SETSCROLLINFO, redraw ? 1 : 0, reinterpret_cast<LParam>(&info)));
}

// On entry fMask must name the wanted fields and cbSize must be the structure's size, or the
// control refuses and this answers false.
bool getScrollInfo(WindowHandle window, int32_t bar, ScrollInfo& info)
{
    if (bar != SB_CTL || !scrollBarOf(window))
        return false;
    return sendMessage(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LParam>(&info)) != 0;
}

bool setScrollRange(WindowHandle window, int32_t bar, int32_t minimum, int32_t maximum, bool redraw)
{
    if (bar != SB_CTL || !scrollBarOf(window))
        return false;
    // The minimum is widened with its sign, so that a negative limit comes out unchanged when the
    // procedure narrows it again.
    sendMessage(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WParam>(static_cast<intptr_t>(minimum)),
                maximum);
    return true;
}

int32_t nativeComboCount(WindowHandle window)
{
    ComboWidget* combo = comboOf(window);
    return combo ? combo->count() : 0;
}

// Returns the entry in CP1252, the encoding CB_ADDSTRING takes. An index outside the list gives an
// empty text, as does a window of another kind.
std::string nativeComboText(WindowHandle window, int32_t index)
{
    ComboWidget* combo = comboOf(window);
    if (!combo || index < 0 || index >= combo->count())
        return {};
    return utf8ToCp1252(combo->itemText(index).toStdString());
}

// Here -1 stands both for no selection and for a window that is not a drop-down list.
int32_t nativeComboShownIndex(WindowHandle window)
{
    ComboWidget* combo = comboOf(window);
    return combo ? combo->currentIndex() : -1;
}

bool nativeComboListOpen(WindowHandle window)
{
    ComboWidget* combo = comboOf(window);
    return combo && combo->view() && combo->view()->isVisible();
}

// Picks an entry as the user would, by sending a press and a release to the open list, so the
// parent is told just as for a real click. It runs an event loop while it waits and therefore
// returns only after a short delay.
bool nativeComboClickEntry(WindowHandle window, int32_t index)
{
    ComboWidget* combo = comboOf(window);
    if (!combo || !nativeComboListOpen(window) || index < 0 || index >= combo->count())
        return false;
    QAbstractItemView* list = combo->view();
    // Both the rectangle and the events are in the coordinates of the viewport, which is the
    // widget that receives the mouse.
    const QPoint at = list->visualRect(list->model()->index(index, 0)).center();
    QWidget* target = list->viewport();
    const QPointF global = target->mapToGlobal(at);
    // The open list ignores releases for a double-click time after opening,
    // so that the opening click's own release picks nothing.
    QEventLoop wait;
    QTimer::singleShot(QApplication::doubleClickInterval() + 50, &wait, &QEventLoop::quit);
    wait.exec();
    // Events were handled during the wait, and one of them may have closed the list.
    if (!nativeComboListOpen(window))
        return false;
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The release names the left button as the cause but lists none as still down, as Qt does for
    // a real one.
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return true;
}

// Asks the style where a part is drawn, in the widget's own coordinates. For a scroll bar 0 is the
// thumb, 1 the arrow towards the minimum, 2 the arrow towards the maximum and 3 the groove; a
// slider knows 0, its handle, and 3, its groove. Other parts and other controls give an empty
// rectangle.
NativeRect nativeValueControlPart(WindowHandle window, int32_t part)
{
    QWidget* widget = qt::windowWidget(window);
    auto* slider = dynamic_cast<QAbstractSlider*>(widget);
    if (!slider)
        return {};
    QRect r;
    if (auto* bar = dynamic_cast<ScrollBarWidget*>(slider)) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = false;
        option.subControls = QStyle::SC_All;
        const QStyle::SubControl which[] = { QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarSubLine,
                                             QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarGroove };
        // Keeps the index within the four entries of the table.
        if (part < 0 || part > 3)
            return {};
        r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, which[part], bar);
    } else if (auto* s = dynamic_cast<SliderWidget*>(slider)) {
        QStyleOptionSlider option;
        option.initFrom(s);
        option.orientation = s->orientation();
        option.minimum = s->minimum();
        option.maximum = s->maximum();
        option.sliderPosition = s->sliderPosition();
        option.sliderValue = s->value();
        option.tickPosition = s->tickPosition();
        option.tickInterval = s->tickInterval();
        // A vertical slider has its minimum at the bottom, and the style needs to know this to
        // place the handle where it is painted.
        option.upsideDown = s->orientation() == Qt::Vertical;
        option.subControls = QStyle::SC_All;
        if (part == 0)
            r = s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s);
        else if (part == 3)
            r = s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, s);
        else
            return {};
    }
    // QRect's right and bottom are the last pixels inside, while the result uses the first ones
    // outside: left 10 with width 5 gives right() 14 and a result of 15.
    return { r.left(), r.top(), r.right() + 1, r.bottom() + 1 };
}

// Gives the handle's place, which can differ from the value while Qt is still handling an action.
int32_t nativeSliderShownPosition(WindowHandle window)
{
    SliderWidget* slider = sliderOf(window);
    return slider ? slider->sliderPosition() : 0;
}

}

namespace platform {

// Renders the widget of a window of whatever class. Unlike nativeControlShownPicture it keeps the
// top byte of each pixel, which this format sets to 0xFF.
std::vector<uint32_t> nativeControlPixels(WindowHandle window, int32_t& width, int32_t& height)
{
    width = height = 0;
    QWidget* widget = qt::windowWidget(window);
    if (!widget)
        return {};
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    width = image.width();
    height = image.height();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Copies row by row, 4 bytes to a pixel, since the image's rows may be spaced wider than the
    // packed result.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), image.constScanLine(y),
                    static_cast<size_t>(width) * 4);
    return pixels;
}

}

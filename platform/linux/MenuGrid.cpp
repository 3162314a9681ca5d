/*
 * Lays out cells in columns, shows one picture for each and turns mouse and keyboard input into a
 * selection and a pick. setCells() fixes the rectangles that painting, hit tests and key movement
 * then share, by the same index. The grid draws nothing itself: select() asks for new pictures
 * through draw_, which come back by setPicture(), and a left release or an accepting key calls
 * pick_. Events it cannot use are ignored, so that they pass to the parent widget.
 */
#include "platform/linux/MenuGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform::detail {

MenuGrid::MenuGrid(DrawCell draw, PickCell pick)
    : draw_(std::move(draw))
    , pick_(std::move(pick))
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would select
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void MenuGrid::setCells(const std::vector<Cell>& cells)
{
    cells_ = cells;
    rects_.assign(cells.size(), QRect());
    columns_.assign(cells.size(), 0);
    pictures_.assign(cells.size(), QImage());
    // Indices from the old layout mean nothing in the new one, so the selection and the pointer's
    // history are dropped without a redraw.
    current_ = -1;
    tracked_ = false;
    int x = 0;
    int y = 0;
    int column = 0;
    int columnWidth = 0;
    int height = 0;
    size_t first = 0;
    auto closeColumn = [&](size_t end) {
        // Every cell of a column spans the column's width.
        for (size_t j = first; j < end; ++j)
            rects_[j].setWidth(columnWidth);
        x += columnWidth;
    };
    for (size_t i = 0; i < cells_.size(); ++i) {
        // A flag on the very first cell is passed over, as it would only close an empty column.
        // Cells of 20x10 and 30x15, then a flagged 25x12, give a first column 30 wide, the third
        // cell at (30, 0) and an extent of 55x25.
        if (i > 0 && cells_[i].newColumn) {
            closeColumn(i);
            first = i;
            y = 0;
            columnWidth = 0;
            ++column;
        }
        rects_[i] = QRect(x, y, cells_[i].size.width(), cells_[i].size.height());
        columns_[i] = column;
        y += cells_[i].size.height();
        columnWidth = std::max(columnWidth, cells_[i].size.width());
        height = std::max(height, y);
    }
    closeColumn(cells_.size());
    extent_ = QSize(x, height);
    // An empty grid still gets one pixel each way, so the widget never has an empty size.
    setFixedSize(extent_.expandedTo(QSize(1, 1)));
    updateGeometry();
    update();
}

void MenuGrid::setPicture(size_t cell, const QImage& picture)
{
    if (cell >= pictures_.size())
        return;
    pictures_[cell] = picture;
    update(rects_[cell]);
}

QSize MenuGrid::sizeHint() const { return extent_.expandedTo(QSize(1, 1)); }

QSize MenuGrid::minimumSizeHint() const { return sizeHint(); }

void MenuGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    for (size_t i = 0; i < rects_.size(); ++i)
        if (!pictures_[i].isNull() && rects_[i].intersects(event->rect()))
            painter.drawImage(rects_[i].topLeft(), pictures_[i]);
}

int MenuGrid::cellAt(QPoint point) const
{
    for (size_t i = 0; i < rects_.size(); ++i)
        if (rects_[i].contains(point))
            return static_cast<int>(i);
    return -1;
}

void MenuGrid::select(int cell)
{
    if (cell == current_)
        return;
    const int previous = current_;
    // Set before the callbacks, so that current() already gives the new cell while the pictures
    // are drawn. The old cell is drawn plain first, then the new one selected.
    current_ = cell;
    if (previous >= 0)
        draw_(static_cast<size_t>(previous), true, false);
    if (cell >= 0)
        draw_(static_cast<size_t>(cell), true, true);
}

void MenuGrid::mouseMoveEvent(QMouseEvent* event)
{
    tracked_ = true;
    select(cellAt(event->position().toPoint()));
    event->accept();
}

void MenuGrid::mousePressEvent(QMouseEvent* event)
{
    tracked_ = true;
    select(cellAt(event->position().toPoint()));
    event->accept();
}

void MenuGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const int cell = cellAt(event->position().toPoint());
    if (!tracked_ || cell < 0 || event->button() != Qt::LeftButton)
        return;
    select(cell);
    pick_(static_cast<size_t>(cell));
}

void MenuGrid::leaveEvent(QEvent*) { select(-1); }

int MenuGrid::neighbour(int key) const
{
    const int n = static_cast<int>(cells_.size());
    // With nothing selected, Up and End enter at the last cell, Down and Home at the first, while
    // Left and Right lead nowhere and are left to the pop-up.
    if (current_ < 0)
        return key == Qt::Key_Up || key == Qt::Key_End ? n - 1 : key == Qt::Key_Left || key == Qt::Key_Right ? -1 : 0;
    const int column = columns_[static_cast<size_t>(current_)];
    int first = current_;
    while (first > 0 && columns_[static_cast<size_t>(first - 1)] == column)
        --first;
    int last = current_;
    while (last + 1 < n && columns_[static_cast<size_t>(last + 1)] == column)
        ++last;
    switch (key) {
    case Qt::Key_Up:
        // Up and Down stay in their column and wrap round: above its first cell comes its last.
        return current_ > first ? current_ - 1 : last;
    case Qt::Key_Down:
        return current_ < last ? current_ + 1 : first;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = key == Qt::Key_Left ? -1 : 1;
        const int target = column + step;
        if (target < 0 || target > columns_.back())
            return -1;
        // The cell of that column level with the middle of this one, or
        // the column's last when it is shorter.
        const int middle = rects_[static_cast<size_t>(current_)].center().y();
        // Leaving a cell with rows 10 to 24, whose middle is 17, for a column with rows 0 to 9 and
        // 10 to 24 finds the second cell, since 9 lies above 17. If that column had only rows 0 to
        // 11, its single cell would be kept as the last seen.
        int found = -1;
        for (int i = 0; i < n; ++i) {
            if (columns_[static_cast<size_t>(i)] != target)
                continue;
            found = i;
            if (rects_[static_cast<size_t>(i)].bottom() >= middle)
                break;
        }
        return found;
    }
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return n - 1;
    default:
        return -1;
    }
}

void MenuGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (cells_.empty()) {
        event->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: {
        const int next = neighbour(key);
        if (next < 0) {
            event->ignore();
            return;
        }
        select(next);
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        // The key is accepted even with no cell selected; it then picks nothing.
        if (current_ >= 0)
            pick_(static_cast<size_t>(current_));
        return;
    default:
        event->ignore();
    }
}

void MenuGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Arrow keys reach the grid only while it has the focus, so it takes it each time it is shown.
    setFocus(Qt::PopupFocusReason);
}

}

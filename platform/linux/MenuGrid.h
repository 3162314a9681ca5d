#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

// The owner-drawn entries of one pop-up menu, shown as a grid of cells in
// the pop-up: entries fill a column from the top until an entry starts a
// new column; a column is as wide as its widest cell and each cell as tall
// as its own entry. The owner draws every picture (check mark included),
// the grid only places them, follows the mouse and the arrow keys, and
// hands a pick back. Keys it has no use for go on to the pop-up (Escape
// closes it, Left at the first column closes a submenu).
namespace platform::detail {

class MenuGrid : public QWidget {
public:
    struct Cell {
        int32_t position = 0;  // of the entry in its menu
        QSize size;
        bool newColumn = false;
    };
    // A cell to be drawn into a picture of its rectangle's size: a whole
    // draw, or a change of selection to selected or not.
    using DrawCell = std::function<void(size_t cell, bool selectionChange, bool selected)>;
    using PickCell = std::function<void(size_t cell)>;

    MenuGrid(DrawCell draw, PickCell pick);

    // Lays the cells out anew (no cell selected) and resizes the grid.
    void setCells(const std::vector<Cell>& cells);
    size_t cellCount() const { return cells_.size(); }
    int32_t positionOf(size_t cell) const { return cells_[cell].position; }
    // In the grid's own coordinates.
    QRect cellRect(size_t cell) const { return rects_[cell]; }
    void setPicture(size_t cell, const QImage& picture);
    // The selected cell, or -1.
    int current() const { return current_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int cellAt(QPoint point) const;
    void select(int cell);
    // The cell an arrow key leads to from the current one, or -1 at the
    // grid's edge sideways.
    int neighbour(int key) const;

    DrawCell draw_;
    PickCell pick_;
    std::vector<Cell> cells_;
    std::vector<QRect> rects_;
    std::vector<int> columns_;  // of each cell
    std::vector<QImage> pictures_;
    QSize extent_;
    int current_ = -1;
    // A release picks only after the pointer moved over the grid or was
    // pressed in it, so the release of the press that opened the pop-up
    // does not pick the cell that happens to lie under it.
    bool tracked_ = false;
};

}

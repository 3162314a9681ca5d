/*
 * Keeps menus as a tree of records, each with a QMenu behind it, and reports what the user does as
 * window messages. Handles are numbers looked up in the maps of state(), so a destroyed menu's
 * handle finds nothing; drawing and accelerator code looks its handles up again after a message,
 * because the owner may change the menus while it answers. Opening a menu sends WM_INITMENUPOPUP,
 * then measures and draws the owner-drawn entries into a MenuGrid. A pick goes to picked(), which
 * keeps it for a running trackPopupMenu() or posts WM_COMMAND.
 */
#include "platform/Menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidgetAction>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/EventLoop.h"
#include "platform/GraphicDevice.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/linux/BitmapImpl.h"
#include "platform/linux/MenuGrid.h"
#include "platform/linux/QtApplication.h"
#include "platform/linux/WindowInternal.h"

namespace platform {
namespace {

struct NativeMenu;

// An entry's index in its menu's vector is the position that the public functions take, separators
// included.
struct Entry {
    MenuEntryKind kind = MenuEntryKind::None;
    uint32_t id = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    // Not owned: the state's map owns every menu. This pointer and the submenu's parent are set
    // together and must be cleared together.
    NativeMenu* sub = nullptr;
    uintptr_t itemData = 0;
    bool newColumn = false;
    // Owned by the menu's QMenu (a submenu's by its own QMenu); none for an
    // owner-drawn entry, which is a cell of the menu's grid.
    QAction* action = nullptr;
};

struct NativeMenu {
    // The key in State::menus and, cast to a pointer, the public handle. Numbering starts at 1, so
    // a null handle matches no menu.
    uintptr_t id = 0;
    bool bar = false;
    // A bar keeps its entries in a QMenu too; the windows' QMenuBars show
    // its actions.
    std::unique_ptr<QMenu> qmenu;
    std::vector<Entry> entries;
    NativeMenu* parent = nullptr;
    WindowHandle owner = nullptr;  // of a pop-up being tracked
    // The owner-drawn entries' grid, made with the first of them; the
    // action (and through it the grid) belongs to the QMenu.
    QWidgetAction* gridAction = nullptr;
    // Goes null by itself when Qt deletes the grid along with its action.
    QPointer<detail::MenuGrid> grid;
    MenuHandle handle() const { return reinterpret_cast<MenuHandle>(id); }
};

struct BarLink {
    NativeMenu* bar = nullptr;
    QPointer<QMenuBar> widget;  // a child of the window's widget, dies with it
};

// One running trackPopupMenu() call. It lives on that call's stack, and State::tracking points at
// the innermost one.
struct Tracking {
    // Set to null by destroyTree() when the tracked menu goes, which is how trackPopupMenu()
    // learns that its own pointer is dead.
    NativeMenu* root = nullptr;
    bool returnCommand = false;
    // 0 stands for no pick, so an entry with id 0 cannot be told from a cancelled menu.
    uint32_t picked = 0;
};

struct State {
    std::map<uintptr_t, std::unique_ptr<NativeMenu>> menus;
    // Only counts up, so a new menu does not take over the number of a destroyed one.
    uintptr_t nextMenu = 1;
    std::map<uintptr_t, std::vector<AcceleratorEntry>> tables;
    uintptr_t nextTable = 1;
    std::map<WindowHandle, BarLink> links;
    Tracking* tracking = nullptr;
    // When set, trackPopupMenu() takes the pick from this function and shows no menu.
    PopupMenuAnswerer answerer;
    NativePoint lastPopupPoint { -1, -1 };
    // When set, it is called once from inside the shown menu's own event loop.
    PopupMenuDriver driver;
};

State& state()
{
    static State s;
    return s;
}

NativeMenu* find(MenuHandle menu)
{
    auto it = state().menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == state().menus.end() ? nullptr : it->second.get();
}

QString toQt(const std::string& cp1252) { return QString::fromUtf8(cp1252ToUtf8(cp1252)); }

NativeMenu* rootOf(NativeMenu* m)
{
    // The walk ends because appendMenuPopup() refuses whatever would make a menu its own ancestor.
    while (m->parent)
        m = m->parent;
    return m;
}

// The window a menu speaks to: the tracking owner of a pop-up, or for a
// bar the active window showing it, else the last one linked.
WindowHandle ownerOf(NativeMenu* m)
{
    NativeMenu* root = rootOf(m);
    if (!root->bar)
        return isWindow(root->owner) ? root->owner : nullptr;
    WindowHandle found = nullptr;
    const WindowHandle active = getActiveWindow();
    for (auto& [window, link] : state().links) {
        if (link.bar != root || !isWindow(window))
            continue;
        if (window == active)
            return window;
        // With no active window among them, the last match in the map's order remains.
        found = window;
    }
    return found;
}

// Accepts a null menu, so a caller can pass on what find() gave it. The pointer holds only until
// the menu's entries change.
Entry* entryAt(NativeMenu* m, int32_t position)
{
    if (!m || position < 0 || position >= static_cast<int32_t>(m->entries.size()))
        return nullptr;
    return &m->entries[static_cast<size_t>(position)];
}

void applyState(Entry& e)
{
    if (!e.action)
        return;
    e.action->setEnabled(e.enabled);
    // Only a checkable action can be checked, so this comes first. Unchecking makes the entry a
    // plain one again. Owner-drawn entries have no action and show their state in their picture
    // instead.
    e.action->setCheckable(e.checked);
    e.action->setChecked(e.checked);
}

void picked(NativeMenu* m, uint32_t id)
{
    State& s = state();
    if (s.tracking && rootOf(m) == s.tracking->root) {
        // Only noted here: trackPopupMenu() decides whether to return the id or post it, and
        // posting it here as well would deliver the command twice.
        s.tracking->picked = id;
        return;
    }
    // Posted, not sent, so the owner handles the command from its message queue and not inside
    // Qt's signal.
    if (WindowHandle owner = ownerOf(m); owner && id != 0)
        postMessage(owner, WM_COMMAND, makeWParam(id, 0), 0);
}

void sendInitPopupTo(WindowHandle owner, NativeMenu* m)
{
    // The message carries the menu's position in its parent: 2 for the third menu of a bar. A menu
    // without a parent gives 0.
    int32_t position = 0;
    if (m->parent)
        for (size_t i = 0; i < m->parent->entries.size(); ++i)
            if (m->parent->entries[i].sub == m)
                position = static_cast<int32_t>(i);
    sendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WParam>(m->handle()), makeLParam(position, 0));
}

void sendInitPopup(NativeMenu* m)
{
    if (WindowHandle owner = ownerOf(m))
        sendInitPopupTo(owner, m);
}

// Whether the menu holds the command's entry, with the menus from below it
// down to the one holding the entry added to the path, outermost first.
bool pathToCommand(NativeMenu* m, uint32_t id, std::vector<NativeMenu*>& path)
{
    // Searches depth first and stops at the first match. For a bar whose File menu has a Recent
    // submenu with the command, the path becomes File, Recent; a command directly in the bar gives
    // true with an empty path. After a failed search the path is as it was before.
    for (Entry& e : m->entries) {
        if (e.kind == MenuEntryKind::Popup && e.sub) {
            path.push_back(e.sub);
            if (pathToCommand(e.sub, id, path))
                return true;
            path.pop_back();
        } else if (e.id == id && (e.kind == MenuEntryKind::String || e.kind == MenuEntryKind::OwnerDraw)) {
            return true;
        }
    }
    return false;
}

// Whether the command's entry and every menu entry above it can be picked.
bool commandEnabled(NativeMenu* bar, uint32_t id)
{
    std::vector<NativeMenu*> path;
    if (!pathToCommand(bar, id, path))
        return false;
    NativeMenu* holder = bar;
    // Goes down from the bar level by level: holder is the menu whose entry opens m, and one
    // disabled entry on the way disables the command.
    for (NativeMenu* m : path) {
        for (const Entry& e : holder->entries)
            if (e.sub == m && !e.enabled)
                return false;
        holder = m;
    }
    for (const Entry& e : holder->entries)
        if (e.id == id && e.kind != MenuEntryKind::Popup && e.kind != MenuEntryKind::Separator)
            return e.enabled;
    return false;
}

NativeMenu* barOf(WindowHandle window)
{
    auto it = state().links.find(window);
    return it == state().links.end() ? nullptr : it->second.bar;
}

constexpr uint32_t kDrawEntire = 1;
constexpr uint32_t kDrawSelect = 2;
constexpr uint32_t kStateSelected = 1;
constexpr uint32_t kStateGreyed = 2 | 4;
constexpr uint32_t kStateChecked = 8;

// Asks the owner for an entry's size; the entry is that plus the check
// mark's column, within what a picture may be.
bool measureEntry(MenuHandle menu, int32_t position, QSize& size)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (!measureOwnerDrawItem(menu, position, width, height))
        return false;
    // Limited before the addition, so the sum can neither wrap nor pass 4096: an answer of 5000
    // gives exactly 4096. The height is at least 1, so the picture is never empty.
    const uint32_t wide = std::min<uint32_t>(width, 4096 - kMenuCheckMarkWidth) + kMenuCheckMarkWidth;
    size = QSize(static_cast<int>(wide), static_cast<int>(std::clamp<uint32_t>(height, 1, 4096)));
    return true;
}

// Has the owner draw an entry into a picture of the given size.
bool drawEntry(MenuHandle menu, int32_t position, QSize size, uint32_t action, bool selected, QImage& picture)
{
    // Fails before anything is sent if the entry is gone, is of another kind or has no owner to
    // ask. The entry's values are copied into the request, and the entry is not touched after the
    // message, as the owner may have removed it by then.
    NativeMenu* m = find(menu);
    Entry* e = entryAt(m, position);
    WindowHandle owner = m ? ownerOf(m) : nullptr;
    if (!e || e->kind != MenuEntryKind::OwnerDraw || !owner)
        return false;
    std::unique_ptr<DeviceContext> dc = DeviceContext::createMemory();
    std::unique_ptr<Bitmap> bitmap = Bitmap::createCompatible(size.width(), size.height());
    if (!dc || !bitmap)
        return false;
    dc->selectBitmap(bitmap.get());
    MenuDrawRequest request;
    request.itemID = e->id;
    request.itemAction = action;
    // The state is a sum of bits: a selected, disabled and checked entry gives 1 | 6 | 8 = 15.
    request.itemState = (selected ? kStateSelected : 0) | (e->enabled ? 0 : kStateGreyed)
                        | (e->checked ? kStateChecked : 0);
    request.deviceContext = dc.get();
    request.itemRect = NativeRect { 0, 0, size.width(), size.height() };
    request.itemData = e->itemData;
    // Must be sent and not posted: the request, the context and the bitmap are locals that exist
    // only until this function returns.
    sendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LParam>(&request));
    // The copy has pixels of its own, so the picture outlives the bitmap.
    picture = imageOfBitmap(*bitmap).copy();
    // The bitmap was declared last and is destroyed first, so the context has to let go of it
    // here.
    dc->selectBitmap(nullptr);
    return true;
}

// The grid's cell showing an entry, or -1.
int cellOf(const NativeMenu& m, int32_t position)
{
    if (!m.grid)
        return -1;
    // Cells count the owner-drawn entries alone, so the numbers differ from positions: after one
    // text entry, positions 1 and 2 are cells 0 and 1.
    for (size_t i = 0; i < m.grid->cellCount(); ++i)
        if (m.grid->positionOf(i) == position)
            return static_cast<int>(i);
    return -1;
}

void drawCell(MenuHandle menu, size_t cell, bool selectionChange, bool selected)
{
    NativeMenu* m = find(menu);
    if (!m || !m->grid || cell >= m->grid->cellCount())
        return;
    const int32_t position = m->grid->positionOf(cell);
    QImage picture;
    if (!drawEntry(menu, position, m->grid->cellRect(cell).size(), selectionChange ? kDrawSelect : kDrawEntire,
                   selected, picture))
        return;
    // The owner may have changed the menu while it drew.
    m = find(menu);
    // If the cell now stands for another position, the grid was laid out anew during the draw and
    // this picture no longer belongs there.
    if (m && m->grid && cell < m->grid->cellCount() && m->grid->positionOf(cell) == position)
        m->grid->setPicture(cell, picture);
}

// Measures the owner-drawn entries, lays the grid out and draws every
// cell plain: each time the menu opens, so that the owner's answers are
// those of now.
void layOutGrid(MenuHandle menu)
{
    NativeMenu* m = find(menu);
    if (!m || !m->grid)
        return;
    std::vector<detail::MenuGrid::Cell> cells;
    for (size_t i = 0; m && i < m->entries.size(); ++i) {
        if (m->entries[i].kind != MenuEntryKind::OwnerDraw)
            continue;
        detail::MenuGrid::Cell cell;
        cell.position = static_cast<int32_t>(i);
        cell.newColumn = m->entries[i].newColumn;
        // Without an answer the entry still gets a narrow cell one pixel high, so it keeps its
        // place in the grid.
        if (!measureEntry(menu, cell.position, cell.size))
            cell.size = QSize(kMenuCheckMarkWidth, 1);
        cells.push_back(cell);
        // Measuring sent the owner a message, so the menu may be gone; the loop's condition tests
        // this fresh pointer.
        m = find(menu);
    }
    if (!m || !m->grid)
        return;
    m->grid->setCells(cells);
    // One action stands for all the owner-drawn entries, so it is hidden when none of them is
    // left.
    m->gridAction->setVisible(!cells.empty());
    // The pop-up measures its entries again only when one of them changed.
    m->gridAction->setText(QStringLiteral("%1x%2").arg(m->grid->width()).arg(m->grid->height()));
    for (size_t i = 0; i < cells.size(); ++i)
        drawCell(menu, i, false, false);
}

// A pick ends the whole chain of pop-ups, as a pick of a plain entry does.
void closePopups()
{
    // Closes from the innermost pop-up outwards. One that refuses to close ends the loop, which
    // would otherwise go round for ever.
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
}

void pickCell(MenuHandle menu, size_t cell)
{
    NativeMenu* m = find(menu);
    if (!m || !m->grid || cell >= m->grid->cellCount())
        return;
    Entry* e = entryAt(m, m->grid->positionOf(cell));
    // A click on a disabled entry is dropped and leaves the menu open.
    if (!e || !e->enabled)
        return;
    // Taken before the pop-ups close, since closing them can run code that changes the entries and
    // leaves e dangling.
    const uint32_t id = e->id;
    closePopups();
    if ((m = find(menu)))
        picked(m, id);
}

// The grid's single action goes into the QMenu where the first owner-drawn entry is appended, and
// later ones join it there as further cells.
void ensureGrid(NativeMenu& m)
{
    if (m.gridAction)
        return;
    // The callbacks keep the handle and not the pointer, so one that runs after the menu is
    // destroyed finds nothing and stops.
    const MenuHandle handle = m.handle();
    auto* grid = new detail::MenuGrid(
        [handle](size_t cell, bool change, bool selected) { drawCell(handle, cell, change, selected); },
        [handle](size_t cell) { pickCell(handle, cell); });
    m.gridAction = new QWidgetAction(m.qmenu.get());
    m.gridAction->setDefaultWidget(grid);
    m.grid = grid;
    m.qmenu->addAction(m.gridAction);
}

// A cell whose state changed while the menu is up.
void redrawShownCell(NativeMenu& m, int32_t position)
{
    const int cell = cellOf(m, position);
    // A hidden menu needs no redraw, because layOutGrid() draws every cell again the next time it
    // opens.
    if (cell >= 0 && m.qmenu->isVisible())
        drawCell(m.handle(), static_cast<size_t>(cell), false, m.grid->current() == cell);
}

// An entry added or taken away while the menu is up.
void refreshShownGrid(NativeMenu* m)
{
    if (m && m->grid && m->qmenu->isVisible())
        layOutGrid(m->handle());
}

NativeMenu* makeMenu(bool bar)
{
    // A QMenu is a widget and cannot be made before the application object exists.
    ensureQtApplication();
    State& s = state();
    auto m = std::make_unique<NativeMenu>();
    m->id = s.nextMenu++;
    m->bar = bar;
    m->qmenu = std::make_unique<QMenu>();
    NativeMenu* raw = m.get();
    const MenuHandle handle = raw->handle();
    QObject::connect(raw->qmenu.get(), &QMenu::aboutToShow, [handle] {
        // The owner is told first and may change the entries in answer; the grid is then laid out
        // from the result.
        if (NativeMenu* shown = find(handle))
            sendInitPopup(shown);
        layOutGrid(handle);
    });
    // The last menu of a bar closing ends the menu loop, as the desktop's
    // does: the window showing the bar is told, once no menu is up any more
    // (going from one menu of the bar to the next is still the loop).
    QObject::connect(raw->qmenu.get(), &QMenu::aboutToHide, [handle] {
        // The zero timer lets the current event finish, so the bar's next menu, if one is opening,
        // already counts as the active pop-up.
        QTimer::singleShot(0, [handle] {
            NativeMenu* closed = find(handle);
            if (!closed || !rootOf(closed)->bar || QApplication::activePopupWidget())
                return;
            if (WindowHandle owner = ownerOf(closed))
                sendMessage(owner, WM_EXITMENULOOP, 0, 0);
        });
    });
    s.menus[raw->id] = std::move(m);
    return raw;
}

void refreshBar(BarLink& link, detail::WindowRecord& record)
{
    // Null at the first use, and again after the window's widget has been destroyed and taken the
    // bar along.
    if (!link.widget) {
        link.widget = new QMenuBar(record.widget);
        link.widget->setNativeMenuBar(false);
    }
    // The widget only borrows the actions of the bar's QMenu and does not follow later additions.
    // An entry appended to a shown bar therefore appears once drawMenuBar() or setWindowMenu()
    // comes through here again.
    link.widget->clear();
    link.widget->addActions(link.bar->qmenu->actions());
    // The bar's rows are the window's, above its client area.
    detail::setMenuBarWidget(record, link.widget, getMenuBarHeight());
    link.widget->setVisible(!record.presented);
}

// The bar leaves the window: its client area takes the bar's rows back.
void removeBarWidget(WindowHandle window, BarLink& link)
{
    if (detail::WindowRecord* record = detail::findWindow(window))
        detail::setMenuBarWidget(*record, nullptr, 0);
    // Null if the window's widget has already deleted it, and then this does nothing.
    delete link.widget.data();
}

void unlinkBar(NativeMenu* bar)
{
    State& s = state();
    // Several windows may show the same bar, so the search does not stop at the first one.
    for (auto it = s.links.begin(); it != s.links.end();) {
        if (it->second.bar == bar) {
            removeBarWidget(it->first, it->second);
            it = s.links.erase(it);
        } else {
            ++it;
        }
    }
}

// Destroys the submenus before the menu itself. The menu must be out of its parent by then, as
// destroyMenu() sees to, or the parent's entry would be left pointing at freed memory.
void destroyTree(NativeMenu* m)
{
    for (Entry& e : m->entries)
        if (e.sub) {
            e.sub->parent = nullptr;
            destroyTree(e.sub);
        }
    m->entries.clear();
    if (m->bar)
        unlinkBar(m);
    State& s = state();
    if (s.tracking && s.tracking->root == m)
        s.tracking->root = nullptr;
    auto node = s.menus.find(m->id);
    // Taken out of the map before the QMenu is deleted, so that a handler set off by the deletion
    // looks the handle up and finds nothing.
    std::unique_ptr<NativeMenu> owned = std::move(node->second);
    s.menus.erase(node);
    // A menu being shown must not be deleted under its own event handler.
    if (qtEventDepth() > 0 && owned->qmenu->isVisible())
        owned->qmenu.release()->deleteLater();
}

void connectPick(NativeMenu* m, QAction* action, uint32_t id)
{
    const MenuHandle handle = m->handle();
    QObject::connect(action, &QAction::triggered, [handle, id] {
        if (NativeMenu* menu = find(handle))
            picked(menu, id);
    });
}

// Turns the action that QMenu::exec() returned into a command id. It searches the submenus too,
// because the chosen entry may lie in one of them.
bool findActionID(NativeMenu* m, QAction* action, uint32_t& id)
{
    for (Entry& e : m->entries) {
        if (e.action == action && e.kind != MenuEntryKind::Popup) {
            id = e.id;
            return true;
        }
        if (e.sub && findActionID(e.sub, action, id))
            return true;
    }
    return false;
}

}

MenuHandle createMenu() { return makeMenu(true)->handle(); }
MenuHandle createPopupMenu() { return makeMenu(false)->handle(); }

bool destroyMenu(MenuHandle menu)
{
    NativeMenu* m = find(menu);
    if (!m)
        return false;
    if (NativeMenu* parent = m->parent)
        removeSubMenu(parent->handle(), menu);
    destroyTree(m);
    return true;
}

bool isMenu(MenuHandle menu) { return find(menu) != nullptr; }

bool appendMenuString(MenuHandle menu, uint32_t id, const std::string& text)
{
    NativeMenu* m = find(menu);
    if (!m)
        return false;
    Entry e;
    e.kind = MenuEntryKind::String;
    e.id = id;
    e.text = text;
    e.action = m->qmenu->addAction(toQt(text));
    connectPick(m, e.action, id);
    m->entries.push_back(std::move(e));
    return true;
}

bool appendMenuSeparator(MenuHandle menu)
{
    NativeMenu* m = find(menu);
    if (!m)
        return false;
    Entry e;
    e.kind = MenuEntryKind::Separator;
    e.action = m->qmenu->addSeparator();
    m->entries.push_back(std::move(e));
    return true;
}

bool appendMenuPopup(MenuHandle menu, MenuHandle subMenu, const std::string& text)
{
    NativeMenu* m = find(menu);
    NativeMenu* sub = find(subMenu);
    // A menu hangs in one place only and not below itself. As sub has no parent, it can be above m
    // only as its root, so that one comparison is enough: if A holds B, adding A to B is refused
    // because rootOf(B) is A.
    if (!m || !sub || sub == m || sub->bar || sub->parent || rootOf(m) == sub)
        return false;
    Entry e;
    e.kind = MenuEntryKind::Popup;
    e.text = text;
    e.sub = sub;
    // The entry is shown by the submenu's own action, whose text is the QMenu's title.
    sub->qmenu->setTitle(toQt(text));
    e.action = m->qmenu->addMenu(sub->qmenu.get());
    sub->parent = m;
    m->entries.push_back(std::move(e));
    return true;
}

bool appendMenuOwnerDraw(MenuHandle menu, uint32_t id, uintptr_t itemData, bool newColumn)
{
    NativeMenu* m = find(menu);
    if (!m)
        return false;
    Entry e;
    e.kind = MenuEntryKind::OwnerDraw;
    e.id = id;
    e.itemData = itemData;
    e.newColumn = newColumn;
    // The entry's action stays null; the grid's action shows it instead.
    ensureGrid(*m);
    m->entries.push_back(std::move(e));
    refreshShownGrid(m);
    return true;
}

bool removeMenuAt(MenuHandle menu, int32_t position)
{
    NativeMenu* m = find(menu);
    Entry* e = entryAt(m, position);
    if (!e)
        return false;
    // A submenu's action belongs to its own QMenu and is only taken off; the submenu lives on and
    // can be appended elsewhere. Other actions are deleted, which also takes them out of the
    // QMenu. For an owner-drawn entry the pointer is null and nothing is deleted.
    if (e->sub) {
        m->qmenu->removeAction(e->action);
        e->sub->parent = nullptr;
    } else {
        delete e->action;
    }
    // Later entries move down by one position, which a shown grid learns from the new layout
    // below.
    m->entries.erase(m->entries.begin() + position);
    refreshShownGrid(m);
    return true;
}

bool removeSubMenu(MenuHandle menu, MenuHandle subMenu)
{
    NativeMenu* m = find(menu);
    NativeMenu* sub = find(subMenu);
    if (!m || !sub)
        return false;
    for (size_t i = 0; i < m->entries.size(); ++i)
        if (m->entries[i].sub == sub)
            return removeMenuAt(menu, static_cast<int32_t>(i));
    return false;
}

bool setMenuItemText(MenuHandle menu, int32_t position, const std::string& text)
{
    Entry* e = entryAt(find(menu), position);
    if (!e || e->kind == MenuEntryKind::Separator)
        return false;
    e->text = text;
    // Each kind keeps its visible text elsewhere: a submenu in its title, a plain entry in its
    // action. For an owner-drawn one only the stored string changes.
    if (e->kind == MenuEntryKind::Popup)
        e->sub->qmenu->setTitle(toQt(text));
    else if (e->kind == MenuEntryKind::String)
        e->action->setText(toQt(text));
    return true;
}

bool enableMenuItem(MenuHandle menu, int32_t position, bool enabled)
{
    NativeMenu* m = find(menu);
    Entry* e = entryAt(m, position);
    if (!e)
        return false;
    e->enabled = enabled;
    // This serves the entries with an action and the next call those in the grid; each does
    // nothing for the other sort.
    applyState(*e);
    redrawShownCell(*m, position);
    return true;
}

bool checkMenuItem(MenuHandle menu, int32_t position, bool checked)
{
    NativeMenu* m = find(menu);
    Entry* e = entryAt(m, position);
    if (!e)
        return false;
    e->checked = checked;
    applyState(*e);
    redrawShownCell(*m, position);
    return true;
}

int32_t getMenuItemCount(MenuHandle menu)
{
    NativeMenu* m = find(menu);
    // -1 means no such menu, which keeps it apart from an empty one.
    return m ? static_cast<int32_t>(m->entries.size()) : -1;
}

MenuEntry getMenuEntry(MenuHandle menu, int32_t position)
{
    MenuEntry out;
    const Entry* e = entryAt(find(menu), position);
    if (!e)
        return out;
    out.kind = e->kind;
    out.id = e->id;
    out.text = e->text;
    out.enabled = e->enabled;
    out.checked = e->checked;
    out.subMenu = e->sub ? e->sub->handle() : nullptr;
    out.itemData = e->itemData;
    out.newColumn = e->newColumn;
    return out;
}

bool setWindowMenu(WindowHandle window, MenuHandle bar)
{
    detail::WindowRecord* record = detail::findWindow(window);
    if (!record || record->isChild())
        return false;
    State& s = state();
    // A null bar takes the present one off without destroying it, and succeeds even if the window
    // had none.
    if (!bar) {
        if (auto it = s.links.find(window); it != s.links.end()) {
            removeBarWidget(window, it->second);
            s.links.erase(it);
        }
        return true;
    }
    NativeMenu* m = find(bar);
    if (!m || !m->bar)
        return false;
    // Makes the link or reuses the old one, so changing bars keeps the same bar widget. The bar
    // must be set before refreshBar() reads it.
    BarLink& link = s.links[window];
    link.bar = m;
    // For a window without a widget only the link is noted; drawMenuBar() can show the bar once
    // there is one.
    if (record->widget)
        refreshBar(link, *record);
    return true;
}

MenuHandle getWindowMenu(WindowHandle window)
{
    State& s = state();
    auto it = s.links.find(window);
    if (it == s.links.end())
        return nullptr;
    // The window has gone without its link being removed, so the stale link is dropped here.
    if (!isWindow(window)) {
        s.links.erase(it);
        return nullptr;
    }
    return it->second.bar->handle();
}

bool drawMenuBar(WindowHandle window)
{
    detail::WindowRecord* record = detail::findWindow(window);
    auto it = state().links.find(window);
    if (!record || !record->widget || it == state().links.end())
        return false;
    refreshBar(it->second, *record);
    return true;
}

int32_t getMenuBarHeight()
{
    static int32_t height = 0;
    if (height == 0) {
        ensureQtApplication();
        // Measured from a throwaway bar with a single entry, once for the process. The result is
        // at least 1, as 0 marks a height not yet measured.
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        bar.addAction(QStringLiteral("File"));
        height = std::max(1, bar.sizeHint().height());
    }
    return height;
}

uint32_t trackPopupMenu(MenuHandle menu, WindowHandle owner, int32_t x, int32_t y, bool returnCommand)
{
    NativeMenu* m = find(menu);
    // Only a pop-up that is nobody's submenu can be tracked; a bar, a submenu or a missing owner
    // gives 0, just as no pick does.
    if (!m || m->bar || m->parent || !isWindow(owner))
        return 0;
    State& s = state();
    s.lastPopupPoint = NativePoint { x, y };
    m->owner = owner;
    Tracking tracking { m, returnCommand, 0 };
    // The owner may track another pop-up while it answers this one, so the outer call's record is
    // put back at the end.
    Tracking* outer = s.tracking;
    s.tracking = &tracking;
    if (s.answerer) {
        sendInitPopup(m);
        // A copy, so the function stays alive even if it replaces the answerer while it runs.
        PopupMenuAnswerer answerer = s.answerer;
        tracking.picked = answerer(menu);
    } else if (s.driver || QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // Sets our loop up if nothing has yet, so that its hook runs while
        // the menu's own loop waits.
        NativeMessage ignored;
        peekMessage(ignored, owner, false);
        if (s.driver) {
            // Goes null if the menu is deleted while the driver runs. The timer fires once exec()
            // below is running its loop, and the close afterwards makes sure that exec() returns.
            QPointer<QMenu> shown = m->qmenu.get();
            QTimer::singleShot(0, shown, [driver = s.driver, menu, shown] {
                driver(menu);
                if (shown && shown->isVisible())
                    shown->close();
            });
        }
        QAction* chosen = m->qmenu->exec(QPoint(x, y));
        // A pick has usually been stored already by the action's signal. Otherwise the action is
        // looked up, but only while the menu still exists.
        if (chosen && tracking.root && tracking.picked == 0)
            findActionID(tracking.root, chosen, tracking.picked);
    }
    s.tracking = outer;
    // With root null the menu was destroyed during the call and m must not be touched.
    if (tracking.root)
        m->owner = nullptr;
    const uint32_t id = tracking.picked;
    // For a pick of id 7 this returns 7 and posts nothing; without returnCommand the owner is
    // posted WM_COMMAND with 7 and the result is 1.
    if (returnCommand)
        return id;
    if (id != 0)
        postMessage(owner, WM_COMMAND, makeWParam(id, 0), 0);
    return id != 0 ? 1 : 0;
}

void setPopupMenuAnswerer(PopupMenuAnswerer answerer) { state().answerer = std::move(answerer); }

NativePoint getLastPopupPoint() { return state().lastPopupPoint; }

void setPopupMenuDriver(PopupMenuDriver driver) { state().driver = std::move(driver); }

bool isMenuShownForTest(MenuHandle menu)
{
    NativeMenu* m = find(menu);
    return m && m->qmenu->isVisible();
}

bool getMenuItemRect(MenuHandle menu, int32_t position, NativeRect& rect)
{
    NativeMenu* m = find(menu);
    Entry* e = entryAt(m, position);
    if (!e || !m->qmenu->isVisible())
        return false;
    QRect r;
    if (e->kind == MenuEntryKind::OwnerDraw) {
        const int cell = cellOf(*m, position);
        if (cell < 0)
            return false;
        r = m->grid->cellRect(static_cast<size_t>(cell));
        // Only the corner is mapped from the grid to the screen; the size stays as it is.
        r.moveTopLeft(m->grid->mapToGlobal(r.topLeft()));
    } else {
        if (!e->action || !e->action->isVisible())
            return false;
        r = m->qmenu->actionGeometry(e->action);
        r.moveTopLeft(m->qmenu->mapToGlobal(r.topLeft()));
    }
    // The right and bottom edges lie one past the last pixel, unlike QRect::right(): left 10 with
    // width 20 gives 30, not 29.
    rect = NativeRect { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
    return true;
}

namespace {

// The widget of the shown pop-up under a screen point: the grid there,
// else the pop-up itself (which closes on a click outside it).
QWidget* mouseTarget(NativeMenu& m, QPoint global)
{
    if (m.grid && m.grid->isVisible() && m.grid->rect().contains(m.grid->mapFromGlobal(global)))
        return m.grid;
    return m.qmenu.get();
}

// The button is the one that changed, held are those down after the event: a left press has the
// left button in both, its release only in the first. Delivery is immediate, so the effects are
// there on return.
void sendMouseTo(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, local, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}

bool moveMouseOverMenuForTest(MenuHandle menu, int32_t screenX, int32_t screenY)
{
    NativeMenu* m = find(menu);
    if (!m || !m->qmenu->isVisible())
        return false;
    const QPoint global(screenX, screenY);
    sendMouseTo(mouseTarget(*m, global), QEvent::MouseMove, global, Qt::NoButton, Qt::NoButton);
    return true;
}

bool clickMenuForTest(MenuHandle menu, int32_t screenX, int32_t screenY)
{
    // As with a real pointer, a move comes before the click; it selects the cell under the point.
    if (!moveMouseOverMenuForTest(menu, screenX, screenY))
        return false;
    const QPoint global(screenX, screenY);
    NativeMenu* m = find(menu);
    // The press may close or delete the widget, and the guarded pointer lets the release be left
    // out then.
    QPointer<QWidget> target = mouseTarget(*m, global);
    sendMouseTo(target, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
    // A press outside closes the pop-up; its release goes nowhere.
    if (target && target->isVisible())
        sendMouseTo(target, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
    return true;
}

bool pressMenuKeyForTest(MenuHandle menu, uint32_t virtualKey)
{
    NativeMenu* m = find(menu);
    if (!m || !m->qmenu->isVisible())
        return false;
    // Keys go to the pop-up's focus widget, as the desktop hands them.
    QPointer<QWidget> target = m->qmenu->focusWidget() ? m->qmenu->focusWidget() : m->qmenu.get();
    quint32 nativeVirtualKey = 0;
    Qt::KeyboardModifiers extra;
    const int key = detail::virtualKeyToQtKey(virtualKey, nativeVirtualKey, extra);
    QKeyEvent press(QEvent::KeyPress, key, extra, 0, nativeVirtualKey, 0);
    QApplication::sendEvent(target, &press);
    // The key press may have closed the menu and deleted its focus widget, in which case no
    // release follows.
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key, extra, 0, nativeVirtualKey, 0);
        QApplication::sendEvent(target, &release);
    }
    return true;
}

bool popUpMenuForTest(MenuHandle menu, int32_t screenX, int32_t screenY)
{
    NativeMenu* m = find(menu);
    // A submenu finds its owner through its root; a pop-up without a parent has one only while it
    // is being tracked.
    if (!m || m->bar || !ownerOf(m))
        return false;
    // Unlike exec(), this returns at once and leaves the menu open.
    m->qmenu->popup(QPoint(screenX, screenY));
    return m->qmenu->isVisible();
}

bool openMenuForTest(MenuHandle menu)
{
    NativeMenu* m = find(menu);
    if (!m || !ownerOf(m))
        return false;
    // Sends the owner the message of an opening menu but shows nothing and lays no grid out.
    sendInitPopup(m);
    return true;
}

bool pickMenuItemForTest(MenuHandle menu, int32_t position)
{
    NativeMenu* m = find(menu);
    Entry* e = entryAt(m, position);
    if (!e || !e->enabled || !ownerOf(m))
        return false;
    // An owner-drawn entry has no action to trigger, so its pick is reported directly; a text
    // entry takes the way through its signal.
    if (e->kind == MenuEntryKind::OwnerDraw)
        picked(m, e->id);
    else if (e->kind == MenuEntryKind::String)
        e->action->trigger();
    else
        return false;
    return true;
}

// True means that the owner was asked, whatever it filled in. On false the width and height are
// left alone.
bool measureOwnerDrawItem(MenuHandle menu, int32_t position, uint32_t& width, uint32_t& height)
{
    NativeMenu* m = find(menu);
    Entry* e = entryAt(m, position);
    WindowHandle owner = m ? ownerOf(m) : nullptr;
    if (!e || e->kind != MenuEntryKind::OwnerDraw || !owner)
        return false;
    MenuMeasureRequest request;
    request.itemID = e->id;
    request.itemData = e->itemData;
    sendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LParam>(&request));
    width = request.itemWidth;
    height = request.itemHeight;
    return true;
}

bool drawOwnerDrawItem(MenuHandle menu, int32_t position, bool selected)
{
    QSize size;
    if (!measureEntry(menu, position, size))
        return false;
    QImage picture;
    // A hover is a change of selection; the first picture is a whole draw.
    if (!drawEntry(menu, position, size, selected ? kDrawSelect : kDrawEntire, selected, picture))
        return false;
    // The entry may have gone while its owner drew it.
    NativeMenu* m = find(menu);
    const int cell = m ? cellOf(*m, position) : -1;
    // The size was just asked for anew and may differ from the one the grid was laid out with; a
    // picture that does not fit the cell is not shown. The result is still true, since the owner
    // did draw.
    if (cell >= 0 && m->grid->cellRect(static_cast<size_t>(cell)).size() == size)
        m->grid->setPicture(static_cast<size_t>(cell), picture);
    return true;
}

AcceleratorHandle createAcceleratorTable(const std::vector<AcceleratorEntry>& entries)
{
    State& s = state();
    const uintptr_t id = s.nextTable++;
    s.tables[id] = entries;
    return reinterpret_cast<AcceleratorHandle>(id);
}

bool destroyAcceleratorTable(AcceleratorHandle table)
{
    return state().tables.erase(reinterpret_cast<uintptr_t>(table)) > 0;
}

// Tries the entries in order and sends the command of the first one that matches the message and
// is not disabled in the window's bar. False leaves the message to the caller.
bool translateAccelerator(WindowHandle window, AcceleratorHandle table, const NativeMessage& message)
{
    auto it = state().tables.find(reinterpret_cast<uintptr_t>(table));
    if (it == state().tables.end() || !isWindow(window))
        return false;
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool character = message.message == WM_CHAR || message.message == WM_SYSCHAR;
    bool barInitSent = false;
    std::vector<MenuHandle> initialised;
    // A copy: the owner may rebuild the table while it answers.
    const std::vector<AcceleratorEntry> entries = it->second;
    for (const AcceleratorEntry& a : entries) {
        bool hit = false;
        if (a.flags & FVIRTKEY) {
            // Each modifier must be in exactly the state the entry asks for, so an entry for
            // Ctrl+S does not answer Ctrl+Shift+S.
            hit = keyDown && message.wParam == a.key && ((a.flags & FCONTROL) != 0) == isKeyDown(VK_CONTROL)
                  && ((a.flags & FSHIFT) != 0) == isKeyDown(VK_SHIFT)
                  && ((a.flags & FALT) != 0) == isKeyDown(VK_MENU);
        } else {
            hit = character && message.wParam == a.key;
        }
        if (!hit)
            continue;
        // The owner brings the menus up to date as before they open, and
        // the entry's state then decides; a command not in the bar just goes.
        NativeMenu* bar = barOf(window);
        if (bar && !barInitSent) {
            // Several entries may match one message, but the owner is told only once in a call;
            // initialised does the same for each menu below.
            barInitSent = true;
            sendMessage(window, WM_INITMENU, reinterpret_cast<WParam>(bar->handle()), 0);
            if (!isWindow(window))
                return true;
            // The owner may have given the window another bar while it answered.
            bar = barOf(window);
        }
        std::vector<NativeMenu*> path;
        if (bar && pathToCommand(bar, a.command, path)) {
            // Pointers from the path could die during the messages that follow, so the menus are
            // remembered by handle.
            std::vector<MenuHandle> handles;
            for (NativeMenu* m : path)
                handles.push_back(m->handle());
            for (MenuHandle handle : handles) {
                // The owner may have changed the menus while it answered.
                NativeMenu* m = find(handle);
                if (!m)
                    break;
                if (std::find(initialised.begin(), initialised.end(), handle) != initialised.end())
                    continue;
                initialised.push_back(handle);
                sendInitPopupTo(window, m);
                if (!isWindow(window))
                    return true;
            }
            bar = barOf(window);
            // If the command is disabled or has vanished after the update, this entry sends
            // nothing and the search goes on with the next.
            if (!bar || !commandEnabled(bar, a.command))
                continue;
        }
        // The high word is 1 here and 0 for a pick from a menu, so the owner can tell the two
        // apart.
        sendMessage(window, WM_COMMAND, makeWParam(a.command, 1), 0);
        return true;
    }
    return false;
}

}

/*
 * Keeps a list of top-level menus in step with a native Win32 menu bar; enable and disable rely on
 * a menu's index in the list being its native position too. The help menu is held outside that
 * list and placed after it; showHelpMenu and createHelpMenu make it on demand, and its About entry
 * is kept last. Searches and updates walk the list and the submenus below it, so they do not reach
 * the help menu. Changes such as append mark the accelerator table stale, and
 * generateAcceleratorTable rebuilds it later from the bar installed in the menu host.
 */
#include "ui/KMenuBar.h"

#include "core/KError.h"
#include "core/KLocalizer.h"
#include "core/KPlaceholder.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "ui/KMenuNativeWin32.h"

#include <string>

K_DEFINE_CLASS(KMenuBar)

namespace {

// The index is 0-based, and the unchecked cast rests on the bag holding nothing but KMenu objects.
KMenu& menuOf(const KBag& menus, int32_t index) { return static_cast<KMenu&>(menus.getAt(index)); }

// Nesting depth of updateMenus, shared by all bars. As a counter it lets a nested call go from 2
// back to 1 without ending the outer update.
int32_t updatingMenus = 0;

}

KMenuBar::KMenuBar()
{
    nativeBar = createNativeMenuBarWin32();
    helpTitle = KApplication::translate("Help");
    flags.set(EnabledFlag);
}

KMenuBar::~KMenuBar()
{
    resetExitItem();
    // Must run before HelpMenuFlag is cleared: with the flag set, the help menu stays for the
    // block further down; without it, destroyAbout takes the menu down itself.
    destroyAbout();
    clearHelpMenuFlag();
    // Destroying the native bar would take the native menus hanging in it
    // along, while their menus may live on: they are taken out first.
    while (menus.getSize() > 0) {
        // The native entry and the parent link go first, so M is not used once the bag has let go
        // of it.
        KMenu& M = menuOf(menus, 0);
        platform::removeSubMenu(getHMENUWin32(*this), M.getNativeMenu());
        M.resetParentMenuBar();
        menus.removeAt(0);
    }
    if (KMenu* help = getHelpMenuWin32(*this)) {
        platform::removeSubMenu(getHMENUWin32(*this), help->getNativeMenu());
        help->resetParentMenuBar();
    }
    destroyNativeMenuBarWin32(nativeBar);
    nativeBar = nullptr;
}

void KMenuBar::setExitItem(KMenuItem& MI) { exitItem.setObject(MI); }
void KMenuBar::resetExitItem() { exitItem.releaseObject(); }
void KMenuBar::setPreferencesItem(KMenuItem& MI) { preferencesItem.setObject(MI); }
void KMenuBar::resetPreferencesItem() { preferencesItem.releaseObject(); }
bool KMenuBar::doMenuInit(KMenuEvent&) { return false; }
bool KMenuBar::doMenuItem(KMenuEvent&) { return false; }
bool KMenuBar::doMenuCommand(KMenuEvent&) { return false; }
bool KMenuBar::doAbout(KMenuEvent&) { return false; }
bool KMenuBar::doMenuType5(KMenuEvent&) { return false; }
bool KMenuBar::doDrawItem(KMenuEvent&) { return false; }

bool KMenuBar::isInstalled() const
{
    KMenuHost* host = getMenuHost();
    return host && host->getInstalledMenuBar() == this;
}

// Refuses a menu that already has a parent (85), has no native menu (83) or has an empty title
// (84); the bar is unchanged in these cases.
void KMenuBar::append(KMenu& M)
{
    static const char* const signature = "void KMenuBar::append(KMenu& M)";
    if (M.isAttached()) {
        reportError(85, signature);
        return;
    }
    if (!M.hasNativeMenu()) {
        reportError(83, signature);
        return;
    }
    if (M.getTitle().getLength() == 0) {
        reportError(84, signature);
        return;
    }
    menus.append(M);
    KMenu* help = getHelpMenuWin32(*this);
    // New native entries go at the end, so a help menu in use is taken out and put back behind M.
    // With File, Edit and Help, appending View gives File, Edit, View, Help.
    const bool moveHelp = help && (hasHelpMenu() || hasAbout());
    if (moveHelp)
        platform::removeSubMenu(getHMENUWin32(*this), help->getNativeMenu());
    platform::appendMenuPopup(getHMENUWin32(*this), M.getNativeMenu(), M.getTitle().getBytes());
    M.setParentMenuBar(*this);
    if (moveHelp)
        platform::appendMenuPopup(getHMENUWin32(*this), help->getNativeMenu(), help->getTitle().getBytes());
    redrawMenuBarWin32(*this);
    // M may bring shortcuts of its own, so the table is rebuilt at the next
    // generateAcceleratorTable.
    invalidateAcceleratorTableWin32();
}

void KMenuBar::append(KMenu& M, const KString& Title)
{
    // Tested here as well as in the other append, so that a refused menu keeps its old title.
    if (M.isAttached()) {
        reportError(85, "void KMenuBar::append(KMenu& M, const KString& Title)");
        return;
    }
    M.setTitle(Title);
    append(M);
}

// Returns a new bag that the caller deletes. Top-level menus come first, then the submenus of each
// in turn: File and Edit with Recent under File give File, Edit, Recent.
KBag* KMenuBar::getAllMenus() const
{
    auto* out = new KBag();
    for (int32_t i = 0; i < menus.getSize(); ++i)
        out->append(menuOf(menus, i));
    for (int32_t i = 0; i < menus.getSize(); ++i) {
        KBag* subs = menuOf(menus, i).getSubMenus();
        for (int32_t j = 0; j < subs->getSize(); ++j)
            out->append(subs->getAt(j));
        delete subs;
    }
    return out;
}

void KMenuBar::showHelpMenu()
{
    if (hasHelpMenu())
        return;
    // The help menu can already exist because of createHelpMenu; it is then just retitled. Setting
    // HelpMenuFlag makes it outlast a later destroyAbout.
    if (KMenu* help = getHelpMenuWin32(*this)) {
        help->setTitle(helpTitle);
    } else {
        createHelpMenuWin32(*this);
        help = getHelpMenuWin32(*this);
        help->setTitle(helpTitle);
        platform::appendMenuPopup(getHMENUWin32(*this), help->getNativeMenu(), helpTitle.getBytes());
        help->setParentMenuBar(*this);
    }
    redrawMenuBarWin32(*this);
    flags.set(HelpMenuFlag);
}

void KMenuBar::setHelpTitle(const KString& T)
{
    helpTitle = T;
    if (KMenu* help = getHelpMenuWin32(*this))
        help->setTitle(T);
}

// Does nothing if there is an About entry already. The entry goes last, after a separator when the
// help menu has other items; the other help methods find it by that last position.
void KMenuBar::createHelpMenu(const KString& AboutText)
{
    if (hasAbout())
        return;
    KMenu* help = getHelpMenuWin32(*this);
    if (!help) {
        createHelpMenuWin32(*this);
        help = getHelpMenuWin32(*this);
        help->setTitle(KString("Help"));
        help->setParentMenuBar(*this);
        platform::appendMenuPopup(getHMENUWin32(*this), help->getNativeMenu(), "&Help");
    } else if (help->getNumberOfItems() > 0) {
        help->appendSeparator();
    }
    aboutText = AboutText;
    help->appendItem(AboutText);
    flags.set(AboutFlag);
    redrawMenuBarWin32(*this);
}

// Needs an existing help menu (error 87). An About entry stays last: A, separator, About becomes
// A, MI, separator, About.
void KMenuBar::appendHelpItem(KMenuItem& MI)
{
    KMenu* help = getHelpMenuWin32(*this);
    if (!help) {
        reportError(87, "void KMenuBar::appendHelpItem(KMenuItem& MI)");
        return;
    }
    // Holds the About item while it is out of the menu, so the same item can be appended again.
    KMenuItemPtr about;
    if (hasAbout()) {
        about = help->getItemAt(help->getNumberOfItems());
        help->removeItem(*about);
        // With About gone, the last item left is the separator before it. If About stood alone
        // there is nothing to remove.
        if (help->getNumberOfItems() >= 1)
            help->removeItemAt(help->getNumberOfItems());
    }
    help->appendItem(MI);
    if (hasAbout()) {
        help->appendSeparator();
        help->appendItem(*about);
    }
}

void KMenuBar::removeHelpItem(KMenuItem& MI)
{
    if (KMenu* help = getHelpMenuWin32(*this))
        help->removeItem(MI);
}

void KMenuBar::destroyAbout()
{
    if (!hasAbout())
        return;
    KMenu* help = getHelpMenuWin32(*this);
    if (!help) {
        reportError(87, "void KMenuBar::destroyAbout()");
        return;
    }
    aboutText = KString();
    if (help->getNumberOfItems() > 0)
        help->removeItemAt(help->getNumberOfItems());
    flags.reset(AboutFlag);
    // Without HelpMenuFlag, About was the reason for the menu to exist. It leaves the native bar
    // before it is destroyed.
    if (!hasHelpMenu()) {
        platform::removeSubMenu(getHMENUWin32(*this), help->getNativeMenu());
        help->resetParentMenuBar();
        destroyHelpMenuWin32(*this);
    }
    redrawMenuBarWin32(*this);
}

void KMenuBar::setAboutText(const KString& T)
{
    if (!hasAbout())
        return;
    KMenu* help = getHelpMenuWin32(*this);
    if (!help) {
        reportError(87, "void KMenuBar::setAboutText(const KString&)");
        return;
    }
    aboutText = T;
    // Positions are 1-based, so the item count is the position of the last item, the About entry.
    if (help->getNumberOfItems() > 0)
        help->getItemAt(help->getNumberOfItems()).setTitle(T);
    redrawMenuBarWin32(*this);
}

KMenuItem& KMenuBar::getExitItem() const { return memberOrPlaceholder<KMenuItem>(exitItem); }

KMenuItem& KMenuBar::getPreferencesItem() const { return memberOrPlaceholder<KMenuItem>(preferencesItem); }

void KMenuBar::appendExitItem(KMenu& M, bool SeparatorFirst)
{
    KMenuItemPtr item(new KMenuItem());
    // Win32 menus show the text after the tab as a separate column; it is a label and does not
    // register a key.
    item->setTitle(KApplication::translate("E&xit\tAlt+F4"));
    setExitItem(*item);
    if (SeparatorFirst)
        M.appendSeparator();
    M.appendItem(*item);
}

void KMenuBar::appendPreferencesItem(KMenu& M, bool SeparatorFirst)
{
    KMenuItemPtr item(new KMenuItem());
    item->setTitle(KApplication::translate("Preferences..."));
    setPreferencesItem(*item);
    if (SeparatorFirst)
        M.appendSeparator();
    M.appendItem(*item);
}

// Goes through one top-level menu and its submenus before the next, so with duplicate IDs a
// submenu of the first menu wins over the second menu. Null when nothing matches.
KMenu* KMenuBar::findMenuWithID(int32_t ID) const
{
    for (int32_t i = 0; i < menus.getSize(); ++i) {
        KMenu& M = menuOf(menus, i);
        if (M.getID() == ID)
            return &M;
        KMenuPtr sub;
        if (M.getSubMenuWithID(ID, sub))
            return sub.getObjectPointer();
    }
    return nullptr;
}

KMenu* KMenuBar::findMenuWithTitle(const KString& Title) const
{
    // getSubMenuWithTitle takes a non-const KString, hence the copy.
    KString title(Title);
    for (int32_t i = 0; i < menus.getSize(); ++i) {
        KMenu& M = menuOf(menus, i);
        if (M.getTitle() == Title)
            return &M;
        KMenuPtr sub;
        if (M.getSubMenuWithTitle(title, sub))
            return sub.getObjectPointer();
    }
    return nullptr;
}

KMenu& KMenuBar::getMenuWithID(int32_t ID) const
{
    KMenu* M = findMenuWithID(ID);
    if (!M) {
        reportError(83, "KMenu& KMenuBar::getMenuWithID(long) const");
        // Gives the caller a valid reference even on a miss; use the bool overload to tell a miss
        // from a hit.
        return placeholderOf<KMenu>();
    }
    return *M;
}

bool KMenuBar::getMenuWithID(int32_t ID, KMenuPtr& Out) const
{
    // Emptied first, so a miss does not leave the caller's earlier menu in Out.
    Out.releaseObject();
    Out.setObject(findMenuWithID(ID));
    return Out.hasObject();
}

KMenu& KMenuBar::getMenuWithTitle(const KString& Title) const
{
    KMenu* M = findMenuWithTitle(Title);
    if (!M) {
        reportError(83, "KMenu& KMenuBar::getMenuWithTitle(const KString& Title) const");
        return placeholderOf<KMenu>();
    }
    return *M;
}

bool KMenuBar::getMenuWithTitle(const KString& Title, KMenuPtr& Out) const
{
    KMenu* M = findMenuWithTitle(Title);
    // Unlike the ID version, a miss leaves Out as it was, so callers must go by the result.
    if (M)
        Out.setObject(M);
    return M != nullptr;
}

bool KMenuBar::hasMenuWithTitle(const KString& Title) const { return findMenuWithTitle(Title) != nullptr; }

// Compares addresses, not titles or IDs, and looks at top-level menus alone. Position is 1-based
// and is left unwritten on a miss.
bool KMenuBar::findMenu(const KMenu& M, int32_t* Position) const
{
    for (int32_t i = 0; i < menus.getSize(); ++i)
        if (&menuOf(menus, i) == &M) {
            if (Position)
                *Position = i + 1;
            return true;
        }
    return false;
}

int32_t KMenuBar::getMenuPosition(KMenu& M) const
{
    int32_t position = -1;
    if (!findMenu(M, &position)) {
        reportError(83, "long KMenuBar::getMenuPosition(KMenu& M)");
        return -1;
    }
    return position;
}

void KMenuBar::setHelpEntryEnabled(bool B)
{
    KMenu* help = getHelpMenuWin32(*this);
    // Help sits behind the listed menus, so their count is its 0-based position: with three menus
    // at 0 to 2, help is at 3.
    if (help && help->hasNativeMenu())
        platform::enableMenuItem(getHMENUWin32(*this), menus.getSize(), B);
}

// Greys the native entries without clearing the menus' own enabled flags, which enable reads to
// restore the former state.
void KMenuBar::disable()
{
    for (int32_t i = 0; i < menus.getSize(); ++i)
        platform::enableMenuItem(getHMENUWin32(*this), i, false);
    setHelpEntryEnabled(false);
    flags.reset(EnabledFlag);
    if (isInstalled()) {
        redrawMenuBarWin32(*this);
        invalidateAcceleratorTableWin32();
    }
    updateMenus();
}

void KMenuBar::enable()
{
    flags.set(EnabledFlag);
    // A menu disabled on its own stays grey: if the second of three is disabled, positions 0 and 2
    // are enabled again.
    for (int32_t i = 0; i < menus.getSize(); ++i)
        if (menuOf(menus, i).isEnabled())
            platform::enableMenuItem(getHMENUWin32(*this), i, true);
    setHelpEntryEnabled(true);
    updateMenus();
    if (isInstalled()) {
        redrawMenuBarWin32(*this);
        invalidateAcceleratorTableWin32();
    }
}

void KMenuBar::updateMenus()
{
    KMenuHost* host = getMenuHost();
    if (!host)
        return;
    // Walks a separate list, so menus added to or taken from the bar during sendMenuInit do not
    // shift the loop.
    KBag* all = getAllMenus();
    KBag& list = *all;
    ++updatingMenus;
    for (int32_t i = 0; i < list.getSize(); ++i)
        host->sendMenuInit(static_cast<KMenu&>(list.getAt(i)));
    --updatingMenus;
    delete all;
}

bool KMenuBar::isUpdatingMenus() { return updatingMenus > 0; }

// Does its work only when the table is stale, and reads the host's installed bar, whichever bar
// that is.
void KMenuBar::generateAcceleratorTable()
{
    if (!isAcceleratorTableStaleWin32())
        return;
    // Dropped before the checks below, so no old shortcuts remain when there is no installed bar,
    // accelerators do not apply or no keys are found.
    discardAcceleratorTableWin32();
    KMenuHost* host = getMenuHost();
    KMenuBar* bar = host ? host->getInstalledMenuBar() : nullptr;
    if (!bar || !host->acceleratorsApply())
        return;
    KBag keys;
    KBag commands;
    // Direct bags carry plain integers in place of object pointers. Entry i of keys belongs to
    // entry i of commands, which is why unequal sizes are fatal.
    keys.setIsDirect(true);
    commands.setIsDirect(true);
    // Greyed menus too: their update before the key acts may enable them.
    for (int32_t i = 0; i < bar->menus.getSize(); ++i)
        collectAcceleratorsWin32(menuOf(bar->menus, i), keys, commands);
    if (keys.getSize() != commands.getSize())
        knsFatalError("KMenuBar::generateAcceleratorTable", "data inconsistency");
    if (keys.getSize() == 0)
        return;
    std::vector<platform::AcceleratorEntry> entries;
    for (int32_t i = 0; i < keys.getSize(); ++i) {
        platform::AcceleratorEntry e;
        // Each shortcut is Ctrl plus a virtual-key code. Letter codes equal the uppercase ASCII
        // values, so 0x53 means Ctrl+S. Key and command are cut to 16 bits and must fit in 0 to
        // 65535.
        e.flags = platform::FVIRTKEY | platform::FCONTROL;
        e.key = static_cast<uint16_t>(reinterpret_cast<intptr_t>(keys.getDirectDataAt(i)));
        e.command = static_cast<uint16_t>(reinterpret_cast<intptr_t>(commands.getDirectDataAt(i)));
        entries.push_back(e);
    }
    setAcceleratorTableWin32(platform::createAcceleratorTable(entries));
}

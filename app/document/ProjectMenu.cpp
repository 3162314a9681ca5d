/*
 * Builds a File menu whose entries run project commands of TumbalActions. Each entry holds a
 * pointer to a member function; choosing it stops the tape of an open project and then calls that
 * function on the current actions object. Without a menu manager nothing is installed.
 */
#include "app/document/ProjectMenu.h"

#include "app/document/TumbalActions.h"
#include "kernel/KApplication.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"

namespace {

class ProjectCommandItem : public KMenuItem {
public:
    using Command = bool (TumbalActions::*)();
    ProjectCommandItem(const char* Title, Command C) : command(C) { setTitle(KApplication::translate(Title)); }
    bool doMenuItem(KMenuEvent&) override
    {
        // Looked up at each choice, so the item keeps no pointer to an actions object that may be
        // destroyed meanwhile.
        TumbalActions& actions = TumbalActions::getActions();
        if (actions.hasProject())
            actions.getProject().getTape().stop();
        (actions.*command)();
        // The command's own result is dropped: one that answers false still gives true here.
        return true;
    }

private:
    Command command;
};

}

void ProjectMenu::install(KWindow& Window)
{
    if (!KMenuManager::hasMenuManager())
        return;
    KMenuManager& manager = KMenuManager::getMenuManager();
    KMenuPtr file(*new KMenu());
    const struct {
        const char* title;
        ProjectCommandItem::Command command;
    } items[] = {
        { "New Project...", &TumbalActions::newProject },
        { "Open Project...", &TumbalActions::openProjectCommand },
        { "Insert Project...", &TumbalActions::insertProject },
        { "Save", &TumbalActions::saveProject },
        { "Save As...", &TumbalActions::saveProjectAs },
    };
    for (const auto& item : items) {
        KMenuItemPtr entry(*new ProjectCommandItem(item.title, item.command));
        file->appendItem(*entry);
    }
    KMenuBarPtr bar;
    // A bar the manager already has is extended; a new one is made and installed just when there
    // is none.
    if (!manager.getMenuBar(bar)) {
        bar.setObject(*new KMenuBar());
        manager.installMenuBar(*bar);
    }
    bar->append(*file, KApplication::translate("File"));
    manager.showMenuBar(true);
    Window.showMenuBar(true);
}

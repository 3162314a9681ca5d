/*
 * Keeps a bag of page groups in step with the tabs and shows one of them at a time. Pages are
 * children of the control and also entries in the bag, and a second bag holds, at the same index,
 * the control last focused there. Switching notes the focus, hides and disables the old page, lets
 * the base class move the current tab, then shows the new page and places the focus.
 */
#include "controls/KPagesControl.h"

#include "kernel/KKeyboardManager.h"
#include "platform/TabControl.h"
#include "ui/KWindow.h"

K_DEFINE_CLASS(KPagesControl)

KPagesControl::KPagesControl()
{
    rememberedFocus.setIsDirect(true);
    getFlags().reset(FocusableFlag);
}

KPagesControl::~KPagesControl()
{
    pages.removeAll();
    rememberedFocus.removeAll();
}

KGraphicRectangle KPagesControl::getPageFrame() const
{
    // With a 21-pixel tab row, a 200 x 100 control gives a page at (2, 21) measuring 196 x 77.
    return KGraphicRectangle(2, platform::TabRowHeight, static_cast<int16_t>(getWidth() - 4),
        static_cast<int16_t>(getHeight() - platform::TabRowHeight - 2));
}

void KPagesControl::addPage(KString& Title)
{
    appendTab(Title);
    auto* page = new KGroupControl();
    KControlPtr hold(*page);
    page->setFrame(getPageFrame());
    page->setNativeFrame(false);
    page->clearTitle();
    // Tested before the page is appended, so the first page stays shown and enabled and each later
    // one starts hidden.
    if (!pages.isEmpty()) {
        page->hide();
        page->disable();
    }
    addChild(*page);
    pages.append(*page);
    rememberedFocus.appendDirectData(nullptr);
    // The new page was added after the current one, which is therefore raised again.
    if (currentTab >= 0 && currentTab < pages.getSize())
        bringChildToFront(getPage(currentTab));
}

void KPagesControl::addControl(KControl& Control) { addControlToPage(Control, currentTab); }

void KPagesControl::addControlToPage(KControl& Control, long Page)
{
    if (Page < 0 || Page >= getChildren().getSize() || Page >= pages.getSize())
        return;
    KControlPtr hold(Control);
    getPage(Page).addChild(Control);
    if (Page != currentTab) {
        Control.hide();
        Control.disable();
    }
}

void KPagesControl::setCurrentTab(long Index)
{
    if (Index == currentTab)
        return;
    // An index naming no page changes nothing: checked before hiding.
    if (Index < 0 || Index >= pages.getSize())
        return;
    KControlPtr self(*this);
    KGroupControl& old = getPage(currentTab);
    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        if (keyboard.hasFocusElement()) {
            auto* focused = dynamic_cast<KControl*>(&keyboard.getFocusElement());
            // Noted while the old page is still shown. When the focus lies outside that page, its
            // earlier entry is kept.
            if (focused && old.containsDescendant(*focused))
                rememberedFocus.putDirectDataAt(focused, static_cast<int32_t>(currentTab));
        }
    }
    old.hide();
    old.disable();
    KTabControl::setCurrentTab(Index);
    KGroupControl& now = getPage(Index);
    now.enable(true);
    now.show(true);
    bringChildToFront(now);
    if (KWindow* W = findParentWindow()) {
        auto* back = static_cast<KControl*>(rememberedFocus.getDirectDataAt(static_cast<int32_t>(Index)));
        // A remembered control that has since left this control is passed over, and the window's
        // first element gets the focus instead.
        if (back && containsDescendant(*back) && hasKeyboardManager())
            getKeyboardManager().setFocusElement(*back);
        else
            W->focusFirstElement();
        draw();
    }
}

void KPagesControl::frameChanged()
{
    KTabControl::frameChanged();
    for (int32_t i = 0; i < pages.getSize(); ++i)
        getPage(i).setFrame(getPageFrame());
}

void KPagesControl::draw()
{
    // The page is drawn first and the tab control after it.
    if (isVisible() && findParentWindow() && currentTab >= 0 && currentTab < getChildren().getSize()
        && currentTab < pages.getSize())
        getPage(currentTab).draw();
    KTabControl::draw();
}

bool KPagesControl::processNativeEvent(KNativeEvent& event) { return KTabControl::processNativeEvent(event); }

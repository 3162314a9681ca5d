#include "widgets/KDirectoryPathEditingControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KPath.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "ui/KDialogHandler.h"

#include <algorithm>

K_DEFINE_CLASS(KDirectoryPathEditingControl)

namespace {

constexpr int16_t kButtonWidth = 80;
constexpr int32_t kGap = 6;

int16_t extent(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX)); }

}

KDirectoryPathEditingControl::KDirectoryPathEditingControl()
    : labelText("Directory:")
{
    getFlags().reset(FocusableFlag);
    labelWidth = 64;
    label.setObject(new KStaticTextNativeControl());
    edit.setObject(new KEditTextControl());
    label->setText(labelText);
    edit->setText(text);
    browseButton.setObject(new KPushButtonControl());
    browseButton->setTitle(KString("Browse..."));
    addChild(*label);
    addChild(*edit);
    addChild(*browseButton);
    for (int32_t platform = 1; platform <= 2; ++platform) {
        const KGraphicSize l = label->getStandardSize(platform), e = edit->getStandardSize(platform),
                           b = browseButton->getStandardSize(platform);
        setStandardSize(platform,
            KGraphicSize(extent(l.getWidth() + e.getWidth() + b.getWidth() + 12),
                std::max({ l.getHeight(), e.getHeight(), b.getHeight() })));
    }
    setSize(getStandardSize(2));
    frameChanged();
}

KDirectoryPathEditingControl::~KDirectoryPathEditingControl()
{
    label.releaseObject();
    edit.releaseObject();
    browseButton.releaseObject();
}

void KDirectoryPathEditingControl::setDirectory(const KDirectory& Directory)
{
    if (hasKeyboardManager())
        getKeyboardManager().setFocusElement(*edit);
    edit->setText(Directory.getPath().getAsNativeString(0));
}

KString KDirectoryPathEditingControl::getText() { return edit->getText(); }

KDirectory KDirectoryPathEditingControl::getDirectory()
{
    KString typed = edit->getText();
    KDirectory folder;
    if (typed.isEmpty())
        return folder;
    if (typed.getRight(1) != KString("/"))
        typed += "/";
    KPath path;
    path.setFromNativeString(typed);
    folder.setPath(path);
    // Such a path cannot be listed or made; it names no folder.
    if (folder.getNativeText().size() > platform::kMaxPathLength)
        return KDirectory();
    return folder;
}

void KDirectoryPathEditingControl::setLabel(const KString& Text)
{
    labelText = Text;
    if (label.hasObject())
        label->setText(labelText);
}

void KDirectoryPathEditingControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

void KDirectoryPathEditingControl::enable(bool B)
{
    if (!B) {
        disable();
        return;
    }
    if (edit.hasObject())
        edit->enable(true);
    KControl::enable(true);
}

void KDirectoryPathEditingControl::disable()
{
    if (edit.hasObject())
        edit->disable();
    KControl::disable();
}

bool KDirectoryPathEditingControl::handleKeyEvent(KKeyEvent& event)
{
    event.setTarget(*this);
    return false;
}

bool KDirectoryPathEditingControl::handleFocusIn(KKeyEvent&) { return true; }

bool KDirectoryPathEditingControl::handleFocusOut(KKeyEvent&) { return true; }

void KDirectoryPathEditingControl::frameChanged()
{
    if (!label.hasObject() || !edit.hasObject() || !browseButton.hasObject())
        return;
    const int32_t W = getWidth(), H = getHeight(), L = labelWidth;
    const int32_t platform = knsGetPlatform();
    const int32_t lh = label->getStandardSize(platform).getHeight();
    const int32_t eh = edit->getStandardSize(platform).getHeight();
    const int32_t bh = browseButton->getStandardSize(platform).getHeight();
    label->setFrame(KGraphicRectangle(0, static_cast<int16_t>((H - lh) / 2), extent(L), extent(lh)));
    browseButton->setFrame(
        KGraphicRectangle(static_cast<int16_t>(W - kButtonWidth), static_cast<int16_t>((H - bh) / 2), kButtonWidth,
            extent(bh)));
    edit->setFrame(KGraphicRectangle(static_cast<int16_t>(L + kGap), static_cast<int16_t>((H - eh) / 2),
        extent(W - L - kButtonWidth - 2 * kGap), extent(eh)));
}

void KDirectoryPathEditingControl::draw() { }

bool KDirectoryPathEditingControl::doControlAction(KControlActionEvent& event)
{
    KControlPtr acting;
    if (!event.getControl(acting))
        return false;
    if (browseButton.hasObject() && acting.getObjectPointer() == browseButton.getObjectPointer()) {
        KDirectoryPtr chosen(new KDirectory());
        *chosen = getDirectory();
        if (KDialogHandler::hasDialogHandler()
            && KDialogHandler::getDialogHandler().doSelectFolderDialog(*chosen, KString(""))) {
            setDirectory(*chosen);
            if (getActionKinds().has(5))
                postControlAction(5);
        }
        return true;
    }
    if (acting.getObjectPointer() == this)
        return event.getType() != 5;
    return false;
}

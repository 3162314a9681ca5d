#include "widgets/KFilePathEditingControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KPath.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "ui/KDialogHandler.h"

#include <algorithm>

K_DEFINE_CLASS(KFilePathEditingControl)

namespace {

constexpr int16_t kButtonWidth = 80;
constexpr int32_t kGap = 6;

int16_t extent(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX)); }

}

KFilePathEditingControl::KFilePathEditingControl()
    : labelText("File:")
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

KFilePathEditingControl::~KFilePathEditingControl()
{
    label.releaseObject();
    edit.releaseObject();
    browseButton.releaseObject();
    fileTypes.removeAll();
}

void KFilePathEditingControl::setFileReference(const KFileReference& File)
{
    if (hasKeyboardManager())
        getKeyboardManager().setFocusElement(*edit);
    edit->setText(File.getPath().getAsNativeString(0));
}

KString KFilePathEditingControl::getText() { return edit->getText(); }

KFileReference KFilePathEditingControl::getFileReference()
{
    KPath path;
    path.setFromNativeString(edit->getText());
    KFileReference file(path);
    if (file.getNativeText().size() > platform::kMaxPathLength)
        return KFileReference();
    return file;
}

void KFilePathEditingControl::setFileTypes(const KBag& Types) { fileTypes = Types; }

void KFilePathEditingControl::setLabel(const KString& Text)
{
    labelText = Text;
    if (label.hasObject())
        label->setText(labelText);
}

void KFilePathEditingControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

void KFilePathEditingControl::enable(bool B)
{
    if (!B) {
        disable();
        return;
    }
    if (edit.hasObject())
        edit->enable(true);
    KControl::enable(true);
}

void KFilePathEditingControl::disable()
{
    if (edit.hasObject())
        edit->disable();
    KControl::disable();
}

bool KFilePathEditingControl::handleKeyEvent(KKeyEvent& event)
{
    event.setTarget(*this);
    return false;
}

bool KFilePathEditingControl::handleFocusIn(KKeyEvent&) { return true; }

bool KFilePathEditingControl::handleFocusOut(KKeyEvent&) { return true; }

void KFilePathEditingControl::frameChanged()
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

void KFilePathEditingControl::draw() { }

bool KFilePathEditingControl::doControlAction(KControlActionEvent& event)
{
    KControlPtr acting;
    if (!event.getControl(acting))
        return false;
    if (browseButton.hasObject() && acting.getObjectPointer() == browseButton.getObjectPointer()) {
        KFileReferencePtr chosen(new KFileReference(getFileReference()));
        bool confirmed = false;
        if (KDialogHandler::hasDialogHandler()) {
            KDialogHandler& handler = KDialogHandler::getDialogHandler();
            confirmed = fileTypes.getSize() > 0 ? handler.doOpenFileDialog(*chosen, fileTypes, KString("Select File"))
                                                : handler.doOpenFileDialog(*chosen, KString("Select File"));
        }
        if (confirmed) {
            setFileReference(*chosen);
            if (getActionKinds().has(5))
                postControlAction(5);
        }
        return true;
    }
    if (acting.getObjectPointer() == this)
        return event.getType() != 5;
    return false;
}

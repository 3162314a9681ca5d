/*
 * Creates a label, a field and a button as children of an editor, places them whenever the editor
 * is laid out, and sorts the action events that come back. The holders belong to the editor and
 * are passed in on each call, so build must have filled them before layOut has an effect.
 */
#include "widgets/KPathEditorRow.h"

#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "widgets/KFieldCompound.h"

#include <algorithm>

namespace KPathEditorRow {

namespace {

constexpr int16_t kButtonWidth = 80;
constexpr int32_t kGap = 6;

}

using KFieldCompound::extent;

void build(KControl& Editor, KStaticTextNativeControlPtr& Label, KEditTextControlPtr& Field,
    KPushButtonControlPtr& Button, const KString& LabelText, const KString& Text)
{
    Label.setObject(new KStaticTextNativeControl());
    Field.setObject(new KEditTextControl());
    Label->setText(LabelText);
    Field->setText(Text);
    Button.setObject(new KPushButtonControl());
    Button->setTitle(KString("Browse..."));
    Editor.addChild(*Label);
    Editor.addChild(*Field);
    Editor.addChild(*Button);
    for (int32_t platform = 1; platform <= 2; ++platform) {
        const KGraphicSize l = Label->getStandardSize(platform), e = Field->getStandardSize(platform),
                           b = Button->getStandardSize(platform);
        // The 12 is the two gaps of kGap: parts 60, 100 and 80 wide give 252, and the tallest part
        // sets the height.
        Editor.setStandardSize(platform,
            KGraphicSize(extent(l.getWidth() + e.getWidth() + b.getWidth() + 12),
                std::max({ l.getHeight(), e.getHeight(), b.getHeight() })));
    }
}

void layOut(const KControl& Editor, KStaticTextNativeControlPtr& Label, KEditTextControlPtr& Field,
    KPushButtonControlPtr& Button, uint16_t LabelWidth)
{
    if (!Label.hasObject() || !Field.hasObject() || !Button.hasObject())
        return;
    const int32_t W = Editor.getWidth(), H = Editor.getHeight(), L = LabelWidth;
    const int32_t platform = knsGetPlatform();
    const int32_t lh = Label->getStandardSize(platform).getHeight();
    const int32_t eh = Field->getStandardSize(platform).getHeight();
    const int32_t bh = Button->getStandardSize(platform).getHeight();
    // Half the spare height goes above: an editor 30 high puts a label of 20 at y 5. A part taller
    // than the editor gets a negative y and overhangs.
    Label->setFrame(KGraphicRectangle(0, static_cast<int16_t>((H - lh) / 2), extent(L), extent(lh)));
    Button->setFrame(KGraphicRectangle(
        static_cast<int16_t>(W - kButtonWidth), static_cast<int16_t>((H - bh) / 2), kButtonWidth, extent(bh)));
    // With an editor 400 wide and a label of 100, the field starts at 106 and is 208 wide, ending
    // at 314, 6 before the button at 320.
    Field->setFrame(KGraphicRectangle(static_cast<int16_t>(L + kGap), static_cast<int16_t>((H - eh) / 2),
        extent(W - L - kButtonWidth - 2 * kGap), extent(eh)));
}

void showPath(KEditTextControl& Field, const KString& Text)
{
    if (hasKeyboardManager())
        getKeyboardManager().setFocusElement(Field);
    Field.setText(Text);
}

ActionAnswer answerAction(const KControl& Editor, KControlActionEvent& Event, const KPushButtonControlPtr& Button,
    const std::function<bool()>& Browse)
{
    ActionAnswer answer;
    KControlPtr acting;
    if (!Event.getControl(acting))
        return answer;
    if (Button.hasObject() && acting.getObjectPointer() == Button.getObjectPointer()) {
        // Browse runs inside this call and must hold a callable, since an empty std::function
        // throws when called.
        answer.chosen = Browse();
        answer.used = true;
    } else if (acting.getObjectPointer() == &Editor) {
        answer.used = Event.getType() != 5;
    }
    return answer;
}

}

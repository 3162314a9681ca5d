#pragma once

#include "controls/KControl.h"
#include "controls/KControlActionEvent.h"
#include "controls/KEditTextControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"

#include <cstdint>
#include <functional>

// The row both path editors are: a label, the path's edit field and a
// "Browse..." button, the editor's children in that order. The editor holds
// the parts; these make them, place them and judge their actions.
namespace KPathEditorRow {

// Makes the parts with their texts and adds them to the editor, whose
// standard sizes then follow from theirs.
void build(KControl& Editor, KStaticTextNativeControlPtr& Label, KEditTextControlPtr& Field,
    KPushButtonControlPtr& Button, const KString& LabelText, const KString& Text);

// The label LabelWidth wide at the left, the button 80 wide at the right and
// the field between them, 6 pixels from each, every part centred on its own
// standard height. Nothing before all three parts exist.
void layOut(const KControl& Editor, KStaticTextNativeControlPtr& Label, KEditTextControlPtr& Field,
    KPushButtonControlPtr& Button, uint16_t LabelWidth);

// The field takes the keyboard focus, when there is a keyboard manager, and
// then shows the path's text.
void showPath(KEditTextControl& Field, const KString& Text);

struct ActionAnswer {
    // The action goes no further.
    bool used = false;
    // A browsed path is in the field; the editor tells its owner with a
    // kind-5 action when it takes that kind.
    bool chosen = false;
};

// The Browse button's action runs Browse, which shows the chooser and
// answers whether a choice was confirmed and shown; the action is used up
// either way. The editor's own action is used up unless it is kind 5, which
// its owner is to hear; the field's, and any other, goes on.
ActionAnswer answerAction(const KControl& Editor, KControlActionEvent& Event, const KPushButtonControlPtr& Button,
    const std::function<bool()>& Browse);

}

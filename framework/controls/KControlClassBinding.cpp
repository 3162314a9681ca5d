/*
 * Pairs the class names of the controls, their layer and their action event with the static
 * registration functions of those classes. bindControlClasses hands the pairs over one by one and
 * keeps no state itself.
 */
#include "controls/KControlClassBinding.h"

#include "controls/KControl.h"
#include "controls/KControlActionEvent.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KControlsLayer.h"
#include "controls/KEditFieldControl.h"
#include "controls/KEditTextControl.h"
#include "controls/KGroupControl.h"
#include "controls/KPagesControl.h"
#include "controls/KPileControl.h"
#include "controls/KTabControl.h"
#include "controls/KPopUpListControl.h"
#include "controls/KProgressBarControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KRadioButtonControl.h"
#include "controls/KRadioButtonGroup.h"
#include "controls/KScrollBarControl.h"
#include "controls/KSliderControl.h"
#include "controls/KSmallArrowsControl.h"
#include "controls/KStaticImageControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "kernel/KFrameworkRegistration.h"

// The name is plain text and the compiler checks just the function beside it, so a misspelt name,
// or a name paired with the wrong class, still builds. Keep both halves of a line in step when a
// class is renamed or a line is copied.
void bindControlClasses()
{
    // registerClass is passed by address and not called here; whether and when it runs is up to
    // bindFrameworkClass.
    bindFrameworkClass("KControl", &KControl::registerClass);
    bindFrameworkClass("KCheckBoxControl", &KCheckBoxControl::registerClass);
    bindFrameworkClass("KPushButtonControl", &KPushButtonControl::registerClass);
    bindFrameworkClass("KRadioButtonControl", &KRadioButtonControl::registerClass);
    bindFrameworkClass("KEditFieldControl", &KEditFieldControl::registerClass);
    bindFrameworkClass("KEditTextControl", &KEditTextControl::registerClass);
    bindFrameworkClass("KGroupControl", &KGroupControl::registerClass);
    bindFrameworkClass("KPileControl", &KPileControl::registerClass);
    bindFrameworkClass("KTabControl", &KTabControl::registerClass);
    bindFrameworkClass("KPagesControl", &KPagesControl::registerClass);
    bindFrameworkClass("KRadioButtonGroup", &KRadioButtonGroup::registerClass);
    bindFrameworkClass("KPopUpListControl", &KPopUpListControl::registerClass);
    bindFrameworkClass("KProgressBarControl", &KProgressBarControl::registerClass);
    bindFrameworkClass("KScrollBarControl", &KScrollBarControl::registerClass);
    bindFrameworkClass("KSliderControl", &KSliderControl::registerClass);
    bindFrameworkClass("KSmallArrowsControl", &KSmallArrowsControl::registerClass);
    bindFrameworkClass("KStaticImageControl", &KStaticImageControl::registerClass);
    bindFrameworkClass("KStaticTextNativeControl", &KStaticTextNativeControl::registerClass);
    // The layer and the event are bound by the same call as the controls, so they need no separate
    // step elsewhere in this function.
    bindFrameworkClass("KControlsLayer", &KControlsLayer::registerClass);
    bindFrameworkClass("KControlActionEvent", &KControlActionEvent::registerClass);
}

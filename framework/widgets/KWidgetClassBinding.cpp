#include "widgets/KWidgetClassBinding.h"

#include "widgets/K3DEditValueControl.h"
#include "widgets/KBackgroundColorMenu.h"
#include "widgets/KColorButtonControl.h"
#include "widgets/KColorMenu.h"
#include "widgets/KColorMenuItem.h"
#include "widgets/KCustomFontSizeDialog.h"
#include "widgets/KEditValueControl.h"
#include "widgets/KFindMissingFileDialog.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontSizeMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KLabelSliderControl.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KTextAlignmentMenu.h"
#include "widgets/KTextDisplayControl.h"
#include "widgets/KToolsLibrary.h"

// One line per built class, in the order of the library's rows.
void bindWidgetClasses()
{
    KToolsLibrary::bindClass("KColorMenuItem", &KColorMenuItem::registerClass);
    KToolsLibrary::bindClass("KColorMenu", &KColorMenu::registerClass);
    KToolsLibrary::bindClass("KBackgroundColorMenu", &KBackgroundColorMenu::registerClass);
    KToolsLibrary::bindClass("KFontColorMenu", &KFontColorMenu::registerClass);
    KToolsLibrary::bindClass("KFontFaceMenu", &KFontFaceMenu::registerClass);
    KToolsLibrary::bindClass("KFontSizeMenu", &KFontSizeMenu::registerClass);
    KToolsLibrary::bindClass("KFontStyleMenu", &KFontStyleMenu::registerClass);
    KToolsLibrary::bindClass("KTextAlignmentMenu", &KTextAlignmentMenu::registerClass);
    KToolsLibrary::bindClass("KCustomFontSizeDialog", &KCustomFontSizeDialog::registerClass);
    KToolsLibrary::bindClass("KFindMissingFileDialog", &KFindMissingFileDialog::registerClass);
    KToolsLibrary::bindClass("K3DEditValueControl", &K3DEditValueControl::registerClass);
    KToolsLibrary::bindClass("KColorButtonControl", &KColorButtonControl::registerClass);
    KToolsLibrary::bindClass("KEditValueControl", &KEditValueControl::registerClass);
    KToolsLibrary::bindClass("KLabelEditTextControl", &KLabelEditTextControl::registerClass);
    KToolsLibrary::bindClass("KLabelSliderControl", &KLabelSliderControl::registerClass);
    KToolsLibrary::bindClass("KLabelPopUpListControl", &KLabelPopUpListControl::registerClass);
    KToolsLibrary::bindClass("KSimpleImageControl", &KSimpleImageControl::registerClass);
    KToolsLibrary::bindClass("KSimpleMultiImageControl", &KSimpleMultiImageControl::registerClass);
    KToolsLibrary::bindClass("KTextDisplayControl", &KTextDisplayControl::registerClass);
    KToolsLibrary::bindClass("KFormatEvent", &KFormatEvent::registerClass);
}

#include "widgets/KWidgetClassBinding.h"

#include "widgets/KBackgroundColorMenu.h"
#include "widgets/KColorButtonControl.h"
#include "widgets/KColorMenu.h"
#include "widgets/KColorMenuItem.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KFormatEvent.h"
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
    KToolsLibrary::bindClass("KFontStyleMenu", &KFontStyleMenu::registerClass);
    KToolsLibrary::bindClass("KTextAlignmentMenu", &KTextAlignmentMenu::registerClass);
    KToolsLibrary::bindClass("KColorButtonControl", &KColorButtonControl::registerClass);
    KToolsLibrary::bindClass("KSimpleImageControl", &KSimpleImageControl::registerClass);
    KToolsLibrary::bindClass("KSimpleMultiImageControl", &KSimpleMultiImageControl::registerClass);
    KToolsLibrary::bindClass("KTextDisplayControl", &KTextDisplayControl::registerClass);
    KToolsLibrary::bindClass("KFormatEvent", &KFormatEvent::registerClass);
}

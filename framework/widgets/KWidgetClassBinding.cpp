#include "widgets/KWidgetClassBinding.h"

#include "widgets/KArrangementIGO.h"
#include "widgets/KDisclosureIGO.h"
#include "widgets/KImageIGO.h"
#include "widgets/KInteractiveGraphicObject.h"
#include "widgets/KListArrangementIGO.h"
#include "widgets/KListBoxControl.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KStaticTextIGO.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KTextDisplayControl.h"
#include "widgets/KToolsLibrary.h"

// One line per built class, in the order of the library's rows.
void bindWidgetClasses()
{
    KToolsLibrary::bindClass("KInteractiveGraphicObject", &KInteractiveGraphicObject::registerClass);
    KToolsLibrary::bindClass("KArrangementIGO", &KArrangementIGO::registerClass);
    KToolsLibrary::bindClass("KDisclosureIGO", &KDisclosureIGO::registerClass);
    KToolsLibrary::bindClass("KImageIGO", &KImageIGO::registerClass);
    KToolsLibrary::bindClass("KListArrangementIGO", &KListArrangementIGO::registerClass);
    KToolsLibrary::bindClass("KStaticTextIGO", &KStaticTextIGO::registerClass);
    KToolsLibrary::bindClass("KListBoxControl", &KListBoxControl::registerClass);
    KToolsLibrary::bindClass("KSimpleImageControl", &KSimpleImageControl::registerClass);
    KToolsLibrary::bindClass("KSimpleMultiImageControl", &KSimpleMultiImageControl::registerClass);
    KToolsLibrary::bindClass("KTextDisplayControl", &KTextDisplayControl::registerClass);
}

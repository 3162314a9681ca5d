#include "widgets/KWidgetClassBinding.h"

#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KTextDisplayControl.h"
#include "widgets/KToolsLibrary.h"

// One line per built class, in the order of the library's rows.
void bindWidgetClasses()
{
    KToolsLibrary::bindClass("KSimpleImageControl", &KSimpleImageControl::registerClass);
    KToolsLibrary::bindClass("KSimpleMultiImageControl", &KSimpleMultiImageControl::registerClass);
    KToolsLibrary::bindClass("KTextDisplayControl", &KTextDisplayControl::registerClass);
}

#include "widgets/KWidgetClassBinding.h"

#include "widgets/KFindMissingFileDialog.h"
#include "widgets/KToolsLibrary.h"

// One line per built class, in the order of the library's rows.
void bindWidgetClasses()
{
    KToolsLibrary::bindClass("KFindMissingFileDialog", &KFindMissingFileDialog::registerClass);
}

#include "widgets/KWidgetClassBinding.h"

#include "widgets/KToolsLibrary.h"

// One line per built class, in the order of the library's rows.
void bindWidgetClasses()
{
}

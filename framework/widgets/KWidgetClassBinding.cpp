/*
 * Hands the registration function of each built widget class to the tools library, which calls
 * them later from registerClasses. Nothing is registered here, so this has to run before the
 * library is made. The order of registration comes from the library's rows, not from these lines.
 */
#include "widgets/KWidgetClassBinding.h"

#include "widgets/K3DEditValueControl.h"
#include "widgets/KEditStringDialog.h"
#include "widgets/KEditValueControl.h"
#include "widgets/KGraphicObjectControl.h"
#include "widgets/KImageControl.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KLabelSliderControl.h"
#include "widgets/KMultiImageControl.h"
#include "widgets/KPopUpListDialog.h"
#include "widgets/KProgressDialog.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KStaticTextControl.h"
#include "widgets/KTextDisplayControl.h"
#include "widgets/KToolsLibrary.h"

// One line per built class, in the order of the library's rows.
void bindWidgetClasses()
{
    // The name must match its row exactly: bindClass answers false otherwise, the answer is not
    // looked at here, and the class stays unbound. A repeated call changes nothing, as bound rows
    // are refused.
    KToolsLibrary::bindClass("KEditStringDialog", &KEditStringDialog::registerClass);
    KToolsLibrary::bindClass("KProgressDialog", &KProgressDialog::registerClass);
    KToolsLibrary::bindClass("KPopUpListDialog", &KPopUpListDialog::registerClass);
    KToolsLibrary::bindClass("K3DEditValueControl", &K3DEditValueControl::registerClass);
    KToolsLibrary::bindClass("KEditValueControl", &KEditValueControl::registerClass);
    KToolsLibrary::bindClass("KGraphicObjectControl", &KGraphicObjectControl::registerClass);
    KToolsLibrary::bindClass("KImageControl", &KImageControl::registerClass);
    KToolsLibrary::bindClass("KLabelEditTextControl", &KLabelEditTextControl::registerClass);
    KToolsLibrary::bindClass("KLabelSliderControl", &KLabelSliderControl::registerClass);
    KToolsLibrary::bindClass("KLabelPopUpListControl", &KLabelPopUpListControl::registerClass);
    KToolsLibrary::bindClass("KMultiImageControl", &KMultiImageControl::registerClass);
    // The classes bound here have parents outside the library. A line for "KImagePopUpMenuControl"
    // would have to come after this one, its parent.
    KToolsLibrary::bindClass("KSimpleImageControl", &KSimpleImageControl::registerClass);
    KToolsLibrary::bindClass("KSimpleMultiImageControl", &KSimpleMultiImageControl::registerClass);
    KToolsLibrary::bindClass("KStaticTextControl", &KStaticTextControl::registerClass);
    // Rows without a line here, such as "KView", are not bound by this function.
    KToolsLibrary::bindClass("KTextDisplayControl", &KTextDisplayControl::registerClass);
}

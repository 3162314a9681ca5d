#include "ui/KElementClassBinding.h"

#include "kernel/KFrameworkRegistration.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"

void bindElementClasses()
{
    bindFrameworkClass("KInteractiveElement", &KInteractiveElement::registerClass);
    bindFrameworkClass("KLayer", &KLayer::registerClass);
}

/*
 * Registers the classes that speaking with exceptions needs, then creates the exception handler,
 * and destroys that handler at the end while the classes stay registered.
 */
#include "speechextras/KSpeechExtrasStartup.h"

#include "core/KClass.h"
#include "core/KTree.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionHandler.h"

namespace {

template <class T> void registerOnce(const char* name, const char* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, KClass::findClass(parent), 1);
}

}

void startSpeechExtras()
{
    registerOnce<KTreeNode>("KTreeNode", "KThing");
    registerOnce<KTree>("KTree", "KThing");
    registerOnce<KSpeechException>("KSpeechException", "KString");
    registerOnce<KSpeechExceptionHandler>("KSpeechExceptionHandler", "KString");
    registerOnce<KExtendedSpeech>("KExtendedSpeech", "KSpeech");
    // Comes last: the handler loads its file at once, and reading needs the class ID of
    // KSpeechException.
    KSpeechExceptionHandler::createSpeechExceptionHandler();
}

void endSpeechExtras()
{
    KSpeechExceptionHandler::destroySpeechExceptionHandler();
}

// The kns services that take or give a KString; they pass the texts on.
#include "core/KString.h"
#include "kernel/KKernel.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeStartupWin32.h"

#include <string>

namespace {

// The pointer belongs to the string and is good only while that string lives unchanged; a null
// text becomes "", so the callees never see null.
const char* textOf(const KString& s) { return s.getText() ? s.getText() : ""; }

}

// textOf also picks the overload: const char* arguments lead to the plain-text version, while
// passing the KStrings on would call this function again without end. The forwarders below rely on
// the same.
void knsAlert(const KString& caption, const KString& text) { knsAlert(textOf(caption), textOf(text)); }

int32_t knsAskYesNo(const KString& caption, const KString& text)
{
    return knsAskYesNo(textOf(caption), textOf(text));
}

int32_t knsAskYesNoDefaultNo(const KString& caption, const KString& text)
{
    return knsAskYesNoDefaultNo(textOf(caption), textOf(text));
}

int32_t knsAskYesNoCancel(const KString& caption, const KString& text)
{
    return knsAskYesNoCancel(textOf(caption), textOf(text));
}

bool knsAskOkCancel(const KString& caption, const KString& text)
{
    return knsAskOkCancel(textOf(caption), textOf(text));
}

void knsNotYetImplemented(const KString& signature) { knsNotYetImplemented(textOf(signature)); }

void knsFatalError(const KString& caption, const KString& text)
{
    knsFatalError(textOf(caption), textOf(text));
}

void knsFatalError(const KString& text) { knsFatalError(textOf(text), textOf(text)); }

bool knsExecute(const KString& commandLine) { return knsExecute(textOf(commandLine)); }

KString knsMakePortableFileName(const KString& name, bool transliterate)
{
    // The view carries the length, so a zero byte inside the name does not cut it short; setText
    // below is likewise given the result's length.
    const std::string portable = knsMakePortableFileNameText(
        std::string_view(textOf(name), static_cast<size_t>(name.getLength())), transliterate);
    KString result;
    result.setText(portable.data(), static_cast<int32_t>(portable.size()));
    return result;
}

KString knsGetCommandLine() { return KString(getCommandLineWin32()); }

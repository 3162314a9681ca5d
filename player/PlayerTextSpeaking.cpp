#include "PlayerTextSpeaking.h"

#include <vector>

#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaFeedbackEvent.h"

namespace {

// A text longer than this is not a text to read aloud.
constexpr uint32_t kMaximumTextBytes = 4u << 20;

}

bool PlayerTextSpeaking::isTextFile(const KString& path)
{
    KPath p;
    p.setFromNativeString(path);
    return p.getExtension().getUpperCase() == "TXT";
}

bool PlayerTextSpeaking::start(const KString& path)
{
    KPath p;
    p.setFromNativeString(path);
    KFile file(p);
    if (!file.doesExist())
        return false;
    file.open();
    if (!file.isOpen())
        return false;
    const uint32_t size = file.getSize();
    if (size == 0 || size > kMaximumTextBytes) {
        file.close();
        return false;
    }
    std::vector<char> bytes(size);
    file.read(bytes.data(), static_cast<int32_t>(size));
    file.close();
    KString text;
    text.setText(bytes.data(), static_cast<int32_t>(size));

    speech.setObject(new KExtendedSpeech());
    speech->getFeedbackTargets().append(*this);
    speech->setText(text);
    speech->play();
    if (!speech->isPlaying())
        return false;
    KApplication::getApplication()->addBoundedIdleTask(*this, *this);
    return true;
}

void PlayerTextSpeaking::stop()
{
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
    if (speech.hasObject()) {
        speech->stop();
        speech->unload();
        speech->getFeedbackTargets().removeAll();
    }
    speech.releaseObject();
}

bool PlayerTextSpeaking::handleEvent(KEvent& event)
{
    if (!dynamic_cast<KMediaFeedbackEvent*>(&event))
        return false;
    heardStart = event.getParameter(KString(kWordStartParameter)).getLong();
    heardLength = event.getParameter(KString(kWordLengthParameter)).getLong();
    return true;
}

void PlayerTextSpeaking::idle()
{
    if (speech.hasObject() && speech->isPlaying())
        return;
    KApplication::getApplication()->removeIdleTask(*this);
    KApplication::getApplication()->postQuitMessage(0);
}

/*
 * Exchanges one held object between the program and the Windows clipboard, as text or as a
 * picture. putToSystem writes the held object out, and getFromSystem replaces it with what the
 * clipboard offers. The two share a sequence number, by which the manager recognises a picture it
 * put there itself. Change notices reach handleClipboardMessageWin32, which turns them into
 * application events and keeps the viewer chain linked. Pictures are read and made through the
 * functions installed with setClipboardPictures.
 */
#include "kernel/KClipboardManager.h"

#include "core/KError.h"
#include "core/KString.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Messages.h"

#include <cstring>
#include <string>

K_DEFINE_CLASS(KClipboardManager)

namespace {

KClipboardManagerPtr theClipboardManager;
KClipboardPictures pictures;

bool isPicture(const KThing& object)
{
    return pictures.className && KClass::isRegistered(pictures.className)
        && object.isEqualOrSubClass(pictures.className);
}

bool isString(const KThing& object)
{
    return KClass::isRegistered("KString") && object.isEqualOrSubClass("KString");
}

// Every line end, whatever its form, becomes CR LF.
KString withCrLf(const KString& text)
{
    // Pairs shrink to a single CR first, or each pair would end up as two line ends. For example,
    // "a\r\nb\nc" becomes "a\rb\nc", then "a\rb\rc", and finally "a\r\nb\r\nc".
    KString copy(text);
    copy.replaceAll("\r\n", "\r");
    copy.replaceAll("\n\r", "\r");
    copy.replaceChar('\n', '\r');
    copy.replaceAll("\r", "\r\n");
    return copy;
}

// The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t readLE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t readLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}

KClipboardManager::KClipboardManager()
{
    platform::registerClipboardFormat("VostrelObject");
    viewerWindow = findMainNativeWindowWin32();
    if (viewerWindow)
        nextViewer = platform::setClipboardViewer(viewerWindow);
}

KClipboardManager::~KClipboardManager()
{
    leaveViewerChain();
    object.releaseObject();
}

void KClipboardManager::setObject(KThing& Obj)
{
    // An object that cannot be counted would be left dangling here.
    if (!Obj.isOnHeap()) {
        reportError(3, "KThing::incReferenceCount()");
        return;
    }
    object.setObject(Obj);
    changed = true;
}

void KClipboardManager::resetObject()
{
    object.releaseObject();
    changed = false;
}

bool KClipboardManager::getObject(KThingPtr& Out) const
{
    Out.releaseObject();
    if (!object.hasObject())
        return false;
    Out.setObject(object);
    return true;
}

void KClipboardManager::leaveViewerChain()
{
    if (viewerWindow)
        platform::changeClipboardChain(viewerWindow, nextViewer);
    // Clearing both handles makes a second call harmless, such as the destructor's after an
    // explicit one.
    viewerWindow = nullptr;
    nextViewer = nullptr;
}

void KClipboardManager::putToSystem()
{
    if (!object.hasObject())
        return;
    // Closing the clipboard tells the viewers, whose import may replace
    // the held object.
    KThingPtr keep(object);
    KThing& held = keep.getObject();
    if (isString(held)) {
        if (!platform::openClipboard(findMainNativeWindowWin32()))
            return;
        platform::emptyClipboard();
        const KString text = withCrLf(static_cast<const KString&>(held));
        const char* bytes = text.getText();
        platform::setClipboardText(
            bytes ? std::string(bytes, static_cast<size_t>(text.getLength())) : std::string());
        platform::closeClipboard();
    } else if (isPicture(held)) {
        if (!platform::openClipboard(findMainNativeWindowWin32()))
            return;
        platform::ClipboardImage image;
        // The pixels are copied before the clipboard is emptied, so a picture that cannot be
        // copied leaves the earlier content in place.
        if (pictures.copyPicture && pictures.copyPicture(held, image)) {
            platform::emptyClipboard();
            if (platform::setClipboardImage(image))
                ownPictureSequence = platform::getClipboardSequenceNumber();
        }
        platform::closeClipboard();
    }
}

void KClipboardManager::getFromSystem()
{
    if (!platform::openClipboard(nullptr))
        return;
    // The order of the offered formats decides: the first bitmap or OEM text ends the search, even
    // when reading it fails.
    for (uint32_t format : platform::clipboardFormats()) {
        if (format == platform::CF_BITMAP || format == platform::CF_DIB) {
            // A matching sequence number means the clipboard has not changed since putToSystem
            // stored the picture. Importing it would swap the held object for a copy of itself and
            // mark the manager changed.
            const bool ownPicture = object.hasObject() && isPicture(object.getObject())
                && ownPictureSequence != 0 && ownPictureSequence == platform::getClipboardSequenceNumber();
            platform::ClipboardImage image;
            if (!ownPicture && pictures.makePicture && platform::getClipboardImage(image)) {
                KThing* picture = pictures.makePicture(image);
                if (picture)
                    setObject(*picture);
            }
            break;
        }
        if (format == platform::CF_OEMTEXT) {
            std::string text;
            if (platform::getClipboardText(text))
                setObject(*new KString(text.c_str()));
            break;
        }
    }
    platform::closeClipboard();
}

void KClipboardManager::createClipboardManager() { theClipboardManager.setObject(new KClipboardManager()); }

void KClipboardManager::destroyClipboardManager() { theClipboardManager.releaseObject(); }

bool KClipboardManager::hasClipboardManager() { return theClipboardManager.hasObject(); }

KClipboardManager& KClipboardManager::getClipboardManager() { return theClipboardManager.getObject(); }

void setClipboardPictures(const KClipboardPictures* given)
{
    pictures = given ? *given : KClipboardPictures {};
}

bool handleClipboardMessageWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    if (message == platform::WM_DRAWCLIPBOARD) {
        if (!KClipboardManager::hasClipboardManager())
            return true;
        // This reference keeps the manager alive if a handler of the event destroys it, because
        // the next viewer is read after sendEvent returns.
        KClipboardManagerPtr manager(KClipboardManager::getClipboardManager());
        auto* event = new KApplicationEvent(KApplicationEvent::ClipboardChanged);
        KNativeMessageRecord record;
        record.window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
        record.message = message;
        record.wParam = static_cast<uint32_t>(wParam);
        record.lParam = static_cast<uint32_t>(lParam);
        record.time = platform::getMessageTime();
        event->setNativeEvent(&record);
        sendEvent(*event);
        if (manager->getNextViewer())
            platform::sendMessage(manager->getNextViewer(), message, wParam, lParam);
        return true;
    }
    if (message == platform::WM_CHANGECBCHAIN) {
        if (!KClipboardManager::hasClipboardManager())
            return true;
        KClipboardManager& manager = KClipboardManager::getClipboardManager();
        auto leaving = reinterpret_cast<platform::WindowHandle>(wParam);
        // If the chain runs from here to B and then C, the departure of B arrives with B in wParam
        // and C in lParam, so C becomes the next viewer.
        if (leaving == manager.getNextViewer())
            manager.setNextViewer(reinterpret_cast<platform::WindowHandle>(lParam));
        else if (manager.getNextViewer())
            platform::sendMessage(manager.getNextViewer(), message, wParam, lParam);
        return true;
    }
    return false;
}

uint16_t dibNumColors(const void* header)
{
    const auto* p = static_cast<const uint8_t*>(header);
    const uint32_t size = readLE32(p);
    uint16_t bitCount;
    if (size == 12) {
        bitCount = readLE16(p + 10);
    } else {
        // A nonzero colours-used field wins over the bit depth: a 24-bit header that states 10
        // colours gives 10.
        const uint32_t used = readLE32(p + 32);
        if (used != 0)
            return static_cast<uint16_t>(used);
        bitCount = readLE16(p + 14);
    }
    // 4 bits give 16 entries and 8 bits give 256; deeper pixels hold their colours directly and
    // give 0.
    return bitCount <= 8 ? static_cast<uint16_t>(1u << bitCount) : 0;
}

uint16_t dibPaletteSize(const void* header)
{
    const auto* p = static_cast<const uint8_t*>(header);
    const uint32_t size = readLE32(p);
    if (size == 12)
        return static_cast<uint16_t>(dibNumColors(header) * 3);
    uint32_t bytes = dibNumColors(header) * 4u;
    // Value 3 is BI_BITFIELDS, where three 4-byte colour masks follow the header. A 16-bit bitmap
    // with no colours used then gives 0 + 12 = 12 bytes.
    if (readLE32(p + 16) == 3)
        bytes += 12;
    return static_cast<uint16_t>(bytes);
}

/*
 * Receives and sends texts over mailslots, splitting long ones into packets, and adds process
 * lookup and the tray icon. One inbound slot and one partly received text are shared by the whole
 * program. Reading takes a packet at a time: continued packets collect in the pending record and
 * yield an empty string, and the packet that ends the text returns it whole. Closing the slot also
 * discards what was collected.
 */
#include "kernel/win32/KMailslotWin32.h"

#include "core/KString.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Mailslot.h"
#include "platform/ProcessList.h"
#include "platform/Text.h"
#include "platform/Tray.h"

#include <string>

namespace {

constexpr int32_t kPacketSize = 128;
// Bytes 0 to 125 of a continued packet are text, byte 126 is the mark and byte 127 the closing
// zero.
constexpr int32_t kPacketText = 126;
constexpr char kContinued = '+';

platform::MailslotHandle mailslotHandle = nullptr;

KString& mailslotName()
{
    static KString name;
    return name;
}

// The text of continued packets so far, and whose it is.
struct Pending {
    std::string text;
    // Set by a continued packet; without it the sender and tick below mean nothing.
    bool active = false;
    bool overflow = false; // too long: the rest of it is dropped
    uint32_t sender = 0;
    // Renewed by every continued packet, so the wait limits the gap between packets and not the
    // time for the whole text.
    uint32_t lastTick = 0;
};

Pending& pending()
{
    static Pending p;
    return p;
}

void forgetPending() { pending() = Pending {}; }

KString stringOf(const std::string& bytes) { return KString(bytes.c_str()); }

}

void createMailslotWin32(const KString& name)
{
    // The open handle is tested too, so a name whose slot could not be created is tried again on
    // the next call.
    if (mailslotHandle && name.getLength() == mailslotName().getLength()
        && name.getBytes() == mailslotName().getBytes())
        return;
    closeMailslotWin32();
    mailslotHandle = platform::createMailslot(name.getBytes());
    if (mailslotHandle)
        mailslotName() = name;
}

void closeMailslotWin32()
{
    platform::closeMailslot(mailslotHandle);
    mailslotHandle = nullptr;
    mailslotName().makeEmpty();
    forgetPending();
}

bool hasMailslotMessageWin32() { return platform::hasMailslotMessage(mailslotHandle); }

KString readMailslotWin32()
{
    platform::MailslotMessage message;
    if (!platform::readMailslot(mailslotHandle, message))
        return KString();
    const std::string& bytes = message.bytes;
    // Text stops at the first zero byte; without one, find answers npos and substr takes all the
    // bytes.
    const std::string text = bytes.substr(0, bytes.find('\0'));
    // The size is tested first, which keeps the index inside the packet.
    const bool continued = bytes.size() == kPacketSize && bytes[kPacketText] == kContinued;

    Pending& p = pending();
    // The unsigned difference of ticks stays right when the counter wraps round. Since p refers to
    // the static record, a reset by forgetPending is seen through it below.
    const uint32_t now = knsGetTicks();
    // A text left unfinished is not put in front of someone else's.
    if (p.active && (p.sender != message.senderProcess || now - p.lastTick > kMailslotContinuationWait))
        forgetPending();

    if (continued) {
        p.active = true;
        p.sender = message.senderProcess;
        p.lastTick = now;
        if (!p.overflow) {
            const std::string part = text.substr(0, kPacketText);
            if (p.text.size() + part.size() > static_cast<size_t>(kMailslotTextLimit)) {
                p.overflow = true;
                // The collected text is freed but the record stays active, so the remaining
                // packets of this text are swallowed and not taken for a new one.
                p.text.clear();
            } else {
                p.text += part;
            }
        }
        return KString();
    }
    // The last part counts towards the limit: 520 continued packets hold 65520 characters, which
    // leaves room for 16 more.
    const bool dropped = p.overflow || p.text.size() + text.size() > static_cast<size_t>(kMailslotTextLimit);
    std::string whole = p.text + text;
    forgetPending();
    return dropped ? KString() : stringOf(whole);
}

void sendMailslotWin32(const KString& targetName, const KString& text)
{
    platform::MailslotSender sender = platform::openMailslotSender(targetName.getBytes());
    if (!sender)
        return;
    std::string rest = text.getBytes();
    // A last packet of 127 characters ending in "+" would read as a
    // continued one, so such a rest goes as a continued packet too.
    auto mustContinue = [](const std::string& r) {
        // 127 characters and the zero fill a packet of exactly 128 bytes, so the last character
        // lands on byte 126, where the reader looks for the mark.
        return r.size() >= kPacketSize || (r.size() == kPacketSize - 1 && r.back() == kContinued);
    };
    bool sent = true;
    // 300 characters go out as 126, 126 and a last packet of 48 and its zero. A failed send ends
    // the loop and holds back the last packet too, so that the reader does not take a text with a
    // gap for a complete one.
    while (sent && mustContinue(rest)) {
        std::string packet = rest.substr(0, kPacketText);
        packet += kContinued;
        packet += '\0';
        sent = platform::sendMailslotMessage(sender, packet.data(), kPacketSize);
        rest.erase(0, kPacketText);
    }
    if (sent)
        platform::sendMailslotMessage(sender, rest.c_str(), static_cast<int32_t>(rest.size() + 1));
    platform::closeMailslotSender(sender);
}

uint32_t findProcessWin32(const KString& executableName)
{
    const std::string wanted = executableName.getBytes();
    for (const platform::ProcessEntry& process : platform::listProcesses()) {
        const std::string& path = process.executablePath;
        if (path.empty())
            continue;
        // A path without a slash is compared whole, since npos + 1 is 0. The name is converted to
        // code page 1252 before it is compared with the wanted bytes.
        const std::string fileName = platform::utf8ToCp1252(path.substr(path.rfind('/') + 1));
        if (fileName == wanted)
            return process.id;
    }
    return 0;
}

uint32_t findProcessThreadWin32(uint32_t processId)
{
    const std::vector<uint32_t> threads = platform::listProcessThreads(processId);
    return threads.empty() ? 0 : threads.front();
}

namespace {

constexpr uint32_t kTrayIconID = 1;
constexpr size_t kTrayTipBytes = 128; // with its terminator

}

void addTrayIconWin32(KTrayIconHook hook)
{
    platform::TrayIconInfo icon;
    icon.window = findMainNativeWindowWin32();
    icon.id = kTrayIconID;
    icon.callbackMessage = kTrayIconMessageWin32;
    if (KApplication* application = KApplication::getApplication())
        icon.tip = application->getName().getBytes().substr(0, kTrayTipBytes - 1);
    // Without a notification area there is no icon, and no hook to call.
    if (platform::addTrayIcon(icon))
        setTrayIconHookWin32(hook);
}

void removeTrayIconWin32()
{
    // The hook goes first, so it is already cleared while the icon is being removed.
    setTrayIconHookWin32(nullptr);
    platform::removeTrayIcon(findMainNativeWindowWin32(), kTrayIconID);
}

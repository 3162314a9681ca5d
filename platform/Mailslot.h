#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Named inboxes of datagrams between programs of the same user.
//
// An inbox is a datagram socket in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a folder of the user's own under the temporary
// folder), with a lock file beside it. The folder must belong to the user
// and be closed to everyone else (0700), the socket and the lock are 0600.
// The first program to create an inbox of a name owns it while it lives: a
// second one finds it taken. One left behind by a program that has died is
// taken over. Datagrams from a process of another user are dropped unread.
// GUI thread only.
namespace platform {

using MailslotHandle = struct MailslotTag*;

// The largest datagram an inbox takes; longer ones are dropped.
constexpr int32_t kMailslotMaxMessage = 128;

// The folder that holds the inboxes, made when needed; empty when there is
// no folder that only this user can reach.
std::string getMailslotFolder();

// Null when the name is taken or no safe folder exists.
MailslotHandle createMailslot(std::string_view name);
void closeMailslot(MailslotHandle mailslot);

// True when a datagram waits; never waits itself.
bool hasMailslotMessage(MailslotHandle mailslot);

struct MailslotMessage {
    std::string bytes; // the datagram as sent, at most kMailslotMaxMessage
    uint32_t senderProcess = 0;
};
// Takes the next datagram without waiting. Datagrams of other users and
// oversized ones are dropped: the call then answers false, as it does when
// none waits.
bool readMailslot(MailslotHandle mailslot, MailslotMessage& message);

// Whether a datagram from a process of that user is taken.
bool isMailslotSenderAccepted(uint32_t userId);

// Sending side: null when no inbox of the name is owned by a live program.
using MailslotSender = struct MailslotSenderTag*;
MailslotSender openMailslotSender(std::string_view name);
// Waits a bounded while for room in a full inbox; false when the datagram
// was not sent.
bool sendMailslotMessage(MailslotSender sender, const void* bytes, int32_t count);
void closeMailslotSender(MailslotSender sender);

}

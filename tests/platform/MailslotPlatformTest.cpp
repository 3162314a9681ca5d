/*
 * Exercises the mailslot layer, named inboxes built on Unix datagram sockets, against a throwaway
 * folder tree. The fixture points XDG_RUNTIME_DIR and TMPDIR into that tree and restores them
 * afterwards. The tests cover where the inbox folder lies and how private it must be, how names
 * become file names, who owns a name, which datagrams are delivered or dropped, and how an arrival
 * wakes the event loop. Messages go either through the sender functions or through sendRaw(),
 * which can send what those functions refuse.
 */
#include "platform/EventLoop.h"
#include "platform/Mailslot.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Every test gets its own runtime folder, and its own temporary folder for
// the fall-back.
class MailslotPlatformTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/mailslot-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        runtime = root + "/runtime";
        // Mode 0700 matters: a runtime folder open to group or others is passed over, and the
        // tests that expect sockets here would fail.
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/tmp").c_str(), 0700), 0);
        saveVariable("XDG_RUNTIME_DIR", runtime);
        saveVariable("TMPDIR", root + "/tmp");
    }
    void TearDown() override
    {
        // Entries are restored in the order saved, so a test should save a name only once; a
        // second entry would hold the test's own value and win.
        for (auto& [name, value] : saved) {
            // The flag tells a variable that was unset from one that was set but empty, which its
            // text alone cannot.
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        fs::remove_all(root);
    }
    void saveVariable(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        // The old text is copied before setenv, which may invalidate the pointer from getenv.
        saved.push_back({ name, { old ? old : "", old != nullptr } });
        setenv(name.c_str(), value.c_str(), 1);
    }
    static mode_t modeOf(const std::string& path)
    {
        struct stat s { };
        // lstat looks at the entry itself, so a symbolic link would not pass with the mode of its
        // target.
        lstat(path.c_str(), &s);
        return s.st_mode & 0777;
    }
    // A datagram sent without the code under test.
    static bool sendRaw(const std::string& path, const std::string& bytes, const ucred* credentials = nullptr)
    {
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // copy() adds no terminator; the zeroed struct and the limit of one byte less than the
        // array supply it.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        iovec part { const_cast<char*>(bytes.data()), bytes.size() };
        msghdr header {};
        header.msg_name = &address;
        header.msg_namelen = sizeof address;
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        // CMSG_SPACE includes the padding after the payload and sizes the buffer, while cmsg_len
        // below takes CMSG_LEN without it. The alignment lets the buffer be read as a cmsghdr.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
        if (credentials) {
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&header);
            // The kernel checks credentials that a sender states, and sendmsg fails if an
            // unprivileged process names a user it is not. Callers see that as false.
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_CREDENTIALS;
            c->cmsg_len = CMSG_LEN(sizeof(ucred));
            std::memcpy(CMSG_DATA(c), credentials, sizeof(ucred));
        }
        // A datagram is sent whole or not at all, so any result but the full size, including -1,
        // is a failure.
        const bool sent = sendmsg(fd, &header, 0) == static_cast<ssize_t>(bytes.size());
        close(fd);
        return sent;
    }

    std::string root;
    std::string runtime;
    // Name, then the old value and whether the variable was set at all.
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> saved;
};

TEST_F(MailslotPlatformTest, InboxLivesInThePrivateRuntimeFolder)
{
    EXPECT_EQ(getMailslotFolder(), runtime);
    MailslotHandle inbox = createMailslot("Story Maker");
    ASSERT_NE(inbox, nullptr);
    // The space in the name is written as %20 in the file name.
    const std::string socketPath = runtime + "/mailslot.Story%20Maker";
    EXPECT_TRUE(fs::is_socket(socketPath));
    EXPECT_EQ(modeOf(socketPath), 0600u);
    EXPECT_EQ(modeOf(socketPath + ".lock"), 0600u);
    closeMailslot(inbox);
    EXPECT_FALSE(fs::exists(socketPath));
}

TEST_F(MailslotPlatformTest, AnOpenRuntimeFolderIsNotUsed)
{
    const std::string fallBack = root + "/tmp/kelvaro-" + std::to_string(geteuid());
    // One mode opens the folder to all for reading, one to the group, and 0701 gives others
    // nothing but the search bit; that alone is enough to refuse it. The first round makes the
    // fall-back folder and the later ones must accept it again.
    for (mode_t loose : { 0755, 0770, 0701 }) {
        chmod(runtime.c_str(), loose);
        EXPECT_EQ(getMailslotFolder(), fallBack) << std::oct << loose;
        EXPECT_EQ(modeOf(fallBack), 0700u);
    }
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(getMailslotFolder(), fallBack);
}

// Someone else made the fall-back name first, or opened it: the inboxes go
// to a private folder of a random name, recorded in the user's cache so
// that every program of the user finds the same one.
TEST_F(MailslotPlatformTest, ATakenFallBackNameGivesAPrivateRecordedFolder)
{
    unsetenv("XDG_RUNTIME_DIR");
    // Keeps the record out of the user's real cache, where it would outlive the test.
    saveVariable("XDG_CACHE_HOME", root + "/cache");
    const std::string taken = root + "/tmp/kelvaro-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    // Done by chmod because the umask would trim a mode given to mkdir.
    chmod(taken.c_str(), 0777);

    const std::string own = getMailslotFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own, taken);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(own.rfind(taken + "-", 0), 0u) << own;
    EXPECT_EQ(modeOf(own), 0700u);
    EXPECT_EQ(getMailslotFolder(), own) << "the recorded folder is used again";
    std::ifstream record(root + "/cache/kelvaro/mailslot-folder");
    // The record is the bare path, with no line end after it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(record), {}), own);

    MailslotHandle inbox = createMailslot("x");
    ASSERT_NE(inbox, nullptr);
    EXPECT_TRUE(fs::is_socket(own + "/mailslot.x"));
    closeMailslot(inbox);

    // A recorded folder that others may enter now is not used again.
    chmod(own.c_str(), 0755);
    const std::string fresh = getMailslotFolder();
    EXPECT_NE(fresh, own);
    EXPECT_EQ(modeOf(fresh), 0700u);
}

TEST_F(MailslotPlatformTest, NamesCannotLeaveTheFolder)
{
    MailslotHandle inbox = createMailslot("../../escape/..");
    ASSERT_NE(inbox, nullptr);
    // The lock file is in this folder too, and both names must begin with the prefix: the slashes
    // of the name may not have made a path.
    for (const auto& entry : fs::directory_iterator(runtime))
        EXPECT_EQ(entry.path().filename().string().rfind("mailslot.", 0), 0u) << entry.path();
    EXPECT_FALSE(fs::exists(root + "/escape"));
    closeMailslot(inbox);
    EXPECT_EQ(createMailslot(""), nullptr);
    // With its prefix the file name alone has 209 characters, and sun_path holds 108 bytes on
    // Linux.
    EXPECT_EQ(createMailslot(std::string(200, 'n')), nullptr); // longer than a socket path
}

TEST_F(MailslotPlatformTest, DatagramsArriveInOrderWithTheirSender)
{
    MailslotHandle inbox = createMailslot("Inbox");
    ASSERT_NE(inbox, nullptr);
    MailslotMessage message;
    EXPECT_FALSE(hasMailslotMessage(inbox));
    EXPECT_FALSE(readMailslot(inbox, message));

    MailslotSender sender = openMailslotSender("Inbox");
    ASSERT_NE(sender, nullptr);
    const std::string full(kMailslotMaxMessage, 'f');
    // Length 4 sends the terminating zero as well, and the check below expects it back: bytes
    // arrive as sent, not as a C string.
    EXPECT_TRUE(sendMailslotMessage(sender, "one", 4));
    EXPECT_TRUE(sendMailslotMessage(sender, full.data(), kMailslotMaxMessage));
    // The limit itself is allowed, one byte more is not. Reading that extra byte is valid because
    // data() ends in a terminator.
    EXPECT_FALSE(sendMailslotMessage(sender, full.data(), kMailslotMaxMessage + 1));
    // Closed before anything is read: what was sent stays queued in the inbox.
    closeMailslotSender(sender);

    EXPECT_TRUE(hasMailslotMessage(inbox));
    ASSERT_TRUE(readMailslot(inbox, message));
    EXPECT_EQ(message.bytes, std::string("one", 4));
    EXPECT_EQ(message.senderProcess, static_cast<uint32_t>(getpid()));
    ASSERT_TRUE(readMailslot(inbox, message));
    EXPECT_EQ(message.bytes, full);
    EXPECT_FALSE(hasMailslotMessage(inbox));
    closeMailslot(inbox);
}

TEST_F(MailslotPlatformTest, OversizedDatagramsAreDropped)
{
    MailslotHandle inbox = createMailslot("Inbox");
    ASSERT_NE(inbox, nullptr);
    // sendMailslotMessage would refuse this size, so it has to go in raw.
    ASSERT_TRUE(sendRaw(runtime + "/mailslot.Inbox", std::string(kMailslotMaxMessage + 1, 'x')));
    ASSERT_TRUE(sendRaw(runtime + "/mailslot.Inbox", "ok"));
    MailslotMessage message;
    EXPECT_TRUE(hasMailslotMessage(inbox));
    // False here does not mean an empty inbox. The read took the oversized datagram off the queue
    // and dropped it, so the next read reaches "ok".
    EXPECT_FALSE(readMailslot(inbox, message));
    ASSERT_TRUE(readMailslot(inbox, message));
    EXPECT_EQ(message.bytes, "ok");
    closeMailslot(inbox);
}

TEST_F(MailslotPlatformTest, OtherUsersAreNotHeard)
{
    EXPECT_TRUE(isMailslotSenderAccepted(geteuid()));
    EXPECT_FALSE(isMailslotSenderAccepted(geteuid() + 1));
    EXPECT_FALSE(isMailslotSenderAccepted(0xFFFFFFFEu));

    MailslotHandle inbox = createMailslot("Inbox");
    ASSERT_NE(inbox, nullptr);
    // Only a privileged sender can claim another user; others skip this half.
    const ucred stranger { getpid(), geteuid() + 1000, getegid() };
    if (!sendRaw(runtime + "/mailslot.Inbox", "intruder", &stranger)) {
        closeMailslot(inbox);
        GTEST_SKIP() << "cannot send as another user here";
    }
    ASSERT_TRUE(sendRaw(runtime + "/mailslot.Inbox", "friend"));
    MailslotMessage message;
    // As with an oversized datagram, the stranger's is consumed and the read reports false; the
    // next read gives the friend's.
    EXPECT_FALSE(readMailslot(inbox, message));
    ASSERT_TRUE(readMailslot(inbox, message));
    EXPECT_EQ(message.bytes, "friend");
    closeMailslot(inbox);
}

TEST_F(MailslotPlatformTest, TheFirstOwnerKeepsTheName)
{
    MailslotHandle first = createMailslot("Shared");
    ASSERT_NE(first, nullptr);
    // The refused second attempt must also leave the first inbox working, which the message sent
    // next proves.
    EXPECT_EQ(createMailslot("Shared"), nullptr);
    MailslotSender sender = openMailslotSender("Shared");
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(sendMailslotMessage(sender, "to first", 9));
    closeMailslotSender(sender);
    MailslotMessage message;
    ASSERT_TRUE(readMailslot(first, message));
    EXPECT_EQ(message.bytes, std::string("to first", 9));
    closeMailslot(first);

    // Closing gave the name up, so it can be taken again.
    MailslotHandle second = createMailslot("Shared");
    EXPECT_NE(second, nullptr);
    closeMailslot(second);
    // With no inbox open under the name there is nothing to send to, and opening a sender fails.
    EXPECT_EQ(openMailslotSender("Shared"), nullptr);
}

TEST_F(MailslotPlatformTest, ASocketLeftByADeadProgramIsTakenOver)
{
    const std::string path = runtime + "/mailslot.Left";
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing a bound Unix socket does not remove its file, which is just what a killed program
    // leaves.
    close(fd); // the file stays behind, nobody reads it
    EXPECT_EQ(openMailslotSender("Left"), nullptr);

    // The leftover file must not block the name: the new inbox replaces it and receives messages.
    MailslotHandle inbox = createMailslot("Left");
    ASSERT_NE(inbox, nullptr);
    MailslotSender sender = openMailslotSender("Left");
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(sendMailslotMessage(sender, "x", 2));
    closeMailslotSender(sender);
    MailslotMessage message;
    EXPECT_TRUE(readMailslot(inbox, message));
    closeMailslot(inbox);
}

TEST_F(MailslotPlatformTest, SomethingElseUnderTheNameIsLeftAlone)
{
    const std::string path = runtime + "/mailslot.Taken";
    ASSERT_TRUE(fs::create_directory(path));
    // Only a dead socket may be replaced; a folder under the name makes creation fail and stays
    // where it is.
    EXPECT_EQ(createMailslot("Taken"), nullptr);
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(MailslotPlatformTest, ADatagramWakesTheSleepingLoopOncePerLook)
{
    MailslotHandle inbox = createMailslot("Wake");
    ASSERT_NE(inbox, nullptr);
    NativeMessage m;
    // Empties the queue first, since a message left from before would end the wait without any
    // datagram.
    while (peekMessage(m))
        ;
    auto waitedMs = [](uint32_t limit) {
        const auto before = std::chrono::steady_clock::now();
        const bool woken = waitMessage(limit);
        const auto waited = std::chrono::steady_clock::now() - before;
        return std::make_pair(woken, std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
    };
    EXPECT_FALSE(hasMailslotMessage(inbox));
    ASSERT_TRUE(sendRaw(runtime + "/mailslot.Wake", "a"));
    auto [woken, waited] = waitedMs(3000);
    EXPECT_TRUE(woken);
    // The datagram is already there, so the wait should end almost at once; staying far below the
    // limit of 3000 ms tells a wake from a timeout.
    EXPECT_LT(waited, 1000);
    ASSERT_TRUE(peekMessage(m));
    // The wake reaches the loop as a message with no work of its own.
    EXPECT_EQ(m.message, WM_NULL);

    // Unread, it does not wake the loop again until the loop has looked.
    EXPECT_FALSE(waitedMs(100).first);
    // Asking counts as the look and arms the wake again. The datagram is still unread, so the next
    // wait ends because of it.
    EXPECT_TRUE(hasMailslotMessage(inbox));
    EXPECT_TRUE(waitedMs(3000).first);
    // Takes the second wake message out of the queue, so that it does not reach a later test in
    // this process.
    while (peekMessage(m))
        ;
    closeMailslot(inbox);
}

}

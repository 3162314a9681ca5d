/*
 * Checks a mailslot that carries texts between programs as packets of at most 128 bytes, and the
 * lookup of processes by name. Texts go out through sendMailslotWin32, which cuts them up, and
 * come back through readMailslotWin32, which takes one packet per call and returns the text once
 * its last packet is in. To test the two sides apart, some tests send packets built by hand and
 * others read the raw packets of a platform mailslot. The fixture points the runtime folder at a
 * temporary one before it opens the mailslot, so the sockets live there.
 */
#include "platform/Mailslot.h"
#include "core/KString.h"
#include "kernel/win32/KMailslotWin32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// std::string cannot be built from a null pointer, so a null text is read as an empty one.
std::string textOf(const KString& s) { return std::string(s.getText() ? s.getText() : "", s.getLength()); }

// Packets built here from the layout: 126 characters, "+" and a zero for a
// continued packet; the characters and a zero for the last one.
std::string continuedPacket(const std::string& text)
{
    // The callers pass exactly 126 characters, so the padding changes nothing for them. With "+"
    // at index 126 and the zero at index 127 the packet has 128 bytes.
    std::string packet = text;
    packet.resize(126, 'c');
    return packet + '+' + '\0';
}
// The zero counts as part of the packet, so a last packet holds at most 127 characters.
std::string finalPacket(const std::string& text) { return text + '\0'; }

// Each test has its own runtime folder and the program's mailslot in it.
class MailslotTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/mailslot-kernel-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Kept apart from the value, so that TearDown can tell an unset variable from an empty
        // one.
        hadRuntime = old != nullptr;
        oldRuntime = old ? old : "";
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        // Opened after the variable is set, because the socket is created inside that folder.
        createMailslotWin32(KString("Story Maker"));
    }
    void TearDown() override
    {
        // Closed while the variable still names the test's folder; the folder itself is removed
        // last.
        closeMailslotWin32();
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(root);
    }
    // Opens and closes a sender for each packet. The parts of one text may therefore come through
    // different senders of the same process and are still joined.
    static void send(const std::string& packet, const char* name = "Story Maker")
    {
        platform::MailslotSender sender = platform::openMailslotSender(name);
        ASSERT_NE(sender, nullptr);
        EXPECT_TRUE(
            platform::sendMailslotMessage(sender, packet.data(), static_cast<int32_t>(packet.size())));
        platform::closeMailslotSender(sender);
    }
    // One read per waiting packet, as the main loop does: the texts read.
    static std::vector<std::string> readAll()
    {
        std::vector<std::string> texts;
        // The loop asks for waiting packets and not for a non-empty text, since reading a
        // continued packet gives "" while more may follow. An empty message is left out of the
        // result for the same reason.
        while (hasMailslotMessageWin32()) {
            const std::string text = textOf(readMailslotWin32());
            if (!text.empty())
                texts.push_back(text);
        }
        return texts;
    }
    // Takes the name as it appears in the file name, where a space is written as %20.
    std::string socketPath(const std::string& encodedName) const { return root + "/mailslot." + encodedName; }

    std::string root;
    std::string oldRuntime;
    bool hadRuntime = false;
};

using Texts = std::vector<std::string>;

TEST_F(MailslotTest, ContinuedPacketsMakeOneText)
{
    // 300 characters make packets of 126, 126 and 48. The first two reads give "" and the third
    // gives the whole text; a read with nothing waiting gives "" too.
    const std::string text = std::string(126, 'a') + std::string(126, 'b') + std::string(48, 'c');
    send(continuedPacket(text.substr(0, 126)));
    send(continuedPacket(text.substr(126, 126)));
    EXPECT_EQ(textOf(readMailslotWin32()), "");
    EXPECT_EQ(textOf(readMailslotWin32()), "");
    send(finalPacket(text.substr(252)));
    EXPECT_EQ(textOf(readMailslotWin32()), text);
    EXPECT_FALSE(hasMailslotMessageWin32());
    EXPECT_EQ(textOf(readMailslotWin32()), "");
}

TEST_F(MailslotTest, PacketTextEndsAtItsFirstZero)
{
    // The length of 8 takes in the inner zero and the closing one, so "two" is really sent and it
    // is the reader that stops at the first zero.
    send(std::string("one\0two", 8));
    EXPECT_EQ(readAll(), Texts { "one" });
    // A 128-byte packet without "+" at byte 126 is a last packet.
    send(std::string(127, 'z') + '\0');
    EXPECT_EQ(readAll(), Texts { std::string(127, 'z') });
}

TEST_F(MailslotTest, SentTextsComeBackWhole)
{
    // The lengths lie around the limits: 126 fills a continued packet, 127 still fits in one last
    // packet, and 128 needs two.
    const std::vector<std::string> cases = {
        "x",
        std::string(126, 'a'),
        std::string(127, 'b'),
        std::string(128, 'c'),
        std::string(252, 'd'),
        std::string(300, 'e'),
        std::string(125, 'f') + "+",
        // Would read as continued if sent as one last packet of 127.
        std::string(126, 'g') + "+",
        std::string(252, 'h') + std::string(126, 'i') + "+",
        "ends in +",
    };
    for (const std::string& text : cases) {
        sendMailslotWin32(KString("Story Maker"), KString(text.c_str()));
        EXPECT_EQ(readAll(), Texts { text }) << text.size();
    }
    sendMailslotWin32(KString("Story Maker"), KString(""));
    // An empty text still sends a packet, although reading it gives nothing to tell it from an
    // empty mailslot.
    EXPECT_TRUE(hasMailslotMessageWin32());
    EXPECT_EQ(readAll(), Texts {});
}

TEST_F(MailslotTest, SenderWritesThePacketLayout)
{
    // Read through the platform directly, so the packets are seen before they are joined.
    platform::MailslotHandle raw = platform::createMailslot("Raw");
    ASSERT_NE(raw, nullptr);
    auto packetsOf = [&](const std::string& text) {
        sendMailslotWin32(KString("Raw"), KString(text.c_str()));
        std::vector<std::string> packets;
        platform::MailslotMessage m;
        while (platform::readMailslot(raw, m))
            packets.push_back(m.bytes);
        return packets;
    };
    const std::string text = std::string(126, 'a') + std::string(126, 'b') + std::string(48, 'c');
    EXPECT_EQ(packetsOf(text),
        (std::vector<std::string> { continuedPacket(std::string(126, 'a')),
            continuedPacket(std::string(126, 'b')), finalPacket(std::string(48, 'c')) }));
    EXPECT_EQ(
        packetsOf(std::string(127, 'q')), (std::vector<std::string> { finalPacket(std::string(127, 'q')) }));
    // Sent as one packet, these 127 characters would have "+" at index 126 and look continued. The
    // sender therefore cuts after 126 and puts the "+" alone into a last packet.
    const std::string plus = std::string(126, 'p') + "+";
    EXPECT_EQ(packetsOf(plus),
        (std::vector<std::string> { continuedPacket(std::string(126, 'p')), finalPacket("+") }));
    EXPECT_EQ(packetsOf(""), (std::vector<std::string> { std::string(1, '\0') }));
    platform::closeMailslot(raw);
}

TEST_F(MailslotTest, AnotherSendersTextIsNotGluedOn)
{
    // A program that sends half a text and ends.
    const std::string path = socketPath("Story%20Maker");
    const std::string half = continuedPacket(std::string(126, 'h'));
    // The half text has to come from another process, since packets sent from this one would be
    // joined.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // One byte less than the field, so the zero from the initialisation still ends the path.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool sent
            = sendto(fd, half.data(), half.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address)
            == static_cast<ssize_t>(half.size());
        // Leaves without the parent's clean-up, which would otherwise run a second time in the
        // child.
        _exit(sent ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child makes sure that its half text is queued ahead of "mine".
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    send(finalPacket("mine"));
    EXPECT_EQ(readAll(), Texts { "mine" });
}

TEST_F(MailslotTest, AnUnfinishedTextIsDroppedAfterAWhile)
{
    send(continuedPacket(std::string(126, 'o')));
    EXPECT_EQ(readAll(), Texts {});
    // Without the pause, "new" would be taken as the end of the half text read above, as both come
    // from this process.
    std::this_thread::sleep_for(std::chrono::milliseconds(kMailslotContinuationWait + 100));
    send(finalPacket("new"));
    EXPECT_EQ(readAll(), Texts { "new" });
}

TEST_F(MailslotTest, TextsAreCappedAndALongerOneIsDroppedWhole)
{
    // Sent and read one packet at a time, as a full inbox makes a sender wait.
    auto feed = [&](int32_t length, char c) {
        std::vector<std::string> texts;
        std::string rest(static_cast<size_t>(length), c);
        // Up to 127 characters fit in the last packet, so the loop stops there. A length of 5
        // skips it and sends one packet.
        while (rest.size() >= 128) {
            send(continuedPacket(rest.substr(0, 126)));
            rest.erase(0, 126);
            for (const std::string& t : readAll())
                texts.push_back(t);
        }
        send(finalPacket(rest));
        for (const std::string& t : readAll())
            texts.push_back(t);
        return texts;
    };
    const Texts atLimit = feed(kMailslotTextLimit, 'l');
    ASSERT_EQ(atLimit.size(), 1u);
    EXPECT_EQ(atLimit[0].size(), static_cast<size_t>(kMailslotTextLimit));
    EXPECT_EQ(feed(kMailslotTextLimit + 1, 'm'), Texts {});
    EXPECT_EQ(feed(kMailslotTextLimit + 500, 'n'), Texts {});
    // A short text after the dropped ones shows that the reader has started afresh.
    EXPECT_EQ(feed(5, 'k'), Texts { "kkkkk" });
}

TEST_F(MailslotTest, TheSameNameKeepsTheOpenMailslot)
{
    platform::MailslotSender early = platform::openMailslotSender("Story Maker");
    ASSERT_NE(early, nullptr);
    createMailslotWin32(KString("Story Maker"));
    const std::string packet = finalPacket("still here");
    // This sender was opened before the second create call, so the delivery shows that the socket
    // was kept and not made anew.
    EXPECT_TRUE(platform::sendMailslotMessage(early, packet.data(), static_cast<int32_t>(packet.size())));
    platform::closeMailslotSender(early);
    EXPECT_EQ(readAll(), Texts { "still here" });

    createMailslotWin32(KString("Other"));
    // Opening under another name closes the old mailslot and removes its socket file.
    EXPECT_FALSE(fs::exists(socketPath("Story%20Maker")));
    send(finalPacket("moved"), "Other");
    EXPECT_EQ(readAll(), Texts { "moved" });
}

TEST_F(MailslotTest, ASecondProgramReceivesNothing)
{
    platform::MailslotHandle first = platform::createMailslot("Taken");
    ASSERT_NE(first, nullptr);
    // The name is taken, so the program is left without a mailslot of its own and the text goes to
    // the first owner.
    createMailslotWin32(KString("Taken"));
    sendMailslotWin32(KString("Taken"), KString("for the first"));
    EXPECT_FALSE(hasMailslotMessageWin32());
    EXPECT_EQ(textOf(readMailslotWin32()), "");
    platform::MailslotMessage m;
    EXPECT_TRUE(platform::readMailslot(first, m));
    platform::closeMailslot(first);
    // Nobody is left to receive: sending is silent.
    sendMailslotWin32(KString("Taken"), KString("lost"));
}

TEST(ProcessSupport, ProcessesAreFoundByExecutableName)
{
    const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    const uint32_t found = findProcessWin32(KString(self.c_str()));
    ASSERT_NE(found, 0u);
    // Compares names and not process ids, because another run of the same executable may be the
    // one found.
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(found) + "/exe").filename().string(), self);

    std::string upper = self;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The search is case-sensitive; the test's file name needs a lower-case letter for this to
    // mean something.
    EXPECT_EQ(findProcessWin32(KString(upper.c_str())), 0u);
    EXPECT_EQ(findProcessWin32(KString("no-such-program-here")), 0u);
    EXPECT_EQ(findProcessWin32(KString("")), 0u);

    // Gives the process a second thread, so there is a choice to make. On Linux the main thread's
    // id equals the process id.
    std::thread worker([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    EXPECT_EQ(findProcessThreadWin32(static_cast<uint32_t>(getpid())), static_cast<uint32_t>(getpid()));
    worker.join();
    EXPECT_EQ(findProcessThreadWin32(0), 0u);
}

}

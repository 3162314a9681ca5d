#include "platform/Mailslot.h"

#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/linux/QtApplication.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

struct MailslotTag {
    int socket = -1;
    int lock = -1;
    std::string path;
    QSocketNotifier* notifier = nullptr;
};

struct MailslotSenderTag {
    int socket = -1;
};

namespace {

    // Seconds a sender waits for room in a full inbox before it gives up.
    constexpr int kSendWaitSeconds = 2;

    // A folder that exists, is no link, belongs to us and is closed to all
    // others.
    bool isPrivateFolder(const std::string& path)
    {
        struct stat s { };
        return lstat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == geteuid()
            && (s.st_mode & 077) == 0;
    }

    // File names keep letters, digits, '.', '_' and '-'; every other byte
    // is written %XX, so no name can leave the folder.
    std::string encodeName(std::string_view name)
    {
        static const char hex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : name) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                || c == '_' || c == '-') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    bool socketAddress(std::string_view name, sockaddr_un& address, std::string& path)
    {
        if (name.empty())
            return false;
        const std::string folder = getMailslotFolder();
        if (folder.empty())
            return false;
        path = folder + "/mailslot." + encodeName(name);
        if (path.size() >= sizeof address.sun_path)
            return false;
        address = {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, path.size());
        return true;
    }

    bool isOurSocket(const std::string& path)
    {
        struct stat s { };
        return lstat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode) && s.st_uid == geteuid();
    }

    void closeReceivedDescriptors(msghdr& header)
    {
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const unsigned char* data = CMSG_DATA(c);
            for (size_t i = 0; i < count; ++i) {
                int fd;
                std::memcpy(&fd, data + i * sizeof(int), sizeof(int));
                close(fd);
            }
        }
    }

}

namespace {

    // Where a fallback folder is recorded, so that every program of this
    // user finds the same one: a file in the user's own cache folder.
    std::string fallbackRecordPath()
    {
        std::string cache;
        if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
            cache = xdg;
        else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
            cache = std::string(home) + "/.cache";
        else
            return {};
        mkdir(cache.c_str(), 0700);
        const std::string folder = cache + "/kelvaro";
        mkdir(folder.c_str(), 0700);
        if (!isPrivateFolder(folder))
            return {};
        return folder + "/mailslot-folder";
    }

    std::string readRecord(const std::string& path)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return {};
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer - 1);
        close(fd);
        if (n <= 0)
            return {};
        return std::string(buffer, static_cast<size_t>(n));
    }

    void writeRecord(const std::string& path, const std::string& folder)
    {
        // Whole or not at all: written aside, then renamed over the record.
        std::string temporary = path + ".XXXXXX";
        const int fd = mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return;
        const bool written = write(fd, folder.data(), folder.size()) == ssize_t(folder.size());
        close(fd);
        if (!written || rename(temporary.c_str(), path.c_str()) != 0)
            unlink(temporary.c_str());
    }

}

std::string getMailslotFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        if (isPrivateFolder(runtime))
            return runtime;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary && temporary[0] == '/' ? temporary : "/tmp";
    const std::string folder = base + "/kelvaro-" + std::to_string(geteuid());
    if ((mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && isPrivateFolder(folder))
        return folder;
    // Someone else holds the name: a folder of a random name takes its
    // place, recorded where only this user writes. Without such a place
    // this program alone uses it.
    static std::string unrecorded;
    const std::string record = fallbackRecordPath();
    const std::string recorded = record.empty() ? unrecorded : readRecord(record);
    if (!recorded.empty() && recorded.compare(0, folder.size() + 1, folder + "-") == 0 && isPrivateFolder(recorded))
        return recorded;
    std::string fresh = folder + "-XXXXXX";
    if (!mkdtemp(fresh.data()))
        return {};
    if (record.empty()) {
        unrecorded = fresh;
        return fresh;
    }
    writeRecord(record, fresh);
    // Two programs starting together: the record that stands wins.
    const std::string standing = readRecord(record);
    if (standing != fresh && isPrivateFolder(standing)) {
        rmdir(fresh.c_str());
        return standing;
    }
    return fresh;
}

MailslotHandle createMailslot(std::string_view name)
{
    sockaddr_un address;
    std::string path;
    if (!socketAddress(name, address, path))
        return nullptr;
    // The lock decides ownership: the system drops it when its holder dies,
    // so a socket left behind can be taken over, and two programs starting
    // together cannot both win. The lock file is never removed, or a
    // latecomer could lock a file that is no longer the one in the folder.
    const std::string lockPath = path + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0)
        return nullptr;
    struct stat s { };
    if (fstat(lock, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != geteuid()
        || flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        return nullptr;
    }
    fchmod(lock, 0600);
    struct stat existing { };
    if (lstat(path.c_str(), &existing) == 0) {
        if (!isOurSocket(path) || unlink(path.c_str()) != 0) {
            close(lock);
            return nullptr;
        }
    }
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || chmod(path.c_str(), 0600) != 0 || setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        if (fd >= 0) {
            close(fd);
            unlink(path.c_str());
        }
        close(lock);
        return nullptr;
    }
    auto* mailslot = new MailslotTag { fd, lock, path, nullptr };
    // The main loop reads the inbox once per pass; a datagram arriving while
    // it sleeps wakes it. The notifier stays off until the next look, so an
    // unread datagram does not wake it again and again.
    ensureQtApplication();
    mailslot->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QSocketNotifier* notifier = mailslot->notifier;
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        notifier->setEnabled(false);
        postThreadMessage(WM_NULL, 0, 0);
    });
    return mailslot;
}

void closeMailslot(MailslotHandle mailslot)
{
    if (!mailslot)
        return;
    delete mailslot->notifier;
    close(mailslot->socket);
    unlink(mailslot->path.c_str());
    close(mailslot->lock);
    delete mailslot;
}

bool hasMailslotMessage(MailslotHandle mailslot)
{
    if (!mailslot)
        return false;
    if (mailslot->notifier)
        mailslot->notifier->setEnabled(true);
    pollfd p { mailslot->socket, POLLIN, 0 };
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool isMailslotSenderAccepted(uint32_t userId) { return userId == geteuid(); }

bool readMailslot(MailslotHandle mailslot, MailslotMessage& message)
{
    message = {};
    if (!mailslot)
        return false;
    char buffer[kMailslotMaxMessage + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
    iovec part { buffer, sizeof buffer };
    msghdr header {};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t length;
    do {
        length = recvmsg(mailslot->socket, &header, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
    } while (length < 0 && errno == EINTR);
    if (length < 0)
        return false;
    closeReceivedDescriptors(header);
    const ucred* sender = nullptr;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS
            && c->cmsg_len >= CMSG_LEN(sizeof(ucred)))
            sender = reinterpret_cast<const ucred*>(CMSG_DATA(c));
    }
    if (!sender || !isMailslotSenderAccepted(sender->uid))
        return false;
    if (length > kMailslotMaxMessage || (header.msg_flags & MSG_TRUNC))
        return false;
    message.bytes.assign(buffer, static_cast<size_t>(length));
    message.senderProcess = static_cast<uint32_t>(sender->pid);
    return true;
}

MailslotSender openMailslotSender(std::string_view name)
{
    sockaddr_un address;
    std::string path;
    if (!socketAddress(name, address, path) || !isOurSocket(path))
        return nullptr;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    const timeval wait { kSendWaitSeconds, 0 };
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0
        || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    return new MailslotSenderTag { fd };
}

bool sendMailslotMessage(MailslotSender sender, const void* bytes, int32_t count)
{
    if (!sender || !bytes || count < 0 || count > kMailslotMaxMessage)
        return false;
    ssize_t sent;
    do {
        sent = send(sender->socket, bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == count;
}

void closeMailslotSender(MailslotSender sender)
{
    if (!sender)
        return;
    close(sender->socket);
    delete sender;
}

}

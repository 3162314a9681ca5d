// Saving and loading a document of 100,000 short texts in a named bag,
// beside the same texts through Qt's data stream and through a plain
// length-prefixed buffer: each saved with fsync and a rename into place,
// each loaded from the file into objects of its own kind. Prints the time
// per value of each and the ratios; it is not a test.
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KFileReference.h"
#include "core/KNamedBag.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KDocument.h"

// Qt only to compare against; nothing of the program reaches Qt this way.
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int32_t kValueCount = 100000;
// Both the document and the Qt file carry this code; loadDataStream compares it to tell that it is
// reading its own kind of file.
constexpr int32_t kTypeCode = 0x54554446; // "TUDF"

using Clock = std::chrono::steady_clock;

// Set once in main before the first pathFor call. Its name ends in the process id, so two runs at
// the same time keep apart, and main removes it when the figures are printed.
std::filesystem::path folder;

// The parent is looked up by name at the moment of the call, so a parent has to be registered
// before its children; main therefore goes from KThing downwards. A name already registered is
// left as it is.
template <class T>
void registerOnce(const char* name, const char* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent ? KClass::findClass(parent) : nullptr, 1);
}

std::string pathFor(const char* name) { return (folder / name).string(); }

std::string textOf(int32_t i)
{
    // The longest text here is "v99999", seven bytes with its terminator; even the lowest int32_t
    // would need only thirteen.
    char text[16];
    std::snprintf(text, sizeof text, "v%d", i);
    return text;
}

// One contender's times, in nanoseconds per value, one per round.
struct Figures {
    std::vector<double> times;
    // This, worst and median need at least one time, since they read an element without checking
    // for an empty list. main keeps the rounds at one or more.
    double best() const { return *std::min_element(times.begin(), times.end()); }
    double worst() const { return *std::max_element(times.begin(), times.end()); }
    double median() const
    {
        // Sorts a copy: times has to stay in round order, because the ratios in main pair two
        // contenders by index.
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        // With nine rounds this is index 4, the true middle. With an even count it is the upper of
        // the two middle values: index 2 of four.
        return sorted[sorted.size() / 2];
    }
};

// Everything inside Work counts, including opening and syncing files and, for the loads,
// destroying what was loaded. A run of 5 ms over 100,000 values gives 50 ns per value.
double nsPerValue(const std::function<void()>& Work)
{
    const auto start = Clock::now();
    Work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kValueCount;
}

// Ends the process with status 1 and does not return, so callers go on without a branch of their
// own for the failed case.
void fail(const char* what)
{
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

// --- the document ----------------------------------------------------

void aim(KDocument& doc, const std::string& path, bool inMemory)
{
    // Saving and loading both come through here, so path, type code, version and mode are set the
    // same way on either side.
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    KFileReferencePtr ref(new KFileReference(p));
    doc.setFileReference(*ref);
    doc.setTypeCode(kTypeCode);
    doc.setVersion(3);
    doc.setInMemory(inMemory);
}

// One entry holding a bag of short texts, and two small entries.
void fill(KDocument& doc)
{
    KBagPtr values(new KBag());
    values->setGrowSize(kValueCount);
    for (int32_t i = 0; i < kValueCount; ++i) {
        KStringPtr v(new KString(textOf(i).c_str()));
        values->append(*v);
    }
    // With the two small ones below this makes three named entries, the number loadWith expects
    // after a load. Adding an entry here means changing that check.
    doc.putNamedObject(KString("Tape"), *values, false);
    KStringPtr w(new KString("640"));
    KStringPtr h(new KString("480"));
    doc.putNamedObject(KString("DocumentW"), *w, false);
    doc.putNamedObject(KString("DocumentH"), *h, false);
}

// --- the same texts through Qt's data stream ---------------------------

void syncFolderOf(const std::string& path)
{
    // A rename changes the directory, not the file, so the directory needs an fsync of its own
    // before the new name is sure to survive a crash. If it cannot be opened the sync is skipped
    // without an error.
    const int fd = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void saveDataStream(const QStringList& list, const std::string& path)
{
    // The temporary lies in the same folder, so the rename stays within one file system and
    // replaces the old file in one step; a reader sees the old content or the new, not a
    // half-written file.
    const std::string temporary = path + ".new";
    QFile file(QString::fromStdString(temporary));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("QFile::open");
    {
        // The inner block ends the stream before the file it writes to is flushed and closed.
        QDataStream out(&file);
        out << qint32(kTypeCode) << qint32(3) << list;
    }
    // QFile buffers within the process and fsync reaches only what the kernel already has, so the
    // flush comes first. The close has to wait, because handle() needs the file open.
    file.flush();
    ::fsync(file.handle());
    file.close();
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        fail("rename");
    syncFolderOf(path);
}

QStringList loadDataStream(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        fail("QFile::open");
    QDataStream in(&file);
    // The fields are read in the order saveDataStream wrote them. The version is read to get past
    // it to the list, and is not compared.
    qint32 type = 0, version = 0;
    QStringList list;
    in >> type >> version >> list;
    if (type != kTypeCode || in.status() != QDataStream::Ok)
        fail("QDataStream read");
    return list;
}

// --- the same texts as length-prefixed bytes -------------------------

void putLong(std::vector<char>& out, uint32_t v)
{
    // High byte first, whatever the machine's own order: 640 is written as 00 00 02 80. getLong in
    // loadPlain is the reverse.
    const char b[4] = { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
    out.insert(out.end(), b, b + 4);
}

// The layout is a count, then for each text its length and its bytes without a terminator. "v0"
// becomes 00 00 00 02 76 30, and the 100,000 texts make 988,894 bytes: 4 for the count, 400,000 of
// lengths and 588,890 of text.
void savePlain(const std::vector<std::string>& texts, const std::string& path)
{
    std::vector<char> out;
    putLong(out, static_cast<uint32_t>(texts.size()));
    for (const std::string& t : texts) {
        putLong(out, static_cast<uint32_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The whole buffer goes out in one call, and a write that takes only part of it counts as a
    // failure.
    if (fd < 0 || ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        fail("write");
    ::fsync(fd);
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        fail("rename");
    syncFolderOf(path);
}

std::vector<std::string> loadPlain(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        fail("open");
    const auto size = static_cast<size_t>(std::filesystem::file_size(path));
    std::vector<char> buffer(size);
    size_t got = 0;
    // read may return less than was asked for, so it is repeated until the file is in. An end of
    // file or an error leaves the loop early, and got then marks how much of the buffer is real;
    // the parsing below checks against got, not size.
    while (got < size) {
        const ssize_t n = ::read(fd, buffer.data() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    auto getLong = [&](size_t at) {
        // Read as unsigned, because a plain char of 0x80 may be negative and would spread its sign
        // over the higher bytes.
        const auto* b = reinterpret_cast<const unsigned char*>(buffer.data() + at);
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    };
    std::vector<std::string> texts;
    if (got < 4)
        fail("read");
    const uint32_t count = getLong(0);
    size_t at = 4;
    // The count comes from the file, so the reservation is capped by what the file could hold:
    // each text takes at least the four bytes of its length. For 988,894 bytes the cap is 247,223,
    // well above the real count.
    texts.reserve(std::min<size_t>(count, size / 4));
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 4 > got)
            fail("plain parse");
        const uint32_t length = getLong(at);
        at += 4;
        // The check above keeps at no greater than got, so this subtraction cannot wrap below
        // zero. A length equal to the rest is allowed, as for the last text.
        if (length > got - at)
            fail("plain parse");
        texts.emplace_back(buffer.data() + at, length);
        at += length;
    }
    return texts;
}

} // namespace

int main(int argc, char** argv)
{
    // Rounds, and optionally one contender's name to run alone (for a
    // profiler): "save-memory", "load-memory", "load-qt", ...
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string only = argc > 2 ? argv[2] : "";
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KComparable>("KComparable", "KThing");
    registerOnce<KString>("KString", "KComparable");
    registerOnce<KArray>("KArray", "KThing");
    registerOnce<KBag>("KBag", "KArray");
    registerOnce<KNamedBag>("KNamedBag", "KThing");
    folder = std::filesystem::temp_directory_path() / ("kelvaro-bench-document-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    KDocument doc;
    fill(doc);
    QStringList list;
    std::vector<std::string> texts;
    // The Qt strings and the std::strings are made here, outside the timing, so the saves measure
    // writing and not the making of the texts.
    for (int32_t i = 0; i < kValueCount; ++i) {
        list << QString::fromStdString(textOf(i));
        texts.push_back(textOf(i));
    }

    // Both modes save the same doc, aimed at another file before each save, so the two contenders
    // write the same entries.
    auto saveWith = [&](bool inMemory, const char* name) {
        aim(doc, pathFor(name), inMemory);
        if (!doc.save())
            fail("KDocument::save");
    };
    // A new document for each load, so nothing from an earlier round can be reused. Its
    // destruction at the end falls within the measured time.
    auto loadWith = [&](bool inMemory, const char* name) {
        KDocument loaded;
        aim(loaded, pathFor(name), inMemory);
        if (!loaded.load() || loaded.getSize() != 3)
            fail("KDocument::load");
    };

    // The position in the list matters: the four saves come first and each load stands four places
    // after its save. The saving before the first round and the table below both count on that.
    struct Contender {
        const char* name;
        std::function<void()> work;
        Figures figures;
    };
    // Every round runs each contender once, in this order, so that what
    // the machine's other work costs falls on all of them alike.
    std::vector<Contender> contenders = {
        { "save-memory", [&] { saveWith(true, "memory.TPD"); }, {} },
        { "save-direct", [&] { saveWith(false, "direct.TPD"); }, {} },
        { "save-qt", [&] { saveDataStream(list, pathFor("qt.dat")); }, {} },
        { "save-plain", [&] { savePlain(texts, pathFor("plain.dat")); }, {} },
        { "load-memory", [&] { loadWith(true, "memory.TPD"); }, {} },
        { "load-direct", [&] { loadWith(false, "direct.TPD"); }, {} },
        { "load-qt",
            [&] {
                if (loadDataStream(pathFor("qt.dat")).size() != kValueCount)
                    fail("QDataStream load");
            },
            {} },
        { "load-plain",
            [&] {
                if (loadPlain(pathFor("plain.dat")).size() != kValueCount)
                    fail("plain load");
            },
            {} },
    };
    // What the loads read is saved once before the first round.
    for (int i = 0; i < 4; ++i)
        contenders[i].work();
    // The times go only to the named contender, and the saves made beforehand are not among them.
    // A name that matches none prints nothing and still ends with status 0.
    if (!only.empty()) {
        for (Contender& c : contenders) {
            if (only == c.name) {
                for (int r = 0; r < rounds; ++r)
                    c.figures.times.push_back(nsPerValue(c.work));
                std::printf("%s: best %.1f, median %.1f ns per value\n", c.name, c.figures.best(), c.figures.median());
            }
        }
        // With an error code the removal reports trouble there instead of throwing, so a failed
        // clean-up does not spoil a finished run.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return 0;
    }
    // Each ratio is taken within a round, between contenders run side by
    // side; its median over the rounds is reported with its spread.
    for (int r = 0; r < rounds; ++r) {
        for (Contender& c : contenders)
            c.figures.times.push_back(nsPerValue(c.work));
    }
    // Saves are 0 to 3 and loads 4 to 7, and the array has room for just these eight. The pointers
    // lead into the vector's elements, so contenders must not grow after this.
    Figures* f[8];
    for (size_t i = 0; i < contenders.size(); ++i)
        f[i] = &contenders[i].figures;

    // Reads the files on disk, so it has to be called before the folder is removed.
    const auto size = [](const char* name) { return static_cast<long long>(std::filesystem::file_size(pathFor(name))); };
    std::printf("%d values, %d rounds, ns per value: best (median, worst)\n", kValueCount, rounds);
    auto row = [](const char* label, const Figures& save, const Figures& load) {
        std::printf("%-30s save %7.1f (%7.1f, %7.1f)   load %7.1f (%7.1f, %7.1f)\n", label, save.best(), save.median(),
            save.worst(), load.best(), load.median(), load.worst());
    };
    row("KDocument in memory", *f[0], *f[4]);
    row("KDocument direct", *f[1], *f[5]);
    row("QDataStream, QStringList", *f[2], *f[6]);
    row("length-prefixed, std::string", *f[3], *f[7]);
    std::printf("file sizes: document %lld, QDataStream %lld, length-prefixed %lld bytes\n", size("memory.TPD"),
        size("qt.dat"), size("plain.dat"));
    // Best-to-best may divide times from different rounds, while the per-round figures divide
    // times of the same one. With a at 10, 12, 30 and b at 10, 10, 20, the first is 1.00 and the
    // rounds give 1.00, 1.20 and 1.50, so the median is 1.20. The target is only printed, not
    // checked.
    auto ratio = [&](const char* label, const Figures& a, const Figures& b, const char* target) {
        Figures r;
        for (int i = 0; i < rounds; ++i)
            r.times.push_back(a.times[i] / b.times[i]);
        std::printf("  %-34s best-to-best %5.2f   per round: median %5.2f (%5.2f .. %5.2f)  %s\n", label,
            a.best() / b.best(), r.median(), r.best(), r.worst(), target);
    };
    std::printf("ratios\n");
    ratio("load in memory / QDataStream", *f[4], *f[6], "(target <= 1.0)");
    ratio("load direct / QDataStream", *f[5], *f[6], "");
    ratio("load in memory / length-prefixed", *f[4], *f[7], "");
    ratio("save in memory / QDataStream", *f[0], *f[2], "(target <= 2.0)");
    ratio("save direct / QDataStream", *f[1], *f[2], "");
    ratio("save in memory / length-prefixed", *f[0], *f[3], "");
    ratio("save direct / save in memory", *f[1], *f[0], "(target <= 2.0)");

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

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
constexpr int32_t kTypeCode = 0x54554446; // "TUDF"

using Clock = std::chrono::steady_clock;

std::filesystem::path folder;

template <class T>
void registerOnce(const char* name, const char* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent ? KClass::findClass(parent) : nullptr, 1);
}

std::string pathFor(const char* name) { return (folder / name).string(); }

std::string textOf(int32_t i)
{
    char text[16];
    std::snprintf(text, sizeof text, "v%d", i);
    return text;
}

// The best time of one run of Work (the least disturbed by other work on
// the machine), in nanoseconds per value.
double nsPerValue(int repeats, const std::function<void()>& Work)
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        Work();
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kValueCount);
    }
    std::sort(times.begin(), times.end());
    return times.front();
}

void fail(const char* what)
{
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

// --- the document ----------------------------------------------------

void aim(KDocument& doc, const std::string& path, bool inMemory)
{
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
    doc.putNamedObject(KString("Tape"), *values, false);
    KStringPtr w(new KString("640"));
    KStringPtr h(new KString("480"));
    doc.putNamedObject(KString("DocumentW"), *w, false);
    doc.putNamedObject(KString("DocumentH"), *h, false);
}

// --- the same texts through Qt's data stream ---------------------------

void syncFolderOf(const std::string& path)
{
    const int fd = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void saveDataStream(const QStringList& list, const std::string& path)
{
    const std::string temporary = path + ".new";
    QFile file(QString::fromStdString(temporary));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("QFile::open");
    {
        QDataStream out(&file);
        out << qint32(kTypeCode) << qint32(3) << list;
    }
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
    const char b[4] = { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
    out.insert(out.end(), b, b + 4);
}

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
    while (got < size) {
        const ssize_t n = ::read(fd, buffer.data() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    auto getLong = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(buffer.data() + at);
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    };
    std::vector<std::string> texts;
    if (got < 4)
        fail("read");
    const uint32_t count = getLong(0);
    size_t at = 4;
    texts.reserve(std::min<size_t>(count, size / 4));
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 4 > got)
            fail("plain parse");
        const uint32_t length = getLong(at);
        at += 4;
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
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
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
    for (int32_t i = 0; i < kValueCount; ++i) {
        list << QString::fromStdString(textOf(i));
        texts.push_back(textOf(i));
    }

    auto saveWith = [&](bool inMemory, const char* name) {
        aim(doc, pathFor(name), inMemory);
        return nsPerValue(repeats, [&] {
            if (!doc.save())
                fail("KDocument::save");
        });
    };
    auto loadWith = [&](bool inMemory, const char* name) {
        return nsPerValue(repeats, [&] {
            KDocument loaded;
            aim(loaded, pathFor(name), inMemory);
            if (!loaded.load() || loaded.getSize() != 3)
                fail("KDocument::load");
        });
    };

    const double saveMemory = saveWith(true, "memory.TPD");
    const double saveDirect = saveWith(false, "direct.TPD");
    const double loadMemory = loadWith(true, "memory.TPD");
    const double loadDirect = loadWith(false, "direct.TPD");
    const double saveQt = nsPerValue(repeats, [&] { saveDataStream(list, pathFor("qt.dat")); });
    const double loadQt = nsPerValue(repeats, [&] {
        if (loadDataStream(pathFor("qt.dat")).size() != kValueCount)
            fail("QDataStream load");
    });
    const double savePlainTime = nsPerValue(repeats, [&] { savePlain(texts, pathFor("plain.dat")); });
    const double loadPlainTime = nsPerValue(repeats, [&] {
        if (loadPlain(pathFor("plain.dat")).size() != kValueCount)
            fail("plain load");
    });

    const auto size = [](const char* name) { return static_cast<long long>(std::filesystem::file_size(pathFor(name))); };
    std::printf("%d values, best of %d runs, ns per value\n", kValueCount, repeats);
    std::printf("%-34s %10s %10s\n", "", "save", "load");
    std::printf("%-34s %10.1f %10.1f  (%lld bytes)\n", "KDocument in memory / read whole", saveMemory, loadMemory, size("memory.TPD"));
    std::printf("%-34s %10.1f %10.1f\n", "KDocument direct", saveDirect, loadDirect);
    std::printf("%-34s %10.1f %10.1f  (%lld bytes)\n", "QDataStream, QStringList", saveQt, loadQt, size("qt.dat"));
    std::printf("%-34s %10.1f %10.1f  (%lld bytes)\n", "length-prefixed, std::string", savePlainTime, loadPlainTime, size("plain.dat"));
    std::printf("ratios\n");
    std::printf("  load in memory / QDataStream      %6.2f   (target <= 1.0)\n", loadMemory / loadQt);
    std::printf("  load direct / QDataStream         %6.2f\n", loadDirect / loadQt);
    std::printf("  load in memory / length-prefixed  %6.2f\n", loadMemory / loadPlainTime);
    std::printf("  save in memory / QDataStream      %6.2f   (target <= 2.0)\n", saveMemory / saveQt);
    std::printf("  save direct / QDataStream         %6.2f\n", saveDirect / saveQt);
    std::printf("  save in memory / length-prefixed  %6.2f\n", saveMemory / savePlainTime);
    std::printf("  save direct / save in memory      %6.2f   (target <= 2.0)\n", saveDirect / saveMemory);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

// Saving and loading a document of 100,000 small values, with the document
// built in memory and with the file written and read directly, beside a
// plain read(2) of the same file. Each row reports bytes per second of the
// document file.
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KFileReference.h"
#include "core/KNamedBag.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KDocument.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int32_t kValueCount = 100000;
constexpr int32_t kTypeCode = 0x54554446; // "TUDF"

std::filesystem::path folder;

template <class T>
void registerOnce(const char* name, const char* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent ? KClass::findClass(parent) : nullptr, 1);
}

std::string pathFor(bool inMemory) { return (folder / (inMemory ? "memory.TPD" : "direct.TPD")).string(); }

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
    char text[16];
    for (int32_t i = 0; i < kValueCount; ++i) {
        std::snprintf(text, sizeof text, "v%d", i);
        KStringPtr v(new KString(text));
        values->append(*v);
    }
    doc.putNamedObject(KString("Tape"), *values, false);
    KStringPtr w(new KString("640"));
    KStringPtr h(new KString("480"));
    doc.putNamedObject(KString("DocumentW"), *w, false);
    doc.putNamedObject(KString("DocumentH"), *h, false);
}

int64_t fileSize(const std::string& path)
{
    std::error_code ignored;
    return static_cast<int64_t>(std::filesystem::file_size(path, ignored));
}

void saveDocument(benchmark::State& state)
{
    const bool inMemory = state.range(0) != 0;
    KDocument doc;
    aim(doc, pathFor(inMemory), inMemory);
    fill(doc);
    for (auto _ : state) {
        if (!doc.save())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * fileSize(pathFor(inMemory)));
    state.SetLabel(inMemory ? "in memory" : "direct");
}

void loadDocument(benchmark::State& state)
{
    const bool inMemory = state.range(0) != 0;
    {
        KDocument doc;
        aim(doc, pathFor(inMemory), inMemory);
        fill(doc);
        doc.save();
    }
    for (auto _ : state) {
        KDocument doc;
        aim(doc, pathFor(inMemory), inMemory);
        if (!doc.load() || doc.getSize() != 3)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.getSize());
    }
    state.SetBytesProcessed(state.iterations() * fileSize(pathFor(inMemory)));
    state.SetLabel(inMemory ? "in memory" : "direct");
}

// The same file read whole with read(2): what the disk cache can give.
void plainRead(benchmark::State& state)
{
    const std::string path = pathFor(true);
    {
        KDocument doc;
        aim(doc, path, true);
        fill(doc);
        doc.save();
    }
    const int64_t size = fileSize(path);
    std::vector<char> buffer(static_cast<size_t>(size));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        int64_t got = 0;
        while (fd >= 0 && got < size) {
            const ssize_t n = ::read(fd, buffer.data() + got, static_cast<size_t>(size - got));
            if (n <= 0)
                break;
            got += n;
        }
        if (fd >= 0)
            ::close(fd);
        if (got != size)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetLabel("read(2)");
}

// As above, but into a new zero-filled block each time, as reading a
// document in memory does before it decodes anything.
void plainReadIntoNewBlock(benchmark::State& state)
{
    const std::string path = pathFor(true);
    {
        KDocument doc;
        aim(doc, path, true);
        fill(doc);
        doc.save();
    }
    const int64_t size = fileSize(path);
    for (auto _ : state) {
        std::vector<char> buffer(static_cast<size_t>(size));
        const int fd = ::open(path.c_str(), O_RDONLY);
        int64_t got = 0;
        while (fd >= 0 && got < size) {
            const ssize_t n = ::read(fd, buffer.data() + got, static_cast<size_t>(size - got));
            if (n <= 0)
                break;
            got += n;
        }
        if (fd >= 0)
            ::close(fd);
        if (got != size)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetLabel("read(2), new block");
}

BENCHMARK(saveDocument)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(loadDocument)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(plainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(plainReadIntoNewBlock)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KComparable>("KComparable", "KThing");
    registerOnce<KString>("KString", "KComparable");
    registerOnce<KArray>("KArray", "KThing");
    registerOnce<KBag>("KBag", "KArray");
    registerOnce<KNamedBag>("KNamedBag", "KThing");
    folder = std::filesystem::temp_directory_path() / ("kelvaro-bench-document-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

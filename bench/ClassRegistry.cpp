// The class registry and bag growth under a program's load: loading a
// document of 10,000 objects of a class registered first against the same
// class registered after 1,000 others, finding the first and the last of
// 1,000 classes by ID and by name, and 50,000 appends to a bag of grow size
// 1 against std::vector. Prints the figures and their ratios; it is not a
// test.
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KNamedBag.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// An application's value: one section holding one long.
class BenchValue : public KThing {
    K_DECLARE_CLASS(BenchValue)
public:
    void writeToFile(KFile& F, int32_t) override
    {
        KClassWriter writer;
        writer.begin(F, getStaticClass());
        writer.newSection(1);
        F.writeLong(value);
        writer.end();
    }
    void readFromFile(KFile& F) override
    {
        KClassReader reader;
        int32_t version = 0, sections = 0, tag = -1;
        reader.begin(F, getStaticClass(), version, sections);
        reader.nextSection(tag);
        // The long takes four bytes; if the tag differs or fewer are left, value keeps what it
        // had.
        if (tag == 1 && reader.fits(4))
            F.readLong(value);
        reader.skipSection();
        reader.end();
    }
    int32_t value = 0;
};
K_DEFINE_CLASS(BenchValue)

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kOtherClasses = 1000;
constexpr int32_t kObjects = 10000;
constexpr int32_t kAppends = 50000;

std::filesystem::path folder;
std::vector<std::string> otherNames;

KThing* makeThing() { return new KThing(); }

// Returns the shortest of the runs, in nanoseconds: after sorting, the front is the smallest.
// Repeats must be at least 1, or there is no front to read.
double medianNs(int repeats, const std::function<void()>& Work)
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        Work();
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times.front();
}

// Ends the process at once, so no figures are printed from a run that went wrong.
void fail(const char* what)
{
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

// Names of classes with IDs of their own, none of them a framework's.
void makeOtherNames()
{
    std::vector<int32_t> ids;
    // The counter moves on even when a name is skipped, so names never repeat and the loop goes on
    // until exactly 1,000 are kept.
    for (int32_t n = 0; static_cast<int32_t>(otherNames.size()) < kOtherClasses; ++n) {
        const std::string name = "AppClass" + std::to_string(n);
        const int32_t id = KClass::classIDOfName(name.c_str());
        // An ID of 0 or one already taken is passed over, so that every lookup by ID has a single
        // class to find.
        if (id == 0 || std::find(ids.begin(), ids.end(), id) != ids.end())
            continue;
        bool framework = false;
        for (const char* f : { "KThing", "KComparable", "KString", "KArray", "KBag", "KNamedBag", "BenchValue" })
            framework = framework || KClass::classIDOfName(f) == id;
        if (framework)
            continue;
        ids.push_back(id);
        otherNames.push_back(name);
    }
}

// KThing must be registered before this, as it is looked up as the parent of each class.
void registerOthers()
{
    for (const std::string& name : otherNames)
        KClass::registerClass(name.c_str(), KClass::findClass("KThing"), &makeThing, 1);
}

// The framework's few, then BenchValue before or after the others.
void registerAll(bool valueFirst)
{
    // Starts from an empty registry, so the order of the calls below is the order of registration.
    // Parents go before their children, since findClass looks each parent up at that moment.
    KClass::unregisterAll();
    KThing::registerClass("KThing", nullptr, 1);
    KComparable::registerClass("KComparable", KClass::findClass("KThing"), 1);
    KString::registerClass("KString", KClass::findClass("KComparable"), 1);
    KArray::registerClass("KArray", KClass::findClass("KThing"), 1);
    KBag::registerClass("KBag", KClass::findClass("KArray"), 1);
    KNamedBag::registerClass("KNamedBag", KClass::findClass("KThing"), 1);
    if (valueFirst)
        BenchValue::registerClass("BenchValue", KClass::findClass("KThing"), 1);
    registerOthers();
    if (!valueFirst)
        BenchValue::registerClass("BenchValue", KClass::findClass("KThing"), 1);
}

// Gives a document the path, type and version. The saving and the loading documents both go
// through here, so they agree on all of these.
void aim(KDocument& doc, const std::string& path)
{
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    KFileReferencePtr ref(new KFileReference(p));
    doc.setFileReference(*ref);
    doc.setTypeCode(0x54554446);
    doc.setVersion(1);
    doc.setInMemory(true);
}

// Writes one file of 10,000 values under the chosen registration order, then times loading it.
// Each timed run includes making and destroying the document. The best run is divided by the
// object count: 5 ms would be 500 ns per object.
double loadNsPerObject(bool valueFirst, int repeats)
{
    registerAll(valueFirst);
    const std::string path = (folder / "values.TPD").string();
    {
        KDocument doc;
        aim(doc, path);
        KBagPtr values(new KBag());
        // Room for all values at once, so bag growth plays no part in preparing the file.
        values->setGrowSize(kObjects);
        for (int32_t i = 0; i < kObjects; ++i) {
            auto* v = new BenchValue();
            v->value = i;
            values->append(*v);
        }
        doc.putNamedObject(KString("Values"), *values, false);
        if (!doc.save())
            fail("save");
    }
    return medianNs(repeats, [&] {
        KDocument doc;
        aim(doc, path);
        if (!doc.load() || doc.isPartiallyRead())
            fail("load");
    }) / kObjects;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is no number reads as 0 and becomes 1, so the timings always have a run to choose
    // from.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int bagRepeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : repeats;
    folder = std::filesystem::temp_directory_path() / ("kelvaro-bench-registry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    makeOtherNames();

    const double first = loadNsPerObject(true, repeats);
    // Must be the second call: it leaves the registry with the others before BenchValue, the state
    // in which the lookups below are timed.
    const double last = loadNsPerObject(false, repeats);

    // The registry as it stands now: BenchValue last of 1,007.
    constexpr int kLookups = 10000;
    const std::string& firstName = otherNames.front();
    const std::string& lastName = otherNames.back();
    // The IDs are worked out beforehand, so the ID figures time findClass alone and not the
    // hashing of a name.
    const int32_t firstID = KClass::classIDOfName(firstName.c_str());
    const int32_t lastID = KClass::classIDOfName(lastName.c_str());
    // One timed run makes 10,000 calls, long enough for the clock, and is divided back to the cost
    // of one. Checking each result also keeps the call from being dropped as unused.
    auto lookups = [&](auto find) {
        return medianNs(repeats, [&] {
            for (int i = 0; i < kLookups; ++i)
                if (!find())
                    fail("findClass");
        }) / kLookups;
    };
    const double idFirst = lookups([&] { return KClass::findClass(firstID); });
    const double idLast = lookups([&] { return KClass::findClass(lastID); });
    const double nameFirst = lookups([&] { return KClass::findClass(firstName.c_str()); });
    const double nameLast = lookups([&] { return KClass::findClass(lastName.c_str()); });

    // Held here, so that the bags emptied between runs free none of them.
    std::vector<KThingPtr> holders;
    // Plain pointers, so the timed loop reads the same simple array for both containers. They are
    // valid only as long as holders is.
    std::vector<KThing*> things;
    for (int32_t i = 0; i < kAppends; ++i) {
        holders.emplace_back(new KString("x"));
        things.push_back(holders.back().getObjectPointer());
    }
    // The appends alone: the bag and the vector are made before and
    // emptied after the time taken.
    auto appendsNs = [&](int runs, auto make) {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            auto container = make();
            const auto start = Clock::now();
            for (KThing* t : things)
                container.add(t);
            times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
            // Confirms that the container took all 50,000 before its time is used; this lies
            // outside the measured stretch.
            if (container.size() != kAppends)
                fail("append");
        }
        std::sort(times.begin(), times.end());
        return times.front();
    };
    struct BagOf {
        std::unique_ptr<KBag> bag { new KBag() };
        void add(KThing* t) { bag->append(*t); }
        int32_t size() const { return bag->getSize(); }
    };
    struct VectorOf {
        std::vector<KThing*> v;
        void add(KThing* t) { v.push_back(t); }
        int32_t size() const { return static_cast<int32_t>(v.size()); }
    };
    const double bag = appendsNs(bagRepeats, [] { return BagOf(); });
    const double vector = appendsNs(bagRepeats, [] { return VectorOf(); });
    // Only after the last append run, since things points at these objects; and before the classes
    // are unregistered.
    holders.clear();

    std::printf("best of %d runs\n", repeats);
    std::printf("load of %d objects, ns per object: class registered first %.1f, after %d others %.1f, ratio %.2f (target <= 1.2)\n",
        kObjects, first, kOtherClasses, last, last / first);
    std::printf("findClass by ID, ns: first %.1f, last %.1f, ratio %.2f (target <= 2)\n", idFirst, idLast, idLast / idFirst);
    std::printf("findClass by name, ns: first %.1f, last %.1f, ratio %.2f (target <= 2)\n", nameFirst, nameLast,
        nameLast / nameFirst);
    // Dividing nanoseconds by 1e6 gives milliseconds; the ratio uses the raw figures.
    std::printf("%d appends, grow size 1: KBag %.3f ms, std::vector %.3f ms, ratio %.2f (target <= 3)\n", kAppends,
        bag / 1e6, vector / 1e6, bag / vector);

    KClass::unregisterAll();
    // With an error code, a folder that cannot be removed does not throw and the run still ends
    // normally.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

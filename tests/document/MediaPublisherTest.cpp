#include "tape/TapeTestSupport.h"

#include "app/document/KMediaPublisher.h"
#include "core/KFileSystem.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string str(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

KPath nativePath(const std::string& P)
{
    KPath path;
    path.setFromNativeString(KString(P.c_str()));
    return path;
}

KPath folderPath(const fs::path& P) { return nativePath(P.string() + "/"); }

KFileReference referenceTo(const fs::path& P) { return KFileReference(nativePath(P.string())); }

std::string contentOf(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& P, const std::string& Content)
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Content;
}

// Every entry under Root, as paths relative to it.
std::set<std::string> tree(const fs::path& Root)
{
    std::set<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(Root))
        all.insert(fs::relative(e.path(), Root).string());
    return all;
}

struct Published {
    bool answer = false;
    std::string folder; // of the result path, with its trailing "/"
    std::string name;
};

// The old document's folder is the source folder; the new project's "Media"
// folder is the destination.
class MediaPublisherTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        old = folder / "Old";
        media = folder / "New" / "Media";
        fs::create_directories(old);
        fs::create_directories(media);
        renew();
    }

    void renew()
    {
        publisher = new KMediaPublisher();
        KDirectory destination(folderPath(media));
        KDirectory source(folderPath(old));
        publisher->setDestinationDirectory(*new KDirectory(destination));
        publisher->setSourceDirectory(*new KDirectory(source));
    }

    Published publish(const KPath& Source, const char* Extension)
    {
        KFileReference source(Source);
        KString extension(Extension);
        KPath result;
        Published p;
        p.answer = publisher->publishFile(source, extension, result);
        const std::string native = KFileReference(result).getNativeText();
        const auto slash = native.rfind('/');
        p.folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
        p.name = str(result.getName());
        return p;
    }
    Published publish(const fs::path& Source, const char* Extension)
    {
        return publish(nativePath(Source.string()), Extension);
    }

    std::string mediaFolder() const { return media.string() + "/"; }

    fs::path old;
    fs::path media;
    KMediaPublisherPtr publisher;
};

constexpr const char* k30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";

// The name a copy gets: the source's own name unless its extension differs
// from the requested one by so much as letter case, cut to fit, numbered
// past every entry already in the folder.
TEST_F(MediaPublisherTest, CopiesAreNamedAfterTheirSourceCutAndNumbered)
{
    struct Case {
        const char* what;
        std::vector<std::string> taken; // already in "Media"
        const char* source;
        const char* extension;
        int32_t maxLength;
        const char* expected;
    };
    const std::string cut22 = std::string(k30).substr(0, 22) + ".BMP";
    std::vector<std::string> upToNine { cut22 };
    for (int n = 2; n <= 9; ++n)
        upToNine.push_back(std::string(k30).substr(0, 20) + "-" + std::to_string(n) + ".BMP");
    const std::string long30 = std::string(k30) + ".BMP";
    const Case cases[] = {
        { "a name that fits keeps it", {}, "Voice.WAV", "WAV", 26, "Voice.WAV" },
        { "a clash is numbered", { "Voice.WAV" }, "Voice.WAV", "WAV", 26, "Voice-2.WAV" },
        { "the next free number", { "Voice.WAV", "Voice-2.WAV" }, "Voice.WAV", "WAV", 26, "Voice-3.WAV" },
        { "a gap is used", { "Voice.WAV", "Voice-3.WAV" }, "Voice.WAV", "WAV", 26, "Voice-2.WAV" },
        { "the extension test counts case", {}, "drum.wav", "WAV", 26, "drum.wav.WAV" },
        { "another extension is kept in the name", {}, "Voice.aif", "WAV", 26, "Voice.aif.WAV" },
        { "no extension", {}, "Voice", "WAV", 26, "Voice.WAV" },
        { "a taken name differing in case alone", { "VOICE.wav" }, "Voice.WAV", "WAV", 26, "Voice-2.WAV" },
        { "a folder takes its name too", { "Voice.WAV/" }, "Voice.WAV", "WAV", 26, "Voice-2.WAV" },
        { "30 characters are cut to 22", {}, long30.c_str(), "BMP", 26, cut22.c_str() },
        { "-2 keeps 20 of them", { cut22 }, long30.c_str(), "BMP", 26, "ABCDEFGHIJKLMNOPQRST-2.BMP" },
        { "-10 keeps 19", upToNine, long30.c_str(), "BMP", 26, "ABCDEFGHIJKLMNOPQRS-10.BMP" },
        { "exactly the longest name", {}, "ABCDEFGHIJKLMNOPQRSTUV.BMP", "BMP", 26, "ABCDEFGHIJKLMNOPQRSTUV.BMP" },
        { "a shorter limit", {}, "Voice.WAV", "WAV", 8, "Voic.WAV" },
        { "a shorter limit, numbered", { "Voic.WAV" }, "Voice.WAV", "WAV", 8, "Vo-2.WAV" },
        { "a limit below the extension keeps one character", {}, "Voice.WAV", "WAV", 3, "V.WAV" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(media);
        fs::create_directories(media);
        for (const std::string& t : c.taken) {
            if (t.back() == '/')
                fs::create_directories(media / t);
            else
                write(media / t, "taken " + t);
        }
        write(old / c.source, "source");
        renew();
        EXPECT_EQ(publisher->setMaxNameLength(c.maxLength), c.maxLength);

        const Published p = publish(old / c.source, c.extension);
        EXPECT_TRUE(p.answer);
        EXPECT_EQ(p.folder, mediaFolder());
        EXPECT_EQ(p.name, c.expected);
        EXPECT_EQ(contentOf(media / c.expected), "source");
        for (const std::string& t : c.taken) {
            if (t.back() != '/') {
                EXPECT_EQ(contentOf(media / t), "taken " + t) << t;
            }
        }
        EXPECT_EQ(str(publisher->getPublishedName(referenceTo(old / c.source))), c.expected);
        fs::remove(old / c.source);
    }
}

// Sources of one name from many folders: each number makes room for its
// digits, no name is longer than the limit, and each source has its own.
TEST_F(MediaPublisherTest, NumberedNamesMakeRoomForTheirDigits)
{
    const std::string name = std::string(k30) + ".BMP";
    std::vector<std::string> names;
    for (int i = 1; i <= 101; ++i) {
        const fs::path source = old / ("from" + std::to_string(i)) / name;
        write(source, "picture " + std::to_string(i));
        const Published p = publish(source, "BMP");
        ASSERT_TRUE(p.answer) << i;
        names.push_back(p.name);
        EXPECT_EQ(contentOf(media / p.name), "picture " + std::to_string(i)) << p.name;
    }
    const std::string base(k30);
    const struct {
        int index;
        std::string expected;
    } expected[] = {
        { 0, base.substr(0, 22) + ".BMP" },
        { 1, base.substr(0, 20) + "-2.BMP" },
        { 8, base.substr(0, 20) + "-9.BMP" },
        { 9, base.substr(0, 19) + "-10.BMP" },
        { 98, base.substr(0, 19) + "-99.BMP" },
        { 99, base.substr(0, 18) + "-100.BMP" },
        { 100, base.substr(0, 18) + "-101.BMP" },
    };
    for (const auto& e : expected)
        EXPECT_EQ(names[size_t(e.index)], e.expected);
    for (const std::string& n : names)
        EXPECT_LE(n.size(), 26u) << n;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

// A source handed in again keeps the name it was given and is copied once;
// a missing source's name stays its own, so no other source's copy stands
// in for it.
TEST_F(MediaPublisherTest, EachSourceHasOneNameAndOneCopy)
{
    const fs::path a = old / "a" / "Voice.WAV";
    const fs::path b = old / "b" / "Voice.WAV";
    write(a, "from a");
    write(b, "from b");

    EXPECT_EQ(publish(a, "WAV").name, "Voice.WAV");
    write(media / "Voice.WAV", "edited since");
    const Published again = publish(a, "WAV");
    EXPECT_TRUE(again.answer);
    EXPECT_EQ(again.name, "Voice.WAV");
    EXPECT_EQ(again.folder, mediaFolder());
    EXPECT_EQ(contentOf(media / "Voice.WAV"), "edited since") << "copied a second time";

    EXPECT_EQ(publish(b, "WAV").name, "Voice-2.WAV");
    // With its copy gone the source is copied again under its own name,
    // though a lower number is free now.
    fs::remove(media / "Voice-2.WAV");
    fs::remove(media / "Voice.WAV");
    const Published b2 = publish(b, "WAV");
    EXPECT_TRUE(b2.answer);
    EXPECT_EQ(b2.name, "Voice-2.WAV");
    EXPECT_EQ(contentOf(media / "Voice-2.WAV"), "from b");
    EXPECT_FALSE(fs::exists(media / "Voice.WAV"));

    // Missing: not copied, but the name is its own from now on.
    const fs::path gone = old / "c" / "Drum.WAV";
    const Published missing = publish(gone, "WAV");
    EXPECT_FALSE(missing.answer);
    EXPECT_EQ(missing.name, "Drum.WAV");
    EXPECT_EQ(missing.folder, mediaFolder());
    EXPECT_FALSE(fs::exists(media / "Drum.WAV"));
    EXPECT_FALSE(publish(gone, "WAV").answer);
    const fs::path other = old / "d" / "Drum.WAV";
    write(other, "other drum");
    EXPECT_EQ(publish(other, "WAV").name, "Drum-2.WAV");
    EXPECT_FALSE(fs::exists(media / "Drum.WAV"));
    // A file of the missing source's name put in the folder later answers.
    write(media / "Drum.WAV", "found later");
    EXPECT_TRUE(publish(gone, "WAV").answer);
}

// With every number up to 9999 taken the answer is false, and nothing is
// copied or recorded; the last free number is still used.
TEST_F(MediaPublisherTest, NamesRunOutAfter9999)
{
    write(media / "Voice.WAV", "");
    for (int n = 2; n <= 9999; ++n)
        std::ofstream(media / ("Voice-" + std::to_string(n) + ".WAV"));
    const fs::path source = old / "Voice.WAV";
    write(source, "source");
    const auto before = tree(media);

    EXPECT_FALSE(publish(source, "WAV").answer);
    EXPECT_EQ(tree(media), before);
    EXPECT_TRUE(publisher->getPublishedName(referenceTo(source)).isEmpty());

    fs::remove(media / "Voice-9999.WAV");
    const Published last = publish(source, "WAV");
    EXPECT_TRUE(last.answer);
    EXPECT_EQ(last.name, "Voice-9999.WAV");
    EXPECT_EQ(contentOf(media / "Voice-9999.WAV"), "source");
}

// Names from a document become plain, portable names in the destination:
// whatever they hold, the result lies directly in "Media" and nothing is
// made anywhere else.
TEST_F(MediaPublisherTest, HostileNamesNeverLeaveTheDestination)
{
    struct Case {
        const char* what;
        std::string fileName;
        std::string extension; // of the source
        bool onDisk; // a file of that name exists in the source folder
        const char* expected;
    };
    const Case cases[] = {
        { "dot dot", "..", "", false, "_.WAV" },
        { "a climb in the name", "../../escape", "WAV", false, "_.._escape.WAV" },
        { "a Windows path in the name", "C:\\Windows\\win", "ini", false, "C__Windows_win.ini.WAV" },
        { "an absolute path in the name", "/tmp/x", "WAV", false, "_tmp_x.WAV" },
        { "a control character", std::string("a\x01z"), "WAV", false, "a_z.WAV" },
        { "a device name", "con", "WAV", false, "Con_.WAV" },
        { "leading dots", ".hidden", "WAV", true, "hidden.WAV" },
        { "spaces around", " spaced ", "WAV", true, "spaced.WAV" },
        { "a backslash", "a\\b", "WAV", true, "a_b.WAV" },
        { "a colon", "a:b", "WAV", true, "a_b-2.WAV" },
        { "only dots", "...", "", true, "_-2.WAV" },
    };
    const fs::path outside = folder / "outside";
    fs::create_directories(outside);
    const auto around = tree(folder);
    std::set<std::string> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KPath source = folderPath(old);
        source.setFileName(KString(c.fileName.c_str()));
        source.setExtension(KString(c.extension.c_str()));
        if (c.onDisk) {
            ASSERT_EQ(c.fileName.find('/'), std::string::npos);
            write(old / (c.fileName + (c.extension.empty() ? "" : "." + c.extension)), c.what);
        }
        const Published p = publish(source, "WAV");
        EXPECT_EQ(p.answer, c.onDisk);
        EXPECT_EQ(p.folder, mediaFolder());
        EXPECT_EQ(p.name, c.expected);
        EXPECT_TRUE(KFileSystem::isSafeName(KString(p.name.c_str())));
        if (c.onDisk) {
            EXPECT_EQ(contentOf(media / p.name), c.what);
            made.insert(p.name);
        }
    }
    std::set<std::string> inMedia;
    for (const auto& e : fs::directory_iterator(media))
        inMedia.insert(e.path().filename().string());
    EXPECT_EQ(inMedia, made);
    for (const std::string& entry : tree(folder)) {
        if (entry.rfind("New/Media/", 0) != 0 && entry.rfind("Old/", 0) != 0) {
            EXPECT_TRUE(around.count(entry)) << "made outside: " << entry;
        }
    }

    // An extension that is no plain extension names nothing.
    write(old / "Plain.WAV", "plain");
    for (const char* extension : { "../WAV", "W/AV", "W.AV", "..", "W*V" }) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(publish(old / "Plain.WAV", extension).answer);
        EXPECT_TRUE(publisher->getPublishedName(referenceTo(old / "Plain.WAV")).isEmpty());
    }
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(media), fs::directory_iterator())), made.size());
}

// Only files inside the converted document's folder are copied: a file
// elsewhere, a link leading out, and any file when no source folder was
// given are not, though their names are given as for a missing file.
TEST_F(MediaPublisherTest, FilesOutsideTheSourceFolderAreNeverCopied)
{
    const fs::path secret = folder / "outside" / "Secret.WAV";
    write(secret, "private");
    fs::create_symlink(secret, old / "Link.WAV");
    write(old / "sub" / "Inside.WAV", "inside");

    struct Case {
        const char* what;
        fs::path source;
        bool withSourceFolder;
        bool copied;
        const char* name;
    };
    const Case cases[] = {
        { "a file elsewhere", secret, true, false, "Secret.WAV" },
        { "a link leading out", old / "Link.WAV", true, false, "Link.WAV" },
        { "a file in a subfolder", old / "sub" / "Inside.WAV", true, true, "Inside.WAV" },
        { "no source folder", old / "sub" / "Inside.WAV", false, false, "Inside.WAV" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(media);
        fs::create_directories(media);
        renew();
        if (!c.withSourceFolder)
            publisher->resetSourceDirectory();
        const Published p = publish(c.source, "WAV");
        EXPECT_EQ(p.answer, c.copied);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(fs::exists(media / c.name), c.copied);
        EXPECT_EQ(str(publisher->getPublishedName(referenceTo(c.source))), c.name);
    }
}

// Without a destination nothing is copied; the name is still worked out in
// the folder the caller's path names, and recorded.
TEST_F(MediaPublisherTest, WithoutADestinationNothingIsCopied)
{
    write(old / "Voice.WAV", "source");
    publisher->resetDestinationDirectory();
    EXPECT_FALSE(publisher->hasDestinationDirectory());
    KDirectoryPtr none;
    EXPECT_FALSE(publisher->getDestinationDirectory(none));

    KFileReference source(nativePath((old / "Voice.WAV").string()));
    KString extension("WAV");
    KPath result = folderPath(media);
    EXPECT_FALSE(publisher->publishFile(source, extension, result));
    EXPECT_EQ(str(result.getName()), "Voice.WAV");
    EXPECT_TRUE(fs::is_empty(media));
    EXPECT_FALSE(publisher->publishFile(source, extension, result)) << "the recorded branch";
    EXPECT_TRUE(fs::is_empty(media));

    publisher->setDestinationDirectory(*new KDirectory(folderPath(media)));
    KDirectoryPtr set;
    EXPECT_TRUE(publisher->getDestinationDirectory(set));
    EXPECT_EQ(set->getPath(), folderPath(media));
    EXPECT_TRUE(publisher->publishFile(source, extension, result));
    EXPECT_EQ(contentOf(media / "Voice.WAV"), "source");
}

}

/*
 * Tests how KPath splits text into server, volume, directories, file name and extension, and how
 * it joins them again. A form number selects the syntax: 2 for Windows, 1 for Macintosh, 0 and 3
 * for slash-separated text, with separate calls for the native form. Building also takes a mode,
 * where 0 writes the path alone and 1 puts the application directory before a relative one. Most
 * tests parse a short text, change or compare the path, and check the rebuilt text. The
 * application directory comes from a source function shared by all paths, so its fixture resets it
 * after each test.
 */
#include "core/KPath.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An empty KString may have no text pointer, and building a std::string from null is undefined, so
// null becomes an empty string.
std::string textOf(const KString& s)
{
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// A missing entry is written as a visible mark, so a gap in the list fails a comparison instead of
// crashing the test.
std::vector<std::string> directoriesOf(const KPath& p)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < p.getDirectoryCount(); ++i)
        names.push_back(p.getDirectory(i) ? textOf(*p.getDirectory(i)) : std::string("<null>"));
    return names;
}

KPath parsed(const char* text, int32_t form)
{
    KPath p;
    p.setFromString(KString(text), form);
    return p;
}

KPath native(const char* text)
{
    KPath p;
    p.setFromNativeString(KString(text));
    return p;
}

constexpr int32_t Native = -100; // marks the native form in the table

// One input text with the elements it must split into. The server, volume and name fields use an
// empty string for an element that is absent.
struct ParseCase {
    const char* text;
    int32_t form;
    const char* server;
    const char* volume;
    std::vector<std::string> directories;
    const char* fileName;
    const char* extension;
    int32_t kind;
    const char* built; // mode 0 in the same form
};

const ParseCase parseCases[] = {
    // Windows form, with volume and network server.
    { R"(C:\dir\file.txt)", 2, "", "C", { "dir" }, "file", "txt", KPath::KindFile, R"(C:\dir\file.txt)" },
    { R"(C:\)", 2, "", "C", {}, "", "", KPath::KindVolume, R"(C:\)" },
    { "C:", 2, "", "", {}, "C:", "", KPath::KindFile, "C:" },
    { R"(C:\a\b\)", 2, "", "C", { "a", "b" }, "", "", KPath::KindDirectory, R"(C:\a\b\)" },
    { R"(C:\a\b)", 2, "", "C", { "a" }, "b", "", KPath::KindFile, R"(C:\a\b)" },
    { R"(dir\\file)", 2, "", "", { "dir" }, "file", "", KPath::KindFile, R"(dir\file)" },
    { R"(\lead\x)", 2, "", "", { "lead" }, "x", "", KPath::KindFile, R"(lead\x)" },
    { R"(\\srv\share\dir\f.txt)", 2, "srv", "", { "share", "dir" }, "f", "txt", KPath::KindFile,
        R"(\\srv\share\dir\f.txt)" },
    { R"(\\srv)", 2, "srv", "", {}, "", "", KPath::KindEmpty, R"(\\srv\)" },
    { R"(..\x.txt)", 2, "", "", { ".." }, "x", "txt", KPath::KindFile, R"(..\x.txt)" },
    { R"(C:\dir\..)", 2, "", "C", { "dir" }, "..", "", KPath::KindFile, R"(C:\dir\..)" },
    { R"(C:\dir\..\)", 2, "", "C", { "dir", ".." }, "", "", KPath::KindDirectory, R"(C:\dir\..\)" },
    { "a.b.c", 2, "", "", {}, "a.b", "c", KPath::KindFile, "a.b.c" },
    { "file.", 2, "", "", {}, "file.", "", KPath::KindFile, "file." },
    { ".profile", 2, "", "", {}, ".profile", "", KPath::KindFile, ".profile" },
    { "", 2, "", "", {}, "", "", KPath::KindEmpty, "" },
    // A volume never swallows a directory name.
    { R"(a\C:\b)", 2, "", "", { "a", "C:" }, "b", "", KPath::KindFile, R"(a\C:\b)" },
    // Macintosh form.
    { "HD:Folder:file", 1, "", "HD", { "Folder" }, "file", "", KPath::KindFile, "HD:Folder:file" },
    { ":Folder:file", 1, "", "", { "Folder" }, "file", "", KPath::KindFile, ":Folder:file" },
    { "HD:", 1, "", "HD", {}, "", "", KPath::KindVolume, "HD:" },
    { "HD:a:b:", 1, "", "HD", { "a", "b" }, "", "", KPath::KindDirectory, "HD:a:b:" },
    // Form 0: the first name of a relative text is the volume.
    { "/usr/local/f", 0, "", "", { "usr", "local" }, "f", "", KPath::KindFile, "usr/local/f" },
    { "usr/local/f", 0, "", "usr", { "local" }, "f", "", KPath::KindFile, "usr/local/f" },
    // Form 3 has no volume.
    { "a/b/c.txt", 3, "", "", { "a", "b" }, "c", "txt", KPath::KindFile, "a/b/c.txt" },
    // Outside the forms nothing is split.
    { "a/b.c", 9, "", "", { "a/b.c" }, "", "", KPath::KindDirectory, "a/b.c" },
    // Native form: POSIX paths of this machine.
    { "/home/u/f.txt", Native, "", "/", { "home", "u" }, "f", "txt", KPath::KindFile, "/home/u/f.txt" },
    { "/", Native, "", "/", {}, "", "", KPath::KindVolume, "/" },
    { "//a//b/", Native, "", "/", { "a", "b" }, "", "", KPath::KindDirectory, "/a/b/" },
    { "rel/dir/", Native, "", "", { "rel", "dir" }, "", "", KPath::KindDirectory, "rel/dir/" },
    { "/tmp/.hidden", Native, "", "/", { "tmp" }, ".hidden", "", KPath::KindFile, "/tmp/.hidden" },
    { "/x/back\\slash:c", Native, "", "/", { "x" }, "back\\slash:c", "", KPath::KindFile, "/x/back\\slash:c" },
};

TEST(PathText, ParsesAndBuildsEveryForm)
{
    for (const ParseCase& c : parseCases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' form " + std::to_string(c.form));
        // Native is only a mark for this table and must not reach setFromString as a form, so
        // every use of the form chooses between the two calls.
        KPath p = c.form == Native ? native(c.text) : parsed(c.text, c.form);
        EXPECT_EQ(textOf(p.getServer()), c.server);
        EXPECT_EQ(textOf(p.getVolume()), c.volume);
        EXPECT_EQ(directoriesOf(p), c.directories);
        EXPECT_EQ(textOf(p.getFileName()), c.fileName);
        EXPECT_EQ(textOf(p.getExtension()), c.extension);
        EXPECT_EQ(p.getKind(), c.kind);
        KString built = c.form == Native ? p.getAsNativeString(0) : p.getAsString(c.form, 0);
        EXPECT_EQ(textOf(built), c.built);

        // What was built parses back to the same elements (form 0 loses a
        // leading separator by design, and the unsplit form has none).
        if (c.form == 1 || c.form == 2 || c.form == 3 || c.form == Native) {
            KPath again = c.form == Native ? native(c.built) : parsed(c.built, c.form);
            EXPECT_TRUE(again == p);
        }
    }
}

TEST(PathText, ParsingReplacesEveryElement)
{
    KPath p = parsed(R"(\\srv\share\f.txt)", 2);
    // The second text has no server, directories or file, so anything left over from the first
    // parse would break the equality.
    p.setFromString(KString("HD:"), 1);
    EXPECT_TRUE(p == parsed("HD:", 1));
    EXPECT_TRUE(p.getServer().isEmpty());
}

TEST(PathText, BuildsIntoOtherForms)
{
    KPath win = parsed(R"(C:\a\f.txt)", 2);
    // The elements do not depend on the form they were read in, so a Windows path can be written
    // with the separators of another form.
    EXPECT_EQ(textOf(win.getAsString(1, 0)), "C:a:f.txt");
    EXPECT_EQ(textOf(win.getAsString(0, 0)), "C/a/f.txt");
    // Form 3 writes a volume set by hand directly before the first name.
    EXPECT_EQ(textOf(win.getAsString(3, 0)), "Ca/f.txt");

    // The Macintosh leading colon is only for a path without volume.
    EXPECT_EQ(textOf(parsed(R"(a\b\)", 2).getAsString(1, 0)), ":a:b:");
    // Without directories the name stands alone, and the leading colon is left out as well.
    EXPECT_EQ(textOf(parsed("f.txt", 2).getAsString(1, 0)), "f.txt");

    // A server is written in the Windows form only, and hides the volume.
    KPath unc = parsed(R"(\\srv\share\f)", 2);
    EXPECT_EQ(textOf(unc.getAsString(3, 0)), "share/f");

    // Any mode but 0 and 1 gives only the Windows server prefix.
    EXPECT_EQ(textOf(unc.getAsString(2, 5)), R"(\\srv\)");
    // This path has a volume but no server, so nothing at all is written.
    EXPECT_EQ(textOf(win.getAsString(2, 5)), "");
    EXPECT_EQ(textOf(win.getAsNativeString(5)), "");
}

TEST(PathText, NativeTextOfStoredPathsIsNeverRelative)
{
    // Volumes and servers from other machines become top-level folders, so
    // they can never resolve against the current folder.
    EXPECT_EQ(textOf(parsed(R"(C:\Users\x\a.wav)", 2).getAsNativeString(0)), "/C/Users/x/a.wav");
    EXPECT_EQ(textOf(parsed("HD:Folder:a.aif", 1).getAsNativeString(0)), "/HD/Folder/a.aif");
    EXPECT_EQ(textOf(parsed(R"(\\srv\share\f)", 2).getAsNativeString(0)), "/srv/share/f");
    // With neither volume nor server there is nothing to place below the root, and the text stays
    // relative.
    EXPECT_EQ(textOf(parsed(R"(Media\a.wav)", 2).getAsNativeString(0)), "Media/a.wav");
}

class ApplicationDirectory : public ::testing::Test {
protected:
    // The source is static state of KPath. Without this reset, a later test that expects no source
    // would still find the folder of an earlier one.
    void TearDown() override { KPath::setApplicationDirectorySource(nullptr); }

    static const KPath* windowsProgramFolder()
    {
        // Parsed once on the first call and kept until the program ends, so the returned pointer
        // stays valid for KPath to read.
        static KPath folder = parsed(R"(D:\app\)", 2);
        return &folder;
    }
    static const KPath* nativeProgramFolder()
    {
        static KPath folder = native("/opt/kelvaro/");
        return &folder;
    }
};

TEST_F(ApplicationDirectory, ModeOneLeadsARelativePathWithIt)
{
    KPath::setApplicationDirectorySource(&windowsProgramFolder);
    EXPECT_EQ(textOf(parsed(R"(sub\f.txt)", 2).getAsString(2, 1)), R"(D:\app\sub\f.txt)");
    // A path with its own volume is absolute, so mode 1 adds nothing to it.
    EXPECT_EQ(textOf(parsed(R"(C:\x\f.txt)", 2).getAsString(2, 1)), R"(C:\x\f.txt)");
    // No Macintosh leading colon after the application directory.
    EXPECT_EQ(textOf(parsed(R"(sub\f)", 2).getAsString(1, 1)), "D:app:sub:f");

    // Replaces the first source, and the next build already uses the new folder.
    KPath::setApplicationDirectorySource(&nativeProgramFolder);
    EXPECT_EQ(textOf(native("Media/a.wav").getAsNativeString(1)), "/opt/kelvaro/Media/a.wav");
    EXPECT_EQ(textOf(native("/etc/x").getAsNativeString(1)), "/etc/x");
}

TEST_F(ApplicationDirectory, ModeOneWithoutTheServiceIsReported)
{
    ErrorRecorder errors;
    // With no source set, the relative path is written as in mode 0 and the report is the one an
    // empty smart pointer makes.
    EXPECT_EQ(textOf(native("Media/a.wav").getAsNativeString(1)), "Media/a.wav");
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0].code, 18);
    EXPECT_EQ(errors.reports()[0].signature, "KThing& KThingPtr::getObject() const");

    errors.clear();
    // An absolute path does not need the application directory, so the missing source goes
    // unreported.
    EXPECT_EQ(textOf(native("/abs").getAsNativeString(1)), "/abs");
    EXPECT_TRUE(errors.empty());
}

// This setter differs from parsing for a leading point: .profile becomes an empty name with
// extension profile, while parsing keeps it whole as the file name. A point at the end still stays
// in the name. Each case starts from old.ext, so an empty text must clear both elements.
TEST(PathElements, FileNameWithExtensionSplitsAtTheLastPoint)
{
    struct Case {
        const char* text;
        const char* fileName;
        const char* extension;
    } cases[] = {
        { "", "", "" },
        { "name.", "name.", "" },
        { ".profile", "", "profile" },
        { "a.b.c", "a.b", "c" },
        { "plain", "plain", "" },
    };
    for (const Case& c : cases) {
        KPath p = parsed("old.ext", 2);
        p.setFileNameWithExtension(KString(c.text));
        EXPECT_EQ(textOf(p.getFileName()), c.fileName) << c.text;
        EXPECT_EQ(textOf(p.getExtension()), c.extension) << c.text;
    }
}

// The name is the volume, the last directory or the file name with its extension, depending on the
// kind. The point appears only with an extension. A path with a server alone has no name.
TEST(PathElements, NameFollowsTheKind)
{
    EXPECT_EQ(textOf(parsed(R"(C:\)", 2).getName()), "C");
    EXPECT_EQ(textOf(parsed(R"(C:\a\b\)", 2).getName()), "b");
    EXPECT_EQ(textOf(parsed(R"(C:\a\f.txt)", 2).getName()), "f.txt");
    EXPECT_EQ(textOf(parsed(R"(C:\a\f)", 2).getName()), "f");
    EXPECT_EQ(textOf(native("/").getName()), "/");
    EXPECT_EQ(textOf(parsed(R"(\\srv)", 2).getName()), "");

    // An extension is enough to make the path a file, even with an empty file name.
    KPath onlyExtension;
    onlyExtension.setExtension(KString("txt"));
    EXPECT_EQ(onlyExtension.getKind(), KPath::KindFile);
    EXPECT_EQ(textOf(onlyExtension.getName()), ".txt");
}

TEST(PathElements, EditingElementsAndBuildingAgain)
{
    KPath p = parsed(R"(C:\docs\story.tpd)", 2);
    p.setExtension(KString("bak"));
    p.appendDirectory(KString("old"));
    // An empty name is ignored; otherwise the text below would show a second separator after old.
    p.appendDirectory(KString(""));
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(C:\docs\old\story.bak)");
    p.clearFileName();
    p.clearExtension();
    // With no file name or extension left, the path is a directory and ends in a separator.
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(C:\docs\old\)");
    p.clearVolume();
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(docs\old\)");
    p.clearDirectories();
    EXPECT_TRUE(p.isEmpty());

    p.set(KString("C"), KString("dir"), KString("f"), KString("txt"));
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(C:\dir\f.txt)");
    // An empty directory argument leaves the list empty, which also shows that set drops dir from
    // the call before. An empty extension writes no point.
    p.set(KString("C"), KString(""), KString("f"), KString(""));
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(C:\f)");

    // A server alone makes the path non-empty, although its kind is KindEmpty in the parse table.
    EXPECT_FALSE(parsed(R"(\\srv)", 2).isEmpty());
    KPath cleared = parsed(R"(\\srv\a\b)", 2);
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
}

TEST(PathElements, DirectoryAccessOutsideTheListIsNull)
{
    // The path has two directories, so only the indexes 0 and 1 give a name; the count itself is
    // already outside.
    KPath p = parsed(R"(a\b\)", 2);
    EXPECT_EQ(p.getDirectory(-1), nullptr);
    EXPECT_EQ(p.getDirectory(2), nullptr);
    ASSERT_NE(p.getDirectory(1), nullptr);
    EXPECT_EQ(textOf(*p.getDirectory(1)), "b");
}

TEST(PathElements, HeapNamesAreSharedOthersCopied)
{
    KStringPtr heapName;
    heapName.newObject();
    heapName.getObject() = "shared";
    KString localName("local");

    KPath p;
    // The path keeps this very object, so a later change through heapName would show in the path.
    // A name on the stack could not be shared that way, since it ends with its scope.
    p.appendDirectory(heapName.getObject());
    p.appendDirectory(localName);
    EXPECT_EQ(p.getDirectory(0), heapName.getObjectPointer());
    EXPECT_NE(p.getDirectory(1), &localName);
    // The path holds its own copy of this name, so the change must not reach it.
    localName = "changed";
    EXPECT_EQ(directoriesOf(p), (std::vector<std::string> { "shared", "local" }));
}

TEST(PathValue, CopiesOwnTheirDirectoryNames)
{
    KPath original = parsed(R"(\\srv\a\b\f.txt)", 2);
    KPath copy(original);
    // The target starts with another volume and other directories, so old elements that survived
    // the assignment would show up in the comparison.
    KPath assigned = parsed("HD:x:y", 1);
    assigned = original;
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(assigned == original);
    // Copying a path duplicates the names, unlike appendDirectory, which shares a name on the
    // heap.
    EXPECT_NE(copy.getDirectory(0), original.getDirectory(0));

    *original.getDirectory(0) = "changed";
    EXPECT_EQ(directoriesOf(copy), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(directoriesOf(assigned), (std::vector<std::string> { "a", "b" }));
}

TEST(PathValue, SelfAssignmentKeepsThePath)
{
    KPath p = parsed(R"(C:\a\b\f.txt)", 2);
    KPath& same = p;
    // An assignment that emptied its own directory list before reading the source would lose a and
    // b here.
    p = same;
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(C:\a\b\f.txt)");
}

// Letter case counts in volume, directories and extension, and the file b is not the directory b.
// The two operators are checked as exact opposites for each pair.
TEST(PathValue, ComparisonIsExactInEveryElement)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        { R"(C:\A)", R"(c:\a)", false },
        { R"(C:\a\f.txt)", R"(C:\a\f.txt)", true },
        { R"(C:\a\f.txt)", R"(C:\a\f.TXT)", false },
        { R"(C:\a\f.txt)", R"(D:\a\f.txt)", false },
        { R"(C:\a\f.txt)", R"(C:\a\b\f.txt)", false },
        { R"(C:\a\b\)", R"(C:\a\c\)", false },
        { R"(\\one\a)", R"(\\two\a)", false },
        { R"(C:\a\b)", R"(C:\a\b\)", false },
    };
    for (const Case& c : cases) {
        KPath a = parsed(c.a, 2);
        KPath b = parsed(c.b, 2);
        EXPECT_EQ(a == b, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(a != b, !c.equal) << c.a << " vs " << c.b;
    }
}

// The volume alone is not enough: C:\..\f has one but starts with "..", so it counts as relative.
// A bare volume is absolute.
TEST(PathRelative, AbsoluteNeedsAVolumeAndNoLeadingParent)
{
    EXPECT_TRUE(parsed(R"(C:\a\f)", 2).isAbsolute());
    EXPECT_TRUE(parsed(R"(C:\)", 2).isAbsolute());
    EXPECT_TRUE(native("/usr/x").isAbsolute());
    EXPECT_FALSE(parsed(R"(a\f)", 2).isAbsolute());
    EXPECT_FALSE(parsed(R"(C:\..\f)", 2).isAbsolute());
    EXPECT_FALSE(native("usr/x").isAbsolute());
}

TEST(PathRelative, MakeRelativeAndAbsoluteAgainstABase)
{
    struct Case {
        const char* path;
        const char* base;
        const char* relative;
    } cases[] = {
        { R"(C:\a\b\c\f.txt)", R"(C:\a\x\)", R"(..\b\c\f.txt)" },
        { R"(C:\a\b\f.txt)", R"(C:\a\b\)", "f.txt" },
        { R"(C:\f.txt)", R"(C:\a\b\)", R"(..\..\f.txt)" },
        { R"(C:\a\b\c\)", R"(C:\a\)", R"(b\c\)" },
    };
    for (const Case& c : cases) {
        KPath base = parsed(c.base, 2);
        KPath p = parsed(c.path, 2);
        p.makeRelative(base);
        EXPECT_EQ(textOf(p.getAsString(2, 0)), c.relative) << c.path;
        p.makeAbsolute(base);
        EXPECT_EQ(textOf(p.getAsString(2, 0)), c.path) << c.relative;
    }
}

// No chain of parent steps leads from one volume or server to another, so makeRelative leaves such
// paths alone. makeAbsolute likewise keeps a path that is already absolute.
TEST(PathRelative, DifferentVolumesOrServersStayAsTheyAre)
{
    KPath p = parsed(R"(D:\a\f.txt)", 2);
    p.makeRelative(parsed(R"(C:\a\)", 2));
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(D:\a\f.txt)");

    KPath unc = parsed(R"(\\one\a\f)", 2);
    unc.makeRelative(parsed(R"(\\two\a\)", 2));
    EXPECT_EQ(textOf(unc.getAsString(2, 0)), R"(\\one\a\f)");

    KPath absolute = parsed(R"(D:\x\f)", 2);
    absolute.makeAbsolute(parsed(R"(C:\a\)", 2));
    EXPECT_EQ(textOf(absolute.getAsString(2, 0)), R"(D:\x\f)");
}

TEST(PathRelative, MoreParentsThanTheBaseHasAddNoNames)
{
    KPath p = parsed(R"(..\..\..\f)", 2);
    // The first ".." removes a; the other two find nothing left to remove and are dropped, which
    // leaves C:\f.
    p.makeAbsolute(parsed(R"(C:\a\)", 2));
    EXPECT_EQ(textOf(p.getAsString(2, 0)), R"(C:\f)");
}

TEST(PathRelative, NativePathsAgainstTheirOwnBase)
{
    KPath base = native("/home/u/stories/");
    KPath p = native("/home/u/media/a.wav");
    // home and u are shared, so only stories turns into "..", and the root volume is dropped until
    // makeAbsolute restores it.
    p.makeRelative(base);
    EXPECT_EQ(textOf(p.getAsNativeString(0)), "../media/a.wav");
    p.makeAbsolute(base);
    EXPECT_EQ(textOf(p.getAsNativeString(0)), "/home/u/media/a.wav");
}

TEST(PathRelative, APathUsedAsItsOwnBase)
{
    KPath p = parsed(R"(C:\a\b\f.txt)", 2);
    // Every directory is shared with the base, so only the file name remains.
    p.makeRelative(p);
    EXPECT_EQ(textOf(p.getAsString(2, 0)), "f.txt");

    // The base is read as it was before the path changed.
    KPath q = parsed(R"(..\x\)", 2);
    // By the rule of the earlier cases, ".." takes x off the base, and the path's own x is then
    // appended, which gives ".." and x again.
    q.makeAbsolute(q);
    EXPECT_EQ(directoriesOf(q), (std::vector<std::string> { "..", "x" }));
}

}

/*
 * Checks the file, file reference and directory copy operations against real files in a temporary
 * folder. The fixture makes that folder before a test and deletes it with its contents afterwards.
 * Its helpers prepare and inspect files through the standard streams, so what the class under test
 * wrote is judged without using that class. Most tests run the same calls in several modes: the
 * mode is set first, then the file is created or opened, used and closed, and the disk is compared
 * with the expected bytes. Misuse is checked through an ErrorRecorder, which must exist before the
 * calls whose reports it is to hold.
 */
#include "core/KDirectory.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KMemory.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A callback for nftw; a result other than zero, here a failed remove, ends the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// A null text pointer becomes an empty string, because constructing a std::string from null is not
// allowed. The stored length is used, not a search for a terminator.
std::string textOf(const KString& s)
{
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// Each test works in a folder of its own.
class FileTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X characters in the buffer itself, so it needs a writable string.
    // The folder name is taken over only on success and gets a trailing slash, which lets the
    // helpers simply append a file name.
    void SetUp() override
    {
        std::string name = ::testing::TempDir() + "kfile-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name + "/";
    }
    // FTW_DEPTH visits the contents before their folder, as a folder must be empty to be removed.
    // FTW_PHYS keeps the walk from following symbolic links out of the folder. The 16 limits how
    // many directories nftw holds open at once.
    void TearDown() override { ::nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

    KPath pathOf(const std::string& name) const
    {
        KPath p;
        p.setFromNativeString(KString((dir + name).c_str()));
        return p;
    }
    // The stream is closed when the function returns, so a file opened afterwards sees all the
    // bytes. Existing contents are replaced.
    void writeBytes(const std::string& name, const Bytes& bytes)
    {
        std::ofstream out(dir + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& name, const std::string& text)
    {
        writeBytes(name, Bytes(text.begin(), text.end()));
    }
    // A missing file gives an empty result, just like an empty one, so a test that must tell them
    // apart needs another check.
    Bytes readBytes(const std::string& name)
    {
        std::ifstream in(dir + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        return Bytes(text.begin(), text.end());
    }
    std::string readText(const std::string& name)
    {
        Bytes b = readBytes(name);
        return std::string(b.begin(), b.end());
    }

    std::string dir;
};

// The typed values as the stored formats lay them out.
const Bytes kTypedBytes = {
    0x00, 0x00, 0x00, 0x01, // long 1
    0xFF, 0xFE, // short -2
    0x3F, 0x80, 0x00, 0x00, // float 1.0
    0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // double 1.0
    0x01, // true
    0x00, // false
    'x', // char
    0x80, 0x00, 0x00, 0x00, // long minimum
    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // double -2.0
};

// The order must match kTypedBytes value for value: 4+2+4+8+1+1+1+4+8 makes 33 bytes. The return
// values checked here are the byte counts.
void writeTypedValues(KFile& f)
{
    EXPECT_EQ(f.writeLong(1), 4);
    EXPECT_EQ(f.writeShort(-2), 2);
    EXPECT_EQ(f.writeFloat(1.0f), 4);
    EXPECT_EQ(f.writeDouble(1.0), 8);
    EXPECT_EQ(f.writeBool(true), 1);
    EXPECT_EQ(f.writeBool(false), 1);
    EXPECT_EQ(f.writeChar('x'), 1);
    f.writeLong(INT32_MIN);
    f.writeDouble(-2.0);
}

// The passes share one file name, so create must empty what the previous mode left behind. The
// disk is compared only after the close, since the buffered and memory modes may hold bytes until
// then.
TEST_F(FileTest, TypedValuesAreBigEndianInEveryWritingMode)
{
    for (KFileMode mode : { kFileModeDirect, kFileModeBufferedWrite, kFileModeWriteToMemory }) {
        KFile f(pathOf("typed.bin"));
        f.setMode(mode);
        f.create();
        f.open();
        ASSERT_TRUE(f.isOpen()) << mode;
        writeTypedValues(f);
        f.close();
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(f.getError(), 0);
        EXPECT_EQ(readBytes("typed.bin"), kTypedBytes) << "mode " << mode;
    }
}

TEST_F(FileTest, TypedValuesReadBackInBothReadingModes)
{
    Bytes bytes = kTypedBytes;
    bytes.push_back(0x02); // any byte but 1 reads as false
    writeBytes("typed.bin", bytes);
    for (KFileMode mode : { kFileModeDirect, kFileModeReadAll }) {
        KFile f(pathOf("typed.bin"));
        f.setMode(mode);
        f.open();
        int32_t l = 0, minimum = 0;
        int16_t s = 0;
        float fl = 0;
        double d = 0, negative = 0;
        // The starting values are the opposite of the expected ones, so a read that leaves its
        // variable untouched is noticed.
        bool t = false, fa = true, two = true;
        char c = 0;
        // The integer reads hand the value back as their result as well as storing it in the
        // argument.
        EXPECT_EQ(f.readLong(l), 1);
        EXPECT_EQ(f.readShort(s), -2);
        f.readFloat(fl);
        f.readDouble(d);
        f.readBool(t);
        f.readBool(fa);
        f.readChar(c);
        f.readLong(minimum);
        f.readDouble(negative);
        f.readBool(two);
        EXPECT_EQ(fl, 1.0f);
        EXPECT_EQ(d, 1.0);
        EXPECT_TRUE(t);
        EXPECT_FALSE(fa);
        EXPECT_EQ(c, 'x');
        EXPECT_EQ(minimum, INT32_MIN);
        EXPECT_EQ(negative, -2.0);
        EXPECT_FALSE(two);
        EXPECT_EQ(f.getError(), 0) << "mode " << mode;
        // All 34 bytes, the 33 typed ones and the extra one, must be used up; a value read with
        // the wrong width would show here.
        EXPECT_EQ(f.getRemaining(), 0);
        f.close();
    }
}

TEST_F(FileTest, TypedReadsAtTheEndFailCleanly)
{
    writeBytes("short.bin", { 0x00, 0x01, 0x02 });
    // Whole file in memory: nothing is copied and the position stays.
    {
        KFile f(pathOf("short.bin"));
        f.setMode(kFileModeReadAll);
        f.open();
        EXPECT_EQ(f.getRemaining(), 3);
        int32_t l = 77;
        EXPECT_EQ(f.readLong(l), 0);
        EXPECT_EQ(f.getError(), 40);
        EXPECT_EQ(f.getPosition(), 0);
        // Cleared so that the zero expected after the next read tells of that read alone.
        f.resetError();
        int16_t s = 0;
        // The failed read of four bytes left the position at 0, so the first two bytes, 00 01, are
        // still there to be read. One byte then remains, too few for the double below, which is
        // set to zero instead of keeping its 5.
        EXPECT_EQ(f.readShort(s), 0x0001);
        EXPECT_EQ(f.getError(), 0);
        double d = 5;
        f.readDouble(d);
        EXPECT_EQ(d, 0.0);
        EXPECT_EQ(f.getError(), 40);
        // A position beyond the end is taken; reading there fails the same.
        f.resetError();
        f.setPosition(1000);
        char c = 'q';
        f.readChar(c);
        EXPECT_EQ(c, 0);
        EXPECT_EQ(f.getError(), 40);
        f.close();
    }
    // Direct: what was there is delivered, the missing bytes count zero.
    {
        KFile f(pathOf("short.bin"));
        f.open();
        int32_t l = 0;
        // The three bytes 00 01 02 fill the upper part and the missing fourth counts as 00, giving
        // 0x00010200. The whole-file mode above gives 0 for the same request.
        EXPECT_EQ(f.readLong(l), 0x00010200);
        EXPECT_EQ(f.getError(), 40);
        f.close();
    }
}

TEST_F(FileTest, WriteToMemoryReachesTheDiskAtClose)
{
    // 0x80000 + 1000 is 525288 bytes, more than the 0x80000 block after which buffered writing
    // goes to the disk; memory mode must still hold everything back.
    std::string big(0x80000 + 1000, 'a');
    KFile f(pathOf("mem.bin"));
    f.setMode(kFileModeWriteToMemory);
    f.create();
    f.open();
    EXPECT_EQ(f.write(big.data(), static_cast<int32_t>(big.size())), static_cast<int32_t>(big.size()));
    EXPECT_TRUE(readBytes("mem.bin").empty()); // nothing on disk before the close
    // Going back and overwriting three bytes must not shorten the file: the position ends at 13,
    // yet the close has to write all 525288 bytes.
    f.setPosition(10);
    f.writeText("XYZ");
    EXPECT_EQ(f.getPosition(), 13);
    char c;
    EXPECT_EQ(f.read(&c, 1), 0); // reads deliver nothing, and nothing is reported
    f.close();
    big.replace(10, 3, "XYZ");
    EXPECT_EQ(readText("mem.bin"), big);
}

TEST_F(FileTest, BufferedWritingFlushesFullBlocks)
{
    std::string block(0x80000, 'b');
    KFile f(pathOf("buf.bin"));
    f.setMode(kFileModeBufferedWrite);
    f.create();
    f.open();
    // Exactly one full block goes out at once. The single character after it stays pending, and
    // getSize does not count it; the close has to deliver it.
    f.write(block.data(), 0x80000);
    EXPECT_EQ(f.getSize(), 0x80000u);
    f.writeChar('c');
    EXPECT_EQ(f.getSize(), 0x80000u);
    f.close();
    EXPECT_EQ(readText("buf.bin"), block + "c");

    KFile g(pathOf("buf2.bin"));
    g.setMode(kFileModeBufferedWrite);
    g.create();
    g.open();
    // With the leading character this makes 0x100006 bytes: two full blocks and 6 bytes left for
    // the close. That character also shifts the data, so the one large write starts in a partly
    // filled block and runs across two block ends.
    std::string more(0x80000 * 2 + 5, 'm');
    g.writeChar('<');
    g.write(more.data(), static_cast<int32_t>(more.size()));
    EXPECT_EQ(g.getSize(), 0x80000u * 2);
    g.close();
    EXPECT_EQ(readText("buf2.bin"), "<" + more);
}

// The reports are compared as one list, so the calls and the expected entries have to stay in the
// same order. Refused calls must also leave the file and its mode as they were.
TEST_F(FileTest, WrongModesAndMisuseAreReported)
{
    writeText("a.bin", "abcdef");
    ErrorRecorder errors;
    KFile readAll(pathOf("a.bin"));
    readAll.setMode(kFileModeReadAll);
    readAll.open();
    EXPECT_EQ(readAll.write("x", 1), 0);
    // The mode cannot be changed while the file is open; getMode must still give the old one.
    readAll.setMode(kFileModeDirect);
    EXPECT_EQ(readAll.getMode(), kFileModeReadAll);
    KFile other;
    // Assigning from a file that is open is reported as well.
    other = readAll;
    readAll.close();
    EXPECT_EQ(readText("a.bin"), "abcdef");

    KFile buffered(pathOf("a.bin"));
    buffered.setMode(kFileModeBufferedWrite);
    buffered.open();
    char c;
    EXPECT_EQ(buffered.read(&c, 1), 0);
    buffered.setPosition(2);
    buffered.close();

    KFile direct(pathOf("a.bin"));
    direct.openFromRAM(nullptr, 0);
    KFile noName;
    noName.open();
    noName.create();
    KFileReference noFile;
    noFile.remove();

    // The texts are matched exactly, including the double spaces in two of them. The last entry
    // names KFile although the call was made on a KFileReference.
    const std::vector<ErrorRecorder::Report> expected {
        { 46, "KFile::write(void* Buff,long Size)" },
        { 45, "KFile::setMode(KFileMode M)" },
        { 43, "KFile::operator=(const KFile& F)" },
        { 46, "long KFile::read(void* Buff,long Size)" },
        { 46, "void KFile::setPosition(long Pos)" },
        { 46, "void KFile::openFromRAM(void* Address, long DataSize)" },
        { 47, "void  KFile::open()" },
        { 47, "void KFile::create()" },
        { 47, "void  KFile::remove()" },
    };
    EXPECT_EQ(errors.reports(), expected);
}

TEST_F(FileTest, OpeningReadOnlyAndMissingFiles)
{
    writeText("ro.txt", "read me");
    ::chmod((dir + "ro.txt").c_str(), 0444);
    // A file without write permission must still open for reading. Run as root, the permission
    // bits do not hold anyone back, so the check then proves less.
    KFile ro(pathOf("ro.txt"));
    ro.open();
    EXPECT_TRUE(ro.isOpen());
    EXPECT_EQ(ro.getError(), 0);
    EXPECT_EQ(ro.getSize(), 7u);
    ro.close();

    // A missing file is told through getError, and measuring it gives 0.
    KFile missing(pathOf("missing.txt"));
    missing.open();
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.getError(), 33);
    EXPECT_EQ(missing.getSize(), 0u);

    // Measuring a closed file opens and closes it again.
    KFile closed(pathOf("ro.txt"));
    EXPECT_EQ(closed.getSize(), 7u);
    EXPECT_FALSE(closed.isOpen());
}

// The bytes of a file and the lines expected from them. An end of line as the last thing in the
// file does not start another, empty line.
struct LineCase {
    std::string bytes;
    std::vector<std::string> lines;
};

// In "\r\r\n\n" the ends are CR, CR LF and LF, so there are three empty lines, not four: a CR
// directly followed by LF counts once. A last line without an end still counts, and an empty file
// has no lines.
const LineCase kLineCases[] = {
    { "a\r\nb\rc\n", { "a", "b", "c" } },
    { "one\ntwo", { "one", "two" } },
    { "x\r", { "x" } },
    { "\r\r\n\n", { "", "", "" } },
    { "tab\tand \x80\xFF\r\n", { "tab\tand \x80\xFF" } },
    { "", {} },
};

TEST_F(FileTest, LinesEndWithCrLfOrBothInTheReadingModes)
{
    for (KFileMode mode : { kFileModeDirect, kFileModeReadAll }) {
        for (const LineCase& c : kLineCases) {
            writeText("lines.txt", c.bytes);
            KFile f(pathOf("lines.txt"));
            f.setMode(mode);
            f.open();
            EXPECT_EQ(f.countLines(), static_cast<int32_t>(c.lines.size()))
                << "mode " << mode << ": " << c.bytes;
            // Counting has to run to the end of the file, yet the position and the error must look
            // as if it had not.
            EXPECT_EQ(f.getPosition(), 0);
            EXPECT_EQ(f.getError(), 0);
            std::vector<std::string> got;
            // The guard stops the loop if the end is never reported. It must stay above the number
            // of lines in the longest case.
            for (int guard = 0; guard < 20 && f.getError() == 0; ++guard) {
                KString line = f.readLine();
                // The last line can arrive together with the end-of-file error when nothing
                // terminates it, as "two" in "one\ntwo", so text is kept despite an error. An
                // empty line with an error marks the end and is not a line.
                if (f.getError() == 0 || !line.isEmpty())
                    got.push_back(textOf(line));
            }
            EXPECT_EQ(got, c.lines) << "mode " << mode << ": " << c.bytes;
            EXPECT_NE(f.getError(), 0);
            // Once the end is met, a further line is empty at once.
            EXPECT_TRUE(f.readLine().isEmpty());
            // The exact code is required only in this mode; for direct reading the check above
            // accepts any error.
            if (mode == kFileModeReadAll) {
                EXPECT_EQ(f.getError(), 40);
            }
            f.close();
        }
    }
}

// Counting starts from the beginning wherever the position is, then puts the position back. It
// must neither leave its own end-of-file error behind nor clear one that was there before.
TEST_F(FileTest, CountingLinesKeepsThePositionAndAnEarlierError)
{
    writeText("lines.txt", "one\r\ntwo\r\nthree");
    for (KFileMode mode : { kFileModeDirect, kFileModeReadAll }) {
        KFile f(pathOf("lines.txt"));
        f.setMode(mode);
        f.open();
        EXPECT_EQ(textOf(f.readLine()), "one");
        EXPECT_EQ(f.countLines(), 3);
        // "one" and its CR LF take 5 bytes, so the next line starts at 5.
        EXPECT_EQ(f.getPosition(), 5);
        EXPECT_EQ(textOf(f.readLine()), "two");
        EXPECT_EQ(f.getError(), 0);
        int32_t l;
        // The file is 3+2+3+2+5 = 15 bytes long, so the read below starts exactly at its end.
        f.setPosition(15);
        f.readLong(l);
        EXPECT_EQ(f.getError(), 40);
        EXPECT_EQ(f.countLines(), 3);
        EXPECT_EQ(f.getError(), 40);
        f.close();
    }
}

// Nothing can be read back in these modes, so readLine has to give up with an empty line and an
// error instead of waiting for a line end that never comes. The attempt must not disturb the line
// already written.
TEST_F(FileTest, LinesEndInTheWritingModesToo)
{
    ErrorRecorder errors;
    for (KFileMode mode : { kFileModeBufferedWrite, kFileModeWriteToMemory }) {
        KFile f(pathOf("w.txt"));
        f.setMode(mode);
        f.create();
        f.open();
        f.writeLine("first");
        EXPECT_TRUE(f.readLine().isEmpty());
        EXPECT_NE(f.getError(), 0);
        f.resetError();
        EXPECT_EQ(f.countLines(), 0);
        f.close();
        EXPECT_EQ(readText("w.txt"), "first\r\n");
    }
}

// Line ends are written as CR LF, whatever the platform uses. An empty text adds nothing, so the
// second line is only "a", a tab and three spaces.
TEST_F(FileTest, WrittenTextAndLines)
{
    KFile f(pathOf("t.txt"));
    f.create();
    f.open();
    f.writeLine("Hello");
    f.writeText("a");
    f.writeTab();
    f.writeSpaces(3);
    f.writeText("");
    f.writeNewLine();
    f.close();
    EXPECT_EQ(readText("t.txt"), "Hello\r\na\t   \r\n");
    // Creating again empties the file.
    f.create();
    // Nothing was opened in between, so create alone has emptied the file.
    EXPECT_EQ(readText("t.txt"), "");
}

TEST_F(FileTest, FileReadFromMemory)
{
    const char text[] = "l1\r\nl2";
    // The block comes from KMemory because the file takes it over and frees it at the close; the
    // test must not free it again. Six bytes are copied, leaving out the terminator of the
    // literal.
    auto* block = static_cast<char*>(KMemory::allocate(6));
    std::copy(text, text + 6, block);
    KFile f;
    // The mode has to be set first: openFromRAM in direct mode is refused with error 46.
    f.setMode(kFileModeReadAll);
    f.openFromRAM(block, 6);
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.getSize(), 6u);
    EXPECT_EQ(textOf(f.readLine()), "l1");
    EXPECT_EQ(textOf(f.readLine()), "l2");
    // "l2" has no line end, so the error is already set when that line is delivered, not only at
    // the next read.
    EXPECT_EQ(f.getError(), 40);
    f.close();
    // Closing clears the open state; the block was freed with the file.
    EXPECT_FALSE(f.isOpen());
    // Once closed, the file accepts a change of mode again.
    f.setMode(kFileModeDirect);
    EXPECT_EQ(f.getMode(), kFileModeDirect);
}

// Until the close, the text written after openReplacing must not show under the document's own
// name, whether the mode writes directly or from memory.
TEST_F(FileTest, ReplacingKeepsTheOldFileUntilTheNewOneIsComplete)
{
    writeText("doc.tpd", "old contents");
    for (KFileMode mode : { kFileModeDirect, kFileModeWriteToMemory }) {
        KFile f(pathOf("doc.tpd"));
        f.setMode(mode);
        f.openReplacing();
        ASSERT_TRUE(f.isOpen());
        f.writeText("new");
        EXPECT_EQ(readText("doc.tpd"), "old contents");
        f.close();
        EXPECT_EQ(f.getError(), 0);
        EXPECT_EQ(readText("doc.tpd"), "new");
        // Restores the old contents, so that the next mode starts from the same state.
        writeText("doc.tpd", "old contents");
    }
    KDirectory folder(pathOf(""));
    // The document must be the only entry left in the folder.
    EXPECT_EQ(folder.getFiles(kContentBoth).getSize(), 1); // no helper file left

    // A folder that does not exist: nothing opens, nothing is touched.
    KFile lost(pathOf("missing/doc.tpd"));
    lost.openReplacing();
    EXPECT_FALSE(lost.isOpen());
    EXPECT_EQ(lost.getError(), 33);
}

// The file type associations are shared by the whole process, so they are emptied before and after
// each test. Otherwise the types of one test would be found by the next.
class FileReferenceTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        KFileTypeHandler::removeAll();
        txt = KFileTypeHandler::makeAssociation("txt", "ttxt", "TEXT", "Text File");
        wav = KFileTypeHandler::makeAssociation("wav", "????", "WAVE", "Sound");
    }
    void TearDown() override
    {
        KFileTypeHandler::removeAll();
        FileTest::TearDown();
    }
    KFileTypeID txt = 0;
    KFileTypeID wav = 0;
};

TEST_F(FileReferenceTest, TheKindFollowsARegisteredExtension)
{
    // No such file is on the disk: the type is found from the name alone, and upper case matches
    // the extension registered in lower case.
    KFileReference r(pathOf("a.TXT"));
    EXPECT_EQ(r.getKind(), KPath::KindFile);
    EXPECT_EQ(r.getFileTypeID(), txt);
    r.setPath(pathOf("b.wav"));
    EXPECT_EQ(r.getFileTypeID(), wav);
    r.setPath(pathOf("c.unknown"));
    EXPECT_EQ(r.getFileTypeID(), wav); // an unknown extension keeps the kind
    // A new reference has no earlier type to keep, so an unknown extension leaves it at -1.
    EXPECT_EQ(KFileReference(pathOf("d.xyz")).getFileTypeID(), -1);
    KFile f(pathOf("e.txt"));
    EXPECT_EQ(f.getFileTypeID(), txt);
    EXPECT_EQ(f.getKind(), KPath::KindFile);

    KDirectory folder = r.getDirectory();
    EXPECT_EQ(folder.getPath(), pathOf(""));
    EXPECT_EQ(folder.getKind(), KPath::KindDirectory);
    EXPECT_FALSE(KFileReference(pathOf("")).doesExist()); // no file name: no file
}

TEST_F(FileReferenceTest, RenameKeepsTheExtensionAndNeverReplaces)
{
    writeText("a.txt", "A");
    writeText("c.txt", "C");
    KFileReference a(pathOf("a.txt"));
    // The name is given without an extension and ".txt" is carried over, making "b.txt".
    a.rename("b");
    EXPECT_EQ(a.getPath(), pathOf("b.txt"));
    EXPECT_EQ(readText("b.txt"), "A");
    // This would become "c.txt", which exists. Both files and the path held by the reference must
    // stay unchanged.
    a.rename("c");
    EXPECT_EQ(a.getPath(), pathOf("b.txt"));
    EXPECT_EQ(readText("c.txt"), "C");
    // A name that would leave the folder changes nothing.
    a.rename("../escaped");
    EXPECT_EQ(a.getPath(), pathOf("b.txt"));
    // Here the given name is complete, so the extension may change, and the type has to follow it.
    a.renameWithExtension("d.wav");
    EXPECT_EQ(a.getPath(), pathOf("d.wav"));
    EXPECT_EQ(a.getFileTypeID(), wav);
    a.remove();
    EXPECT_FALSE(a.doesExist());
}

TEST_F(FileReferenceTest, CopyAndCopyUnderANewName)
{
    ErrorRecorder errors;
    writeText("src.txt", "payload");
    ::mkdir((dir + "out").c_str(), 0700);
    KDirectory out(pathOf("out/"));
    KFileReference src(pathOf("src.txt"));

    src.copy(KDirectory(pathOf(""))); // into its own folder: nothing
    // A missing destination folder is not created, and the check for no errors further down shows
    // that nothing is reported either.
    src.copy(KDirectory(pathOf("missing/")));
    EXPECT_FALSE(KDirectory(pathOf("missing/")).doesExist());
    src.copy(out);
    EXPECT_EQ(readText("out/src.txt"), "payload");
    src.copyAndRename(out, "renamed.wav");
    EXPECT_EQ(readText("out/renamed.wav"), "payload");
    src.copyAndRename(pathOf("out/viaPath.txt"));
    EXPECT_EQ(readText("out/viaPath.txt"), "payload");
    EXPECT_TRUE(errors.empty());

    // A name carried by a document may not lead out of the folder.
    src.copyAndRename(out, "../../planted.txt");
    EXPECT_FALSE(KFileReference(pathOf("planted.txt")).doesExist());
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 50 });

    // Something that is no plain file cannot be copied, and that is said.
    errors.clear();
    // Opening a pipe for reading normally waits for a writer. A copy that simply tried it would
    // hang the test.
    ASSERT_EQ(::mkfifo((dir + "pipe.wav").c_str(), 0600), 0);
    KFileReference(pathOf("pipe.wav")).copy(out);
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 50, "KFileSystem::copy(const KDirectory& Dest)" } }));

    // Root may write to the folder whatever its permission bits say, so the refusal cannot be
    // provoked then.
    if (::geteuid() != 0) {
        // Access denied is silent.
        errors.clear();
        ::chmod((dir + "out").c_str(), 0500);
        // The source now differs from the earlier copy, so finding "payload" there proves that
        // nothing was copied.
        writeText("src.txt", "changed");
        src.copy(out);
        ::chmod((dir + "out").c_str(), 0700);
        EXPECT_EQ(readText("out/src.txt"), "payload");
        EXPECT_TRUE(errors.empty());
    }
}

}

namespace {

// Patching bytes written before, in each writing mode, both while they are
// still in the file's memory and after they reached the disk: the position
// stays, the bytes land in place, nothing is reported.
TEST_F(FileTest, PatchesLandInPlaceInEveryWritingMode)
{
    // The size is chosen to pass one 0x80000 block by a little, so that buffered writing has sent
    // the first block to the disk and still holds the rest.
    const std::string big(0x80000 + 100, 'b');
    for (KFileMode mode : { kFileModeDirect, kFileModeBufferedWrite, kFileModeWriteToMemory }) {
        SCOPED_TRACE(mode);
        ErrorRecorder errors;
        KFile f(pathOf("patch.bin"));
        f.setMode(mode);
        f.create();
        f.open();
        f.holdWrites();
        // Four bytes to be filled in later, as with a length known only after the data is written.
        f.writeLong(0);
        f.write(big.data(), static_cast<int32_t>(big.size()));
        // 4 + 524388 = 524392, which is 104 bytes into the second block. In buffered mode the
        // patch at 0 therefore meets bytes already on the disk, and the patch at this position
        // meets bytes still in memory.
        const int32_t near = f.getPosition();
        EXPECT_EQ(near, 4 + static_cast<int32_t>(big.size()));
        f.writeLong(0);
        f.patchLong(0, 0x01020304);
        f.patchLong(near, 0x05060708);
        EXPECT_EQ(f.getPosition(), near + 4);
        // Has to land after the last long; had a patch moved the writing position, it would
        // overwrite something.
        f.writeChar('z');
        f.releaseWrites();
        f.close();
        EXPECT_EQ(f.getError(), 0);
        EXPECT_TRUE(errors.empty());
        std::string expected = std::string("\x01\x02\x03\x04", 4) + big + "\x05\x06\x07\x08" + "z";
        EXPECT_EQ(readText("patch.bin"), expected);
    }
    ErrorRecorder errors;
    writeText("ro.bin", "abcd");
    KFile readAll(pathOf("ro.bin"));
    readAll.setMode(kFileModeReadAll);
    readAll.open();
    // A file read whole into memory takes no patches: the call is reported with 46 and the disk
    // stays as it was.
    readAll.patchLong(0, 1);
    readAll.close();
    EXPECT_EQ(errors.codes(), std::vector<int32_t>({ 46 }));
    EXPECT_EQ(readText("ro.bin"), "abcd");
}

// Held direct writes reach the disk before anything that needs the file:
// reading back, measuring, moving outside them, the end of the hold.
TEST_F(FileTest, HeldDirectWritesReachTheFileWhenItIsAskedFor)
{
    KFile f(pathOf("held.bin"));
    f.create();
    f.open();
    f.holdWrites();
    f.write("abcdef", 6);
    // The six held bytes count here, unlike the pending bytes of buffered mode.
    EXPECT_EQ(f.getSize(), 6u);
    f.write("gh", 2);
    // "gh" is held for positions 6 and 7, so this move leaves the held range. Those bytes must
    // reach the disk at their own place, not at 2.
    f.setPosition(2);
    f.write("CD", 2);
    EXPECT_EQ(f.getPosition(), 4);
    char c = 0;
    // Reading starts at 4, right after "CD", and must give the "e" of the first write.
    f.read(&c, 1);
    EXPECT_EQ(c, 'e');
    f.setPosition(8);
    f.write("ij", 2);
    // Moving away and back without writing in between must not lose or shift the held "ij", which
    // end at 10, where "k" follows.
    f.setPosition(0);
    f.setPosition(10);
    f.write("k", 1);
    EXPECT_EQ(f.getRemaining(), 0);
    f.releaseWrites();
    // Read before the close, so releaseWrites itself must have sent the last held byte to the
    // disk.
    EXPECT_EQ(readText("held.bin"), "abCDefghijk");
    f.close();
    EXPECT_EQ(f.getError(), 0);

    // A device is no file here: refused at the open, so held writes never
    // reach one.
    if (std::filesystem::exists("/dev/full")) {
        KPath full;
        full.setFromNativeString(KString("/dev/full"));
        KFile device(full);
        device.open();
        EXPECT_FALSE(device.isOpen());
        EXPECT_NE(device.getError(), 0);
    }
}

} // namespace

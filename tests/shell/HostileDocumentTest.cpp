// Documents made by hand to harm the program that opens them, each the
// smallest form of an input that once stopped or exhausted it. They are
// read with the program's own classes, registered as the program does.
#include "app/editor/TumbalApplication.h"
#include "app/setup/ProgramClasses.h"
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KClassReader.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KLocalizer.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KImage.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextStyleRun.h"
#include "kernel/KApplication.h"
#include "kernel/KDocument.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KPreferences.h"
#include "platform/Registry.h"
#include "support/ErrorRecorder.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace storedbytes;

namespace {

constexpr int32_t kType = 0x54554446;

Bytes element(const Bytes& ownBlock)
{
    // An element names its class, then holds the class's block.
    return cat({ Bytes(ownBlock.begin(), ownBlock.begin() + 4), ownBlock });
}

// A bag of exactly these elements: the slots' array, the item count, grow
// size 1 and minimum size 0.
Bytes bagBlock(const std::vector<Bytes>& elements)
{
    Bytes slots = cat({ longBE(static_cast<int32_t>(elements.size())), Bytes { 0x00 } });
    for (const Bytes& e : elements)
        slots = cat({ slots, e });
    const Bytes array = block("KArray", { section(1, slots) });
    return block("KBag",
        { section(1, cat({ array, longBE(static_cast<int32_t>(elements.size())), longBE(1), longBE(0) })) });
}

// The same bag stored as a direct array: its slots hold plain numbers.
Bytes directBagBlock(const std::vector<int32_t>& values)
{
    Bytes slots = cat({ longBE(static_cast<int32_t>(values.size())), Bytes { 0x01 } });
    for (int32_t v : values)
        slots = cat({ slots, longBE(v) });
    const Bytes array = block("KArray", { section(1, slots) });
    return block("KBag",
        { section(1, cat({ array, longBE(static_cast<int32_t>(values.size())), longBE(1), longBE(0) })) });
}

Bytes documentOf(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    std::vector<Bytes> names, objects;
    for (const auto& [name, object] : entries) {
        names.push_back(element(stringBlock(name)));
        objects.push_back(object);
    }
    return cat({ longBE(kType), longBE(1), block("KNamedBag", { section(1, cat({ bagBlock(names), bagBlock(objects) })) }) });
}

// A 24-bit BMP file of 3 x 2 grey pixels.
Bytes smallBMP()
{
    auto le32 = [](uint32_t v) { return Bytes { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) }; };
    auto le16 = [](uint16_t v) { return Bytes { uint8_t(v), uint8_t(v >> 8) }; };
    const Bytes rows(24, 0x80);
    return cat({ Bytes { 'B', 'M' }, le32(14 + 40 + 24), le32(0), le32(14 + 40), le32(40), le32(3), le32(2), le16(1),
        le16(24), le32(0), le32(24), le32(0), le32(0), le32(0), le32(0), rows });
}

// A stored image claiming Width x Height around a picture of 3 x 2.
Bytes imageBlock(int16_t width, int16_t height)
{
    const Bytes picture = smallBMP();
    const Bytes object
        = block("KGraphicObject", { section(1, block("KGraphicSize", { section(1, cat({ shortBE(width), shortBE(height) })) })) });
    return block("KImage", { section(1, cat({ object, longBE(static_cast<int32_t>(picture.size())), picture })) });
}

class HostileDocument : public testing::Test {
protected:
    void SetUp() override
    {
        bindProgramClasses();
        registerProgramClasses();
        TumbalApplication::registerApplicationClasses();
        registerFrameworkFileTypes();
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-hostile-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        KReadTolerance::mode = KReadTolerance::LeaveOut;
    }
    void TearDown() override
    {
        clearFrameworkFileTypes();
        KClass::unregisterAll();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    KPath pathOf(const char* name) const
    {
        KPath p;
        p.setFromNativeString(KString((folder / name).string().c_str()));
        return p;
    }

    // Loads the bytes as a document, in both file modes; the document of
    // the last mode is left in doc.
    bool load(const Bytes& bytes, KDocument& doc, bool inMemory)
    {
        {
            std::ofstream out(folder / "hostile.TPD", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        KFileReferencePtr ref(new KFileReference(pathOf("hostile.TPD")));
        doc.setFileReference(*ref);
        doc.setTypeCode(kType);
        doc.setVersion(0);
        doc.setInMemory(inMemory);
        return doc.load();
    }

    // Bytes of an object's own block, as its writer makes them.
    Bytes stored(KThing& object)
    {
        {
            KFile f(pathOf("object.bin"));
            f.create();
            f.open();
            object.writeToFile(f, 1);
            f.close();
        }
        std::ifstream in(folder / "object.bin", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder;
};

// Classes without a stored form are never made by reading: an application
// made so registered the classes again and stopped the program.
TEST_F(HostileDocument, ClassesWithoutAStoredFormAreLeftOut)
{
    for (const char* name : { "KApplication", "KWindow", "KMenuManager", "KTimerManager", "KPreferences",
             "KMediaManager", "TumbalApplication", "TumbalWindow", "ToolPalette", "TumbalClipboard", "FileMenu",
             "StartupDialog" }) {
        const Bytes own = block(name, { section(1, longBE(0)) });
        const Bytes variable = block("KVariable", { section(1, cat({ shortBE(7), longBE(idOf(name)), own })) });
        for (const Bytes& entry : { element(own), element(variable) }) {
            for (bool inMemory : { false, true }) {
                SCOPED_TRACE(std::string(name) + (entry.size() > own.size() + 4 ? " in a variable" : "") + (inMemory ? " in memory" : ""));
                ErrorRecorder errors;
                KDocument doc;
                EXPECT_TRUE(load(documentOf({ { "Story", entry } }), doc, inMemory));
                EXPECT_TRUE(doc.isPartiallyRead());
                EXPECT_FALSE(KApplication::hasApplication());
                EXPECT_FALSE(errors.hasCode(29));
            }
        }
    }
}

// The stored size is allocated: it is only believed when the picture holds
// that many pixels.
TEST_F(HostileDocument, AStoredImageSizeMustMatchItsPicture)
{
    struct Case {
        int16_t width, height;
        bool kept;
    };
    for (const Case& c : { Case { 3, 2, true }, Case { 16384, 16384, false }, Case { 3, 32767, false }, Case { 2, 3, false } }) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        KDocument doc;
        ASSERT_TRUE(load(documentOf({ { "Picture", element(imageBlock(c.width, c.height)) } }), doc, false));
        ASSERT_TRUE(doc.hasName(KString("Picture")));
        auto& image = static_cast<KImage&>(doc.getNamedObject(KString("Picture")));
        EXPECT_EQ(image.hasBitmap(), c.kept);
        EXPECT_EQ(doc.isPartiallyRead(), !c.kept);
    }
}

// A text block or line whose bag is a direct array: damage, not a stop.
TEST_F(HostileDocument, TextBagsStoredAsDirectArraysAreDamage)
{
    const Bytes textBlock = block("KTextBlock", { section(1, cat({ directBagBlock({ 1, 2, 3 }), shortBE(0) })) });
    const Bytes textLine = block("KTextLine", { section(1, cat({ stringBlock("abcdef"), directBagBlock({ 6 }) })) });
    for (const Bytes& object : { textBlock, textLine }) {
        ErrorRecorder errors;
        KDocument doc;
        EXPECT_TRUE(load(documentOf({ { "Text", element(object) } }), doc, true));
        EXPECT_TRUE(doc.isPartiallyRead());
        EXPECT_FALSE(errors.hasCode(23));
    }
}

// Style runs must tile the line's text exactly.
TEST_F(HostileDocument, StyleRunsMustTileTheText)
{
    struct Case {
        std::vector<int32_t> lengths;
        bool kept;
    };
    const Case cases[] = {
        { { 2, 4 }, true },
        { {}, true },
        { { 0x7FFFFFFF }, false },
        { { 0x7FFFFFFF, 0x7FFFFFFF, 8 }, false },
        { { 7, -1 }, false },
        { { 3 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lengths));
        KTextLine written("abcdef");
        written.removeAllStyleRuns();
        for (int32_t length : c.lengths) {
            KTextStyleRunPtr run(new KTextStyleRun(KTextStyle(), length));
            written.appendStyleRun(*run);
        }
        KDocument doc;
        ASSERT_TRUE(load(documentOf({ { "Line", element(stored(written)) } }), doc, false));
        auto& line = static_cast<KTextLine&>(doc.getNamedObject(KString("Line")));
        EXPECT_EQ(line.getStyleRuns().getSize(), c.kept ? int32_t(c.lengths.size()) : 0);
        EXPECT_EQ(doc.isPartiallyRead(), !c.kept);
        for (int32_t i = 0; i < line.getStyleRuns().getSize(); ++i)
            EXPECT_GE(line.getStartPositionOfStyleRun(i), 0);
    }
}

// Blocks whose reading is not built yet leave the document partly read.
TEST_F(HostileDocument, UnreadBlocksLeaveTheDocumentPartlyRead)
{
    for (const char* name : { "KTimer", "KGraphicRegion" }) {
        SCOPED_TRACE(name);
        KDocument doc;
        EXPECT_TRUE(load(documentOf({ { "Thing", element(block(name, { section(1, longBE(5)) })) },
                                        { "After", element(stringBlock("still read")) } }),
            doc, false));
        EXPECT_TRUE(doc.isPartiallyRead());
        ASSERT_TRUE(doc.hasName(KString("After")));
        EXPECT_STREQ(static_cast<KString&>(doc.getNamedObject(KString("After"))).getText(), "still read");
    }
}


// A FIFO in place of a document, a localiser database or the preferences
// store is refused at once: nothing waits for a writer that never comes.
TEST_F(HostileDocument, FifosAreRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((folder / "hostile.TPD").c_str(), 0600), 0);
    KFileReferencePtr ref(new KFileReference(pathOf("hostile.TPD")));
    KDocument doc;
    doc.setFileReference(*ref);
    doc.setTypeCode(kType);
    for (bool inMemory : { false, true }) {
        ErrorRecorder errors;
        doc.setInMemory(inMemory);
        EXPECT_FALSE(doc.load());
    }
    ErrorRecorder errors;
    KLocalizer localizer;
    EXPECT_FALSE(localizer.readDataBase(KFileReference(pathOf("hostile.TPD"))));

    std::filesystem::create_directories(folder / "store");
    ASSERT_EQ(::mkfifo((folder / "store" / "registry").c_str(), 0600), 0);
    platform::setRegistryFolders((folder / "store").string(), (folder / "machine").string());
    KPreferences::setApplicationName(KString("Hostile"));
    KPreferences preferences;
    EXPECT_FALSE(preferences.exists(KString("Group")));
    preferences.load(KString("Group"));
    EXPECT_EQ(preferences.getValues().getSize(), 0);
    KPreferences::setApplicationName(KString(""));
    platform::setRegistryFolders("", "");
}

}

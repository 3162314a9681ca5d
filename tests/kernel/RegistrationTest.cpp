#include "TestApplication.h"

#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KGlobals.h"
#include "core/KLocalizer.h"
#include "core/KString.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KTimerManager.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

// Stand for classes of the layers above the kernel, bound by name.
class RegistrationTestControl : public KThing {
    K_DECLARE_CLASS(RegistrationTestControl)
};
K_DEFINE_CLASS(RegistrationTestControl)
class RegistrationTestPages : public KThing {
    K_DECLARE_CLASS(RegistrationTestPages)
};
K_DEFINE_CLASS(RegistrationTestPages)

namespace {

class RegistrationTest : public testing::Test {
protected:
    // GoogleTest runs this once, before it constructs the first fixture object, so both rows are
    // bound by the time the fixture member is built. The bindings are not undone between tests,
    // which is why a later test can expect a second one for KControl to be refused.
    static void SetUpTestSuite()
    {
        bindFrameworkClass("KControl", &RegistrationTestControl::registerClass);
        bindFrameworkClass("KPagesControl", &RegistrationTestPages::registerClass);
    }
    // Built afresh for each test and destroyed after it, so a test that releases the application
    // does not spoil the next one.
    ApplicationFixture fixture;
};

// Follows the registry's own links from the first class, so the names come back in registry order;
// an empty registry gives an empty vector.
std::vector<std::string> registeredNames()
{
    std::vector<std::string> names;
    for (KClass* c = KClass::getFirstClass(); c; c = c->getNext())
        names.emplace_back(c->getName());
    return names;
}

TEST_F(RegistrationTest, BoundRowsAreRegisteredInTheFixedOrder)
{
    // Unbound rows are left out, so the comparison fails alike on a wrong order, a missing bound
    // row and a registered class that has no row.
    std::vector<std::string> expected;
    for (int32_t i = 0; i < getFrameworkClassCount(); ++i)
        if (isFrameworkClassBound(getFrameworkClassRow(i).name))
            expected.emplace_back(getFrameworkClassRow(i).name);
    EXPECT_EQ(registeredNames(), expected);

    // The list starts and ends as the framework's does, with the kernel's
    // own classes among the rows.
    ASSERT_EQ(getFrameworkClassCount(), 104);
    EXPECT_STREQ(getFrameworkClassRow(0).name, "KThing");
    // Index 103 is the last of 104 rows; the assertion on the count ends the test before this read
    // if the number differs.
    EXPECT_STREQ(getFrameworkClassRow(103).name, "KErrorHandler");
    for (const char* name :
        { "KString", "KTimer", "KFile", "KEvent", "KActionEvent", "KApplicationEvent", "KApplication" })
        EXPECT_TRUE(KClass::isRegistered(name)) << name;
}

TEST_F(RegistrationTest, NoTwoRowsShareAClassID)
{
    std::set<int32_t> ids;
    // insert() answers false for an ID already in the set. The IDs are worked out from the names
    // alone, so unbound rows are compared too.
    for (int32_t i = 0; i < getFrameworkClassCount(); ++i)
        EXPECT_TRUE(ids.insert(KClass::classIDOfName(getFrameworkClassRow(i).name)).second)
            << getFrameworkClassRow(i).name;
}

TEST_F(RegistrationTest, ModuleRowsAreFoundAndMakePlainThings)
{
    for (const char* name : { "KMemory", "KFileTypeHandler", "KEventHandler", "KErrorHandler" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(KClass::isRegistered(name));
        KClass* record = KClass::findClass(name);
        // Such a row has a record of its own directly below KThing, but the object that record
        // creates is a plain KThing, whose getClass() answers with the root's record.
        EXPECT_EQ(record->getSuperClass(), KThing::getStaticClass());
        EXPECT_EQ(KClass::findClass(record->getID()), record);
        KThingPtr made(record->createObject());
        EXPECT_EQ(made->getClass(), KThing::getStaticClass());
    }
    // The root's record is its own after the whole list.
    EXPECT_STREQ(KThing::getStaticClass()->getName(), "KThing");
}

TEST_F(RegistrationTest, KinshipFollowsTheParentsOfTheList)
{
    struct Case {
        const char* name;
        const char* ancestor;
    };
    const Case cases[] = {
        { "KString", "KComparable" },
        { "KString", "KThing" },
        { "KLocalizerString", "KString" },
        { "KStringBag", "KArray" },
        { "KFile", "KDiskObjectReference" },
        { "KVolume", "KDiskObjectReference" },
        { "KApplicationEvent", "KEvent" },
        // A bound class below unbound rows hangs from its nearest bound
        // ancestor.
        { "KPagesControl", "KControl" },
        { "KControl", "KThing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " < " + c.ancestor);
        EXPECT_TRUE(KClass::findClass(c.name)->isSubClass(KClass::findClass(c.ancestor)));
    }
    // isSubClass() accepts an ancestor at any distance, as KString below KThing shows, so the
    // direct parent needs this separate check.
    EXPECT_STREQ(KClass::findClass("KPagesControl")->getSuperClass()->getName(), "KControl");
    EXPECT_EQ(RegistrationTestPages::getStaticClass(), KClass::findClass("KPagesControl"));
    EXPECT_FALSE(KClass::isRegistered("KTabControl"));
}

TEST_F(RegistrationTest, BindingIsByRowNameAndOnce)
{
    // Three different refusals: a row that SetUpTestSuite has bound, a name that is no row, and a
    // row that is registered without any binding from this suite.
    EXPECT_FALSE(bindFrameworkClass("KControl", &RegistrationTestPages::registerClass));
    EXPECT_FALSE(bindFrameworkClass("NotARow", &RegistrationTestPages::registerClass));
    EXPECT_FALSE(bindFrameworkClass("KMemory", &RegistrationTestPages::registerClass));
    EXPECT_FALSE(isFrameworkClassBound("KWindow"));
}

TEST_F(RegistrationTest, FileKindsOfTheFramework)
{
    EXPECT_EQ(KFileTypeHandler::getCount(), 15);
    struct Case {
        const char* extension;
        const char* description;
        const char* macType;
        const char* macCreator;
    };
    const Case cases[] = {
        { "TXT", "Text File", "TEXT", "ttxt" },
        { "exe", "Application", "APPL", "????" },
        { "jpeg", "JPEG Image", "JPEG", "TVOD" },
        { "JPG", "JPEG Image", "JPEG", "TVOD" },
        { "bmp", "Windows Bitmap", "BMP ", "TVOD" },
        { "XPM", "Linux Pixmap", "XPM ", "ttxt" },
        { "tga", "TGA Image", "TPIC", "prvw" },
        { "TIFF", "TIFF Image", "TIFF", "TVOD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // Asked first, so that getAssociation(), which returns a reference, is not called for an
        // extension without a row.
        ASSERT_TRUE(KFileTypeHandler::hasAssociation(KString(c.extension)));
        const KFileType& row = KFileTypeHandler::getAssociation(KString(c.extension));
        EXPECT_EQ(textOf(row.getDescription()), c.description);
        EXPECT_EQ(textOf(row.getMacType()), c.macType);
        EXPECT_EQ(textOf(row.getMacCreator()), c.macCreator);
    }
}

TEST_F(RegistrationTest, LocalizerGetsThreeLanguagesAndTheStandardStrings)
{
    // The set-up belongs to init; run it alone on a fresh localiser.
    KLocalizerPtr L(new KLocalizer());
    setUpFrameworkLocalizer(*L);
    ASSERT_EQ(L->getLanguageCount(), 3);
    struct Case {
        const char* language;
        const char* english;
        std::string expected;
    };
    // The French literals are split because a hex escape swallows every hex digit after it: the
    // "a" of "ais" would otherwise join \xE7. The bytes are Latin-1 letters. The last row shows
    // that a string without a translation comes back unchanged.
    const Case cases[] = {
        { "Italiano", "Help", "?" },
        { "Deutsch", "Cancel", "Abbrechen" },
        { "Deutsch", "E&xit\tAlt+F4", "Beenden\tAlt+F4" },
        { "Fran\xE7"
          "ais",
            "Preferences...",
            "Pr\xE9"
            "f\xE9"
            "rences..." },
        { "Fran\xE7"
          "ais",
            "OK", "OK" },
        { "Italiano", "Not a framework string", "Not a framework string" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // The same localiser switches language from row to row, so a translation left over from
        // the previous language would show up here.
        L->setLanguage(KString(c.language));
        EXPECT_EQ(textOf(L->translate(KString(c.english))), c.expected);
    }
}

TEST_F(RegistrationTest, DestructionEmptiesRegistryAndFileKinds)
{
    // Released while the fixture is still alive, so the fixture's destructor later runs with no
    // application left.
    KApplication::releaseApplication();
    EXPECT_EQ(KClass::getFirstClass(), nullptr);
    EXPECT_EQ(KFileTypeHandler::getCount(), 0);
    EXPECT_FALSE(KApplication::hasApplication());
}

TEST(GlobalsTest, SharedTextConstants)
{
    EXPECT_EQ(textOf(kColon), ":");
    EXPECT_EQ(textOf(kEllipsis), "...");
    EXPECT_EQ(textOf(kSpace), " ");
    EXPECT_EQ(textOf(kQuote), "\"");
}

TEST(GlobalsTest, SingletonsReportWhileTheirPointerIsEmpty)
{
    // Without a fixture neither singleton exists, which is the state the two getters must report.
    ASSERT_FALSE(KTimerManager::hasTimerManager());
    ASSERT_FALSE(KFileSystem::hasFileSystem());
    ErrorRecorder errors;
    KTimerManager::getTimerManager();
    KFileSystem::getFileSystem();
    // One report for each getter, in call order; the second shows that the first report did not
    // end the run.
    const std::vector<ErrorRecorder::Report> expected = {
        { 18, "KThing& KThingPtr::getObject() const" },
        { 18, "KThing& KThingPtr::getObject() const" },
    };
    EXPECT_EQ(errors.reports(), expected);
}

}

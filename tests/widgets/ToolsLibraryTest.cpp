/*
 * Checks the widget library's single instance, its localiser and the class table it registers with
 * KClass. Every test starts from a registry emptied and refilled with the framework's classes and
 * then the library's, but with no library: registering does not create one, so a test that needs
 * it calls createToolsLibrary first. The translation tests then switch the localiser's language
 * and read words back, while the table tests compare the rows with what the registry's linked list
 * holds. Where a call is expected to end the process, it runs inside EXPECT_EXIT, in a child, so
 * that the test run itself goes on.
 */
#include <gtest/gtest.h>

#include "core/KClass.h"
#include "core/KError.h"
#include "kernel/KFrameworkRegistration.h"
#include "support/ErrorRecorder.h"
#include "widgets/KFrameworkBinding.h"
#include "widgets/KToolsLibrary.h"

#include <set>
#include <string>
#include <vector>

namespace {

// getText may give null, from which a std::string must not be built; null therefore reads as "",
// and the comparisons below do not tell a string without text from an empty one.
std::string bytes(const KString& s) { return s.getText() ? s.getText() : ""; }

// The framework's classes, then the library's, in a registry of their own.
class ToolsLibraryTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so whatever an earlier test left is cleared
    // first. The framework goes in before the library because library rows name framework classes
    // as parents, and because the order test expects the framework's last row directly before the
    // library's first.
    void SetUp() override
    {
        KClass::unregisterAll();
        bindFrameworkLayers();
        registerFrameworkClasses();
        KToolsLibrary::registerClasses();
    }
    // Runs after tests that never made a library, or destroyed it themselves, so
    // destroyToolsLibrary has to accept being called with none there. The library goes while its
    // classes are still registered.
    void TearDown() override
    {
        KToolsLibrary::destroyToolsLibrary();
        KClass::unregisterAll();
    }

    // Walks the registry's linked list, whose order is the order of registration; the tests
    // compare positions as well as names. The names are copied, so a list taken earlier can be
    // compared with the registry after it has changed.
    static std::vector<std::string> registeredNames()
    {
        std::vector<std::string> names;
        for (KClass* c = KClass::getFirstClass(); c; c = c->getNext())
            names.emplace_back(c->getName());
        return names;
    }
};

// The library's rows as the user reads them, in Windows-1252 bytes: the
// Mac Roman cells must arrive converted.
TEST_F(ToolsLibraryTest, EveryRowReadsInEachLanguage)
{
    // The English text doubles as the key handed to translate, so a row needs no separate key.
    struct Row {
        const char* english;
        const char* french;
        const char* italian;
        const char* german;
    };
    // Literals such as "\xDF" "e" are split on purpose: a hex escape swallows every hex digit
    // after it, so an unsplit \xDFe would be read as one number too large for a char.
    const Row table[] = {
        { "Other...", "Autre...", "Altra...", "Andere..." },
        { "Custom Font Size", "Autre corps", "Altra dimensione", "Andere Gr\xF6\xDF" "e" },
        { "Custom Size:", "Autre corps\xA0:", "Altra dimensione:", "Andere Gr\xF6\xDF" "e:" },
        { "Left", "Gauche", "Sinistra", "Links" },
        { "Right", "Droite", "Destra", "Rechts" },
        { "Center", "Centr\xE9", "Centrato", "Zentriert" },
        { "Justified", "Justifi\xE9", "Giustificato", "Blocksatz" },
        { "Plain", "Standard", "Normale", "Standard" },
        { "Bold", "Gras", "Grassetto", "Fett" },
        { "Italic", "Italique", "Corsivo", "Kursiv" },
        { "Underline", "Soulign\xE9", "Sottolineato", "Unterstrichen" },
        { "Text Format...", "Format du texte...", "Formato del testo...", "Textformat..." },
        { "Font", "Police", "Font", "Schrift" },
        { "Size", "Corps", "Dimensione", "Gr\xF6\xDF" "e" },
        { "Style", "Style", "Stile", "Stil" },
        { "Alignment", "Alignement", "Allineamento", "Ausrichtung" },
        { "Text Color", "Couleur du texte", "Colore del testo", "Textfarbe" },
        { "Background Color", "Couleur du fond", "Colore dello sfondo", "Hintergrundfarbe" },
    };
    KToolsLibrary::createToolsLibrary();
    KLocalizer& l = KToolsLibrary::getToolsLibrary().getLocalizer();
    // English comes last, so that choosing it has to undo Deutsch; at the start it would only find
    // the state the localiser begins in.
    const char* const languages[] = { "Fran\xE7" "ais", "Italiano", "Deutsch", "English" };
    for (int language = 0; language < 4; ++language) {
        l.setLanguage(KString(languages[language]));
        // Stops the test when the language was not taken, as otherwise nearly every row below
        // would fail for that one reason.
        ASSERT_EQ(bytes(l.getLanguage()), languages[language]);
        for (const Row& row : table) {
            SCOPED_TRACE(std::string(languages[language]) + " / " + row.english);
            // Ordered like languages[], not like the fields of Row, so one index serves both:
            // language 2 is Deutsch and picks row.german, "Fett" for "Bold".
            const char* expected[] = { row.french, row.italian, row.german, row.english };
            EXPECT_EQ(bytes(l.translate(KString(row.english))), expected[language]);
            // The static call has no language of its own: it must follow the one just set on the
            // library's localiser.
            EXPECT_EQ(bytes(KToolsLibrary::translate(KString(row.english))), expected[language]);
        }
        // No row: the key in every language.
        EXPECT_EQ(bytes(l.translate(KString("Format"))), "Format");
    }
}

TEST_F(ToolsLibraryTest, LanguagesByNameAndNamesItDoesNotHoldLeaveEnglish)
{
    KToolsLibrary::createToolsLibrary();
    KLocalizer& l = KToolsLibrary::getToolsLibrary().getLocalizer();
    // English is not counted among the three: its words are the keys themselves, and it is in
    // force before any language is set.
    ASSERT_EQ(l.getLanguageCount(), 3);
    EXPECT_EQ(l.getLanguageIndex(KString("Fran\xE7" "ais")), 0);
    EXPECT_EQ(l.getLanguageIndex(KString("Italiano")), 1);
    EXPECT_EQ(l.getLanguageIndex(KString("Deutsch")), 2);
    EXPECT_EQ(bytes(l.getLanguage()), "English");
    // Names are matched exactly: "deutsch" fails on its case and "Francais" on the missing
    // cedilla. The passes start in English, so "Bold" shows only that no other language was
    // chosen.
    for (const char* name : { "English_KV", "Klingon", "", "deutsch", "Francais" }) {
        SCOPED_TRACE(name);
        l.setLanguage(KString(name));
        EXPECT_EQ(bytes(l.translate(KString("Bold"))), "Bold");
    }
    // Tried again from Deutsch, since the loop above could not tell an ignored name from one that
    // resets to English: here the first gives "Fett", the second would give "Bold".
    l.setLanguage(KString("Deutsch"));
    EXPECT_EQ(bytes(l.translate(KString("Bold"))), "Fett");
    l.setLanguage(KString("English_KV"));
    EXPECT_EQ(bytes(l.translate(KString("Bold"))), "Fett") << "an unknown name changes nothing";
}

TEST_F(ToolsLibraryTest, TheLocaliserIsHeldAndReleased)
{
    KToolsLibrary::createToolsLibrary();
    KToolsLibrary& library = KToolsLibrary::getToolsLibrary();
    ASSERT_TRUE(library.hasLocalizer());
    KLocalizerPtr held;
    ASSERT_TRUE(library.getLocalizer(held));
    // The pointer handed out refers to the library's own localiser, not to a copy.
    EXPECT_EQ(held.getObjectPointer(), &library.getLocalizer());
    library.resetLocalizer();
    EXPECT_FALSE(library.hasLocalizer());
    // held still refers to the old localiser here, so the failing call must also empty the pointer
    // it was given; a caller can then test either the result or the pointer.
    EXPECT_FALSE(library.getLocalizer(held));
    EXPECT_FALSE(held.hasObject());
    {
        // The getter that returns a reference has no way to say "none", so it reports error 18.
        // The recorder collects that report and lives only for this block.
        ErrorRecorder errors;
        library.getLocalizer();
        EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" } }));
    }
    KLocalizerPtr other(new KLocalizer());
    // Comparing addresses shows that the library now refers to the very object it was given.
    library.setLocalizer(*other);
    EXPECT_EQ(&library.getLocalizer(), other.getObjectPointer());
}

TEST_F(ToolsLibraryTest, CreatingTwiceReplacesTheLibraryAndRegistersNothingAgain)
{
    EXPECT_FALSE(KToolsLibrary::existsToolsLibrary());
    KToolsLibrary::createToolsLibrary();
    // Keeps the first library alive past its replacement. That also keeps its address in use, so
    // the second library cannot land there and the address comparison below means something.
    KToolsLibraryPtr first(KToolsLibrary::getToolsLibrary());
    const std::vector<std::string> before = registeredNames();
    KToolsLibrary::createToolsLibrary();
    EXPECT_TRUE(KToolsLibrary::existsToolsLibrary());
    EXPECT_NE(&KToolsLibrary::getToolsLibrary(), first.getObjectPointer());
    EXPECT_EQ(registeredNames(), before);
    // The replaced library keeps its own localiser while someone holds it.
    EXPECT_TRUE(first->hasLocalizer());
    // Each library makes a localiser of its own, so a language set on the new one does not reach a
    // holder of the old.
    EXPECT_NE(&first->getLocalizer(), &KToolsLibrary::getToolsLibrary().getLocalizer());
    KToolsLibrary::destroyToolsLibrary();
    EXPECT_FALSE(KToolsLibrary::existsToolsLibrary());
}

using ToolsLibraryDeathTest = ToolsLibraryTest;

// The reporter as the kernel's entry leaves it: severity 3 ends the process.
void withFatalErrors(void (*body)())
{
    // Called within EXPECT_EXIT, and so in the child process: the severities it sets up do not
    // change how the test process itself handles errors.
    initErrorTable();
    body();
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is what the alias
// of the fixture is for. Each check wants exit code 1 and the message on the error stream; a
// getter that merely returned would fail it.
TEST_F(ToolsLibraryDeathTest, TheGetterIsFatalBeforeCreationAndAfterDestruction)
{
    EXPECT_EXIT(withFatalErrors([] { KToolsLibrary::getToolsLibrary(); }), testing::ExitedWithCode(1), "Pointer NULL!");
    // Done outside EXPECT_EXIT, so that the second check's child starts from a library that was
    // made and destroyed, not from one that never existed.
    KToolsLibrary::createToolsLibrary();
    KToolsLibrary::destroyToolsLibrary();
    EXPECT_FALSE(KToolsLibrary::existsToolsLibrary());
    EXPECT_EXIT(withFatalErrors([] { KToolsLibrary::getToolsLibrary(); }), testing::ExitedWithCode(1), "Pointer NULL!");
}

// A widget translates each built-in word it shows through the library: one
// made before start-up made the library stops the program.
TEST_F(ToolsLibraryDeathTest, AWordTranslatedBeforeTheLibraryExistsStopsTheProgram)
{
    EXPECT_EXIT(withFatalErrors([] { KToolsLibrary::translate(KString("Bold")); }), testing::ExitedWithCode(1),
        "Pointer NULL!");
}

TEST_F(ToolsLibraryTest, TheBoundRowsRegisterInOrderAfterTheFrameworksWithTheirParents)
{
    std::vector<std::string> names = registeredNames();
    // The library's rows follow the framework's, in the table's order.
    const auto firstLibraryName = [&]() {
        // Finds where the library's part of the list begins. "KToolsLibrary" is looked for besides
        // the rows, because that class is registered without being one of them. With no match the
        // result is names.size(), which the assertion below catches.
        for (size_t i = 0; i < names.size(); ++i)
            for (int32_t r = 0; r < KToolsLibrary::getClassCount(); ++r)
                if (names[i] == KToolsLibrary::getClassRow(r).name || names[i] == "KToolsLibrary")
                    return i;
        return names.size();
    }();
    ASSERT_LT(firstLibraryName, names.size());
    EXPECT_EQ(names[firstLibraryName - 1], getFrameworkClassRow(getFrameworkClassCount() - 1).name);
    // The expected tail is built from the table: bound rows in table order, unbound ones left out,
    // the library's own class last. Comparing the whole tail also catches an additional class at
    // the end.
    std::vector<std::string> expected;
    for (int32_t r = 0; r < KToolsLibrary::getClassCount(); ++r)
        if (KToolsLibrary::isClassBound(KToolsLibrary::getClassRow(r).name))
            expected.emplace_back(KToolsLibrary::getClassRow(r).name);
    expected.emplace_back("KToolsLibrary");
    EXPECT_EQ(std::vector<std::string>(names.begin() + firstLibraryName, names.end()), expected);

    for (int32_t r = 0; r < KToolsLibrary::getClassCount(); ++r) {
        const KToolsLibrary::ClassRow& row = KToolsLibrary::getClassRow(r);
        SCOPED_TRACE(row.name);
        if (!KToolsLibrary::isClassBound(row.name)) {
            // The lookup reports the missing class; recorded, so that no
            // earlier test's fatal-error handling ends the run.
            ErrorRecorder missing;
            EXPECT_EQ(KClass::findClass(row.name), nullptr) << "nothing answers for a class not built";
            continue;
        }
        KClass* c = KClass::findClass(row.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getSuperClass(), KClass::findClass(row.parent));
        EXPECT_EQ(c->getVersion(), 1);
        // An object made through the registered class must name that same class as its own, which
        // shows up a row bound to another class's binder. The pointer releases the object at the
        // end of the pass.
        KThingPtr made(c->createObject());
        ASSERT_TRUE(made.hasObject());
        EXPECT_EQ(made->getClass(), c);
    }
    KClass* own = KClass::findClass("KToolsLibrary");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getSuperClass(), KClass::findClass("KThing"));
    EXPECT_EQ(own->getVersion(), 1);
    EXPECT_FALSE(own->isStorable());
    {
        // createObject makes an ordinary instance. Only createToolsLibrary sets the one that
        // getToolsLibrary returns, and this test never calls it.
        KThingPtr made(own->createObject());
        EXPECT_EQ(made->getClass(), own);
        EXPECT_FALSE(KToolsLibrary::existsToolsLibrary()) << "made by name, it is no singleton";
    }
    EXPECT_FALSE(KClass::isRegistered("KWindowMenu"));

    // A second registration must leave both the names and their order as they were.
    KToolsLibrary::registerClasses();
    EXPECT_EQ(registeredNames(), names);
}

// Every row of the table has its class in the programs.
TEST_F(ToolsLibraryTest, EveryRowIsBound)
{
    // Collects names instead of counting, so that a failure prints which rows are unbound.
    std::set<std::string> unbound;
    for (int32_t r = 0; r < KToolsLibrary::getClassCount(); ++r)
        if (!KToolsLibrary::isClassBound(KToolsLibrary::getClassRow(r).name))
            unbound.insert(KToolsLibrary::getClassRow(r).name);
    EXPECT_EQ(unbound, std::set<std::string>{});
}

// The table as written: every name once, each parent either a framework
// class or an earlier row.
TEST_F(ToolsLibraryTest, TheTableHoldsEveryRowOnceWithItsParentBeforeIt)
{
    // Filled in table order while the rows are read, so a parent from further down the table is
    // not found in it yet. insert().second is false when a name comes twice.
    std::set<std::string> seen;
    for (int32_t r = 0; r < KToolsLibrary::getClassCount(); ++r) {
        const KToolsLibrary::ClassRow& row = KToolsLibrary::getClassRow(r);
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert(row.name).second);
        bool framework = false;
        for (int32_t f = 0; f < getFrameworkClassCount(); ++f)
            framework = framework || std::string(getFrameworkClassRow(f).name) == row.parent;
        EXPECT_TRUE(framework || seen.count(row.parent)) << row.parent;
    }
    // The count is fixed here, so adding or removing a row means changing this number too.
    EXPECT_EQ(seen.size(), 58u);
    EXPECT_FALSE(seen.count("KWindowMenu"));
}

TEST_F(ToolsLibraryTest, BindingRefusesUnknownNamesSecondBindingsAndChildrenBeforeTheirParent)
{
    // A usable binder, so that the first three refusals can only come from the name; the fourth
    // passes no binder instead.
    const KClassBinder binder = &KToolsLibrary::registerClass;
    EXPECT_FALSE(KToolsLibrary::bindClass("KWindowMenu", binder));
    EXPECT_FALSE(KToolsLibrary::bindClass("KToolsLibrary", binder));
    EXPECT_FALSE(KToolsLibrary::bindClass(nullptr, binder));
    EXPECT_FALSE(KToolsLibrary::bindClass("KOpenGLWindow", nullptr));
    // A child row before its parent row: the parent must be unbound for
    // the refusal to show, and then the child stays unbound too.
    for (const char* child : { "KImagePopUpMenuControl", "KListArrangementIGO", "KBackgroundColorMenu" }) {
        // Looked up in the table, so that the case stays right when a row is given another parent.
        const char* parent = nullptr;
        for (int32_t r = 0; r < KToolsLibrary::getClassCount(); ++r)
            if (std::string(KToolsLibrary::getClassRow(r).name) == child)
                parent = KToolsLibrary::getClassRow(r).parent;
        if (!KToolsLibrary::isClassBound(parent)) {
            EXPECT_FALSE(KToolsLibrary::bindClass(child, binder)) << child;
            EXPECT_FALSE(KToolsLibrary::isClassBound(child));
        }
    }
    // Only rows already bound are tried: on an unbound one the call could succeed and leave this
    // binder under that name.
    for (int32_t r = 0; r < KToolsLibrary::getClassCount(); ++r) {
        const char* name = KToolsLibrary::getClassRow(r).name;
        if (KToolsLibrary::isClassBound(name)) {
            EXPECT_FALSE(KToolsLibrary::bindClass(name, binder)) << name << " bound twice";
        }
    }
}

}

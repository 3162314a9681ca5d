// The built-in translation tables entered into a localiser as the start-up
// enters them: what every row holds, what lookups give afterwards, and a
// localiser that lacks one of the languages.
#include "app/setup/BuiltInTranslations.h"
#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KString.h"
#include "core/KTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kFrench = "Fran\xE7"
                            "ais";
const char* const kLanguages[] = { kFrench, "Italiano", "Deutsch", "English_KV" };

std::string textOf(const KString& S) { return std::string(S.getText() ? S.getText() : "", S.getLength()); }

// The languages in the start-up's order, less Without, then the three runs.
KLocalizerPtr filled(const char* Without = nullptr)
{
    KLocalizerPtr made(new KLocalizer());
    for (const char* language : kLanguages)
        if (!Without || std::string(language) != Without)
            made->addLanguage(KString(language));
    addBuiltInTranslations1(*made);
    addBuiltInTranslations2(*made);
    addBuiltInTranslations3(*made);
    return made;
}

// A slot left empty reads as the entry's own English text; a slot that
// holds a text is a string of its own, even when the text is the key's.
bool holdsText(const KLocalizerString& Entry, int32_t Column)
{
    return Column < Entry.getTranslationCount() && &Entry.getTranslation(Column) != &Entry;
}

// Key to its stored texts by language name; a language with no text for the
// key is absent.
using Stored = std::map<std::string, std::map<std::string, std::string>>;

Stored storedTexts(const KLocalizer& L)
{
    Stored out;
    L.forEachEntry([&](const KLocalizerString& entry) {
        auto& texts = out[textOf(entry)];
        for (int32_t c = 0; c < L.getLanguageCount(); ++c)
            if (holdsText(entry, c))
                texts[textOf(static_cast<const KString&>(L.getLanguages().getAt(c)))]
                    = textOf(entry.getTranslation(c));
    });
    return out;
}

int32_t depthOf(const KTreeNode* Node)
{
    return Node ? 1 + std::max(depthOf(Node->getLeft()), depthOf(Node->getRight())) : 0;
}

// What a text's ends hold that a caller puts values against: its spaces
// exactly, and the brackets and quotes next to them, in order (one space
// beside a bracket may differ).
struct Edges {
    size_t leadingSpaces, trailingSpaces;
    std::string leadingMarks, trailingMarks;
    bool operator==(const Edges&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Edges& e)
{
    return os << e.leadingSpaces << " \"" << e.leadingMarks << "\" ... \"" << e.trailingMarks << "\" "
              << e.trailingSpaces;
}

Edges edgesOf(const std::string& S)
{
    const auto marks = [](std::string run) {
        run.erase(std::remove(run.begin(), run.end(), ' '), run.end());
        return run;
    };
    const size_t first = S.find_first_not_of(" \"()");
    const size_t last = S.find_last_not_of(" \"()");
    if (first == std::string::npos)
        return { S.find_first_not_of(' '), 0, marks(S), "" };
    return { S.find_first_not_of(' '), S.size() - 1 - S.find_last_not_of(' '), marks(S.substr(0, first)),
        marks(S.substr(last + 1)) };
}

const char* const kMoveAndResize
    = "Move And Resize The Object.\rPress <Enter> Or <Return> To Paste.\rPress <Escape> To "
      "Cancel.\rYou Can Use The Navigation Buttons Or The Navigation Dialog To Search For "
      "The Desired Paste Position.";

TEST(BuiltInTranslationsTest, EveryRowHasItsThreeTextsWithTheKeysEdgesAndNoTabOrLineFeed)
{
    KLocalizerPtr L = filled();
    const Stored stored = storedTexts(*L);
    EXPECT_EQ(L->getEntries().getCount(), 349);
    std::set<std::string> keptAsKey;
    L->forEachEntry([&](const KLocalizerString& entry) {
        const std::string key = textOf(entry);
        SCOPED_TRACE(key);
        EXPECT_EQ(entry.getTranslationCount(), 4);
        int32_t sameAsKey = 0;
        for (int32_t c = 0; c < 3; ++c) {
            ASSERT_TRUE(holdsText(entry, c)) << kLanguages[c];
            const std::string text = textOf(entry.getTranslation(c));
            EXPECT_FALSE(text.empty()) << kLanguages[c];
            EXPECT_EQ(text.find_first_of("\t\n"), std::string::npos) << kLanguages[c];
            EXPECT_EQ(edgesOf(text), edgesOf(key)) << kLanguages[c] << ": " << text;
            // Only the one row breaks its lines, and only in Italian.
            const bool breaks = key == kMoveAndResize && c == 1;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), breaks ? 3 : 0) << kLanguages[c];
            // The brand is named by the product's own name in every language.
            EXPECT_EQ(text.find("Tessuma"), std::string::npos) << kLanguages[c];
            if (key.find("Tessuma") != std::string::npos) {
                EXPECT_NE(text.find("Kelvaro"), std::string::npos) << kLanguages[c] << ": " << text;
            }
            // Nothing is left in another character set: these bytes have no
            // letter in the Windows set.
            for (unsigned char b : text)
                EXPECT_TRUE(b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
                    << kLanguages[c] << ": " << text;
            sameAsKey += text == key;
        }
        if (sameAsKey == 3)
            keptAsKey.insert(key);
        if (holdsText(entry, 3)) {
            EXPECT_FALSE(textOf(entry.getTranslation(3)).empty());
        }
    });
    // An untranslated row would be the key three times over.
    EXPECT_EQ(keptAsKey, (std::set<std::string> { " bits)", "Feedback", "OK", "Player" }));
    EXPECT_EQ(stored.count(kMoveAndResize), 1u);
    // The one text written in the Macintosh set reaches the localiser in the
    // Windows set.
    EXPECT_EQ(stored.at("Visual Warning").at(kFrench), "Rep\xE8re visuel");
}

TEST(BuiltInTranslationsTest, TheBrandsOwnEnglishEditionRenamesTheBrandInFifteenRows)
{
    const std::map<std::string, std::string> expected = {
        { "About Tessuma", "About Kelvaro" },
        { "About Tessuma Player", "About Kelvaro Player" },
        { "Tessuma", "Kelvaro" },
        { "Tessuma Actor", "Kelvaro Actor" },
        { "Tessuma Color Palette", "Kelvaro Color Palette" },
        { "Tessuma Document", "Kelvaro Document" },
        { "Tessuma Document - Old Version", "Kelvaro Document - Old Version" },
        { "Tessuma Projects", "Kelvaro Projects" },
        { "Convert Old Tessuma Document", "Convert Old Kelvaro Document" },
        { "Could not copy \"Player\" Application, make sure it is in the same folder as Tessuma.",
            "Could not copy \"Player\" Application, make sure it is in the same folder as Kelvaro." },
        { "New Tessuma Project", "New Kelvaro Project" },
        { "Old Tessuma Document", "Old Kelvaro Document" },
        // The name keeps the article that its sound asks for.
        { "This file is not a Tessuma Colors File!", "This file is not a Kelvaro Colors File!" },
        { "This file is not a Tessuma Document File!", "This file is not a Kelvaro Document File!" },
        { "This is an old Tessuma document file and need to be converted. Do you want to proceed?",
            "This is an old Kelvaro document file and need to be converted. Do you want to proceed?" },
    };
    std::map<std::string, std::string> found;
    for (const auto& [key, texts] : storedTexts(*filled()))
        if (texts.count("English_KV"))
            found[key] = texts.at("English_KV");
    EXPECT_EQ(found, expected);
}

TEST(BuiltInTranslationsTest, TheRowsShownAsTheFormAreEnteredAsWritten)
{
    struct Row {
        const char* key;
        const char* french;
        const char* italian;
        const char* german;
    };
    const Row rows[] = {
        { "Open Project", "Ouvrir un projet", "Apri progetto", "Projekt \xF6"
                                                               "ffnen" },
        { "Save Changes?", "Enregistrer les modifications\xA0?", "Salvare le modifiche?",
            "\xC4nderungen sichern?" },
        { "Undo", "Annuler", "Annulla", "Widerrufen" },
        { "Save", "Enregistrer", "Salva", "Sichern" },
        { "Save ", "Enregistrer ", "Salva ", "Sichern " },
        { "OK", "OK", "OK", "OK" },
        { "This document's resolution (", "La r\xE9solution de ce document (",
            "La risoluzione di questo documento (", "Aufl\xF6sung des Dokuments (" },
        { ") exceeds screen resolution (",
            ") exc\xE8"
            "de la r\xE9solution de l'\xE9"
            "cran (",
            ") supera la risoluzione dello schermo (", ") \xFC"
                                                       "bersteigt die Bildschirmaufl\xF6sung (" },
        { "); this document cannot be opened.", ")\xA0; ce document ne peut pas \xEAtre ouvert.",
            "); questo documento non pu\xF2 essere aperto.",
            "); dieses Dokument kann nicht ge\xF6"
            "ffnet werden." },
        { "Picture-", "Image-", "Immagine-", "Bild-" },
        { "Ulvo Macro", "Ulvo Macro", "Ulvo Macro", "Ulvo Makro" },
        { "Tessuma Document", "Document Kelvaro", "Documento Kelvaro", "Dokument Kelvaro" },
        // The published player's name in each language.
        { "Start Here!", "Action!", "Azione!", "Abspielen!" },
        { "Player", "Player", "Player", "Player" },
    };
    const Stored stored = storedTexts(*filled());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        ASSERT_EQ(stored.count(r.key), 1u);
        const auto& texts = stored.at(r.key);
        EXPECT_EQ(texts.at(kFrench), r.french);
        EXPECT_EQ(texts.at("Italiano"), r.italian);
        EXPECT_EQ(texts.at("Deutsch"), r.german);
    }
}

// Words a reader found wrong, as they now read: umlauts written as such,
// French punctuation set apart by a space that never breaks, a capital
// after a semicolon gone.
TEST(BuiltInTranslationsTest, WordsOnceWrongReadAsTheirReadersExpect)
{
    struct Case {
        const char* key;
        const char* language;
        const char* expected;
    };
    const Case cases[] = {
        { "Open Project", "Deutsch", "Projekt \xF6"
                                     "ffnen" },
        { "Save Changes?", "Deutsch", "\xC4nderungen sichern?" },
        { ") exceeds screen resolution (", "Deutsch", ") \xFC"
                                                      "bersteigt die Bildschirmaufl\xF6sung (" },
        { "This document's resolution (", "Deutsch", "Aufl\xF6sung des Dokuments (" },
        { "); this document cannot be opened.", "Deutsch", "); dieses Dokument kann nicht ge\xF6"
                                                           "ffnet werden." },
        { "Paste Special", kFrench, "Collage sp\xE9"
                                    "cial" },
        { "Save Changes?", kFrench, "Enregistrer les modifications\xA0?" },
        { "Warning!", kFrench, "Attention\xA0!" },
        { "Voice Speed: max", kFrench, "Vitesse de la voix\xA0: max" },
        { "This Actor Already Exists; please, choose another name!", kFrench,
            "Ce personnage existe d\xE9j\xE0\xA0; veuillez choisir un autre nom\xA0!" },
        // A file name of the published player: no space in it.
        { "Start Here!", kFrench, "Action!" },
        { "Open Project", "Italiano", "Apri progetto" },
    };
    const Stored stored = storedTexts(*filled());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.key);
        ASSERT_EQ(stored.count(c.key), 1u);
        EXPECT_EQ(stored.at(c.key).at(c.language), c.expected);
    }
}

TEST(BuiltInTranslationsTest, LookupsGiveTheCurrentLanguagesTextOrTheKey)
{
    KLocalizerPtr L = filled();
    struct Case {
        const char* language;
        const char* key;
        const char* shown;
    };
    const Case cases[] = {
        { kFrench, "Save", "Enregistrer" },
        { kFrench, "Save ", "Enregistrer " },
        { "Deutsch", "Undo", "Widerrufen" },
        { "Italiano", "Redo ", "Ripeti " },
        { "English_KV", "About Tessuma", "About Kelvaro" },
        // No text of the brand's edition: the key.
        { "English_KV", "Undo", "Undo" },
        { "English", "About Tessuma", "About Tessuma" },
        { "English", "Save ", "Save " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.key);
        L->setLanguage(KString(c.language));
        EXPECT_EQ(textOf(L->translate(KString(c.key))), c.shown);
    }
    // In English every key is itself; a key no row holds is itself in every
    // language.
    L->setLanguage(KString("English"));
    L->forEachEntry(
        [&](const KLocalizerString& entry) { EXPECT_EQ(textOf(L->translate(entry)), textOf(entry)); });
    for (const char* language : kLanguages) {
        L->setLanguage(KString(language));
        EXPECT_EQ(textOf(L->translate(KString("No row holds this"))), "No row holds this") << language;
        EXPECT_EQ(textOf(L->translate(KString("save"))), "save") << language;
    }
    EXPECT_EQ(L->getEntries().getCount(), 349);
}

// A tree left as the rows arrived would be as deep as a list; lookups at
// every start-up walk it.
TEST(BuiltInTranslationsTest, TheFillLeavesTheEntriesBalanced)
{
    KLocalizerPtr L = filled();
    const int32_t count = L->getEntries().getCount();
    ASSERT_TRUE(L->getEntries().hasRoot());
    EXPECT_LE(depthOf(&L->getEntries().getRoot()), static_cast<int32_t>(std::ceil(std::log2(count + 1.0))));
}

TEST(BuiltInTranslationsTest, ALanguageNotAddedLosesOnlyItsOwnTexts)
{
    const Stored all = storedTexts(*filled());
    for (const char* missing : kLanguages) {
        SCOPED_TRACE(missing);
        KLocalizerPtr L = filled(missing);
        EXPECT_EQ(L->getLanguageCount(), 3);
        EXPECT_EQ(L->getEntries().getCount(), 349);
        Stored expected = all;
        for (auto& [key, texts] : expected)
            texts.erase(missing);
        EXPECT_EQ(storedTexts(*L), expected);
    }
}

}

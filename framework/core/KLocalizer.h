#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KLocalizerString.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "core/KTree.h"

#include <cstdint>
#include <vector>

class KFileReference;

// A table of the texts a program shows, keyed by their English text, with
// one column per translation language. A lookup gives the text in the
// current language, or the English text when the current language is
// English or there is nothing better. The localiser has no stored form as
// an object; its database file is written and read by its own operations.
class KLocalizer : public KThing {
    K_DECLARE_CLASS(KLocalizer)
public:
    static constexpr int32_t kDataBaseMagic = 0x4B214C46; // "K!LF"
    static constexpr int32_t kDataBaseVersion = 1;

    KLocalizer();
    ~KLocalizer() override;

    // -1 for "English" and for a name that is not a language.
    int32_t getLanguageIndex(const KString& Name) const;
    // "English" or a known language; any other name changes nothing.
    void setLanguage(const KString& Name);
    const KString& getLanguage() const { return currentLanguage; }
    int32_t getLanguageCount() const { return languages.getSize(); }
    const KBag& getLanguages() const { return languages; }
    // Every existing entry gets the new column filled with its English text.
    void addLanguage(KString Name);
    // The later languages and their columns move down one place.
    void removeLanguage(KString Name);

    // Makes sure the entry of English exists; Column -1 stores nothing.
    void setTranslation(KString English, int32_t Column, KString Text);
    // Never fails: the English text of Key whenever there is no translation.
    // With collecting on, a text without entry asked for in a language
    // column gets one.
    KString getTranslation(const KLocalizerString& Key, int32_t Column);
    KString translate(const KString& English);

    // Inserts without looking for an entry of the same text.
    void addEntry(KLocalizerString& Entry);
    void balanceTree() { entries.balance(); }
    void setCollectMissing(bool B) { collectMissing = B; }
    bool isCollectingMissing() const { return collectMissing; }
    // Languages and entries; the current language stays.
    void removeAll();
    const KTree& getEntries() const { return entries; }

    // The database file, replaced only by a complete new one. True when
    // every byte reached the disk.
    bool writeDataBase(const KFileReference& File);
    // Empties the localiser, then reads the file. False, with the localiser
    // left empty, for a file that is not a database or is damaged. The
    // current language keeps its name and column.
    bool readDataBase(const KFileReference& File);

    void readDataBaseFromResource(int16_t ResourceID);
    void readDataBaseFromResource(KFileReference& File, int16_t ResourceID);
    void writeDataBaseToResource(KFileReference& File, int16_t ResourceID);

    // Calls Visit for every entry in ascending order of English text.
    template <class Visit>
    void forEachEntry(Visit visit) const
    {
        // With a stack of our own: a tree filled in ascending order and not
        // yet balanced is as deep as its count.
        std::vector<KTreeNode*> stack;
        KTreeNode* n = entries.hasRoot() ? &entries.getRoot() : nullptr;
        while (n || !stack.empty()) {
            while (n) {
                stack.push_back(n);
                n = n->getLeft();
            }
            n = stack.back();
            stack.pop_back();
            if (n->hasData())
                visit(static_cast<KLocalizerString&>(n->getData()));
            n = n->getRight();
        }
    }

private:
    bool readEntries(KFile& F);
    KString lookUp(const KString& English, int32_t Column);
    KLocalizerString* findEntry(const KString& English);

    KBag languages;
    KTree entries;
    KString currentLanguage;
    int32_t currentLanguageIndex = -1;
    bool collectMissing = false;
};

K_DECLARE_PTR(KLocalizer, KThingPtr);

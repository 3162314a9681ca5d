#include "core/KLocalizer.h"

#include "core/KFile.h"
#include "core/KFileReference.h"
#include "kernel/KNativeOS.h"

#include <cstring>
#include <vector>

K_DEFINE_CLASS(KLocalizer)

namespace {

const char* const kEnglish = "English";

// The least a KString class block takes: its header without a section.
constexpr int64_t kMinimumStringBlock = 16;

// The order of KString's comparisons: byte by byte as signed 8-bit values,
// the shorter first.
int compareBytes(const KString& A, const KString& B)
{
    const int32_t n = A.getLength() < B.getLength() ? A.getLength() : B.getLength();
    for (int32_t i = 0; i < n; ++i) {
        const auto a = static_cast<int8_t>(A.getText()[i]);
        const auto b = static_cast<int8_t>(B.getText()[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (A.getLength() == B.getLength())
        return 0;
    return A.getLength() < B.getLength() ? -1 : 1;
}

bool sameBytes(const KString& A, const KString& B)
{
    return A.getLength() == B.getLength()
        && (A.getLength() == 0 || std::memcmp(A.getText(), B.getText(), A.getLength()) == 0);
}

} // namespace

KLocalizer::KLocalizer() : currentLanguage(kEnglish)
{
    removeAll();
}

KLocalizer::~KLocalizer() = default;

int32_t KLocalizer::getLanguageIndex(const KString& Name) const
{
    if (Name == kEnglish)
        return -1;
    for (int32_t i = 0; i < languages.getSize(); ++i) {
        if (languages.hasObjectAt(i) && static_cast<const KString&>(languages[i]) == Name)
            return i;
    }
    return -1;
}

void KLocalizer::setLanguage(const KString& Name)
{
    if (Name == kEnglish) {
        currentLanguage = kEnglish;
        currentLanguageIndex = -1;
        return;
    }
    const int32_t column = getLanguageIndex(Name);
    if (column < 0)
        return;
    currentLanguage = Name;
    currentLanguageIndex = column;
}

void KLocalizer::addLanguage(KString Name)
{
    if (Name == kEnglish)
        return;
    KStringPtr copy(new KString(Name));
    languages.append(*copy);
    const int32_t column = getLanguageIndex(Name);
    forEachEntry([column](KLocalizerString& entry) { entry.setTranslation(entry, column); });
}

void KLocalizer::removeLanguage(KString Name)
{
    const int32_t column = getLanguageIndex(Name);
    if (column < 0)
        return;
    languages.removeAt(column);
    // The columns of the later languages follow their names down.
    forEachEntry([column](KLocalizerString& entry) { entry.removeColumn(column); });
    if (currentLanguageIndex == column) {
        currentLanguage = kEnglish;
        currentLanguageIndex = -1;
    } else if (currentLanguageIndex > column) {
        currentLanguageIndex -= 1;
    }
}

void KLocalizer::setTranslation(KString English, int32_t Column, KString Text)
{
    if (KLocalizerString* found = findEntry(English)) {
        if (Column >= 0)
            found->setTranslation(Text, Column);
        return;
    }
    KLocalizerStringPtr entry(new KLocalizerString(English));
    entry->resetTranslations(languages.getSize());
    if (Column >= 0)
        entry->setTranslation(Text, Column);
    entries.insert(*entry);
}

KString KLocalizer::getTranslation(const KLocalizerString& Key, int32_t Column)
{
    return lookUp(Key, Column);
}

KString KLocalizer::translate(const KString& English)
{
    return lookUp(English, currentLanguageIndex);
}

KString KLocalizer::lookUp(const KString& English, int32_t Column)
{
    if (Column < 0 || Column >= languages.getSize())
        return English;
    if (const KLocalizerString* entry = findEntry(English))
        return entry->getTranslation(Column);
    if (collectMissing)
        setTranslation(English, Column, English);
    return English;
}

// Every text the program shows is looked up here. The tree holds only this
// localiser's entries in the tree's own nodes, so the walk compares bytes
// once a level instead of through the comparison operators' casts.
KLocalizerString* KLocalizer::findEntry(const KString& English)
{
    const KTreeNode* n = entries.hasRoot() ? &entries.getRoot() : nullptr;
    while (n) {
        int32_t side = 1;
        if (n->hasData()) {
            auto& entry = static_cast<KLocalizerString&>(n->getData());
            const int order = compareBytes(English, entry);
            if (order == 0)
                return &entry;
            side = order < 0 ? 0 : 1;
        }
        const KArray& children = n->getChildren();
        n = children.hasObjectAt(side) ? static_cast<const KTreeNode*>(&children[side]) : nullptr;
    }
    return nullptr;
}

void KLocalizer::addEntry(KLocalizerString& Entry)
{
    entries.insert(Entry);
}

void KLocalizer::removeAll()
{
    entries.clear();
    languages.removeAll();
}

bool KLocalizer::writeDataBase(const KFileReference& File)
{
    KFile f(File);
    // Many small values: collected in memory, written at the close.
    f.setMode(kFileModeWriteToMemory);
    f.resetError();
    f.openReplacing();
    if (!f.isOpen())
        return false;
    const int32_t languageCount = languages.getSize();
    f.writeLong(kDataBaseMagic);
    f.writeLong(kDataBaseVersion);
    f.writeLong(languageCount);
    for (int32_t i = 0; i < languageCount; ++i) {
        if (languages.hasObjectAt(i))
            languages[i].writeToFile(f, 1);
        else
            KString().writeToFile(f, 1);
    }
    f.writeLong(entries.getCount());
    forEachEntry([&f, languageCount](KLocalizerString& entry) {
        static_cast<KString&>(entry).writeToFile(f, 1);
        for (int32_t column = 0; column < languageCount; ++column) {
            KString text(entry.getTranslation(column));
            text.writeToFile(f, 1);
        }
    });
    f.close();
    return f.getError() == 0;
}

bool KLocalizer::readDataBase(const KFileReference& File)
{
    KFile f(File);
    removeAll();
    // Many small values: the file is read whole at the open.
    f.setMode(kFileModeReadAll);
    f.resetError();
    f.open();
    if (!f.isOpen())
        return false;
    int32_t magic = 0;
    f.readLong(magic);
    bool read = f.getError() == 0 && magic == kDataBaseMagic && readEntries(f);
    f.close();
    if (read && f.getError() != 0)
        read = false;
    if (!read) {
        // Nothing half read stays behind.
        removeAll();
        return false;
    }
    return true;
}

// Everything after the magic. Each count is checked against the bytes that
// are left before anything is made for it.
bool KLocalizer::readEntries(KFile& F)
{
    int32_t version = 0;
    int32_t languageCount = 0;
    F.readLong(version);
    F.readLong(languageCount);
    if (F.getError() != 0 || languageCount < 0 || languageCount * kMinimumStringBlock > F.getRemaining())
        return false;
    for (int32_t i = 0; i < languageCount; ++i) {
        KStringPtr name(new KString());
        name->readFromFile(F);
        if (F.getError() != 0)
            return false;
        languages.append(*name);
    }
    int32_t entryCount = 0;
    F.readLong(entryCount);
    const int64_t perEntry = (static_cast<int64_t>(languageCount) + 1) * kMinimumStringBlock;
    if (F.getError() != 0 || entryCount < 0 || entryCount * perEntry > F.getRemaining())
        return false;
    // Entries come sorted: each goes into its node of the balanced tree as
    // it is read, so the read passes over memory once.
    KLocalizerStringPtr entry;
    KStringPtr text(new KString());
    const auto readEntry = [&]() -> KComparable* {
        entry.setObject(new KLocalizerString());
        entry->readFromFile(F);
        entry->resetTranslations(languageCount);
        for (int32_t column = 0; column < languageCount; ++column) {
            // An untranslated column is stored as the English text, which an
            // empty slot answers as well: only a real translation is kept,
            // and then the text read becomes the slot's own.
            text->readFromFile(F);
            if (!sameBytes(*text, *entry)) {
                entry->adoptTranslation(*text, column);
                text.setObject(new KString());
            }
        }
        if (F.getError() != 0)
            return nullptr;
        return entry.getObjectPointer();
    };
    return entries.assignBalanced(entryCount, readEntry);
}

void KLocalizer::readDataBaseFromResource(int16_t)
{
    knsNotYetImplemented("void KLocalizer::readDataBaseFromResource(short ResourceID)");
}

void KLocalizer::readDataBaseFromResource(KFileReference&, int16_t)
{
    knsNotYetImplemented("void KLocalizer::readDataBaseFromResource(KFileReference&, short ResourceID)");
}

void KLocalizer::writeDataBaseToResource(KFileReference&, int16_t)
{
    knsNotYetImplemented("void KLocalizer::writeDataBaseToResource(KFileReference&, short ResourceID)");
}

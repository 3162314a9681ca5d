#include "core/KNamedBag.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"

K_DEFINE_CLASS(KNamedBag)

namespace {

// Reads the key bag and then the object bag of a keyed bag's section 1.
// Mode 1 becomes 0 meanwhile, so that an object of an unknown class leaves
// an empty slot at its own position; such entries are then dropped whole,
// key and object. Bags that come out of step, or of the wrong kind, make
// the file unreadable and leave the bag empty.
void readKeyedBags(KFile& F, KBag& Keys, bool KeysDirect, KBag& Objects)
{
    const int32_t saved = KReadTolerance::mode;
    if (saved == KReadTolerance::LeaveOut)
        KReadTolerance::mode = KReadTolerance::KeepEmpty;
    Keys.readFromFile(F);
    Objects.setEmptiedCount(0);
    Objects.readFromFile(F);
    if (Objects.getEmptiedCount() > 0) {
        int32_t i = 0;
        while (i < Objects.getSize() && i < Keys.getSize()) {
            if (Objects.hasObjectAt(i)) {
                ++i;
                continue;
            }
            Keys.removeAt(i);
            Objects.removeAt(i);
        }
    }
    KReadTolerance::mode = saved;
    if (Keys.getSize() != Objects.getSize() || Keys.getIsDirect() != KeysDirect || Objects.getIsDirect()) {
        KClassReader::markUnreadable(F);
        // Emptied through setSize(0): removeAll would allocate a minimum
        // size that came from the damaged file.
        for (KBag* bag : { &Keys, &Objects }) {
            bag->setSize(0);
            bag->setMinSize(0);
            bag->setGrowSize(1);
        }
        Keys.setIsDirect(KeysDirect);
        Objects.setIsDirect(false);
    }
}

} // namespace

namespace {

// What getNamedObject hands back after its report, so that a caller that
// goes on never touches address 0.
KThing& placeholderObject()
{
    static KThing thing;
    return thing;
}

} // namespace

KNamedBag::KNamedBag() = default;

KNamedBag::KNamedBag(const KNamedBag& Other)
    : KThing(Other)
    , names(Other.names)
    , objects(Other.objects)
    , caseSensitive(Other.caseSensitive)
{
}

KNamedBag& KNamedBag::operator=(const KNamedBag& Other)
{
    if (this == &Other)
        return *this;
    names = Other.names;
    objects = Other.objects;
    caseSensitive = Other.caseSensitive;
    return *this;
}

KNamedBag::~KNamedBag() = default;

bool KNamedBag::nameMatches(int32_t Pos, const KString& Sought) const
{
    // A slot left empty by lenient reading names nothing.
    if (!names.hasObjectAt(Pos))
        return false;
    const auto* stored = dynamic_cast<const KString*>(&names[Pos]);
    if (!stored)
        return false;
    if (caseSensitive)
        return *stored == Sought;
    return stored->getUpperCase() == Sought.getUpperCase();
}

bool KNamedBag::findName(const KString& Name, int32_t Start, int32_t* Pos) const
{
    for (int32_t i = Start < 0 ? 0 : Start; i < names.getSize(); ++i) {
        if (nameMatches(i, Name)) {
            if (Pos)
                *Pos = i;
            return true;
        }
    }
    return false;
}

void KNamedBag::putNamedObject(const KString& Name, KThing& Obj, bool Replace)
{
    // Name may be the very string of the entry that Replace removes.
    KStringPtr keep;
    if (Name.isOnHeap())
        keep.setObject(const_cast<KString&>(Name));
    if (Replace)
        removeNamedObject(Name);
    if (hasName(Name))
        return;
    // The object goes first: when the bag refuses it, no name is left
    // without its object.
    const int32_t before = objects.getSize();
    objects.append(Obj);
    if (objects.getSize() == before)
        return;
    if (Name.isOnHeap())
        names.append(const_cast<KString&>(Name));
    else
        names.append(*new KString(Name));
}

KThing& KNamedBag::getNamedObject(const KString& Name) const
{
    int32_t pos = 0;
    if (!hasName(Name, &pos) || !objects.hasObjectAt(pos)) {
        reportError(18, "const KThing& KNamedBag::getNamedObject(const KString& S) const");
        return placeholderObject();
    }
    return objects[pos];
}

void KNamedBag::removeAt(int32_t Pos)
{
    if (Pos < 0 || Pos >= names.getSize()) {
        reportError(7, "KBag::removeAt(long Pos)");
        return;
    }
    names.removeAt(Pos);
    objects.removeAt(Pos);
}

void KNamedBag::removeNamedObject(const KString& Name)
{
    int32_t pos = 0;
    if (hasName(Name, &pos))
        removeAt(pos);
}

void KNamedBag::removeAll()
{
    names.removeAll();
    objects.removeAll();
}

void KNamedBag::swap(int32_t From, int32_t To)
{
    // Checked against the entries, not the spare capacity behind them.
    if (From < 0 || From >= getSize() || To < 0 || To >= getSize()) {
        reportError(7, "KArray::swap(long From, long To)");
        return;
    }
    names.swap(From, To);
    objects.swap(From, To);
}

bool KNamedBag::hasObject(const KThing& Obj, int32_t* Pos) const
{
    for (int32_t i = 0; i < objects.getSize(); ++i) {
        if (objects.hasObjectAt(i) && &objects[i] == &Obj) {
            if (Pos)
                *Pos = i;
            return true;
        }
    }
    return false;
}

void KNamedBag::removeObject(const KThing& Obj)
{
    int32_t pos = 0;
    if (hasObject(Obj, &pos))
        removeAt(pos);
}

int32_t KNamedBag::countName(const KString& Name) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < names.getSize(); ++i) {
        if (nameMatches(i, Name))
            ++n;
    }
    return n;
}

// Section 1: the names bag's block, then the object bag's block.
void KNamedBag::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KNamedBag::getStaticClass());
    writer.newSection(1);
    names.writeToFile(F, 1);
    objects.writeToFile(F, 1);
    writer.end();
}

void KNamedBag::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0;
    int32_t sections = 0;
    int32_t tag = -1;
    reader.begin(F, KNamedBag::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1)
        readKeyedBags(F, names, false, objects);
    reader.end();
}

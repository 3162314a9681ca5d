/*
 * Checks a stored array or bag against the form its reader expects once the block has been loaded.
 * On a mismatch read marks the file unreadable and clears the container. readKeyedBags does this
 * for two parallel bags and keeps each key and its object at the same index.
 */
#include "core/KStoredForm.h"

#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KFile.h"

// Slots emptied by the read tolerance are the only empty ones a stored
// object container may come back with.
bool KStoredForm::holds(const KArray& Array) const
{
    if (Array.getIsDirect() != direct)
        return false;
    if (direct)
        return true;
    // Two empty slots with an emptied count of 1 fail the check.
    int32_t empties = 0;
    for (int32_t i = 0; i < Array.getSize(); ++i) {
        if (!Array.hasObjectAt(i)) {
            empties += 1;
            continue;
        }
        const KClass* stored = Array.getAt(i).getClass();
        if (elementClass && !(stored && stored->isEqualOrSubClass(elementClass)))
            return false;
    }
    return empties <= Array.getEmptiedCount();
}

void KStoredForm::empty(KArray& Array) const
{
    // Through setSize(0): removeAll would allocate a minimum size that came
    // from the damaged file.
    Array.setSize(0);
    Array.setIsDirect(direct);
    if (auto* bag = dynamic_cast<KBag*>(&Array)) {
        bag->setMinSize(0);
        bag->setGrowSize(1);
    }
}

bool KStoredForm::read(KFile& F, KArray& Array) const
{
    // Reset first, so that holds weighs only the slots emptied by this read.
    Array.setEmptiedCount(0);
    Array.readFromFile(F);
    if (holds(Array))
        return true;
    KClassReader::markUnreadable(F);
    empty(Array);
    return false;
}

void KStoredForm::readKeyedBags(KFile& F, KBag& Keys, const KStoredForm& KeyForm, KBag& Objects)
{
    const KStoredForm objectForm = objects();
    const int32_t saved = KReadTolerance::mode;
    if (saved == KReadTolerance::LeaveOut)
        KReadTolerance::mode = KReadTolerance::KeepEmpty;
    const bool whole = KeyForm.read(F, Keys) && objectForm.read(F, Objects);
    // The mode is shared static state, so it goes back before any return below.
    KReadTolerance::mode = saved;
    if (!whole || Keys.getSize() != Objects.getSize()) {
        if (whole)
            KClassReader::markUnreadable(F);
        KeyForm.empty(Keys);
        objectForm.empty(Objects);
        return;
    }
    if (Keys.getEmptiedCount() == 0 && Objects.getEmptiedCount() == 0)
        return;
    // Downwards, so that a removal shifts only entries already checked. With the object at 1 of 3
    // missing, index 1 leaves both bags and the pairs 0 and 2 stay matched.
    for (int32_t i = Objects.getSize() - 1; i >= 0; --i) {
        if (Objects.hasObjectAt(i) && (KeyForm.direct || Keys.hasObjectAt(i)))
            continue;
        Keys.removeAt(i);
        Objects.removeAt(i);
    }
}

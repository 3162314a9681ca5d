#pragma once

#include "core/KClass.h"

#include <cstdint>

class KArray;
class KBag;
class KFile;

// The form in which a reader takes a stored array or bag: plain values, or
// objects of which class, no object slot stored empty.
// A stored container of another form is damage found where it is read: the
// file is made unreadable and the container left empty in the declared
// form, so that no later accessor meets a form it cannot handle.
class KStoredForm {
public:
    static KStoredForm values() { return KStoredForm(true, nullptr); }
    // Objects of ElementClass or a class derived from it; any class when
    // null.
    static KStoredForm objects(KClass* ElementClass = nullptr) { return KStoredForm(false, ElementClass); }

    // Reads Array's block from F and checks it. An element of a class the
    // program does not have is not damage: the read tolerance decides what
    // it leaves (an empty slot in mode 0, counted as emptied). False when
    // the container was damaged, the file unreadable and Array empty.
    bool read(KFile& F, KArray& Array) const;

    // Section 1 of a keyed bag: the key bag's block, then the object bag's.
    // Mode 1 becomes 0 meanwhile, so that an object or key of an unknown
    // class leaves an empty slot at its own position; such entries are then
    // dropped whole, key and object. Bags out of step or of another form
    // make the file unreadable and leave both empty.
    static void readKeyedBags(KFile& F, KBag& Keys, const KStoredForm& KeyForm, KBag& Objects);

private:
    KStoredForm(bool Direct, KClass* ElementClass)
        : direct(Direct)
        , elementClass(ElementClass)
    {
    }
    bool holds(const KArray& Array) const;
    void empty(KArray& Array) const;

    bool direct;
    KClass* elementClass;
};

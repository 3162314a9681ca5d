#pragma once

#include "core/KThing.h"

#include <type_traits>

// What an empty getter hands out after its error report, so that no caller
// ever holds a null reference. One object per class, made on first use,
// belonging to nobody and never released.
template <class T> T& placeholderOf()
{
    static T* object = new T();
    return *object;
}

// A counted reference to a heap KThing. The pointer is itself a KThing, but
// as a member or a local it is never counted.
class KThingPtr : public KThing {
public:
    KThingPtr() = default;
    KThingPtr(const KThingPtr& p);
    KThingPtr(KThing& object);
    KThingPtr(KThing* object);
    ~KThingPtr() override;

    KThingPtr& operator=(const KThingPtr& p);
    KThingPtr& operator=(KThing& object);
    KThingPtr& operator=(KThing* object);

    KThing& getObject() const;
    // No conversion to KThing&: the pointer is itself a KThing.
    KThing* operator->() const { return &getObject(); }
    KThing& operator*() const { return getObject(); }

    bool operator==(const KThingPtr& p) const { return pointee == p.pointee; }
    bool operator==(const KThing& object) const { return pointee == &object; }
    bool operator==(const KThing* object) const { return pointee == object; }

    void newObject();
    void setObject(const KThingPtr& p);
    void setObject(KThing& object);
    void setObject(KThing* object);
    bool hasObject(KThing** out = nullptr) const;
    void releaseObject();
    KThing* getObjectPointer() const { return pointee; }

protected:
    // The report of a getter called on an empty pointer (error 18).
    static void reportEmpty();
    // The same report for a class that has no placeholder (abstract, or
    // without a default constructor): nothing sound can be handed back, so
    // the program stops even while the reporter only records.
    [[noreturn]] static void stopEmpty();

    KThing* pointee = nullptr;
};

// The typed pointer of a registered class X, derived from the pointer of X's
// parent class; declare it with K_DECLARE_PTR(X, ParentPtr).
template <class T, class BasePtr>
class KPtrOf : public BasePtr {
public:
    KPtrOf() = default;
    KPtrOf(const KPtrOf& p) : BasePtr(p) { }
    KPtrOf(T& object) { KThingPtr::setObject(static_cast<KThing&>(object)); }
    KPtrOf(T* object) { KThingPtr::setObject(static_cast<KThing*>(object)); }

    KPtrOf& operator=(const KPtrOf& p)
    {
        KThingPtr::setObject(p);
        return *this;
    }
    KPtrOf& operator=(T& object)
    {
        KThingPtr::setObject(static_cast<KThing&>(object));
        return *this;
    }
    KPtrOf& operator=(T* object)
    {
        KThingPtr::setObject(static_cast<KThing*>(object));
        return *this;
    }

    T& getObject() const
    {
        if (this->pointee)
            return static_cast<T&>(*this->pointee);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            KThingPtr::reportEmpty();
            return placeholderOf<T>();
        } else {
            KThingPtr::stopEmpty();
        }
    }
    T* operator->() const { return &getObject(); }
    T& operator*() const { return getObject(); }
    operator T&() const { return getObject(); }

    void newObject()
    {
        this->releaseObject();
        KThingPtr::setObject(static_cast<KThing*>(new T()));
    }
    void setObject(const KPtrOf& p) { KThingPtr::setObject(p); }
    void setObject(T& object) { KThingPtr::setObject(static_cast<KThing&>(object)); }
    void setObject(T* object) { KThingPtr::setObject(static_cast<KThing*>(object)); }
    bool hasObject(T** out = nullptr) const
    {
        if (out)
            *out = getObjectPointer();
        return this->pointee != nullptr;
    }
    T* getObjectPointer() const { return static_cast<T*>(this->pointee); }
};

#define K_DECLARE_PTR(X, ParentPtr)                                                                          \
    class X##Ptr : public KPtrOf<X, ParentPtr> {                                                             \
    public:                                                                                                  \
        using KPtrOf<X, ParentPtr>::KPtrOf;                                                                  \
        using KPtrOf<X, ParentPtr>::operator=;                                                               \
        X##Ptr() = default;                                                                                  \
        X##Ptr(const X##Ptr& p) = default;                                                                   \
        X##Ptr& operator=(const X##Ptr& p) = default;                                                        \
        ~X##Ptr() override = default;                                                                        \
    }

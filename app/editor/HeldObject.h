#pragma once

// The accessor family of an object a shell class holds by counted
// reference: set and reset (virtual, so that a subclass may follow the
// change), a getter (error 18 when empty), a has-test and a copy into the
// caller's pointer, which is emptied first and answers whether there was
// an object.
// Release is the verb of the emptying setter ("reset" unless the class's
// own names say otherwise).
#define TUMBAL_HELD(Type, Name, field) TUMBAL_HELD_WITH(Type, Name, field, reset)
#define TUMBAL_HELD_WITH(Type, Name, field, Release)                                                         \
public:                                                                                                      \
    virtual void set##Name(Type& Object) { field.setObject(Object); }                                        \
    virtual void Release##Name() { field.releaseObject(); }                                                  \
    Type& get##Name() const { return field.getObject(); }                                                    \
    bool has##Name() const { return field.hasObject(); }                                                     \
    bool get##Name(Type##Ptr& Out) const                                                                     \
    {                                                                                                        \
        Out.releaseObject();                                                                                 \
        if (!field.hasObject())                                                                              \
            return false;                                                                                    \
        Out.setObject(field.getObject());                                                                    \
        return true;                                                                                         \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type##Ptr field;

#pragma once

#include <cstdint>

class KClass;
class KLocalizer;

// The framework's classes in their fixed order of registration, its file
// kinds and the standard strings of its localiser. The application's
// constructor and init call these.

// A class's own registration: X::registerClass.
using KClassBinder = KClass* (*)(const char* name, KClass* superClass, int32_t version);

struct KFrameworkClassRow {
    const char* name;
    const char* parent; // null for the root
};

// The rows in registration order.
int32_t getFrameworkClassCount();
const KFrameworkClassRow& getFrameworkClassRow(int32_t position);
// The four rows that name modules, not classes: registered with KThing's
// create procedure and no static of their own.
bool isFrameworkModuleRow(const char* name);

// The core's and the kernel's classes are bound here already; a layer above
// binds its own before the application object is made. A row whose class is
// not part of the program is left out. Binding a name that is not a row, or
// binding it again, changes nothing and answers false.
bool bindFrameworkClass(const char* name, KClassBinder binder);
bool isFrameworkClassBound(const char* name);

// Registers the rows in order; a parent that is left out is replaced by its
// own nearest registered parent.
void registerFrameworkClasses();
void registerFrameworkFileTypes();
void clearFrameworkFileTypes();
// Three languages and the framework's own strings, then a balanced tree.
void setUpFrameworkLocalizer(KLocalizer& localizer);

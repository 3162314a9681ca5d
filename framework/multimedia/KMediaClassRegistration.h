#pragma once

#include "kernel/KFrameworkRegistration.h"

#include <cstdint>

// The media and animation classes in their fixed order of registration.
// Each layer binds its own classes to their rows by name; registering walks
// the rows in order and leaves out those whose class is not part of the
// program yet.
struct KMediaClassRow {
    const char* name;
    const char* parent;
};

int32_t getMediaClassCount();
const KMediaClassRow& getMediaClassRow(int32_t position);

// Binding a name that is not a row, or binding it again, changes nothing and
// answers false.
bool bindMediaClass(const char* name, KClassBinder binder);
// The media base, the manager and the feedback event.
void bindMultimediaClasses();

// Registers the bound rows, each with version 1 and its parent's record;
// nothing while they are registered already. The application's constructor
// calls it, after the framework's classes are in.
void registerMediaClasses();

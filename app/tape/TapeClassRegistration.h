#pragma once

// Registers the tape and its element classes, each parent before its
// subclasses; classes already registered are left as they are. Both
// programs' applications call it after the framework's classes are in.
void registerTapeClasses();

#pragma once

class KApplication;
class KString;

// The program's localiser, the same in the editor and the player: its four
// languages, the built-in rows, and the texts of the localiser it replaces.
// It becomes the application's; its language is still English.
void installProgramLocalizer(KApplication& Application);

// The interface language the editor's preferences hold, or the editor's
// default when it never stored any; for a program that does not write them.
KString storedInterfaceLanguage();

// A colon, question or exclamation mark or semicolon set after a text in
// the interface language: French sets it apart with a space that never
// breaks the line (cp1252 0xA0).
KString interfaceMark(char Mark);

#pragma once

#include "core/KClass.h"
#include "core/KLocalizer.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "kernel/KFrameworkRegistration.h"

#include <cstdint>

// The widget library's object, one per program: registers the widget
// classes in their fixed order and owns the localiser of the few widgets
// that show built-in words (French, Italian and German). The application
// makes it at start-up and releases it at quit. GUI thread only.
class KToolsLibrary : public KThing {
    K_DECLARE_CLASS(KToolsLibrary)

public:
    struct ClassRow {
        const char* name;
        const char* parent;
    };

    // Registers the classes (once), then builds and fills the localiser in
    // English.
    KToolsLibrary();
    ~KToolsLibrary() override;

    // A second creation replaces the first library.
    static void createToolsLibrary();
    // Error 18, fatal, when there is none.
    static KToolsLibrary& getToolsLibrary();
    static bool existsToolsLibrary();
    static void destroyToolsLibrary();

    // The widget rows in registration order, "KToolsLibrary" not among them.
    static int32_t getClassCount();
    static const ClassRow& getClassRow(int32_t Position);
    // A class built into the program binds its registration to its row
    // before the application is made. False for a name that is no row, a
    // row bound already, or a row whose parent row (within the library) is
    // not bound yet.
    static bool bindClass(const char* Name, KClassBinder Binder);
    static bool isClassBound(const char* Name);
    // The bound rows in order, then the library's own; unbound rows are
    // left out, so nothing answers for a class the program lacks. Once per
    // registry: later calls add nothing.
    static void registerClasses();

    // What a widget calls for each built-in word it shows: the library's
    // text of the current language, the key itself without one. Fatal
    // before the library exists.
    static KString translate(const KString& English);

    // Error 18 when none is held.
    KLocalizer& getLocalizer() const;
    bool hasLocalizer() const { return localizer.hasObject(); }
    // Empties Out, then fills it; whether there is a localiser.
    bool getLocalizer(KLocalizerPtr& Out) const;
    virtual void setLocalizer(KLocalizer& Localizer);
    virtual void resetLocalizer();

private:
    void fillLocalizer();

    KLocalizerPtr localizer;
};

K_DECLARE_PTR(KToolsLibrary, KThingPtr);

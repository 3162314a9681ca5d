/*
 * Checks how a format event is made, offered to its receivers and carried through the event queue.
 * The tests build an event, give it a code, parameters or a handler, and then either call
 * sendEvent for a direct answer or call postEvent and let pump deliver it. The receivers are
 * FormatListener objects that write their names into one shared log, while the recording
 * application keeps a log and a list of events of its own. Comparing these logs with the expected
 * names shows who was asked and where the dispatch ended.
 */
#include "FormatWidgetsFixture.h"

#include "core/KVariable.h"
#include "ui/KPaletteWindow.h"

using namespace formattest;

namespace {

class FormatEventTest : public FormatWidgetsFixture { };

TEST_F(FormatEventTest, ANewEventHasTypeOneCodeZeroAndNothingElse)
{
    KFormatEventPtr E(new KFormatEvent());
    EXPECT_EQ(E->getType(), 1);
    EXPECT_EQ(E->getFormatCode(), 0);
    EXPECT_FALSE(E->hasTarget());
    EXPECT_TRUE(E->getHandlers().isEmpty());
    // Set by name and read back as a number, which ties the constant to the plain 8 used in the
    // other tests.
    E->setFormatCode(KFormatEvent::SetFormatValues);
    EXPECT_EQ(E->getFormatCode(), 8);
    // Made by name as the class reader and the tools library make it.
    KThingPtr made(KClass::findClass("KFormatEvent")->createObject());
    // The object made by name is known here as a KThing, so isFormatEvent has to tell by its
    // class; the plain KEvent below must be refused.
    EXPECT_TRUE(KFormatEvent::isFormatEvent(made.getObject()));
    KEventPtr plain(new KEvent());
    EXPECT_FALSE(KFormatEvent::isFormatEvent(plain.getObject()));
}

// Who is offered the event, and who ends it: its handler, then the front
// window of the dialogs, palettes and document windows, then the
// application.
TEST_F(FormatEventTest, DispatchStopsAtTheFirstReceiverThatTakesIt)
{
    // One row gives the open windows, who would take the event, the names expected in the log and
    // the answer of sendEvent. A receiver set to take the event must still stay out of the log
    // when its window is closed: in "palette only" dialogTakes is true, yet no dialog is asked.
    struct Case {
        const char* name;
        bool dialog, palette, document; // open or not
        bool handlerTakes, dialogTakes, paletteTakes, documentTakes, appTakes;
        Log seen;
        KEventReturn answer;
    };
    const Case cases[] = {
        { "handler", true, true, true, true, true, true, true, true, { "handler" }, 1 },
        { "dialog", true, true, true, false, true, true, true, true, { "handler", "dialog" }, 1 },
        { "palette", true, true, true, false, false, true, true, true, { "handler", "dialog", "palette" }, 1 },
        { "document", true, true, true, false, false, false, true, true,
            { "handler", "dialog", "palette", "document" }, 1 },
        { "application", true, true, true, false, false, false, false, true,
            { "handler", "dialog", "palette", "document", "app:8" }, 1 },
        { "nobody", true, true, true, false, false, false, false, false,
            { "handler", "dialog", "palette", "document", "app:8" }, 0 },
        { "no windows", false, false, false, false, true, true, true, true, { "handler", "app:8" }, 1 },
        { "palette only", false, true, false, false, true, false, true, true, { "handler", "palette", "app:8" }, 1 },
        { "document only", false, false, true, false, true, true, true, true, { "handler", "document" }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listeners keep a raw pointer to this log, so it has to outlive them.
        Log seen;
        KPtrOf<FormatListener<KDialog>, KWindowPtr> dialog(new FormatListener<KDialog>(&seen, "dialog"));
        KPtrOf<FormatListener<KPaletteWindow>, KWindowPtr> palette(
            new FormatListener<KPaletteWindow>(&seen, "palette"));
        KPtrOf<FormatListener<KWindow>, KWindowPtr> document(new FormatListener<KWindow>(&seen, "document"));
        KPtrOf<FormatListener<KThing>, KThingPtr> handler(new FormatListener<KThing>(&seen, "handler"));
        // A document window behind the front one is never asked.
        KPtrOf<FormatListener<KWindow>, KWindowPtr> behind(new FormatListener<KWindow>(&seen, "behind"));
        // Set to take the event, so asking this window would add "behind" to the log and end the
        // dispatch there.
        behind->answer = true;
        if (c.document)
            openWindow(behind.getObjectPointer());
        // Opened after the other document window, which puts this one in front.
        if (c.document)
            openWindow(document.getObjectPointer());
        if (c.palette)
            openWindow(palette.getObjectPointer());
        if (c.dialog)
            openWindow(dialog.getObjectPointer());
        handler->answer = c.handlerTakes;
        dialog->answer = c.dialogTakes;
        palette->answer = c.paletteTakes;
        document->answer = c.documentTakes;
        app->answer = c.appTakes;
        app->log.clear();

        KFormatEventPtr E(new KFormatEvent());
        E->setFormatCode(8);
        E->addHandler(handler.getObject());
        const KEventReturn answer = sendEvent(*E);
        Log all = seen;
        // The application logs into its own list; its entry is joined on behind the others,
        // matching its place as the last receiver.
        all.insert(all.end(), app->log.begin(), app->log.end());
        EXPECT_EQ(all, c.seen);
        EXPECT_EQ(answer, c.answer);
        // Both steps belong at the end of each row: a window left open would be asked in the next
        // one, and held still refers to listeners that point at this row's log.
        wintest::closeListedWindows();
        held.clear();
    }
}

TEST_F(FormatEventTest, ParametersTravelByNameWithTheirKinds)
{
    KFormatEventPtr E(new KFormatEvent());
    E->setFormatCode(8);
    KVariablePtr size(new KVariable(int32_t(24)));
    KVariablePtr face(new KVariable(KString("Arial")));
    KVariablePtr colour(new KVariable());
    colour->setObject(*new KColor(0x1000, 0x2000, 0x3000));
    E->setParameter(KString("FontSize"), *size);
    E->setParameter(KString("FontFace"), *face);
    E->setParameter(KString("FontColor"), *colour);
    // Posted and not sent, so the parameters have to stay with the event until pump delivers it.
    // With no handler and no open window, the application is the one that receives it.
    postEvent(*E);
    pump();
    ASSERT_EQ(app->events.size(), 1u);
    KFormatEvent& got = *app->events[0];
    EXPECT_EQ(got.getParameter(KString("FontSize")).getLong(), 24);
    EXPECT_EQ(got.getParameter(KString("FontFace")).getString(), KString("Arial"));
    // The parameter comes back as a general object; the cast gives null if it is not a colour, and
    // the assertion stops the test before it is used.
    auto* c = dynamic_cast<KColor*>(got.getParameter(KString("FontColor")).getObject());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*c, KColor(0x1000, 0x2000, 0x3000));
    EXPECT_FALSE(got.hasParameter(KString("IsInvisible")));
}

}

/*
 * Fills one row of a sampler dialog with drawn widgets that report to a shared text log. The log
 * is made first because the buttons take a reference to it and keep it through their own pointers.
 * picture() paints the button artwork in memory, and place() gives each new control its frame and
 * adds it to the dialog. Clicks then reach the doControlAction() overrides, which write a line and
 * pass the event on to their base class.
 */
#include "app/dialogs/ImageWidgetSamples.h"

#include "controls/KControlActionEvent.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "ui/KDialog.h"
#include "widgets/KSimpleImageControl.h"
#include "widgets/KSimpleMultiImageControl.h"
#include "widgets/KTextDisplayControl.h"

#include <string>

namespace {

constexpr int16_t kSide = 62;

// A shape in a colour on a clear ground, as button artwork comes.
KAlphaImagePtr picture(const KColor& colour, bool disc)
{
    KAlphaImagePtr made(new KAlphaImage());
    made->create(KGraphicSize(kSide, kSide));
    // The whole square is filled with the colour; the shape comes from the mask alone.
    made->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, kSide, kSide), colour);
    KImagePtr mask(new KImage());
    mask->create(KGraphicSize(kSide, kSide));
    KGraphicDevice& M = mask->getGraphicDevice();
    M.paintRectangle(KGraphicRectangle(0, 0, kSide, kSide), KColor(kColorWhite));
    M.setForeColor(KColor(kColorBlack));
    // With a side of 62 the shape is 46 by 46 at (8, 8), which leaves 8 clear on every side. Black
    // on the white mask marks the part that shows.
    const KGraphicRectangle shape(8, 8, kSide - 16, kSide - 16);
    if (disc)
        M.paintOval(shape);
    else
        M.paintRectangle(shape);
    made->setMaskImage(*mask);
    made->setAlphaMode(2);
    return made;
}

// Scrolls while it has a window, so that a closed sampler leaves no timer
// holding it.
class SampleCredits : public KTextDisplayControl {
public:
    void createNativeControl() override
    {
        // The native control has to exist before scrolling starts, so the base class runs first
        // and its result is checked.
        KTextDisplayControl::createNativeControl();
        if (hasNativeControl() && !isScrolling())
            setScrolling(true);
    }
    void destroyNativeControl() override
    {
        // Stopped before the base class takes away the native control that the scrolling works on.
        if (isScrolling())
            stopScrolling();
        KTextDisplayControl::destroyNativeControl();
    }
};

// Each click shows the next picture and tells the log.
class SamplePlayStop : public KSimpleMultiImageControl {
public:
    explicit SamplePlayStop(KTextDisplayControl& Log)
        : log(Log)
    {
    }
    bool doControlAction(KControlActionEvent& E) override
    {
        if (E.getType() == 4) {
            // Alternates between 0 and 1. The first click goes from 0 to 1, shows the second
            // picture and logs "stop"; the next one returns to 0 and logs "play".
            shown = shown == 0 ? 1 : 0;
            selectImage(int16_t(shown));
            log->appendLine(KString(shown == 1 ? "Two-picture button: stop" : "Two-picture button: play"));
        }
        return KSimpleMultiImageControl::doControlAction(E);
    }

private:
    KTextDisplayControlPtr log;
    int32_t shown = 0;
};

// Tells the log how it stands after each click.
class SampleImageButton : public KSimpleImageControl {
public:
    SampleImageButton(KTextDisplayControl& Log, const char* Name)
        : log(Log)
        , name(Name)
    {
    }
    bool doControlAction(KControlActionEvent& E) override
    {
        // isSelected() is read before the base class handles the event, so moving this line below
        // that call could change the text logged.
        if (E.getType() == 4)
            log->appendLine(KString((name + (isSelected() ? ": selected" : ": not selected")).c_str()));
        return KSimpleImageControl::doControlAction(E);
    }

private:
    KTextDisplayControlPtr log;
    std::string name;
};

template <class T> T& place(KDialog& dialog, T* control, const KGraphicRectangle& frame)
{
    // Holds the new control while it is set up and handed over. The returned reference relies on
    // the dialog keeping the control afterwards.
    KControlPtr hold(*control);
    control->setFrame(frame);
    dialog.addControl(*control);
    return *control;
}

}

void addImageWidgetSamples(KDialog& dialog, int16_t top)
{
    auto& log = place(dialog, new KTextDisplayControl(), { 210, top, 150, kSide });
    log.setText(KString("Click the buttons."));

    // The buttons start at 10, 76 and 142, a step of 66 for a width of 62, so 4 lies between
    // neighbours. The third ends at 204, just before the log at 210, and the log ends at 360,
    // before the credits at 370.
    auto& toggle = place(dialog, new SampleImageButton(log, "Toggle"), { 10, top, kSide, kSide });
    toggle.setAlphaImage(*picture(KColor(0xD000, 0x3000, 0x3000), true));
    toggle.setToggleMode(KSimpleImageControl::Toggle);
    auto& once = place(dialog, new SampleImageButton(log, "Select once"), { 76, top, kSide, kSide });
    once.setAlphaImage(*picture(KColor(0x2000, 0x8000, 0xD000), false));
    once.setToggleMode(KSimpleImageControl::SelectOnce);

    auto& playStop = place(dialog, new SamplePlayStop(log), { 142, top, kSide, kSide });
    // The order matters: the disc becomes picture 0 and the square picture 1, the numbers that
    // SamplePlayStop switches between and starts from.
    playStop.addAlphaImage(*picture(KColor(0x2000, 0xA000, 0x2000), true));
    playStop.addAlphaImage(*picture(KColor(0xA000, 0x2000, 0x9000), false));
    playStop.selectImage(0);

    auto& credits = place(dialog, new SampleCredits(), { 370, top, 170, kSide });
    credits.setBackgroundColor(KColor(0xFFFF, 0xF800, 0xE000));
    for (const char* line : { "Drawn widgets", "Image buttons with four looks", "A two-picture button",
             "A log of the clicks", "And these scrolling credits", "Thanks for watching" })
        credits.appendLine(KString(line));
}

/*
 * Adds a list box with 300 generated rows to a dialog, and a text line below it that reports what
 * the user does. The text line is created first because the list keeps a pointer to it. Actions of
 * the list arrive in its own doControlAction(), which rewrites the line and then passes the event
 * to the base class.
 */
#include "app/dialogs/ListBoxSamples.h"

#include "controls/KControlActionEvent.h"
#include "controls/KStaticTextNativeControl.h"
#include "ui/KDialog.h"
#include "widgets/KListBoxControl.h"

#include <string>

namespace {

constexpr int kRows = 300;
constexpr int16_t kStatusHeight = 20;

const char* const kKinds[] = { "voice", "music", "effect", "ambience", "narration" };

// Tells its status line what the user did to the list.
class SampleListBox : public KListBoxControl {
public:
    explicit SampleListBox(KStaticTextNativeControl& Status)
        : status(Status)
    {
        getActionKinds().add(SelectionChanged);
        getActionKinds().add(ItemsReordered);
    }
    bool doControlAction(KControlActionEvent& E) override
    {
        if (&E.getControl() == this) {
            // getText() can answer null, from which a std::string must not be built, so an empty
            // string stands in.
            const std::string row(getSelectedText().getText() ? getSelectedText().getText() : "");
            if (E.getType() == SelectionChanged)
                status->setText(KString(("Picked: " + row).c_str()));
            else if (E.getType() == DoubleClicked)
                status->setText(KString(("Opened: " + row).c_str()));
            else if (E.getType() == ItemsReordered)
                status->setText(KString(("Moved to " + std::to_string(getSelectedIndex() + 1) + ": " + row).c_str()));
        }
        return KListBoxControl::doControlAction(E);
    }

private:
    KStaticTextNativeControlPtr status;
};

}

void addListBoxSample(KDialog& dialog, int16_t left, int16_t top, int16_t width, int16_t height)
{
    auto* status = new KStaticTextNativeControl();
    KControlPtr holdStatus(*status);
    // The text line takes the bottom 20 of the area and the list ends 4 above it: for a height of
    // 200 the line starts at top + 180 and the list is 176 high.
    status->setFrame({ left, int16_t(top + height - kStatusHeight), width, kStatusHeight });
    status->setText(KString("Drag a row to move it."));
    dialog.addControl(*status);

    auto* box = new SampleListBox(*status);
    KControlPtr holdBox(*box);
    box->setFrame({ left, top, width, int16_t(height - kStatusHeight - 4) });
    dialog.addControl(*box);
    box->beginUpdate();
    for (int i = 1; i <= kRows; ++i) {
        // The remainder must stay below the number of entries in kKinds. Row 1 gets "music", row 4
        // "narration" and row 5 is back at "voice".
        std::string text = "Sound " + std::to_string(i) + " - " + kKinds[i % 5];
        box->addTextItem(KString(text.c_str()));
    }
    box->endUpdate();
}

/*
 * Prints either the page as it stands or the whole story as a book of pictures, several to a
 * sheet. Each command sets the print mode, starts the printing manager and clears the mode again;
 * printPage uses that mode to choose the layout for the sheet asked for. For a book, the list of
 * picture ends is worked out before printing starts, and each picture is then made by moving the
 * tape to its end and drawing the page. Since this moves the user's own tape, its position, lock
 * and modified flag are saved first and put back last.
 */
#include "app/document/TumbalActions.h"

#include "animation/KSprite.h"
#include "animation/KSpriteSystem.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"
#include "graphics/KPrintingManager.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

namespace {

constexpr int32_t kPageTransitionType = 7;

// A line in the default face, black, laid out on the device.
KTextLineObjectPtr layOut(KGraphicDevice& Device, const KString& Text, double Points)
{
    KTextLinePtr line(new KTextLine(Text));
    line->setFontSize(Points, knsGetPlatform());
    line->setColor(KColor(kColorBlack));
    KTextLineObjectPtr object(new KTextLineObject());
    object->setGraphicDevice(Device);
    object->setTextLine(*line);
    return object;
}

int16_t probeLineHeight(KGraphicDevice& Device)
{
    // The sample mixes capitals with descending letters, so the height covers both. It is measured
    // on the given device, which makes it usable as a unit for that device's layout.
    KTextLineObjectPtr probe = layOut(Device, KString("TESTpSTRINg"), 12.0);
    const int16_t height = probe->getSize().getHeight();
    probe->removeGraphicDevice();
    return height;
}

// The line's own size, centred in R.
void drawCentred(KGraphicDevice& Device, const KGraphicRectangle& R, const KString& Text, double Points)
{
    KTextLineObjectPtr line = layOut(Device, Text, Points);
    const KGraphicSize size = line->getSize();
    // A line larger than R is not clipped or shrunk: a width of 140 in an R of 100 gives an offset
    // of -20 and sticks out equally on both sides.
    const KGraphicRectangle box(static_cast<int16_t>(R.getX() + (R.getWidth() - size.getWidth()) / 2),
        static_cast<int16_t>(R.getY() + (R.getHeight() - size.getHeight()) / 2), size.getWidth(), size.getHeight());
    line->draw(Device, box);
    line->removeGraphicDevice();
}

// W x H scaled by the smaller of the two ratios to fit the box.
double fitScale(double BoxW, double BoxH, double W, double H)
{
    // For a 600 x 400 box and a 640 x 480 page the ratios are 0.9375 and 0.833, and the smaller
    // keeps both sides inside. W and H must not be zero; the callers return before that.
    const double rx = BoxW / W;
    const double ry = BoxH / H;
    return rx <= ry ? rx : ry;
}

// Drops the fraction, so a fitted side is not rounded up past its box.
int16_t narrow(double V) { return static_cast<int16_t>(V); }

}

// Draws nothing when the mode is neither of the two, which is how both commands leave it once
// print has returned.
void TumbalActions::printPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable, int32_t Page)
{
    if (printMode == kPrintWindow)
        printWindowPage(Printer, Printable);
    else if (printMode == kPrintBook)
        printBookPage(Printer, Printable, Page);
}

void TumbalActions::printWindow()
{
    // Hidden before the scene is drawn so that the pen is not printed with it.
    if (penPreview)
        penPreview->setVisible(0);
    printMode = kPrintWindow;
    if (KPrintingManager::hasPrintingManager())
        KPrintingManager::getPrintingManager().print(KApplication::translate("Tessuma"), 1, true);
    printMode = kPrintNone;
    if (penPreview)
        penPreview->setVisible(1);
}

void TumbalActions::printWindowPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable)
{
    if (!page || !page->hasBackground())
        return;
    KImage& pageImage = page->getBackground();
    const double w = pageImage.getSize().getWidth();
    const double h = pageImage.getSize().getHeight();
    const int16_t t = probeLineHeight(Printer);
    if (w < 1 || h + t < 1)
        return;
    // The credit's height t is added to the page's before fitting. On a 600 x 800 sheet with a 640
    // x 480 page and t = 20, the width decides: s = 0.9375 and the picture is 600 x 450. It is
    // moved up by t / 2, to y = 165, and the credit starts at 615.
    const double s = fitScale(Printable.getWidth(), Printable.getHeight(), w, h + t);
    const int16_t aw = narrow(w * s);
    const int16_t ah = narrow(h * s);
    const KGraphicRectangle picture(static_cast<int16_t>(Printable.getX() + (Printable.getWidth() - aw) / 2),
        static_cast<int16_t>(Printable.getY() + (Printable.getHeight() - ah) / 2 - t / 2), aw, ah);
    page->redrawAll();
    page->drawScene(Printer, picture);
    drawCredit(Printer,
        KGraphicRectangle(picture.getX(), static_cast<int16_t>(picture.getY() + picture.getHeight()), aw, t));
}

void TumbalActions::printBookPages(bool RemoveImageBackground, bool RemoveColorBackground, int32_t ImagesPerPage)
{
    if (!project.hasObject() || !project->hasTape())
        return;
    removeImageBackground = RemoveImageBackground;
    removeColorBackground = RemoveColorBackground;
    // A count below one would divide the pictures into no sheets at all.
    imagesPerPage = std::max<int32_t>(ImagesPerPage, 1);
    printingBook = true;

    Tape& tape = project->getTape();
    const int32_t position = tape.getPosition();
    const int32_t lock = tape.getLockPosition();
    // The moves through the pages are the printing's, not changes to the
    // story: the tape ends where it was.
    const bool wasModified = tape.hasFlag(Tape::kModified);
    const bool highlighting = highlightElements;
    highlightElements = false;

    // Each transition but one at the very first position closes a page; the
    // last page closes with the tape. The pictures start where the count
    // did, at the lock when there is one (a lock at the end or past it
    // leaves the start where the tape is). Counted without moving the tape,
    // so the page stays as the user left it while the printer dialog is up.
    const int32_t size = tape.getSize();
    // A lock at 5 in a tape of 20 starts the search at 6; a lock of 25 starts it at the current
    // position; no lock, or one at 0, starts it at the beginning.
    int32_t from = lock > 0 ? (lock >= size ? position : lock + 1) : 0;
    pictureEnds.clear();
    for (;;) {
        int32_t t = -1;
        // t is the position just after the transition found, so t - 1 is the last position that
        // still shows the page it closes. With transitions at 0, 4 and 9 in a tape of 12, the
        // first gives t = 1 and is skipped, and the list becomes 4, 9, -1, where -1 stands for the
        // end of the tape.
        for (int32_t i = std::max(from, 0); i < size && t == -1; ++i)
            if (tape.getTapeObjectAt(i).getType() == kPageTransitionType)
                t = i + 1;
        if (t != 1)
            pictureEnds.push_back(t == -1 ? -1 : t - 1);
        if (t == -1)
            break;
        from = std::min(t, size);
    }
    // The closing -1 is pushed even for an empty tape, so there is at least one picture and the
    // sheet count below is at least one.
    pagesToPrint = static_cast<int32_t>(pictureEnds.size());
    // Lifted because printBookPicture may have to go to positions below the lock, which would be
    // refused.
    tape.clearLockPosition();

    if (penPreview)
        penPreview->setVisible(0);
    printMode = kPrintBook;
    // Rounds up to whole sheets: 9 pictures at 4 a sheet give 8 / 4 + 1 = 3, and 8 pictures give 7
    // / 4 + 1 = 2.
    if (KPrintingManager::hasPrintingManager())
        KPrintingManager::getPrintingManager().print(
            KApplication::translate("Tessuma"), (pagesToPrint - 1) / imagesPerPage + 1, true);
    printMode = kPrintNone;

    // The position goes back before the lock does, so that a position below
    // the lock is not refused.
    tape.goToPosition(position);
    if (lock >= 0)
        tape.setLockPosition(lock);
    // Cleared only when it was clear before, so that the user's own unsaved changes remain marked.
    if (!wasModified)
        tape.clearFlag(Tape::kModified);
    highlightElements = highlighting;
    printingBook = false;
    pictureEnds.clear();
    refreshCurrentElement(true);
    if (penPreview)
        penPreview->setVisible(1);
}

// K counts pictures through the whole book from 1, not within the sheet; the remainder by N finds
// the place. The margins are taken from both sides of each cell.
KGraphicRectangle TumbalActions::bookCell(const KGraphicRectangle& R, int32_t N, int32_t K)
{
    const int32_t rx = R.getX(), ry = R.getY(), rw = R.getWidth(), rh = R.getHeight();
    auto cell = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        return KGraphicRectangle(
            static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h));
    };
    const bool odd = K % 2 == 1;
    switch (N) {
    case 2: {
        const int32_t a = rw / 20, b = rh / 20;
        // A wide area is split left and right, a tall one top and bottom, with odd pictures first.
        // At 800 x 600 the margins are 40 and 30, so picture 1 is 320 x 540 at x = 40 and picture
        // 2 starts at x = 440.
        if (rw > rh)
            return cell(odd ? rx + a : rx + rw / 2 + a, ry + b, rw / 2 - 2 * a, rh - 2 * b);
        return cell(rx + a, odd ? ry + b : ry + rh / 2 + b, rw - 2 * a, rh / 2 - 2 * b);
    }
    case 4: {
        const int32_t a = rw / 40, b = rh / 40;
        // The remainders 1, 2, 3, 0 run top left, top right, bottom left, bottom right.
        const int32_t j = K % 4;
        const bool left = j == 1 || j == 3;
        const bool top = j == 1 || j == 2;
        return cell(left ? rx + a : rx + rw / 2 + a, top ? ry + b : ry + rh / 2 + b, rw / 2 - 2 * a,
            rh / 2 - 2 * b);
    }
    case 9: {
        const int32_t a = rw / 60, b = rh / 60;
        // A remainder of 0 is the ninth place. Picture 14 gives j = 5, the middle cell; picture 18
        // gives j = 9, the bottom right one.
        const int32_t j = K % 9 == 0 ? 9 : K % 9;
        const int32_t column = (j - 1) % 3;
        const int32_t row = (j - 1) / 3;
        const int32_t dx[] = { 0, rw / 3, (2 * rw) / 3 };
        const int32_t dy[] = { 0, rh / 3, (2 * rh) / 3 };
        return cell(rx + a + dx[column], ry + b + dy[row], rw / 3 - 2 * a, rh / 3 - 2 * b);
    }
    // Used for one picture a sheet, which fills the area without a margin. A new count needs its
    // own case above, or its pictures would share this rectangle.
    default:
        return R;
    }
}

void TumbalActions::printBookPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable, int32_t Sheet)
{
    const int16_t t = probeLineHeight(Printer);
    // Leaves one and a half lines free above and below. With t = 20 on a sheet 800 high, the
    // pictures get 30 to 770, the number's line starts at 17 and the credit's at 770.
    const KGraphicRectangle area(Printable.getX(), static_cast<int16_t>(Printable.getY() + (3 * t) / 2),
        Printable.getWidth(), static_cast<int16_t>(Printable.getHeight() - 3 * t));
    const int32_t n = imagesPerPage;
    // Sheet 2 at 4 a sheet covers pictures 5 to 8, but stops at 6 when there are only six.
    for (int32_t k = (Sheet - 1) * n + 1; k <= pagesToPrint && k <= Sheet * n; ++k)
        printBookPicture(Printer, bookCell(area, n, k), k);
    drawSheetNumber(Printer,
        KGraphicRectangle(area.getX(), static_cast<int16_t>(area.getY() - (2 * t) / 3), area.getWidth(), t), Sheet);
    drawCredit(Printer,
        KGraphicRectangle(area.getX(), static_cast<int16_t>(area.getY() + area.getHeight()), area.getWidth(), t));
}

// Moves the tape and leaves it there; printBookPages puts the position back after the last sheet.
void TumbalActions::printBookPicture(KGraphicDevice& Printer, const KGraphicRectangle& Cell, int32_t Picture)
{
    if (!project.hasObject() || !project->hasTape() || !page)
        return;
    Tape& tape = project->getTape();
    // An actor's frame tape has no story pages.
    if (tape.isActorTape() || Picture < 1 || Picture > static_cast<int32_t>(pictureEnds.size()))
        return;
    const int32_t end = pictureEnds[static_cast<size_t>(Picture - 1)];
    if (end == -1)
        tape.goToEnd();
    else
        tape.goToPosition(end);

    const KGraphicRectangle& scene = page->getSceneRectangle();
    const double w = scene.getWidth();
    const double h = scene.getHeight();
    if (w < 1 || h < 1)
        return;
    const double s = fitScale(Cell.getWidth(), Cell.getHeight(), w, h);
    const int16_t pw = narrow(w * s);
    const int16_t ph = narrow(h * s);
    const KGraphicRectangle picture(static_cast<int16_t>(Cell.getX() + (Cell.getWidth() - pw) / 2),
        static_cast<int16_t>(Cell.getY() + (Cell.getHeight() - ph) / 2), pw, ph);
    // The page is redrawn after the tape has moved, so that the scene drawn is the one at this
    // picture's end.
    page->redrawAll();
    page->drawScene(Printer, picture);
}

void TumbalActions::drawCredit(KGraphicDevice& Device, const KGraphicRectangle& R)
{
    drawCentred(Device, R, KApplication::translate("Made with Kelvaro"), 7.0);
}

void TumbalActions::drawSheetNumber(KGraphicDevice& Device, const KGraphicRectangle& R, int32_t Sheet)
{
    KString number;
    // The first sheet goes without a number; numbering shows from 2 on.
    if (Sheet > 1)
        number.setLong(Sheet);
    drawCentred(Device, R, number, 8.0);
}

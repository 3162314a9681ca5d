#include "ToolPaletteFixture.h"

#include "graphics/KColor.h"
#include "platform/GraphicDevice.h"
#include "widgets/KImageButtonLooks.h"

#include <malloc.h>

#include <vector>

using namespace palettetest;
using KIE = KInteractiveElement;

namespace {

// A picture of the palette and its mask, by resource number.
struct PictureRow {
    int32_t controlID;
    int16_t index; // the multi-image buttons' picture; -1 for the others
    int16_t image, mask;
};

std::vector<PictureRow> pictureTable()
{
    std::vector<PictureRow> rows = {
        { 20, -1, 22020, 22021 }, { 21, -1, 22040, 22041 }, { 22, -1, 22050, 22051 }, { 23, -1, 22060, 22061 },
        { 24, -1, 22070, 22071 }, { 26, -1, 22300, 22301 }, { 27, -1, 23000, 23001 }, { 30, -1, 23010, 23011 },
        { 32, -1, 23020, 23021 }, { 28, -1, 23030, 23031 }, { 29, -1, 23040, 23041 }, { 31, -1, 23050, 23051 },
        { 34, -1, 23060, 23061 }, { 33, -1, 23070, 23071 }, { 18, 0, 22030, 22031 }, { 18, 1, 22032, 22033 },
    };
    int16_t index = 0;
    for (int16_t picture = 22081; picture <= 22091; ++picture)
        rows.push_back({ 25, index++, picture, 22080 });
    for (int16_t picture = 22100; picture <= 22105; ++picture)
        rows.push_back({ 25, index++, picture, 22080 });
    rows.push_back({ 25, index, 22093, 22080 });
    return rows;
}

struct StateCase {
    const char* name;
    int32_t state;
    bool selected;
    int look; // normal, rollover, pressed, disabled
};

const StateCase kStates[] = {
    { "normal", KIE::Normal, false, 0 },
    { "rollover", KIE::Rollover, false, 1 },
    { "pressed", KIE::Pressed, false, 2 },
    { "disabled", KIE::Disabled, false, 3 },
    { "selected", KIE::Normal, true, 2 },
    { "selected, rollover", KIE::Rollover, true, 2 },
};

// The four looks of a picture made together, at once, as the buttons once
// made them all when the picture was given.
void looksMadeTogether(const PictureRow& Row, KAlphaImagePtr (&Looks)[4])
{
    KAlphaImagePtr source(new KAlphaImage(Row.image, Row.mask));
    source->setAlphaMode(2);
    KImageButtonLooks::makeStateImages(source->getSize(), Looks[0], Looks[1], Looks[2], Looks[3]);
    KImageButtonLooks::derive(*source, Looks[0], Looks[1], Looks[2], Looks[3]);
    for (KAlphaImagePtr& look : Looks)
        KImageButtonLooks::takeMaskOf(*look, *source);
}

// The look drawn over white, as a button draws it.
KImagePtr drawnOverWhite(KAlphaImage& Look)
{
    const KGraphicRectangle whole(0, 0, Look.getSize().getWidth(), Look.getSize().getHeight());
    KImagePtr drawn(new KImage());
    drawn->create(Look.getSize());
    drawn->getGraphicDevice().paintRectangle(whole, KColor(kColorWhite));
    Look.draw(drawn->getGraphicDevice(), whole, whole);
    return drawn;
}

void setSelected(KControl& C, bool Selected)
{
    if (auto* multi = dynamic_cast<KSimpleMultiImageControl*>(&C))
        multi->setSelected(Selected);
    else
        dynamic_cast<KSimpleImageControl&>(C).setSelected(Selected);
}

class ToolPaletteLooksTest : public ToolPaletteFixture { };

}

// Every picture of every button, in every state, shows the pixels its four
// looks made together at the start would show, however late each look is
// made and whichever looks were shown before it.
TEST_F(ToolPaletteLooksTest, EveryButtonShowsEachStateAsItsLooksMadeTogetherWould)
{
    ToolPalette& P = openPalette();
    P.toggleFullPalette();
    program.pump();
    for (const PictureRow& row : pictureTable()) {
        SCOPED_TRACE(testing::Message() << "control " << row.controlID << ", picture " << row.image);
        KControl& C = control(row.controlID);
        ASSERT_TRUE(C.isVisible());
        if (row.index >= 0)
            dynamic_cast<KSimpleMultiImageControl&>(C).selectImage(row.index);
        KAlphaImagePtr looks[4];
        looksMadeTogether(row, looks);
        for (const StateCase& s : kStates) {
            SCOPED_TRACE(s.name);
            C.setDrawState(s.state);
            setSelected(C, s.selected);
            KImagePtr expected = drawnOverWhite(*looks[s.look]);
            auto shown = platform::DeviceContext::createForWindow(getControlHWNDWin32(C));
            int differing = 0;
            for (int16_t y = 0; y < C.getHeight(); ++y)
                for (int16_t x = 0; x < C.getWidth(); ++x)
                    differing += (shown->getPixel(x, y) & 0xFFFFFF)
                        != (expected->getGraphicDevice().getPixel(KGraphicPoint(x, y)).getNativeColor() & 0xFFFFFF);
            EXPECT_EQ(differing, 0);
        }
        setSelected(C, false);
        C.setDrawState(KIE::Normal);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Opened and shown, the palette holds less than the four looks of every
// picture of its buttons would take, each with its prepared picture: the
// looks of pictures and states not shown yet are not made.
TEST_F(ToolPaletteLooksTest, OpenedItHoldsLessThanTheLooksOfEveryPicture)
{
    size_t allLooks = 0;
    for (const PictureRow& row : pictureTable()) {
        KImagePtr picture(new KImage());
        picture->createFromResource(row.image);
        allLooks += 2 * 4 * size_t(picture->getSize().getWidth()) * size_t(picture->getSize().getHeight()) * 4;
    }
    // The palette's own pictures alone are counted.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const size_t before = inUse();
    openPalette();
    const size_t after = inUse();
    EXPECT_LT(after - before, allLooks) << "the palette took " << (after - before) << " bytes";
}
#endif

/*
 * Edits a number as text, with a label and a pair of arrows beside the field. Integer and real
 * values are stored separately, and valueType decides which one the shared helpers work on. Input
 * follows one path: readField parses the text and bounds it, store keeps it, and showValue writes
 * it back. Return, loss of focus, the arrows and the field's own action all use those steps, while
 * the getters read and store without rewriting the text.
 */
#include "widgets/KEditValueControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KNativeOS.h"

#include <algorithm>
#include <cmath>
#include <cstring>

K_DEFINE_CLASS(KEditValueControl)

namespace {

// The action kind taken from the field as a finished entry, and posted by this control when focus
// leaves with a changed value.
constexpr int32_t kEntered = 5;
const char* const kIntegerCharacters = "0123456789+-";
const char* const kRealCharacters = "0123456789+-.";

// Keeps a width within 0 to 32767, so a control too narrow for its parts gives an empty part
// instead of a negative width.
int16_t extent(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX)); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The field's text read as the string's own number readers read it (signs,
// then digits; for a real number one separator of any kind, then the
// fraction), but in floating point, so that a long run of digits gives a
// large number instead of one wrapped around 32 or 64 bits.
double integerOf(const KString& text)
{
    const char* t = text.getText();
    double value = 0;
    bool negative = false;
    // Signs count wherever they stand and the last one wins: "5-3" reads as -53. Any other
    // character ends the number. The cap of 1e18 lies far beyond 32 bits, so bounding still sees
    // an oversized value.
    for (int32_t i = 0; t && i < text.getLength(); ++i) {
        const char c = t[i];
        if (isDigit(c))
            value = std::min(value * 10 + (c - '0'), 1e18);
        else if (c == '-')
            negative = true;
        else if (c == '+')
            negative = false;
        else
            break;
    }
    return negative ? -value : value;
}

double realOf(const KString& text)
{
    const char* t = text.getText();
    const int32_t n = t ? text.getLength() : 0;
    if (n == 0)
        return 0.0;
    int32_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        ++i;
    }
    // Digits on both sides of the separator gather in one number, and the divisor counts the
    // decimals: "12.50" gives 1250 / 100 = 12.5.
    double digits = 0;
    double divisor = 1;
    while (i < n && isDigit(t[i]))
        digits = digits * 10 + (t[i++] - '0');
    if (i < n) {
        // Skips one character whatever it is, so "3,5" reads as 3.5.
        ++i;
        while (i < n && isDigit(t[i])) {
            digits = digits * 10 + (t[i++] - '0');
            divisor *= 10;
        }
    }
    // Very long input can reach infinity, or infinity divided by infinity, which is not a number
    // and would pass through the comparisons in bound. 1e300 stands in, so the limits still apply.
    const double value = std::isfinite(digits / divisor) ? digits / divisor : 1e300;
    return negative ? -value : value;
}

// An integer bound: the double truncated toward zero, within 32 bits.
double integerBound(double bound) { return std::clamp(std::trunc(bound), -2147483648.0, 2147483647.0); }

// Clamped before the cast, because converting a double outside the 32-bit range is undefined in
// C++.
int32_t toInteger(double value) { return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0)); }

}

KEditValueControl::KEditValueControl()
    : labelText("Value:")
{
    label.setObject(new KStaticTextNativeControl());
    label->setText(labelText);
    edit.setObject(new KEditTextControl());
    edit->setAllowedCharacters(KString(kRealCharacters));
    edit->setText(KString("0.0000"));
    edit->resetActionOnReturn();
    arrows.setObject(new KSmallArrowsControl());
    addChild(*label);
    addChild(*edit);
    addChild(*arrows);
    setStandardSize(1, KGraphicSize(128, 23));
    setStandardSize(2, KGraphicSize(128, 22));
    setSize(KGraphicSize(128, 23));
    getFlags().reset(FocusableFlag);
}

KEditValueControl::~KEditValueControl()
{
    label.releaseObject();
    edit.releaseObject();
    arrows.releaseObject();
}

// --- values --------------------------------------------------------------------

double KEditValueControl::bound(double Value, Bounding Order) const
{
    // For integers a fractional limit is truncated toward zero: 6.9 becomes 6 and -2.5 becomes -2.
    const double low = isInteger() ? integerBound(minimum) : minimum;
    const double high = isInteger() ? integerBound(maximum) : maximum;
    // The order matters when the minimum is above the maximum, since the limit tested last wins.
    // With minimum 10 and maximum 5, a value of 7 ends as 5 with MinimumFirst and as 10 otherwise.
    if (Order == Bounding::MinimumFirst) {
        if (Value < low)
            Value = low;
        if (Value > high)
            Value = high;
    } else {
        if (Value > high)
            Value = high;
        if (Value < low)
            Value = low;
    }
    return Value;
}

double KEditValueControl::readField(Bounding Order)
{
    const KString& text = edit->getText();
    return bound(isInteger() ? integerOf(text) : realOf(text), Order);
}

// Does no limiting of its own beyond the 32-bit range; callers pass a value that has been through
// bound.
void KEditValueControl::store(double Value)
{
    if (isInteger())
        integerValue = toInteger(Value);
    else
        realValue = Value;
}

void KEditValueControl::showValue()
{
    if (!edit.hasObject())
        return;
    KString text;
    if (isInteger())
        text.setLong(integerValue);
    else
        text.setDouble(realValue, decimals);
    edit->setText(text);
    // With the text selected, the next key typed replaces the whole number.
    edit->selectAll();
}

void KEditValueControl::setValueType(int32_t Type)
{
    // Kept even for a type that is neither integer nor real, but then the field is left alone.
    // Switching between the two shows that type's own stored value; nothing is converted.
    valueType = Type;
    if (Type != IntegerValue && Type != RealValue)
        return;
    edit->setAllowedCharacters(KString(Type == IntegerValue ? kIntegerCharacters : kRealCharacters));
    showValue();
}

void KEditValueControl::setIntegerValue(int32_t Value)
{
    const int32_t type = valueType;
    // bound, store and showValue all depend on the current type, so it is switched for the call
    // and restored at the end. The real value is not touched.
    valueType = IntegerValue;
    store(bound(Value, Bounding::MinimumFirst));
    showValue();
    valueType = type;
}

int32_t KEditValueControl::getIntegerValue()
{
    if (!edit.hasObject())
        return integerValue;
    const int32_t type = valueType;
    valueType = IntegerValue;
    // Takes in text that was typed but not yet entered. The field is not rewritten: with a maximum
    // of 256 it may still show 300 while 256 is returned.
    store(readField(Bounding::MinimumFirst));
    valueType = type;
    return integerValue;
}

void KEditValueControl::setRealValue(double Value)
{
    const int32_t type = valueType;
    valueType = RealValue;
    store(bound(Value, Bounding::MinimumFirst));
    showValue();
    valueType = type;
}

double KEditValueControl::getRealValue()
{
    if (!edit.hasObject())
        return realValue;
    const int32_t type = valueType;
    valueType = RealValue;
    // As in getIntegerValue, the field's current text is parsed and bounded under a temporary
    // type, here the real one.
    store(readField(Bounding::MinimumFirst));
    valueType = type;
    return realValue;
}

void KEditValueControl::setRange(double Minimum, double Maximum)
{
    // Sets the limits alone. The stored value and the text are bounded when they are next set or
    // read.
    minimum = Minimum;
    maximum = Maximum;
}

void KEditValueControl::setLabel(const KString& Text)
{
    if (label.hasObject())
        label->setText(Text);
    labelText = Text;
}

void KEditValueControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

void KEditValueControl::enableReturnAction(bool On)
{
    if (On)
        edit->setActionOnReturn();
    else
        edit->resetActionOnReturn();
}

void KEditValueControl::disableReturnAction() { edit->resetActionOnReturn(); }

// --- keys, focus and actions ------------------------------------------------------

bool KEditValueControl::handleKeyEvent(KKeyEvent& event)
{
    if (event.getKeyCode() == kKeyReturn && edit.hasObject()) {
        // Return settles the text: it is parsed, bounded and shown again, without an action being
        // posted from here.
        store(readField(Bounding::MaximumFirst));
        showValue();
    }
    // Not consumed: a dialog's default button still hears Return.
    event.setTarget(*this);
    return false;
}

bool KEditValueControl::handleFocusIn(KKeyEvent&) { return true; }

bool KEditValueControl::handleFocusOut(KKeyEvent&)
{
    if (!edit.hasObject())
        return true;
    const double typed = readField(Bounding::MaximumFirst);
    // Compares the bounded text with the stored value, so leaving an unchanged field posts
    // nothing.
    if (isInteger() ? toInteger(typed) != integerValue : typed != realValue) {
        store(typed);
        showValue();
        // Posted after storing, so an owner that answers by reading the value gets the new one.
        postControlAction(kEntered);
    }
    return true;
}

bool KEditValueControl::doControlAction(KControlActionEvent& event)
{
    KControlPtr acting;
    if (!event.getControl(acting))
        return false;
    if (arrows.hasObject() && acting.getObjectPointer() == arrows.getObjectPointer()) {
        const KString partName("ControlPart");
        const KString part = event.hasParameter(partName) ? event.getParameter(partName).getString() : KString();
        const bool up = part.getBytes() == "UpButton";
        const bool down = part.getBytes() == "DownButton";
        if ((up || down) && edit.hasObject()) {
            const KString& text = edit->getText();
            // Steps start from the text on show, not from the stored value. Working in double lets
            // 2147483647 + 1 reach bound without wrapping.
            const double typed = isInteger() ? integerOf(text) : realOf(text);
            const double step = isInteger() ? integerStep : realStep;
            if (up)
                store(bound(typed + step, Bounding::MaximumFirst));
            else
                store(bound(typed - step, Bounding::MinimumFirst));
            showValue();
        }
        // The owner sees the action as coming from this control, not from its arrows. Returning
        // false passes it on.
        event.setControl(*this);
        return false;
    }
    if (edit.hasObject() && acting.getObjectPointer() == edit.getObjectPointer() && event.getType() == kEntered) {
        // Here too the action is renamed before it goes on, and the value is settled first for
        // whoever receives it.
        event.setControl(*this);
        store(readField(Bounding::MaximumFirst));
        showValue();
        return false;
    }
    return false;
}

// --- layout ----------------------------------------------------------------------

void KEditValueControl::frameChanged()
{
    // Layout needs all three parts, so nothing moves while one is absent.
    if (!label.hasObject() || !edit.hasObject() || !arrows.hasObject())
        return;
    const int32_t platform = knsGetPlatform();
    const int32_t W = getWidth(), H = getHeight(), L = labelWidth;
    const KGraphicSize ls = label->getStandardSize(platform);
    const KGraphicSize fs = edit->getStandardSize(platform);
    const KGraphicSize as = arrows->getStandardSize(platform);
    label->setFrame(KGraphicRectangle(0, static_cast<int16_t>((H - ls.getHeight()) / 2), extent(L), ls.getHeight()));
    // The field starts 8 pixels after the label and ends 7 before the arrows, which keep 2 from
    // the right edge. With a width of 230, a label of 100 and arrows 16 wide, the field runs from
    // 108 to 205 and the arrows start at 212.
    edit->setFrame(KGraphicRectangle(static_cast<int16_t>(L + 8), static_cast<int16_t>((H - fs.getHeight()) / 2),
        extent(W - L - as.getWidth() - 17), fs.getHeight()));
    arrows->setFrame(KGraphicRectangle(static_cast<int16_t>(W - as.getWidth() - 2),
        static_cast<int16_t>((H - as.getHeight()) / 2), as.getWidth(), as.getHeight()));
}

// Nothing to paint here; the label, field and arrows are child controls.
void KEditValueControl::draw() { }

/*
 * Puts a label and three number editors in one row and makes them act as a single control. The
 * constructor creates the four parts and then adds them as children; the shared setters hand one
 * value to the editors, while the getters for step, limits and decimals ask the x editor alone.
 * frameChanged lays the parts out from the control's size and labelWidth. Events and actions that
 * pass through are re-addressed to this control and left unconsumed.
 */
#include "widgets/K3DEditValueControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KPlaceholder.h"
#include "kernel/KEvent.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(K3DEditValueControl)

namespace {

// Holds a coordinate or length to what a 16-bit rectangle can take: -5 becomes 0, and 40000
// becomes 32767 instead of wrapping to a negative number.
int16_t extent(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX)); }

}

K3DEditValueControl::K3DEditValueControl()
{
    setLabelControl(*KStaticTextNativeControlPtr(new KStaticTextNativeControl()));
    setXEditor(*KEditValueControlPtr(new KEditValueControl()));
    setYEditor(*KEditValueControlPtr(new KEditValueControl()));
    setZEditor(*KEditValueControlPtr(new KEditValueControl()));
    const struct {
        KEditValueControlPtr* editor;
        const char* label;
    } editors[] = { { &xEditor, " x:" }, { &yEditor, " y:" }, { &zEditor, " z:" } };
    // The three pointers must be filled before this loop, because getObject is called here without
    // a check.
    for (const auto& e : editors) {
        KEditValueControl& editor = e.editor->getObject();
        editor.setValueType(KEditValueControl::RealValue);
        editor.setLabelWidth(16);
        editor.setLabel(KString(e.label));
    }
    addChild(*label);
    addChild(*xEditor);
    addChild(*yEditor);
    addChild(*zEditor);
    labelWidth = 64;
    setStandardSize(1, KGraphicSize(300, 20));
    setStandardSize(2, KGraphicSize(300, 22));
    setSize(KGraphicSize(300, 22));
}

K3DEditValueControl::~K3DEditValueControl()
{
    releaseLabelControl();
    releaseXEditor();
    releaseYEditor();
    releaseZEditor();
}

// Skips an editor that has been released, so the shared setters still reach the ones that remain.
template <class F> void K3DEditValueControl::forEachEditor(F f)
{
    for (KEditValueControlPtr* editor : { &xEditor, &yEditor, &zEditor })
        if (editor->hasObject())
            f(editor->getObject());
}

void K3DEditValueControl::setValues(double X, double Y, double Z)
{
    xEditor->setRealValue(X);
    yEditor->setRealValue(Y);
    zEditor->setRealValue(Z);
}

void K3DEditValueControl::getValues(double& X, double& Y, double& Z)
{
    X = xEditor->getRealValue();
    Y = yEditor->getRealValue();
    Z = zEditor->getRealValue();
}

void K3DEditValueControl::setRealStep(double Step)
{
    forEachEditor([&](KEditValueControl& E) { E.setRealStep(Step); });
}

double K3DEditValueControl::getRealStep() const { return xEditor->getRealStep(); }

void K3DEditValueControl::setMinimum(double Minimum)
{
    forEachEditor([&](KEditValueControl& E) { E.setMinimum(Minimum); });
}

double K3DEditValueControl::getMinimum() const { return xEditor->getMinimum(); }

void K3DEditValueControl::setMaximum(double Maximum)
{
    forEachEditor([&](KEditValueControl& E) { E.setMaximum(Maximum); });
}

double K3DEditValueControl::getMaximum() const { return xEditor->getMaximum(); }

void K3DEditValueControl::setDecimals(int16_t Decimals)
{
    forEachEditor([&](KEditValueControl& E) { E.setDecimals(Decimals); });
}

int16_t K3DEditValueControl::getDecimals() const { return xEditor->getDecimals(); }

void K3DEditValueControl::setLabel(const KString& Text) { label->setText(Text); }

const KString& K3DEditValueControl::getLabel() const { return label->getText(); }

void K3DEditValueControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    // Lays out at once, because a new label width shifts and resizes all three editors.
    frameChanged();
}

bool K3DEditValueControl::getLabelControl(KStaticTextNativeControlPtr& Out) const { return fillFrom(label, Out); }
bool K3DEditValueControl::getXEditor(KEditValueControlPtr& Out) const { return fillFrom(xEditor, Out); }
bool K3DEditValueControl::getYEditor(KEditValueControlPtr& Out) const { return fillFrom(yEditor, Out); }
bool K3DEditValueControl::getZEditor(KEditValueControlPtr& Out) const { return fillFrom(zEditor, Out); }

void K3DEditValueControl::setLabelControl(KStaticTextNativeControl& Label) { label.setObject(Label); }
void K3DEditValueControl::releaseLabelControl() { label.releaseObject(); }
void K3DEditValueControl::setXEditor(KEditValueControl& Editor) { xEditor.setObject(Editor); }
void K3DEditValueControl::releaseXEditor() { xEditor.releaseObject(); }
void K3DEditValueControl::setYEditor(KEditValueControl& Editor) { yEditor.setObject(Editor); }
void K3DEditValueControl::releaseYEditor() { yEditor.releaseObject(); }
void K3DEditValueControl::setZEditor(KEditValueControl& Editor) { zEditor.setObject(Editor); }
void K3DEditValueControl::releaseZEditor() { zEditor.releaseObject(); }

bool K3DEditValueControl::adoptEvent(KEvent& Event)
{
    Event.setTarget(*this);
    return false;
}

void K3DEditValueControl::frameChanged()
{
    const int32_t W = getWidth(), H = getHeight(), L = labelWidth;
    if (label.hasObject()) {
        const int32_t lh = label->getStandardSize(knsGetPlatform()).getHeight();
        // The label keeps its standard height and is centred: in a control 22 high, a label 16
        // high sits at y 3. The top is not clamped, so a taller label overhangs both edges evenly.
        label->setFrame(KGraphicRectangle(0, static_cast<int16_t>((H - lh) / 2), extent(L), extent(lh)));
    }
    // The editors share what the label leaves. At 300 pixels wide with a label of 64, t is 236 / 3
    // = 78; they start at 64, 142 and 220, and 2 pixels stay free at the right. A control narrower
    // than its label gives editors of zero width.
    const int32_t t = std::max(W - L, 0) / 3;
    int32_t left = L;
    for (KEditValueControlPtr* editor : { &xEditor, &yEditor, &zEditor }) {
        if (editor->hasObject())
            (*editor)->setFrame(KGraphicRectangle(extent(left), 0, extent(t), extent(H)));
        // Advances past a released editor too, so the others keep their columns.
        left += t;
    }
}

void K3DEditValueControl::draw() { }

bool K3DEditValueControl::doControlAction(KControlActionEvent& event)
{
    // Replaces the editor as the action's control, so whoever receives it next sees one sender for
    // the whole triple.
    event.setControl(*this);
    return false;
}

#pragma once

#include "controls/KControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"
#include "widgets/KEditValueControl.h"

#include <cstdint>

class KEvent;

// A triple of real numbers (x, y, z): a label followed by three value
// editors side by side, " x:", " y:" and " z:". Every action that reaches
// it from its editors goes on as its own.
class K3DEditValueControl : public KControl {
    K_DECLARE_CLASS(K3DEditValueControl)
public:
    // An empty label in 64 pixels, three real editors; 300 x 22.
    K3DEditValueControl();
    ~K3DEditValueControl() override;

    void setValues(double X, double Y, double Z);
    void getValues(double& X, double& Y, double& Z);
    // Given to all three editors; the getters answer the x editor's.
    void setRealStep(double Step);
    double getRealStep() const;
    void setMinimum(double Minimum);
    double getMinimum() const;
    void setMaximum(double Maximum);
    double getMaximum() const;
    void setDecimals(int16_t Decimals);
    int16_t getDecimals() const;
    void setLabel(const KString& Text);
    const KString& getLabel() const;
    void setLabelWidth(uint16_t Width);
    uint16_t getLabelWidth() const { return labelWidth; }

    // The parts; error 18 from the first form when the part is gone.
    KStaticTextNativeControl& getLabelControl() const { return label.getObject(); }
    bool hasLabelControl() const { return label.hasObject(); }
    bool getLabelControl(KStaticTextNativeControlPtr& Out) const;
    KEditValueControl& getXEditor() const { return xEditor.getObject(); }
    bool hasXEditor() const { return xEditor.hasObject(); }
    bool getXEditor(KEditValueControlPtr& Out) const;
    KEditValueControl& getYEditor() const { return yEditor.getObject(); }
    bool hasYEditor() const { return yEditor.hasObject(); }
    bool getYEditor(KEditValueControlPtr& Out) const;
    KEditValueControl& getZEditor() const { return zEditor.getObject(); }
    bool hasZEditor() const { return zEditor.hasObject(); }
    bool getZEditor(KEditValueControlPtr& Out) const;

    virtual void setLabelControl(KStaticTextNativeControl& Label);
    virtual void releaseLabelControl();
    virtual void setXEditor(KEditValueControl& Editor);
    virtual void releaseXEditor();
    virtual void setYEditor(KEditValueControl& Editor);
    virtual void releaseYEditor();
    virtual void setZEditor(KEditValueControl& Editor);
    virtual void releaseZEditor();
    // Makes the control the event's target; not consumed.
    virtual bool adoptEvent(KEvent& Event);

    void frameChanged() override;
    void draw() override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    template <class F> void forEachEditor(F f);

    KStaticTextNativeControlPtr label;
    KEditValueControlPtr xEditor;
    KEditValueControlPtr yEditor;
    KEditValueControlPtr zEditor;
    uint16_t labelWidth = 64;
};

K_DECLARE_PTR(K3DEditValueControl, KControlPtr);

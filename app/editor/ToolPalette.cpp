#include "app/editor/ToolPalette.h"

#include "kernel/KNativeOS.h"

// Contract skeleton: the owner of the tool palette replaces every body that
// still calls knsNotYetImplemented.

K_DEFINE_CLASS(ToolPalette)

ToolPalette::ToolPalette() { singleton.setObject(*this); }
ToolPalette::~ToolPalette() = default;

void ToolPalette::createToolPalette() { new ToolPalette(); }
ToolPalette& ToolPalette::getToolPalette() { return static_cast<ToolPalette&>(singleton.getObject()); }

void ToolPalette::setSelectedSwatch(KSimpleImageControl& Swatch) { selectedSwatch.setObject(Swatch); }
void ToolPalette::resetSelectedSwatch() { selectedSwatch.releaseObject(); }

void ToolPalette::open(OpenMode Mode) { KPaletteWindow::open(Mode); }
void ToolPalette::drawBackground(KGraphicDevice&, const KGraphicRectangle&) { }
bool ToolPalette::handleControlAction(KControlActionEvent&) { return false; }

void ToolPalette::setBrushSize(int16_t S) { brushSize = S; }
void ToolPalette::changeBrushSize(int16_t S) { setBrushSize(S); }
KColor ToolPalette::getBrushColor() const { return brushColor; }
void ToolPalette::setBrushColor(const KColor& C) { brushColor = C; }
void ToolPalette::selectColor(int16_t) { knsNotYetImplemented("void ToolPalette::selectColor(short)"); }
void ToolPalette::updateControls() { }
void ToolPalette::showCurrentElementKind(int16_t) { }
void ToolPalette::toggleFullPalette() { fullPalette = !fullPalette; }
void ToolPalette::setChildMode(bool) { knsNotYetImplemented("void ToolPalette::setChildMode(bool)"); }

bool ToolPalette::loadColors(const KFileReference&) { knsNotYetImplemented("bool ToolPalette::loadColors(KFile& F)"); return false; }
bool ToolPalette::saveColors(const KFileReference&) { knsNotYetImplemented("bool ToolPalette::saveColors(KFile& F)"); return false; }

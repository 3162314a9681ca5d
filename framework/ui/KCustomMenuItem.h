#pragma once

#include "core/KClass.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "ui/KMenuItem.h"

#include <cstdint>

class KGraphicDevicePtr;
class KGraphicRectangle;
class KMenuEvent;

// One cell of a custom menu, drawn by the program. While the native menu
// waits for the cell to be drawn, the item holds that draw request; a
// receiver of the draw event asks the item for a device over the request's
// context, draws within the rectangle and releases the device.
class KCustomMenuItem : public KMenuItem {
    K_DECLARE_CLASS(KCustomMenuItem)
public:
    KCustomMenuItem();
    KCustomMenuItem(const KCustomMenuItem&) = delete;
    KCustomMenuItem& operator=(const KCustomMenuItem&) = delete;
    // Forgets a pending request.
    ~KCustomMenuItem() override;

    // Hook for a draw event of this item; false means not drawn.
    virtual bool doDrawItem(KMenuEvent& event);

    // The request is the native menu's and valid only while it waits for
    // the draw; a new one replaces a pending one.
    void setDrawRequest(const DrawItemInfoWin32& Request);
    void resetDrawRequest() { drawRequest = nullptr; }
    const DrawItemInfoWin32* getDrawRequest() const { return drawRequest; }
    bool hasDrawRequest() const { return drawRequest != nullptr; }
    void setHighlighted(bool B) { highlighted = B ? 1 : 0; }
    bool isHighlighted() const { return highlighted != 0; }

    // A device over the pending request's context, its bounds the cell's
    // rectangle and its background the menu colour. Empties Device first;
    // false without a request or without a context.
    bool createDrawDevice(KGraphicDevicePtr& Device, KGraphicRectangle& Rect);
    // Gives the device's native record back, empties the pointer and
    // forgets the request.
    void releaseDrawDevice(KGraphicDevicePtr& Device);

    // Column and row of the cell in its menu's grid; 65535 for both while
    // the item is in no menu. The row counts from the end of the menu.
    void getGridPosition(int16_t& Column, int16_t& Row) const;

private:
    const DrawItemInfoWin32* drawRequest = nullptr;
    int32_t highlighted = 0;
};

K_DECLARE_PTR(KCustomMenuItem, KMenuItemPtr);

#pragma once

namespace ui {

// A window that lives in the main window's window area and wants to know when the user
// brings it to the front (to read again what other windows may have changed). The main
// window calls moduleActivated when a different module window becomes the active one; a
// message box or a search window closing over the same window does not count.
// Implemented by the module window itself; the main window never owns it through this.
class ModuleWindow {
public:
    virtual ~ModuleWindow() = default;
    virtual void moduleActivated() = 0;
};

} // namespace ui

#pragma once
// The kiosk: the desktop's panels (the windows that X11 desktops mark as
// docks, EWMH _NET_WM_WINDOW_TYPE_DOCK) are unmapped while the desk is in
// front and mapped again when it is not. Without X11 this does nothing.
namespace zui {

// true maps every dock window of the display, false unmaps them.
void setTaskbarVisible(bool visible);

} // namespace zui

/*
 * Hides or shows the desktop's panels through Qt's XCB connection. On each screen it looks at the
 * root's children and their own children, maps or unmaps those whose window type lists the dock
 * type, and ends with a round trip so the change has reached the server.
 */
#include "platform/ui/kiosk.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>
#endif

namespace zui {

#if QT_CONFIG(xcb)
namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // With only_if_exists set the atom is never created; an atom the server lacks, or a failed
    // request, gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::vector<xcb_window_t> children(xcb_connection_t *c, xcb_window_t parent)
{
    std::vector<xcb_window_t> out;
    // The children array lives inside the reply, so it is copied out before the reply is freed.
    xcb_query_tree_reply_t *r = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!r)
        return out;
    const xcb_window_t *w = xcb_query_tree_children(r);
    out.assign(w, w + xcb_query_tree_children_length(r));
    std::free(r);
    return out;
}

bool isDock(xcb_connection_t *c, xcb_window_t w, xcb_atom_t type, xcb_atom_t dock)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, type, XCB_ATOM_ATOM, 0, 32), nullptr);
    bool found = false;
    if (r && r->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
        // The value length is in bytes: a window typed only as a dock has 4 bytes, so n is 1.
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == dock;
    }
    std::free(r);
    return found;
}

} // namespace
#endif

void setTaskbarVisible(bool visible)
{
#if QT_CONFIG(xcb)
    // Without an application or on a platform other than X11 there is no connection and nothing is
    // changed.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    if (type == XCB_ATOM_NONE || dock == XCB_ATOM_NONE)
        return; // nobody ever named a dock on this display
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        // Panels are children of the root, or of the frame a window manager put round them.
        for (xcb_window_t top : children(c, it.data->root)) {
            // Only two levels are searched: the top window itself and its direct children.
            std::vector<xcb_window_t> candidates{top};
            for (xcb_window_t inner : children(c, top))
                candidates.push_back(inner);
            for (xcb_window_t w : candidates) {
                if (!isDock(c, w, type, dock))
                    continue;
                if (visible)
                    xcb_map_window(c, w);
                else
                    xcb_unmap_window(c, w);
            }
        }
    }
    // A round trip, so that the panels have changed when this returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#else
    (void)visible;
#endif
}

} // namespace zui

#include "platform/x11/window_lookup.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace veloria {
namespace {

constexpr std::uint32_t kTitleWords = 1024;  // titles up to 4 KiB are compared whole

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// The children of the window; none when it vanished (the error is taken here, never reported).
void AppendChildren(xcb_connection_t* connection, xcb_query_tree_cookie_t cookie, std::vector<xcb_window_t>& out) {
  xcb_generic_error_t* error = nullptr;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, cookie, &error);
  std::free(error);
  if (!tree) return;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  out.insert(out.end(), children, children + xcb_query_tree_children_length(tree));
  std::free(tree);
}

// A property reply that holds one of the titles exactly. A window that vanished gives an error
// reply, which counts as no title.
bool HoldsTitle(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, const std::vector<std::string>& titles) {
  xcb_generic_error_t* error = nullptr;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
  std::free(error);
  if (!reply) return false;
  bool same = false;
  if (reply->format == 8 && reply->bytes_after == 0) {
    const std::string_view value(static_cast<const char*>(xcb_get_property_value(reply)),
                                 static_cast<size_t>(xcb_get_property_value_length(reply)));
    same = std::find(titles.begin(), titles.end(), value) != titles.end();
  }
  std::free(reply);
  return same;
}

struct Pending {
  xcb_window_t window;
  xcb_get_property_cookie_t wmName, netWmName;
  xcb_query_tree_cookie_t tree;
};

}  // namespace

Window FindWindowTitled(Display* display, const std::vector<std::string>& titles) {
  if (!display) return None;
  XFlush(display);  // what Xlib has queued goes first
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_atom_t netWmName = InternAtom(connection, "_NET_WM_NAME");
  const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(display));

  std::vector<xcb_window_t> level;
  AppendChildren(connection, xcb_query_tree(connection, root), level);
  Window found = None;
  while (!level.empty()) {
    std::vector<Pending> pending;
    pending.reserve(level.size());
    for (const xcb_window_t window : level)
      pending.push_back({window,
                         xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleWords),
                         xcb_get_property(connection, 0, window, netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleWords),
                         xcb_query_tree(connection, window)});
    std::vector<xcb_window_t> next;
    // Every reply is read, also after a match, so that none is left waiting on the connection.
    for (const Pending& p : pending) {
      const bool wmTitled = HoldsTitle(connection, p.wmName, titles);
      const bool netTitled = HoldsTitle(connection, p.netWmName, titles);
      if ((wmTitled || netTitled) && found == None) found = p.window;
      AppendChildren(connection, p.tree, next);
    }
    if (found != None) break;
    level = std::move(next);
  }
  return found;
}

}  // namespace veloria

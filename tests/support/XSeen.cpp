#include "tests/support/XSeen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

namespace {

// A window that goes away between the search and the look is no error, only not yet the one.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::string Title(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

// Shown, and larger than a point: the Windows program's own application window (the owner of its
// forms, with the program's title for the taskbar) has no size, and Wine maps it as a single pixel.
bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
         attributes.width > 1 && attributes.height > 1;
}

std::optional<Window> FindWindow(Display* display, Window parent, const std::regex& title) {
  Window root = 0, ignored = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &ignored, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    const Window child = children[i];
    if (Viewable(display, child) && std::regex_search(Title(display, child), title)) {
      found = child;
    } else {
      found = FindWindow(display, child, title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool Holds(Display* display, Window window, const ColourIn& area) {
  XImage* image = XGetImage(display, window, area.X, area.Y, static_cast<unsigned>(area.Width),
                            static_cast<unsigned>(area.Height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool seen = false;
  for (int y = 0; y < area.Height && !seen; ++y) {
    for (int x = 0; x < area.Width && !seen; ++x) seen = (XGetPixel(image, x, y) & 0xffffff) == area.Colour;
  }
  XDestroyImage(image);
  return seen;
}

}  // namespace

void DrawnWindowWatch::Closer::operator()(_XDisplay* display) const { XCloseDisplay(display); }

DrawnWindowWatch::DrawnWindowWatch() {
  // A busy X server now and then closes a new connection at once: asked again, it takes it.
  for (int attempt = 0; attempt < 20 && display_ == nullptr; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    display_.reset(XOpenDisplay(nullptr));
  }
  if (display_ != nullptr) XSetErrorHandler(IgnoreErrors);
}

std::optional<unsigned long> DrawnWindowWatch::Look(const std::regex& title, const std::vector<ColourIn>& wanted) const {
  Display* display = display_.get();
  const std::optional<Window> window = FindWindow(display, DefaultRootWindow(display), title);
  if (!window) return std::nullopt;
  for (const ColourIn& area : wanted) {
    if (!Holds(display, *window, area)) return std::nullopt;
  }
  return window;
}

}  // namespace testsupport

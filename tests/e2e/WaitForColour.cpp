// wait-for-colour: waits until a visible window whose title matches shows given colours in given
// rectangles, for scripts that drive a program whose controls have no X windows of their own (the
// Windows program under Wine) and must know when something is drawn, not only mapped.
//
//   wait-for-colour --name REGEX [--in X,Y,W,H --colour RRGGBB]... [--timeout MS]
//
// Each rectangle (client coordinates of the window) must hold at least one pixel of its colour. On
// success it prints the window's id and the moment the colours were seen (nanoseconds of the
// realtime clock, as `date +%s%N` prints) and ends with 0; after the timeout (default 15000 ms) it
// ends with 1.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ColourIn {
  int X = 0, Y = 0, Width = 0, Height = 0;
  unsigned long Colour = 0;
};

struct Request {
  std::regex Name;
  std::vector<ColourIn> Wanted;
  std::chrono::milliseconds Timeout{15000};
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr, "wait-for-colour: %s\n", problem);
  std::fprintf(stderr, "usage: wait-for-colour --name REGEX [--in X,Y,W,H --colour RRGGBB]... [--timeout MS]\n");
  std::exit(2);
}

Request ParseArguments(int argc, char** argv) {
  Request request;
  bool named = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--name") {
      request.Name = std::regex(value);
      named = true;
    } else if (option == "--in") {
      ColourIn area;
      if (std::sscanf(value, "%d,%d,%d,%d", &area.X, &area.Y, &area.Width, &area.Height) != 4) Usage("bad --in");
      request.Wanted.push_back(area);
    } else if (option == "--colour") {
      if (request.Wanted.empty()) Usage("--colour before --in");
      request.Wanted.back().Colour = std::strtoul(value, nullptr, 16);
    } else if (option == "--timeout") {
      request.Timeout = std::chrono::milliseconds(std::atol(value));
    } else {
      Usage("unknown option");
    }
  }
  if (!named || argc % 2 == 0) Usage("--name is needed, and every option takes a value");
  return request;
}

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

std::optional<Window> FindWindow(Display* display, Window parent, const std::regex& name) {
  Window root = 0, ignored = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &ignored, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    const Window child = children[i];
    if (Viewable(display, child) && std::regex_search(Title(display, child), name)) {
      found = child;
    } else {
      found = FindWindow(display, child, name);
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

long long RealtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  const Request request = ParseArguments(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Usage("no X display");
  XSetErrorHandler(IgnoreErrors);
  const auto deadline = std::chrono::steady_clock::now() + request.Timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::optional<Window> window = FindWindow(display, DefaultRootWindow(display), request.Name);
    bool all = window.has_value();
    for (const ColourIn& area : request.Wanted) all = all && Holds(display, *window, area);
    if (all) {
      std::printf("%lu %lld\n", *window, RealtimeNs());
      XCloseDisplay(display);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  XCloseDisplay(display);
  std::fprintf(stderr, "wait-for-colour: no window matched within %lld ms\n",
               static_cast<long long>(request.Timeout.count()));
  return 1;
}

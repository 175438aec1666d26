// Watches what one program's window shows on an X display, frame by frame,
// from outside the program: every time the X server is told to draw into the
// window, its content is read back and described in one line on standard output:
//
//   <CLOCK_MONOTONIC ms> <width>x<height> <#rrggbb> <share> <colours>
//
// the most common colour, its share of the window's pixels (0 to 1) and
// whether that colour is all there is ("plain") or not ("mixed"). A line is
// written only when the description changes. The clock is the one Node's
// process.hrtime() reads, so a caller can put the lines beside its own times.
//
//   tamiro-frame-watch <pid>     (the window whose _NET_WM_PID is pid; DISPLAY names the display)
//
// Needs the DAMAGE and MIT-SHM extensions (Xvfb has both). Ends when the
// window is destroyed or the display goes away.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// A window may go away between finding it and asking about it; such errors are
// expected, and the next event tells what happened.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

double monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool windowBelongsTo(Display* display, Window window, unsigned long pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                       &after, &data) == Success &&
                    data != nullptr && count == 1 && format == 32;
  const bool matches = read && *reinterpret_cast<unsigned long*>(data) == pid;
  if (data != nullptr) XFree(data);
  return matches;
}

// The program's mapped top-level window (a direct child of the root without a
// window manager, which is how the benchmarks and tests run it).
Window findWindow(Display* display, Window root, unsigned long pid) {
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return None;
  Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;  // already gone
    if (attributes.map_state == IsViewable && windowBelongsTo(display, children[i], pid)) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct Description {
  int width = 0;
  int height = 0;
  unsigned long colour = 0;
  double share = 0;
  bool operator==(const Description&) const = default;
};

class WindowReader {
 public:
  WindowReader(Display* display, Window window, int width, int height) : display_(display), window_(window) {
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                             &segment_, width, height);
    if (image_ == nullptr) return;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    XShmAttach(display, &segment_);
    XSync(display, False);
    shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  }
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;
  ~WindowReader() {
    if (image_ == nullptr) return;
    XShmDetach(display_, &segment_);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
  }

  bool valid() const { return image_ != nullptr; }
  int width() const { return image_->width; }
  int height() const { return image_->height; }

  bool read(Description& out) {
    if (XShmGetImage(display_, window_, image_, 0, 0, AllPlanes) == 0) return false;
    std::unordered_map<unsigned long, unsigned long> counts;
    for (int y = 0; y < image_->height; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(image_->data + static_cast<ptrdiff_t>(y) * image_->bytes_per_line);
      for (int x = 0; x < image_->width; ++x) ++counts[row[x] & 0xffffffU];
    }
    unsigned long best = 0;
    for (const auto& [colour, count] : counts) {
      if (count > best) {
        best = count;
        out.colour = colour;
      }
    }
    out.width = image_->width;
    out.height = image_->height;
    out.share = static_cast<double>(best) / (static_cast<double>(image_->width) * image_->height);
    return true;
  }

 private:
  Display* display_;
  Window window_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <pid>\n", argv[0]);
    return 2;
  }
  const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  int damageEvent = 0;
  int damageError = 0;
  if (XDamageQueryExtension(display, &damageEvent, &damageError) == 0 || XShmQueryExtension(display) == 0) {
    std::fprintf(stderr, "the display lacks DAMAGE or MIT-SHM\n");
    return 1;
  }
  XSetErrorHandler(ignoreError);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  Window window = None;
  Damage damage = None;
  std::unique_ptr<WindowReader> reader;
  Description last{};
  auto watch = [&](Window found) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, found, &attributes);
    window = found;
    XSelectInput(display, window, StructureNotifyMask);
    damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    reader = std::make_unique<WindowReader>(display, window, attributes.width, attributes.height);
  };
  auto describe = [&] {
    Description now{};
    if (reader == nullptr || !reader->valid() || !reader->read(now)) return;
    if (now == last) return;
    last = now;
    std::printf("%.3f %dx%d #%06lx %.4f %s\n", monotonicMs(), now.width, now.height, now.colour, now.share,
                now.share >= 1.0 ? "plain" : "mixed");
    std::fflush(stdout);
  };

  if (Window found = findWindow(display, root, pid); found != None) {
    watch(found);
    describe();
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (window == None && event.type == MapNotify) {
      if (Window found = findWindow(display, root, pid); found != None) {
        watch(found);
        describe();
      }
    } else if (window != None && event.type == damageEvent + XDamageNotify) {
      XDamageSubtract(display, damage, None, None);
      describe();
    } else if (window != None && event.type == ConfigureNotify && event.xconfigure.window == window &&
               (event.xconfigure.width != reader->width() || event.xconfigure.height != reader->height())) {
      reader = std::make_unique<WindowReader>(display, window, event.xconfigure.width, event.xconfigure.height);
      describe();
    } else if (window != None && event.type == DestroyNotify && event.xdestroywindow.window == window) {
      break;
    }
  }
  reader.reset();
  XCloseDisplay(display);
  return 0;
}

// What the window smoke test asks of the X server that no packaged tool does.
//
//   x_probe ping WINDOW SECONDS
//     sends WINDOW the window manager's _NET_WM_PING and waits up to SECONDS for its answer;
//     exit status 0 when it answered, 1 when it did not.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// The next event, or false once `deadline` has passed.
bool NextEvent(Display* display, Clock::time_point deadline, XEvent& event)
{
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        timeval wait{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
    }
    XNextEvent(display, &event);
    return true;
}

// A client answers a ping by sending it back to the root window, where anyone may listen for
// it: toolkits send it to those who watch the root's structure or its children's.
int Ping(Display* display, Window window, double seconds)
{
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const long stamp = static_cast<long>(Clock::now().time_since_epoch().count() & 0x7fffffff);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);

    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (NextEvent(display, deadline, event)) {
        const auto& answer = event.xclient;
        if (event.type == ClientMessage && answer.message_type == protocols &&
            static_cast<Atom>(answer.data.l[0]) == ping && answer.data.l[1] == stamp) {
            return 0;
        }
    }
    std::fprintf(stderr, "x_probe: window 0x%lx did not answer the ping\n", window);
    return 1;
}

int Usage()
{
    std::fputs("usage: x_probe ping WINDOW SECONDS\n", stderr);
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) {
        std::fputs("x_probe: cannot open the display\n", stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "ping" && argc == 4) return Ping(display.get(), std::strtoul(argv[2], nullptr, 0), std::atof(argv[3]));
    return Usage();
}

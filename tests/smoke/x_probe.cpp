// What the window smoke test asks of the X server that no packaged tool does.
//
//   x_probe ping WINDOW SECONDS
//     sends WINDOW the window manager's _NET_WM_PING and waits up to SECONDS for its answer;
//     exit status 0 when it answered, 1 when it did not.
//   x_probe drop WINDOW X Y URI...
//     drags the URIs (text/uri-list) onto the point X, Y of WINDOW's client area and drops
//     them there, as a file manager does (XDND, version 5); exit status 0 when WINDOW took
//     them, 3 when it refused them, 1 when it did not answer.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <algorithm>
#include <array>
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

// One drag and drop as a source, from a window of our own that owns the drag's selection.
class XdndSource {
public:
    XdndSource(Display* display, Window target, std::string uriList)
        : display_(display), target_(target), uriList_(std::move(uriList)),
          source_(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0))
    {
        XSelectInput(display_, source_, PropertyChangeMask);
    }
    ~XdndSource() { XDestroyWindow(display_, source_); }
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    int DropAt(int x, int y)
    {
        const Time time = ServerTime();
        XSetSelectionOwner(display_, AtomOf("XdndSelection"), source_, time);
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, target_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
        Send("XdndEnter", {static_cast<long>(source_), 5L << 24, static_cast<long>(AtomOf("text/uri-list")), 0, 0});
        Send("XdndPosition", {static_cast<long>(source_), 0, (static_cast<long>(rootX) << 16) | rootY,
                              static_cast<long>(time), static_cast<long>(AtomOf("XdndActionCopy"))});
        XEvent event;
        if (!WaitFor("XdndStatus", event)) return 1;
        if (!(event.xclient.data.l[1] & 1)) {
            Send("XdndLeave", {static_cast<long>(source_), 0, 0, 0, 0});
            XFlush(display_);
            std::fputs("x_probe: the window refused the drop\n", stderr);
            return 3;
        }
        Send("XdndDrop", {static_cast<long>(source_), 0, static_cast<long>(time), 0, 0});
        return WaitFor("XdndFinished", event) ? 0 : 1;
    }

private:
    ::Atom AtomOf(const char* name) const { return XInternAtom(display_, name, False); }

    // A timestamp of the server's, from a change of a property of our own.
    Time ServerTime()
    {
        XChangeProperty(display_, source_, AtomOf("_X_PROBE_TIME"), XA_STRING, 8, PropModeReplace, nullptr, 0);
        XEvent event;
        while (NextEvent(display_, Clock::now() + std::chrono::seconds(10), event)) {
            if (event.type == PropertyNotify && event.xproperty.window == source_) return event.xproperty.time;
        }
        return CurrentTime;
    }

    void Send(const char* type, std::array<long, 5> data)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target_;
        event.xclient.message_type = AtomOf(type);
        event.xclient.format = 32;
        std::copy(data.begin(), data.end(), event.xclient.data.l);
        XSendEvent(display_, target_, False, NoEventMask, &event);
        XFlush(display_);
    }

    // Waits for the target's message `type`, handing it the dragged data whenever it asks.
    bool WaitFor(const char* type, XEvent& event)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (NextEvent(display_, deadline, event)) {
            if (event.type == SelectionRequest) Answer(event.xselectionrequest);
            if (event.type == ClientMessage && event.xclient.message_type == AtomOf(type)) return true;
        }
        std::fprintf(stderr, "x_probe: no %s from the window\n", type);
        return false;
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.target == AtomOf("text/uri-list")) {
            XChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uriList_.data()), static_cast<int>(uriList_.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    Display* display_;
    Window target_;
    std::string uriList_;
    Window source_;
};

int Drop(Display* display, Window window, int x, int y, char** uris, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i) list += std::string(uris[i]) + "\r\n";
    XdndSource source(display, window, list);
    return source.DropAt(x, y);
}

int Usage()
{
    std::fputs("usage: x_probe ping WINDOW SECONDS\n       x_probe drop WINDOW X Y URI...\n", stderr);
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
    if (command == "drop" && argc >= 6) {
        return Drop(display.get(), std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), std::atoi(argv[4]), argv + 5, argc - 5);
    }
    return Usage();
}

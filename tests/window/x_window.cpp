// A helper of the window's end-to-end test that does what a person and a window manager would:
//
//   x_window shot WINDOW OUTPUT.ppm   writes what the window shows as a binary PPM file
//   x_window close WINDOW             asks the window to close, as its close button does
//   x_window full-screen-keeper       runs until killed, doing a window manager's part of full
//                                     screen: a window asking for it is put over the whole
//                                     screen, and back where it was when it asks to leave
//
// WINDOW is the X window id in decimal, as xdotool prints it. Uses the display of $DISPLAY.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int Shot(Display* display, Window window, const char* path) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 1;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x_window: cannot read the window's pixels\n");
        return 1;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "x_window: cannot write %s\n", path);
        return 1;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    const int red = Shift(image->red_mask);
    const int green = Shift(image->green_mask);
    const int blue = Shift(image->blue_mask);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {
                static_cast<unsigned char>((pixel & image->red_mask) >> red),
                static_cast<unsigned char>((pixel & image->green_mask) >> green),
                static_cast<unsigned char>((pixel & image->blue_mask) >> blue)};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    XDestroyImage(image);
    return std::fclose(file) == 0 ? 0 : 1;
}

int Close(Display* display, Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

// Xvfb has no window manager; this does the little of one that full screen needs.
int KeepFullScreen(Display* display) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XWindowAttributes before{};
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != state)
            continue;
        if (static_cast<Atom>(event.xclient.data.l[1]) != full_screen)
            continue;
        const Window window = event.xclient.window;
        if (event.xclient.data.l[0] == 1) {
            XGetWindowAttributes(display, window, &before);
            XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&full_screen), 1);
            XMoveResizeWindow(display, window, 0, 0,
                              static_cast<unsigned>(DisplayWidth(display, 0)),
                              static_cast<unsigned>(DisplayHeight(display, 0)));
        } else {
            XDeleteProperty(display, window, state);
            XMoveResizeWindow(display, window, before.x, before.y,
                              static_cast<unsigned>(before.width),
                              static_cast<unsigned>(before.height));
        }
        XSync(display, False);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr, "usage: x_window shot WINDOW OUTPUT.ppm | close WINDOW | full-screen-keeper\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_window: cannot open the display\n");
        return 1;
    }
    if (std::string(argv[1]) == "full-screen-keeper")
        return KeepFullScreen(display);
    if (argc < 3)
        return 2;
    const Window window = std::strtoul(argv[2], nullptr, 10);
    const std::string command = argv[1];
    int status = 2;
    if (command == "shot" && argc == 4)
        status = Shot(display, window, argv[3]);
    if (command == "close")
        status = Close(display, window);
    XCloseDisplay(display);
    return status;
}

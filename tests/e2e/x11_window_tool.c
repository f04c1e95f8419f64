/* Test helper for the end-to-end tests: does to a window what a desktop does.
 *   x11_window_tool drop WINDOW FILE...   drags the files onto WINDOW (XDND)
 *   x11_window_tool close WINDOW          asks WINDOW to close (WM_DELETE_WINDOW)
 *   x11_window_tool press HOLD_MS CODE... holds X keycodes down together (XTest),
 *                                         for keys no keysym names alone (Right Ctrl)
 * WINDOW is a decimal or 0x window id. Exit code 0 on success. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>

static Display *display;
/* Filled in by main before drop runs; close_window looks up its own two atoms and press needs
   none. */
static Atom a_aware, a_enter, a_position, a_status, a_drop, a_finished, a_selection, a_copy, a_uri_list;

/* Xlib takes format 32 data as an array of long, even where long has 64 bits, and sends 32 bits of
   each. XSendEvent only queues the request, so the flush is what gets it to the server before the
   caller starts to wait. */
static void send_client_message(Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* Waits up to `seconds` for the next event; 0 on time-out. */
static int next_event(XEvent *event, double seconds) {
  struct timeval start, now;
  gettimeofday(&start, NULL);
  for (;;) {
    /* XPending comes before select because events already read into Xlib's queue no longer show on
       the socket; sleeping on the socket alone could miss them. It also keeps XNextEvent from
       blocking. */
    if (XPending(display)) {
      XNextEvent(display, event);
      return 1;
    }
    gettimeofday(&now, NULL);
    /* Worked out anew on each round, since select can wake without a complete event having
       arrived; the total wait still ends at `seconds`. */
    double left = seconds - ((now.tv_sec - start.tv_sec) + (now.tv_usec - start.tv_usec) / 1e6);
    if (left <= 0) return 0;
    int fd = ConnectionNumber(display);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    /* Whole seconds and the rest in microseconds: 2.5 left gives 2 and 500000. */
    struct timeval wait = {(long)left, (long)((left - (long)left) * 1e6)};
    select(fd + 1, &fds, NULL, NULL, &wait);
  }
}

/* file:// URIs, one per line, with every byte outside the unreserved set escaped. */
static char *uri_list(int count, char **files) {
  size_t size = 1;
  for (int i = 0; i < count; ++i) size += 7 + 3 * strlen(files[i]) + 2;
  char *list = malloc(size), *out = list;
  for (int i = 0; i < count; ++i) {
    out += sprintf(out, "file://");
    for (const unsigned char *c = (const unsigned char *)files[i]; *c; ++c) {
      if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || strchr("/-_.~", *c))
        *out++ = (char)*c;
      else
        out += sprintf(out, "%%%02X", *c);
    }
    out += sprintf(out, "\r\n");
  }
  *out = 0;
  /* The caller frees the list. */
  return list;
}

/* Plays the source side of an XDND drag: checks that the target takes drops, owns the selection,
   sends enter and position, then lets the replies drive the rest. An accepting status triggers the
   drop, a selection request is answered with the URI list, and the finished message ends the loop
   with 0. A refusal or ten seconds without an event leaves the result at 1. */
static int drop(Window target, int count, char **files) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char *data = NULL;
  if (XGetWindowProperty(display, target, a_aware, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                         &data) != Success || !data || items == 0) {
    fprintf(stderr, "the window does not accept drops\n");
    return 1;
  }
  /* A format 32 property comes back as longs. The lower of the target's version and 5 is used, so
     a target announcing 4 is spoken to in version 4. */
  long version = *(long *)data < 5 ? *(long *)data : 5;
  XFree(data);

  /* Never mapped, so nothing appears on screen; it owns the selection and is the address for the
     target's replies. */
  Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, a_selection, source, CurrentTime);
  char *list = uri_list(count, files);

  int x = 0, y = 0;
  Window child;
  /* XDND positions are relative to the root window, so the point 320, 240 inside the target is
     translated first. For a target at 100, 50 it becomes 420, 290. */
  XTranslateCoordinates(display, target, DefaultRootWindow(display), 320, 240, &x, &y, &child);
  /* The version sits in the top byte. The lowest bit stays 0, which says that the offered types
     are all in the last three fields and no longer list has to be fetched. */
  send_client_message(target, a_enter, (long)source, version << 24, (long)a_uri_list, 0, 0);
  send_client_message(target, a_position, (long)source, 0, ((long)x << 16) | y, CurrentTime, (long)a_copy);

  int dropped = 0, status = 1;
  XEvent event;
  while (next_event(&event, 10.0)) {
    /* A target may send several status messages; `dropped` keeps the drop from being sent twice. */
    if (event.type == ClientMessage && event.xclient.message_type == a_status && !dropped) {
      if (!(event.xclient.data.l[1] & 1)) {
        fprintf(stderr, "the window refused the drop\n");
        break;
      }
      send_client_message(target, a_drop, (long)source, 0, CurrentTime, 0, 0);
      dropped = 1;
    } else if (event.type == SelectionRequest) {
      XSelectionRequestEvent *request = &event.xselectionrequest;
      XEvent reply;
      memset(&reply, 0, sizeof reply);
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request->requestor;
      reply.xselection.selection = request->selection;
      reply.xselection.target = request->target;
      reply.xselection.time = request->time;
      /* None tells the requestor that the conversion was refused, and it stays so for any target
         but the URI list. */
      reply.xselection.property = None;
      if (request->target == a_uri_list) {
        /* The property has to be filled before the notify event goes out, because the requestor
           reads it on that event. */
        XChangeProperty(display, request->requestor, request->property, a_uri_list, 8, PropModeReplace,
                        (unsigned char *)list, (int)strlen(list));
        reply.xselection.property = request->property;
      }
      XSendEvent(display, request->requestor, False, NoEventMask, &reply);
      XFlush(display);
    } else if (event.type == ClientMessage && event.xclient.message_type == a_finished) {
      status = 0;
      break;
    }
  }
  if (status) fprintf(stderr, "the drop did not finish\n");
  free(list);
  XDestroyWindow(display, source);
  XFlush(display);
  return status;
}

/* Only sends the request: 0 means that it was sent, not that the window has closed. */
static int close_window(Window target) {
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  send_client_message(target, protocols, (long)delete_window, CurrentTime, 0, 0, 0);
  XSync(display, False);
  return 0;
}

/* Presses the keys in the order given and releases them in reverse, so a modifier named first is
   held around the others. CurrentTime is 0 and stands in the delay argument here, so the events
   follow without a pause. */
static int press(int hold_ms, int count, char **codes) {
  for (int i = 0; i < count; ++i) XTestFakeKeyEvent(display, (unsigned)atoi(codes[i]), True, CurrentTime);
  /* Without the flush the presses could sit in the output buffer during the sleep and the keys
     would not be held. */
  XFlush(display);
  /* 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a full second or
     more. */
  struct timespec hold = {hold_ms / 1000, (hold_ms % 1000) * 1000000L};
  nanosleep(&hold, NULL);
  for (int i = count - 1; i >= 0; --i) XTestFakeKeyEvent(display, (unsigned)atoi(codes[i]), False, CurrentTime);
  XSync(display, False);
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 3 || ((strcmp(argv[1], "drop") == 0 || strcmp(argv[1], "press") == 0) && argc < 4)) {
    fprintf(stderr, "usage: %s drop WINDOW FILE... | close WINDOW | press HOLD_MS KEYCODE...\n", argv[0]);
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  /* False makes the server create an atom that does not exist yet. */
  a_aware = XInternAtom(display, "XdndAware", False);
  a_enter = XInternAtom(display, "XdndEnter", False);
  a_position = XInternAtom(display, "XdndPosition", False);
  a_status = XInternAtom(display, "XdndStatus", False);
  a_drop = XInternAtom(display, "XdndDrop", False);
  a_finished = XInternAtom(display, "XdndFinished", False);
  a_selection = XInternAtom(display, "XdndSelection", False);
  a_copy = XInternAtom(display, "XdndActionCopy", False);
  a_uri_list = XInternAtom(display, "text/uri-list", False);
  /* Handled before the window id is parsed, because the second argument is a hold time here. */
  if (strcmp(argv[1], "press") == 0) {
    int status = press(atoi(argv[2]), argc - 3, argv + 3);
    XCloseDisplay(display);
    return status;
  }
  /* Base 0 accepts both decimal and 0x ids, but also reads a leading 0 as octal. */
  Window target = (Window)strtoul(argv[2], NULL, 0);
  int status = strcmp(argv[1], "drop") == 0 ? drop(target, argc - 3, argv + 3)
               : strcmp(argv[1], "close") == 0 ? close_window(target)
                                               : 2;
  XCloseDisplay(display);
  return status;
}

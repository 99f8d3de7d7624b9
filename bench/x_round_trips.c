/* Counts a program's synchronous X round trips: every wait for a reply of libxcb (which libX11's
 * requests with replies and XSync go through). Preloaded by bench/dialog_idle.sh; the count so far
 * is rewritten into the file named by VELORIA_ROUND_TRIPS_FILE at each round trip. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef struct { unsigned int sequence; } void_cookie;

static unsigned long count;
static int out = -2;

static void note(void) {
  ++count;
  if (out == -2) {
    const char* path = getenv("VELORIA_ROUND_TRIPS_FILE");
    out = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  }
  if (out < 0) return;
  char text[32];
  const int length = snprintf(text, sizeof text, "%20lu\n", count);
  if (pwrite(out, text, (size_t)length, 0) < 0) out = -1;
}

void* xcb_wait_for_reply(void* c, unsigned int request, void** error) {
  static void* (*real)(void*, unsigned int, void**);
  if (!real) real = (void* (*)(void*, unsigned int, void**))dlsym(RTLD_NEXT, "xcb_wait_for_reply");
  note();
  return real(c, request, error);
}

void* xcb_wait_for_reply64(void* c, uint64_t request, void** error) {
  static void* (*real)(void*, uint64_t, void**);
  if (!real) real = (void* (*)(void*, uint64_t, void**))dlsym(RTLD_NEXT, "xcb_wait_for_reply64");
  note();
  return real(c, request, error);
}

void* xcb_request_check(void* c, void_cookie cookie) {
  static void* (*real)(void*, void_cookie);
  if (!real) real = (void* (*)(void*, void_cookie))dlsym(RTLD_NEXT, "xcb_request_check");
  note();
  return real(c, cookie);
}

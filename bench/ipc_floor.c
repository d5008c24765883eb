/*
 * Both ends of a Unix-socket exchange, in blocking system calls and fixed buffers. Client and
 * server share the framing helpers, so a frame is the same in either direction: a four-byte
 * length, then the body. The server finishes one connection before accepting the next. The feature
 * macro has to precede the includes, since it exposes accept4 and struct ucred.
 */
#define _GNU_SOURCE
#include "ipc_floor.h"

#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

/* A stream read may return fewer bytes than asked, hence the loop. End of stream counts as
   failure, so a truncated frame is never accepted. */
static int read_all(int fd, char* buf, size_t n) {
  while (n > 0) {
    ssize_t got = read(fd, buf, n);
    if (got <= 0) return -1;
    buf += got;
    n -= (size_t)got;
  }
  return 0;
}

static int write_frame(int fd, const char* body, uint32_t len) {
  /* Most significant byte first: a 300-byte body gets the header 0, 0, 1, 44. */
  unsigned char header[4] = {(unsigned char)(len >> 24), (unsigned char)(len >> 16),
                             (unsigned char)(len >> 8), (unsigned char)len};
  struct iovec parts[2] = {{header, 4}, {(void*)body, len}};
  return writev(fd, parts, 2) == (ssize_t)(4 + len) ? 0 : -1;
}

static long read_frame(int fd, char* body, unsigned long cap) {
  unsigned char header[4];
  if (read_all(fd, (char*)header, 4) != 0) return -1;
  uint32_t len = ((uint32_t)header[0] << 24) | ((uint32_t)header[1] << 16) |
                 ((uint32_t)header[2] << 8) | header[3];
  /* The length is checked before the body is read, so a frame cannot overrun the buffer. No
     terminator is added. */
  if (len > cap || read_all(fd, body, len) != 0) return -1;
  return (long)len;
}

static int address(const char* path, struct sockaddr_un* addr) {
  memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  /* Equal length is refused too, leaving room for the terminating zero. */
  if (strlen(path) >= sizeof addr->sun_path) return -1;
  strcpy(addr->sun_path, path);
  return 0;
}

int ipc_floor_serve(const char* path, volatile int* stop) {
  struct sockaddr_un addr;
  if (address(path, &addr) != 0) return -1;
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return -1;
  if (bind(listener, (struct sockaddr*)&addr, sizeof addr) != 0 || listen(listener, 64) != 0) {
    close(listener);
    return -1;
  }
  static const char head[] = "{\"id\":\"";
  static const char tail[] =
      "\",\"status\":\"ok\",\"result\":{\"kind\":\"status\",\"protocol_version\":13,"
      "\"unlocked\":true,\"vault_path\":\"/v\"}}";
  char request[4096];
  char reply[4096];
  while (!*stop) {
    int fd = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
    if (fd < 0) continue;
    /* One byte is held back for the terminator that strstr and strchr need. */
    long n = read_frame(fd, request, sizeof request - 1);
    if (n > 0) {
      request[n] = '\0';
      const char* id = strstr(request, head);
      /* sizeof counts the literal's zero, so the id starts 7 characters in; for {"id":"x"} its
         length is 1. */
      const char* end = id ? strchr(id + sizeof head - 1, '"') : NULL;
      if (end) {
        size_t id_len = (size_t)(end - (id + sizeof head - 1));
        size_t len = 0;
        memcpy(reply, head, sizeof head - 1);
        len += sizeof head - 1;
        memcpy(reply + len, id + sizeof head - 1, id_len);
        len += id_len;
        memcpy(reply + len, tail, sizeof tail - 1);
        len += sizeof tail - 1;
        write_frame(fd, reply, (uint32_t)len);
      }
    }
    close(fd);
  }
  close(listener);
  return 0;
}

long ipc_floor_call(const char* path, const char* request, char* reply, unsigned long cap) {
  struct sockaddr_un addr;
  if (address(path, &addr) != 0) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  long n = -1;
  struct ucred cred;
  socklen_t cred_len = sizeof cred;
  /* The order matters: the peer's user is checked before the request is sent. Any failed step
     leaves n at -1. */
  if (connect(fd, (struct sockaddr*)&addr, sizeof addr) == 0 &&
      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &cred_len) == 0 && cred.uid == getuid() &&
      write_frame(fd, request, (uint32_t)strlen(request)) == 0) {
    n = read_frame(fd, reply, cap);
  }
  close(fd);
  return n;
}

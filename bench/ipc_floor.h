/* The floor a daemon call is measured against: one connection per call,
   the peer's user checked, one length-prefixed frame each way, in plain C. */
#ifndef WENVARA_BENCH_IPC_FLOOR_H
#define WENVARA_BENCH_IPC_FLOOR_H

#ifdef __cplusplus
extern "C" {
#endif

/* Listens on `path` and answers each connection's one request with an
   unlocked vault's status, echoing the request's id; serves until `stop`
   is set (then one more connection wakes it). Returns 0, or -1 with errno. */
int ipc_floor_serve(const char* path, volatile int* stop);

/* One call: connect, check the peer runs as this user, write `request`,
   read the reply frame into `reply` (at most `cap` bytes). Returns the
   reply's length, or -1. */
long ipc_floor_call(const char* path, const char* request, char* reply, unsigned long cap);

#ifdef __cplusplus
}
#endif

#endif

/* A light stand-in for a sound card, for the benchmark: like alsa_capture.py but in C so that
 * a hundred streams at once cost the machine next to nothing. ALSA's file plugin pipes one
 * stream into it; it consumes the stream at its real-time rate and keeps it in
 *   OUT_PREFIX.<start ns>.<rate>_<channels>_<bits>.raw
 * usage: pace RATE CHANNELS BITS OUT_PREFIX */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const double perSecond = atof(argv[1]) * atoi(argv[2]) * atoi(argv[3]) / 8;
  struct timespec wall;
  clock_gettime(CLOCK_REALTIME, &wall);
  char path[4096];
  snprintf(path, sizeof path, "%s.%lld%09ld.%s_%s_%s.raw", argv[4], (long long)wall.tv_sec, wall.tv_nsec, argv[1],
           argv[2], argv[3]);
  fcntl(0, F_SETPIPE_SZ, 4096);
  FILE* out = fopen(path, "wb");
  if (!out) return 1;
  char buf[4096];
  const double start = now();
  double done = 0;
  ssize_t n;
  int first = 1;
  while ((n = read(0, buf, sizeof buf)) > 0) {
    if (first) { /* when the first data reached the device, for the latency figures */
      char side[4200];
      struct timespec t;
      clock_gettime(CLOCK_REALTIME, &t);
      snprintf(side, sizeof side, "%s.first", path);
      FILE* f = fopen(side, "w");
      if (f) {
        fprintf(f, "%lld%09ld\n", (long long)t.tv_sec, t.tv_nsec);
        fclose(f);
      }
      first = 0;
    }
    fwrite(buf, 1, (size_t)n, out);
    done += n;
    const double ahead = done / perSecond - (now() - start) - 0.02;
    if (ahead > 0) {
      struct timespec d = {(time_t)ahead, (long)((ahead - (time_t)ahead) * 1e9)};
      nanosleep(&d, NULL);
    }
  }
  fclose(out);
  return 0;
}

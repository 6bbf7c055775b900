// Preloaded into the program by bench/startup-cpu.sh: at the first buffer swap, which is the first frame
// presented, it writes what the main thread has spent until then to the file named by MARLWICK_PROBE_OUT.
// Instruction counters are not available on every machine; the thread's CPU time and page faults are.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

typedef void (*SwapWindow)(void* window);

static double milliseconds(struct timeval value)
{
    return value.tv_sec * 1e3 + value.tv_usec / 1e3;
}

static double clockMilliseconds(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static void report(void)
{
    struct rusage thread;
    getrusage(RUSAGE_THREAD, &thread);
    const char* path = getenv("MARLWICK_PROBE_OUT");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (!out) return;
    // Thread CPU (ms), user, system, minor faults, major faults, process CPU (ms) of all threads, and the
    // monotonic clock (ms), which cuts a profile recorded with `perf record -k CLOCK_MONOTONIC` at the frame.
    fprintf(out, "%.1f %.1f %.1f %ld %ld %.1f %.3f\n", clockMilliseconds(CLOCK_THREAD_CPUTIME_ID),
            milliseconds(thread.ru_utime), milliseconds(thread.ru_stime), thread.ru_minflt, thread.ru_majflt,
            clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID), clockMilliseconds(CLOCK_MONOTONIC));
    fclose(out);
}

void SDL_GL_SwapWindow(void* window)
{
    static SwapWindow next = NULL;
    static int reported = 0;
    if (!reported) {
        reported = 1;
        report();
    }
    if (!next) next = (SwapWindow)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    next(window);
}

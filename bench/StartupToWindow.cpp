// Measures start-up to the window mapped: each program is started on the X display in
// DISPLAY, and the time from fork to the X server's MapNotify of its first top-level window
// is taken; runs of the programs are interleaved (A B, B A, ...) so that a loaded machine
// weighs on both alike. Prints each run, the medians and the median of the runs' ratios.
//
//   startup_to_window RUNS PROGRAM_A PROGRAM_B
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double MillisecondsToMap(Display* display, const char* program) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // drop what came before
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  double elapsed = -1;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && !event.xmap.override_redirect) {
      elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      break;
    }
  }
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  return elapsed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM_A PROGRAM_B\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display (DISPLAY)\n");
    return 1;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<double> a, b;
  MillisecondsToMap(display, argv[2]);  // warm the file cache for both
  MillisecondsToMap(display, argv[3]);
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) {
      a.push_back(MillisecondsToMap(display, argv[2]));
      b.push_back(MillisecondsToMap(display, argv[3]));
    } else {
      b.push_back(MillisecondsToMap(display, argv[3]));
      a.push_back(MillisecondsToMap(display, argv[2]));
    }
    std::printf("run %2d: A %.2f ms, B %.2f ms\n", run + 1, a.back(), b.back());
  }
  // Each run's two starts meet nearly the same machine, so the median of the runs' own ratios
  // is a second view, less swayed by drift over the whole measurement.
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size(); ++i) ratios.push_back(a[i] / b[i]);
  std::printf("median A %.2f ms, median B %.2f ms, A/B %.3f, median of the runs' A/B %.3f\n", Median(a), Median(b),
              Median(a) / Median(b), Median(ratios));
  XCloseDisplay(display);
  return 0;
}

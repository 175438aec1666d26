#include <malloc.h>

#include <csignal>
#include <iostream>
#include <thread>

#include "service.h"

namespace {

int runService(int argc, char** argv) {
  const auto parsed = tamiro::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.showHelp) {
    std::cout << tamiro::usageText();
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "tamiro-service: " << parsed.error << "\n\n" << tamiro::usageText();
    return 2;
  }

  // Request bodies of up to 32 MiB come and go. glibc would raise its mmap
  // threshold after the first such buffer is freed and then keep later ones
  // on its heaps, which seldom shrink; a fixed threshold hands them back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);

  // Every thread inherits this mask, so only the waiter below sees the signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tamiro::Service service(parsed.options);
  const int port = service.bind();
  if (port < 0) {
    std::cerr << "tamiro-service: cannot listen on " << parsed.options.bind << ":" << parsed.options.port << "\n";
    return 1;
  }
  std::cout << "tamiro-service listening on http://" << parsed.options.bind << ":" << port << " (data "
            << parsed.options.dataDir << ", public address " << service.publicUrl() << ")" << std::endl;
  std::thread waiter([&service, signals] {
    int received = 0;
    sigwait(&signals, &received);
    service.stop();
  });
  waiter.detach();
  return service.run() ? 0 : 1;
}

}  // namespace

// Whatever fails while reading the options or setting up, the service says
// what and ends with status 1 rather than aborting.
int main(int argc, char** argv) {
  try {
    return runService(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "tamiro-service: " << error.what() << "\n";
    return 1;
  }
}

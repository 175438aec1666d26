// Two processes of this program hand a launch over through the real pipe:
//   handover-probe first <identifier> <record file>   holds the instance, writes
//       "ready" beside the record file, then records the first hand-over
//       (working directory and arguments, one per line) and exits 0
//   handover-probe <anything else…>                    a later launch: exits 0
//       once its arguments were handed over, 1 when that failed

#include <cstdio>
#include <fstream>
#include <future>
#include <string>

#include "bridge/instance_message.h"
#include "win/instance_pipe.h"
#include "win/launch_facts.h"

int main(int argc, char** argv) {
  using namespace tamiro;
  if (argc < 3) {
    std::fprintf(stderr, "usage: handover-probe first|second <identifier> [record file | arguments…]\n");
    return 2;
  }
  const std::string identifier = argv[2];
  const bridge::InstanceMessage launch{win::workingDirectory(), win::launchArguments()};
  auto acquired = win::InstancePipe::acquire(identifier, launch);
  if (!acquired) {
    std::fprintf(stderr, "handover-probe: %s\n", acquired.error().c_str());
    return 1;
  }
  if (!acquired->first) {
    if (acquired->refusal) std::fprintf(stderr, "handover-probe: %s\n", acquired->refusal->c_str());
    return acquired->refusal ? 3 : 0;
  }
  if (std::string(argv[1]) != "first" || argc != 4) return 4;
  const std::string record = argv[3];
  std::promise<bridge::InstanceMessage> first;
  acquired->first->listen([&first, done = false](bridge::InstanceMessage message) mutable {
    if (!done) first.set_value(std::move(message));
    done = true;
  });
  std::ofstream(record + ".ready") << "ready\n";
  const auto message = first.get_future().get();
  std::ofstream out(record, std::ios::binary);
  out << message.workingDirectory << "\n";
  for (const auto& argument : message.arguments) out << argument << "\n";
  return 0;
}

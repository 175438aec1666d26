/*
 * Runs a callable to its end on a separate POSIX thread whose stack size the caller picks.
 */
#include "platform/big_stack_thread.h"

#include <pthread.h>

namespace tamiro::platform {
namespace {

void* runWork(void* argument) {
  (*static_cast<const std::function<void()>*>(argument))();
  return nullptr;
}

}  // namespace

bool runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool created = pthread_attr_setstacksize(&attributes, stackSize) == 0 &&
                       pthread_create(&thread, &attributes, &runWork, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  if (!created) return false;
  // `work` is passed by address, so this function must not return before the thread has finished
  // with it.
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace tamiro::platform

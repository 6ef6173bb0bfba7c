// A pthread with a chosen stack size: std::thread cannot set one.
#include "tests/gl/big_stack_thread.h"

#include <pthread.h>

namespace tessarin::gl {
namespace {

void* runTask(void* task) {
    (*static_cast<std::function<void()>*>(task))();
    return nullptr;
}

} // namespace

bool runWithStack(std::size_t stackBytes, const std::function<void()>& task) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    // The thread gets a pointer to this copy, which outlives it because the function joins before
    // returning.
    std::function<void()> own = task;
    pthread_t thread;
    // A refused size, such as one below the system's minimum, stops before pthread_create, so the
    // task never runs on a default stack.
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         pthread_create(&thread, &attributes, runTask, &own) == 0;
    pthread_attr_destroy(&attributes);
    return started && pthread_join(thread, nullptr) == 0;
}

} // namespace tessarin::gl

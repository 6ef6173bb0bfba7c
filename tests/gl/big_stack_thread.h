// Runs a task on a thread of its own with a stack large enough for big local arrays.
#pragma once

#include <cstddef>
#include <functional>

namespace tessarin::gl {

// Starts task on a new thread whose stack holds stackBytes, waits for it to end, and returns
// true; returns false, without running task, when such a thread cannot be started.
bool runWithStack(std::size_t stackBytes, const std::function<void()>& task);

} // namespace tessarin::gl

#pragma once
#include <stdexcept>

namespace Talvex {

// Thrown inside a worker's target to abort the thread (C++ threads cannot be aborted from outside);
// the worker reports "Aborted". Wrapped with std::throw_with_nested it reports
// "Aborted with nested exception".
class ThreadAbortException : public std::runtime_error {
public:
    ThreadAbortException() : std::runtime_error("Thread was being aborted.") {}
};

// Stored in an asynchronous target's future when the task was cancelled.
class TaskCancelledException : public std::runtime_error {
public:
    TaskCancelledException() : std::runtime_error("A task was canceled.") {}
};

}  // namespace Talvex

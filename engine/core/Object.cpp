/*
 * Numbers objects from 1 with a process-wide atomic counter and creates their life tokens.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : life_(std::make_shared<char>(0)), id_(nextInstanceId++) {}

Object::~Object() = default;

}  // namespace engine

#pragma once
#include <exception>
#include <string>

namespace Talvex {

// "type: message", followed by each nested exception on its own line (" ---> type: message").
std::string DescribeException(const std::exception_ptr& error);

}  // namespace Talvex

// The outermost frame of each command-line program: whatever escapes the program's own error
// handling (an allocation that fails, a fault in a library) still ends with one line naming the
// program and exit status 1, rather than an abort.
#pragma once

#include <exception>
#include <iostream>
#include <string_view>

namespace qeta {

// Runs run(argc, argv) and returns its status; an escaping exception is reported on stderr as
// "<prefix>unexpected error[: <what>]" and gives 1.
template <typename Run>
int guarded_main(std::string_view prefix, Run run, int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << prefix << "unexpected error: " << error.what() << '\n';
  } catch (...) {
    std::cerr << prefix << "unexpected error\n";
  }
  return 1;
}

}  // namespace qeta

// One running copy per data folder. Two copies on one folder would each keep their own view of the
// store and overwrite each other's writes, so the first copy holds an exclusive lock on a file in
// the folder and listens on a local socket named after the folder; a later copy finds the lock
// taken, asks the first one (over that socket) to bring its window forward, and exits.
// The lock ends with the process, however it ends. POSIX; not thread-safe (use from one thread).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

namespace qeta {

// Held by the running copy: the lock and the listening socket, closed on destruction.
class InstanceLock {
 public:
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&&) = delete;
  InstanceLock(const InstanceLock&) = delete;
  ~InstanceLock();

  // Non-blocking listening socket; each connection is one request to show the window (see
  // answer_show_request).
  int listen_fd() const { return listen_fd_; }

 private:
  friend struct InstanceLockAccess;
  InstanceLock(int lock_fd, int listen_fd) : lock_fd_(lock_fd), listen_fd_(listen_fd) {}
  int lock_fd_;
  int listen_fd_;
};

// Another copy holds the folder.
struct AlreadyRunning {};

// Takes the folder (creating it if needed). An error text when the lock file cannot be made, e.g.
// in a read-only folder: the caller decides whether to run without the lock.
std::variant<InstanceLock, AlreadyRunning, std::string> take_data_folder(
    const std::filesystem::path& data_dir);

// From a later copy: asks the running copy to show its window; waits at most `limit` for its
// answer. An error text when no copy answered.
std::variant<std::monostate, std::string> ask_running_copy_to_show(
    const std::filesystem::path& data_dir, std::chrono::milliseconds limit);

// In the running copy, when listen_fd is readable: accepts one request and answers it. True when a
// well-formed request was accepted (the caller then shows its window).
bool answer_show_request(const InstanceLock& lock);

}  // namespace qeta

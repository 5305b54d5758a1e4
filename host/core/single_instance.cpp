// The lock is flock() on "instance.lock" in the data folder; the socket lives in Linux's abstract
// namespace (no file to leave behind, no path-length limit), named from a hash of the folder's
// canonical path so that two spellings of one folder meet.
#include "core/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

namespace qeta {

struct InstanceLockAccess {
  static InstanceLock make(int lock_fd, int listen_fd) { return InstanceLock(lock_fd, listen_fd); }
};

namespace {

constexpr char kRequest[] = "show\n";
constexpr char kAnswer[] = "ok\n";

std::string canonical_text(const std::filesystem::path& dir) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dir), ec);
  return (ec ? dir : canonical).lexically_normal().string();
}

// FNV-1a: stable across builds, unlike std::hash.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::pair<sockaddr_un, socklen_t> socket_address(const std::filesystem::path& data_dir) {
  char name[64];
  std::snprintf(name, sizeof name, "qeta-instance-%016llx",
                static_cast<unsigned long long>(fnv1a(canonical_text(data_dir))));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path[0] stays '\0': the abstract namespace.
  std::memcpy(address.sun_path + 1, name, std::strlen(name));
  return {address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(name))};
}

std::string errno_text(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : lock_fd_(other.lock_fd_), listen_fd_(other.listen_fd_) {
  other.lock_fd_ = -1;
  other.listen_fd_ = -1;
}

InstanceLock::~InstanceLock() {
  if (listen_fd_ >= 0) close(listen_fd_);
  if (lock_fd_ >= 0) close(lock_fd_);
}

std::variant<InstanceLock, AlreadyRunning, std::string> take_data_folder(
    const std::filesystem::path& data_dir) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  const std::string lock_path = (data_dir / "instance.lock").string();
  int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return errno_text("cannot open " + lock_path);
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    std::string error = errno_text("cannot lock " + lock_path);
    close(lock_fd);
    if (taken) return AlreadyRunning{};
    return error;
  }
  int listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  auto [address, length] = socket_address(data_dir);
  if (listen_fd < 0 || bind(listen_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listen_fd, 4) != 0) {
    // The lock alone still keeps a second copy out; it just cannot bring this window forward.
    if (listen_fd >= 0) close(listen_fd);
    listen_fd = -1;
  }
  return InstanceLockAccess::make(lock_fd, listen_fd);
}

std::variant<std::monostate, std::string> ask_running_copy_to_show(
    const std::filesystem::path& data_dir, std::chrono::milliseconds limit) {
  auto [address, length] = socket_address(data_dir);
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string last_error = "no answer";
  // The running copy takes the lock a moment before it listens: try again until the limit.
  while (std::chrono::steady_clock::now() < end) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno_text("socket");
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) ==
            static_cast<ssize_t>(sizeof kRequest - 1)) {
      pollfd waiting{fd, POLLIN, 0};
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      char answer[sizeof kAnswer] = {};
      if (poll(&waiting, 1, static_cast<int>(std::max<long long>(left.count(), 0))) == 1 &&
          recv(fd, answer, sizeof answer - 1, 0) == static_cast<ssize_t>(sizeof kAnswer - 1) &&
          std::strcmp(answer, kAnswer) == 0) {
        close(fd);
        return std::monostate{};
      }
      last_error = "the running copy did not answer";
    } else {
      last_error = errno_text("cannot reach the running copy");
    }
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return last_error;
}

bool answer_show_request(const InstanceLock& lock) {
  int fd = accept4(lock.listen_fd(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // The request is a few bytes sent at once; a peer that sends nothing is not waited for long.
  pollfd waiting{fd, POLLIN, 0};
  char request[sizeof kRequest] = {};
  bool ok = poll(&waiting, 1, 500) == 1 &&
            recv(fd, request, sizeof request - 1, 0) == static_cast<ssize_t>(sizeof kRequest - 1) &&
            std::strcmp(request, kRequest) == 0;
  if (ok) send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
  close(fd);
  return ok;
}

}  // namespace qeta

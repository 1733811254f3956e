// A small file system of its own (tmpfs) on a test folder, to fill up or make read-only while a game runs.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvast {

// Mounts a tmpfs of `size` on the folder, in a mount namespace private to this test
// process where it can be had, so nothing outside sees it and it goes when the
// process ends. Needs root (tests run as root here; a chmod would not stop root, so
// a real file system is the only honest full or read-only disk). Problem() says why
// when it could not be mounted, for GTEST_SKIP.
class TSmallDisk {
 public:
  TSmallDisk(const std::filesystem::path& folder, const std::string& size) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    // Private propagation keeps the mount out of the namespace the process came from.
    if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) mounted_ = true;
    else problem_ = "cannot mount a tmpfs on " + folder_.string() + " (" + std::strerror(errno) + "); root is needed";
  }
  ~TSmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Problem() const { return problem_; }

  // Writes a file until the disk has no room left; true when it did fill up.
  bool Fill(const std::string& fileName = "filler") {
    const std::string path = (folder_ / fileName).string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::vector<char> block(4096, 'x');
    bool full = false;
    for (int i = 0; i < 1 << 20 && !full; ++i) {
      ssize_t n = ::write(fd, block.data(), block.size());
      if (n < 0) full = errno == ENOSPC;
      if (n <= 0) break;
    }
    // The last partial page: single bytes until none fits.
    while (full && ::write(fd, block.data(), 1) == 1) {
    }
    ::close(fd);
    return full;
  }
  // Read-only, or writable again, while files stay open and in place.
  bool SetReadOnly(bool readOnly) {
    unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return ::mount(nullptr, folder_.c_str(), nullptr, flags, nullptr) == 0;
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string problem_;
};

}  // namespace kelvast

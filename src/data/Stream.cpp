// Whole-file reads and safe whole-file writes for the data files.
#include "data/Stream.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kelvast {

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw EKelvastError("Cannot open file: " + path);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw EKelvastError("Cannot read file: " + path);
  return bytes;
}

namespace {

// A descriptor closed when it goes out of scope.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now, so that a failing close (a late write error) can be seen.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

[[noreturn]] void Fail(const std::string& path, int error) {
  throw EKelvastError("Cannot write file: " + path + " (" + std::generic_category().message(error) + ")");
}

// Refuses a target that is a link or anything but a regular file. The rename would
// replace a link rather than follow it, but a link at a save's name was put there
// by someone else, and quietly cutting it would hide that.
void CheckTarget(int folder, const std::string& name, const std::string& path) {
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    Fail(path, errno);
  }
  if (S_ISLNK(status.st_mode)) {
    char target[4096];
    ssize_t length = ::readlinkat(folder, name.c_str(), target, sizeof target - 1);
    std::string where = length > 0 ? " to " + std::string(target, static_cast<size_t>(length)) : "";
    throw EKelvastError("Refused to write " + path + ": it is a symbolic link" + where +
                        ", and writing through it could overwrite a file elsewhere. Nothing was written; "
                        "remove the link to write there.");
  }
  if (!S_ISREG(status.st_mode)) throw EKelvastError("Cannot write file: " + path + " (not a regular file)");
}

// A name in the folder that no other run can be using: hidden, with the process id
// and 64 random bits. O_EXCL refuses any name that exists, a link included, so a
// stale or planted file is never opened; the next name is tried instead.
int CreateTemporary(int folder, const std::string& name, const std::string& path, std::string& temporary) {
  std::random_device device;
  // Long names are cut so the temporary name stays within the 255 bytes a folder entry allows.
  const std::string stem = "." + name.substr(0, 200) + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 32; ++attempt) {
    uint64_t bits = (uint64_t{device()} << 32) | device();
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%016llx.tmp", static_cast<unsigned long long>(bits));
    temporary = stem + suffix;
    int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) Fail(path, errno);
  }
  Fail(path, EEXIST);
}

// 0, or the errno of the first write that failed.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(w);
  }
  return 0;
}

// Fills, syncs and closes the temporary file, then renames it over the target:
// 0, or the errno of the first step that failed.
int FillAndRename(TFileDescriptor& file, int folder, const std::string& temporary, const std::string& name,
                  std::span<const uint8_t> bytes) {
  int error = WriteAll(file.Get(), bytes);
  if (error == 0 && ::fsync(file.Get()) != 0) error = errno;
  if (!file.Close() && error == 0) error = errno;
  if (error == 0 && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) error = errno;
  return error;
}

}  // namespace

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  const std::filesystem::path target(path);
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") throw EKelvastError("Cannot write file: " + path + " (no file name)");
  const std::string folderName = target.has_parent_path() ? target.parent_path().string() : ".";
  TFileDescriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) Fail(path, errno);
  CheckTarget(folder.Get(), name, path);

  std::string temporary;
  TFileDescriptor file(CreateTemporary(folder.Get(), name, path, temporary));
  if (int error = FillAndRename(file, folder.Get(), temporary, name, bytes); error != 0) {
    ::unlinkat(folder.Get(), temporary.c_str(), 0);
    Fail(path, error);
  }
  // The rename is durable only once the folder is synced; some file systems cannot sync a folder (EINVAL).
  if (::fsync(folder.Get()) != 0 && errno != EINVAL) Fail(path, errno);
}

}  // namespace kelvast

// What File does the same on every platform, over the one-call primitives of
// file_handle.hpp.
#include "shell/files.hpp"

#include <utility>

#include "shell/file_handle.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {

namespace {

// The one piece of process-wide state of the file layer: a test seam.
FileFaultInjector* g_faultInjector = nullptr;

}  // namespace

// Only the pointer is kept; the caller keeps ownership, and the next call, nullptr included,
// replaces it.
void SetFileFaultInjector(FileFaultInjector* injector) { g_faultInjector = injector; }

namespace file_handle {

// With no injector nothing fails; otherwise the injector is asked once per call, so it sees each
// operation in the order the platform halves reach it.
bool Injected(FileOperation operation) {
  return g_faultInjector != nullptr && g_faultInjector->Fails(operation);
}

Status BadPath() { return Status::InvalidArgument(Text(TextId::kReasonPathNotConvertible)); }

// WriteOnce may write only part of what it is given, so this loops: 10 bytes written as 6 then 4
// take two calls. The first failure ends it, and the bytes already written stay written. Empty
// bytes give OK without any write.
Status WriteAll(Handle handle, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    Status status;
    const std::int64_t n = WriteOnce(handle, bytes.data() + done, bytes.size() - done, &status);
    if (n < 0) return status;
    done += static_cast<std::size_t>(n);
  }
  return Status::OK();
}

// Appends without clearing `bytes`. When Facts fails or gives length 0, the reading still goes on,
// only without the reservation.
Status ReadToEnd(Handle handle, std::string* bytes) {
  // One allocation of the file's size: growing the text chunk by chunk copies
  // it at each step, which made reading a large settings file several times
  // slower than the reading itself.
  FileFacts facts;
  if (Facts(handle, &facts).ok() && facts.length > 0) {
    bytes->reserve(bytes->size() + static_cast<std::size_t>(facts.length));
  }
  // 64 KiB per ReadOnce; the loop ends only at a read of 0 or a failure, so a file that grows
  // while being read is read past its first length.
  char chunk[65536];
  while (true) {
    Status status;
    const std::int64_t n = ReadOnce(handle, chunk, sizeof chunk, &status);
    if (n < 0) return status;
    if (n == 0) return Status::OK();
    bytes->append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace file_handle

// A failure of this close is lost; call Close() first to see it.
File::~File() { Close(); }

// The moved-from File is left as no file, so its destructor closes nothing.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      writable_(std::exchange(other.writable_, false)),
      whyReadOnly_(std::exchange(other.whyReadOnly_, Status())) {}

File& File::operator=(File&& other) noexcept {
  // Without this check a self-move would close the handle and then take kNoHandle from itself.
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    writable_ = std::exchange(other.writable_, false);
    whyReadOnly_ = std::exchange(other.whyReadOnly_, Status());
  }
  return *this;
}

// `status` is set before the check. On failure a fresh File is returned, dropping the writable
// flag and reason that OpenExisting may have filled.
File File::Open(const std::string& path, bool forWriting, Status* status) {
  Status opened;
  File file;
  file.handle_ = file_handle::OpenExisting(path, forWriting, &opened, &file.writable_, &file.whyReadOnly_);
  if (status) *status = opened;
  if (file.handle_ == file_handle::kNone) return File();
  return file;
}

File File::OpenExisting(const std::string& path, Status* status) { return Open(path, true, status); }

File File::OpenForReading(const std::string& path, Status* status) { return Open(path, false, status); }

bool File::IsOpen() const { return handle_ != kNoHandle; }

// The flags are reset, and `handle_` is taken before the system close, so even a failed close
// leaves this File as no file.
Status File::Close() {
  writable_ = false;
  whyReadOnly_ = Status();
  if (!IsOpen()) return Status::OK();
  return file_handle::Close(std::exchange(handle_, kNoHandle));
}

// A negative offset is refused before any system call.
bool File::Seek(std::int64_t offset) {
  return IsOpen() && offset >= 0 && file_handle::Seek(handle_, offset);
}

// Reads until `size` bytes or the end: asking 100 with 30 left gives 30. A failure after some
// bytes were read gives -1, not the partial count.
std::int64_t File::Read(void* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  std::size_t done = 0;
  while (done < size) {
    Status status;
    const std::int64_t n =
        file_handle::ReadOnce(handle_, static_cast<char*>(buffer) + done, size - done, &status);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

Status File::Write(const void* buffer, std::size_t size) {
  if (!IsOpen()) return Status::InvalidArgument(Text(TextId::kReasonFileNotOpen));
  if (!writable_) return whyReadOnly_;
  return file_handle::WriteAll(handle_, std::string_view(static_cast<const char*>(buffer), size));
}

Status File::Flush() {
  if (!IsOpen()) return Status::InvalidArgument(Text(TextId::kReasonFileNotOpen));
  return file_handle::Flush(handle_);
}

// Seeking to 0 first makes the result independent of the current position; the position is at the
// end afterwards.
Status File::ReadAll(std::string* bytes) {
  bytes->clear();
  if (!IsOpen()) return Status::InvalidArgument(Text(TextId::kReasonFileNotOpen));
  Status status;
  if (!file_handle::Seek(handle_, 0, &status)) return status;
  return file_handle::ReadToEnd(handle_, bytes);
}

// The buffer is sized to `limit` and shrunk to what was read: limit 16 on a 10-byte file gives 10
// bytes. A failure leaves it empty.
Status File::ReadFirst(std::size_t limit, std::string* bytes) {
  bytes->clear();
  if (!IsOpen()) return Status::InvalidArgument(Text(TextId::kReasonFileNotOpen));
  Status status;
  if (!file_handle::Seek(handle_, 0, &status)) return status;
  bytes->resize(limit);
  std::size_t done = 0;
  while (done < limit) {
    const std::int64_t n = file_handle::ReadOnce(handle_, bytes->data() + done, limit - done, &status);
    if (n < 0) {
      bytes->clear();
      return status;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes->resize(done);
  return Status::OK();
}

Status File::Facts(FileFacts* facts) const {
  if (!IsOpen()) return Status::InvalidArgument(Text(TextId::kReasonFileNotOpen));
  return file_handle::Facts(handle_, facts);
}

// "dir" and "a.dat" give "dir/a.dat" on Linux; "dir/" does not get a second separator. An empty
// `directory` gives the separator followed by `name`.
std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // Either separator ends a directory on Windows; only '/' does on Linux.
  const bool ended = !path.empty() && (path.back() == PathSeparator() || path.back() == '/');
  if (!ended) path.push_back(PathSeparator());
  path.append(name);
  return path;
}

}  // namespace tarnwick

// File writing and reading for the persistence helpers.
#include "game/util/file_persistence.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Tolvek::Extensions {

// Turns the key and value lists into JSON and back, and moves whole files between memory and disk
// through POSIX calls. A save goes to a neighbouring temporary file, is synced and then renamed
// into place; a load checks the file's kind and size before it allocates. File failures come back
// as error text, while unsuitable JSON throws.
void to_json(nlohmann::json& j, const JsonDictionary& d) { j = {{"keyList", d.keyList}, {"valueList", d.valueList}}; }

void from_json(const nlohmann::json& j, JsonDictionary& d) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a saved dictionary must be a JSON object", &j);
    d.keyList = j.value("keyList", std::vector<std::string>{});
    d.valueList = j.value("valueList", std::vector<std::string>{});
}

namespace file_detail {
namespace {

// Reads errno, so call it straight after the failing call, before another one can change it.
std::string ErrnoText() { return std::strerror(errno); }

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> WriteFileReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (path.empty()) return "the path is empty";
    // The same folder means the same file system, which rename needs to replace the target in one
    // step.
    const std::filesystem::path temporary = path.string() + ".saving";
    {
        // O_TRUNC discards whatever an interrupted save left under the temporary name.
        FileDescriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (file.fd < 0) return ErrnoText();
        size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // The text is taken before unlink, which may overwrite errno.
                std::string error = ErrnoText();
                ::unlink(temporary.c_str());
                return error;
            }
            // write may accept fewer bytes than asked, so the loop continues from where it
            // stopped.
            written += size_t(n);
        }
        // Synced before the rename; otherwise a crash could leave the final name pointing at
        // incomplete contents.
        if (::fsync(file.fd) != 0) {
            std::string error = ErrnoText();
            ::unlink(temporary.c_str());
            return error;
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string error = ErrnoText();
        ::unlink(temporary.c_str());
        return error;
    }
    return std::nullopt;
}

FileBytes ReadWholeFile(const std::filesystem::path& path) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return {{}, ErrnoText()};
    struct stat info {};
    // Asks the open descriptor rather than the path, so the answer describes the very file being
    // read.
    if (::fstat(file.fd, &info) != 0) return {{}, ErrnoText()};
    if (!S_ISREG(info.st_mode)) return {{}, "not a regular file"};
    // Checked before the resize below, so an oversized file never causes a huge allocation.
    if (uintmax_t(info.st_size) > kMaxBinaryFileBytes) return {{}, "the file is too large to be saved data"};

    FileBytes out;
    out.bytes.resize(size_t(info.st_size));
    size_t got = 0;
    while (got < out.bytes.size()) {
        const ssize_t n = ::read(file.fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {{}, ErrnoText()};
        if (n == 0) break;  // the file shrank while we read it
        got += size_t(n);
    }
    // Cuts off the unread zero bytes if the file shrank; the result is then shorter but not
    // reported as an error here.
    out.bytes.resize(got);
    return out;
}

}  // namespace file_detail
}  // namespace Tolvek::Extensions

#pragma once

// File handling the stand-ins share: outside input is read only from plain files, and
// a file is replaced only by a complete new one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform_files {

// Opens a plain file for reading: a descriptor, or -1 (with the reason) for anything
// else. The open does not wait: a pipe without a writer would block it for ever, and a
// device may never end.
inline int OpenPlain(const std::string& path, std::string& reason)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "it is not a plain file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The same as a stream.
inline std::FILE* OpenPlainFile(const std::string& path, std::string& reason)
{
    int fd = OpenPlain(path, reason);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        reason = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

// A new version of a file, written beside it under a name of its own and put in its
// place only when complete: until then (and whatever happens to the writer) the old
// file stays whole, and of two writers of one file the last to finish wins. The
// temporary file goes when the replacement is abandoned. The new file keeps the old
// one's permissions; a link is followed (the file it names is replaced), and a target
// that is no plain file (a device, a pipe) is written into as it is.
class Replacement {
public:
    // suffix ends the temporary name ("<target>.<process>-<number><suffix>").
    explicit Replacement(std::string target, const char* suffix = ".tmp") : target_(std::move(target))
    {
        struct stat info {};
        if (::lstat(target_.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            if (char* real = ::realpath(target_.c_str(), nullptr)) {
                target_ = real;
                std::free(real);
            }
        bool exists = ::stat(target_.c_str(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode)) {
            file_ = std::fopen(target_.c_str(), "wb");
            if (!file_) error_ = errno;
            return;
        }
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
            // Built by appending: GCC 12 warns falsely on literal + string at -O3.
            std::string tail(1, '.');
            tail += std::to_string(::getpid());
            tail += '-';
            tail += std::to_string(counter++);
            tail += suffix;
            temporary_ = TemporaryName(target_, tail);
            int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                error_ = errno;
                temporary_.clear();
                if (error_ == EEXIST) continue;
                break;
            }
            if (exists) ::fchmod(fd, info.st_mode & 07777);
            file_ = ::fdopen(fd, "wb");
            if (!file_) {
                error_ = errno;
                ::close(fd);
                Abandon();
            }
        }
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement() { Abandon(); }

    // Null when the file could not be made (Error says why).
    std::FILE* File() const { return file_; }

    // Writes the new file out and closes it, not yet in the target's place. Its bytes
    // are handed to the system, not waited for on the disk: that guards against a full
    // disk, a size limit and a writer that is killed, not against a machine that stops.
    bool Close()
    {
        if (!file_) return closed_;
        bool ok = std::fflush(file_) == 0;
        if (!ok) error_ = errno;
        if (std::fclose(file_) != 0 && ok) ok = false, error_ = errno;
        file_ = nullptr;
        closed_ = ok;
        if (!ok) Abandon();
        return ok;
    }

    // Closes the new file and puts it in the target's place.
    bool Commit()
    {
        if (!Close()) return false;
        if (!temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            error_ = errno;
            Abandon();
            return false;
        }
        temporary_.clear();
        return true;
    }

    // Removes the temporary file; the target stays as it was.
    void Abandon()
    {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        closed_ = false;
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
        temporary_.clear();
    }

    // The reason of the last failure.
    std::string Error() const { return std::strerror(error_); }

private:
    // The target's name with the tail, its name cut (between characters) so that the
    // whole fits in a name of the file system.
    static std::string TemporaryName(const std::string& target, const std::string& tail)
    {
        constexpr size_t kNameBytes = 255;
        size_t slash = target.rfind('/');
        size_t start = slash == std::string::npos ? 0 : slash + 1;
        size_t keep = target.size() - start;
        if (keep + tail.size() > kNameBytes) {
            keep = kNameBytes > tail.size() ? kNameBytes - tail.size() : 0;
            while (keep > 0 && (static_cast<unsigned char>(target[start + keep]) & 0xC0) == 0x80) --keep;
        }
        return target.substr(0, start + keep) + tail;
    }

    std::string target_;
    std::string temporary_;  // empty when writing into the target itself
    std::FILE* file_ = nullptr;
    int error_ = 0;
    bool closed_ = false;
};

}  // namespace platform_files

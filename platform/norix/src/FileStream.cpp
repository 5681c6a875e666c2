/*
 * Reads or writes a binary file through C stdio, one direction at a time. Open sets the mode only
 * after the file has opened, so the mode checks in the other methods also guarantee a valid file
 * pointer.
 */
#include "norix_api/FileStream.h"

#include <string>

#include "platform_files/Files.h"

namespace norix_api {

FileStream::~FileStream() { Close(); }

bool FileStream::Open(const String& name, int mode)
{
    // Whatever was open is closed first, so a failed Open leaves the stream closed.
    Close();
    if (mode != kRead && mode != kWrite) return false;
    // Only a plain file is read: a pipe or a device may never end (or never open).
    std::string reason;
    file_ = mode == kRead ? platform_files::OpenPlainFile(name.ToUtf8(), reason) : std::fopen(name.ToUtf8().c_str(), "wb");
    if (!file_) return false;
    mode_ = mode;
    return true;
}

bool FileStream::Close()
{
    if (!file_) return false;
    // Closing flushes buffered data, so a write error may first show here; the destructor drops
    // this result.
    bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    mode_ = kClosed;
    return ok;
}

bool FileStream::Peek(char& c)
{
    if (mode_ != kRead) return false;
    int ch = std::fgetc(file_);
    // Tested before narrowing to char, where byte 255 could look like EOF.
    if (ch == EOF) return false;
    std::ungetc(ch, file_);
    c = static_cast<char>(ch);
    return true;
}

bool FileStream::ReadByte(char& c)
{
    if (mode_ != kRead) return false;
    int ch = std::fgetc(file_);
    if (ch == EOF) return false;
    c = static_cast<char>(ch);
    return true;
}

size_t FileStream::Read(void* buffer, size_t n)
{
    if (mode_ != kRead || !buffer) return 0;
    return std::fread(buffer, 1, n, file_);
}

bool FileStream::Write(const void* data, size_t n)
{
    if (mode_ != kWrite) return false;
    if (n == 0) return true;
    return data && std::fwrite(data, 1, n, file_) == n;
}

}  // namespace norix_api

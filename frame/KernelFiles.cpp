/*
 * Serves the kernel's file requests from SDK file streams. Opening puts a stream into the active
 * guard's table under a number, and reading, writing and closing find it again by that number, so
 * they work only while the same guard is active. In a borrowed session, a name or number that is
 * not in the table can go on to the host's recorded entry instead. Files of the transmit kind get
 * a text header when written, which reading skips on request. Outcomes are reported through the
 * status argument.
 */
#include "frame/KernelFiles.h"

#include <cstdio>
#include <string>

namespace morvane {

namespace {

// Written on entry and replaced on each path that finishes here; a request passed to the host
// hands over the same status pointer.
constexpr int kInProgress = 99;
constexpr int kOk = 0;
constexpr int kReadOpenFailed = 2;
constexpr int kWriteOpenFailed = 10;  // also: header not found
constexpr int kWriteFailed = 12;
constexpr int kReadUnknown = 13;
constexpr int kNothingRead = 4;
constexpr int kCloseFailed = 14;

const char kHeaderEnd[] =
    "**END_OF_HEADER*****************************************************************";
// SkipKernelFileHeader compares exactly 80 characters, so the length without the terminating null
// is fixed at compile time.
static_assert(sizeof kHeaderEnd - 1 == 80);

// Goes by the length and needs no terminator; a null pointer or a length of zero or less gives an
// empty name.
norix_api::String NameOf(const char* chars, const int* length)
{
    if (!chars || !length || *length <= 0) return norix_api::String();
    return norix_api::String(std::string_view(chars, static_cast<size_t>(*length)));
}

// The host's entry when the guard borrowed a session whose record has one of its
// own there; requests that are not about the system's streams go to it.
template <class F>
F Delegate(const KernelSessionGuard* guard, F recorded, F mine)
{
    // An entry equal to our own function counts as none, since calling it would come straight back
    // here without end.
    if (!guard || !guard->Borrowed() || !recorded || recorded == mine) return nullptr;
    return recorded;
}

StreamInfo* Lookup(KernelSessionGuard* guard, const int* stream)
{
    if (!guard || !stream) return nullptr;
    return guard->Streams().Find(*stream);
}

}  // namespace

std::string KernelFileHeader(int format, const char* part2, int part2Length)
{
    const char* formatText = format == 1 ? "binary" : format == 2 ? "text" : "unknown";
    std::string h;
    h += "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************\n";
    std::string line2 = "**GANTRIX ";
    // Adds the 32 printable ASCII characters that are neither letters nor digits. With the 10
    // characters before them and the ten digits after, the line has 52, so 28 asterisks fill it to
    // 80.
    for (char c = '!'; c <= '~'; ++c)
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z')) line2 += c;
    line2 += "0123456789";
    line2.append(80 - line2.size(), '*');
    h += line2 + "\n";
    h += "**PART1;\nMC=unknown;\nMC_MODEL=unknown;\nMC_ID=unknown;\nOS=unknown;\nOS_RELEASE=unknown;\n"
         "FRU=Morvane;\nAPPL=Morvane;\nSITE=unknown;\nUSER=unknown;\n";
    h += std::string("FORMAT=") + formatText + "\n";
    h += "GUISE=transmit\nKEY=unknown\nFILE=unknown\nDATE=unknown;\n**PART2;\n";
    // The kernel's text is taken by its length, whatever it holds.
    if (part2 && part2Length > 0) h.append(part2, static_cast<size_t>(part2Length));
    h += "**PART3;\n";
    h += kHeaderEnd;
    h += "\n";
    return h;
}

// A name already in the table gives its existing stream and number; the mode counts only when a
// new file is opened. The table owns the new stream from the insertion on.
std::int32_t FindOrOpenKernelStream(KernelSessionGuard& guard, const norix_api::String& name, int mode,
                                    bool lookupOnly, norix_api::FileStream** stream)
{
    if (stream) *stream = nullptr;
    for (auto e : guard.Streams())
        if (e.value.name == name) {
            if (stream) *stream = e.value.stream;
            return e.key;
        }
    if (lookupOnly) return -1;
    auto* fs = new norix_api::FileStream();
    if (!fs->Open(name, mode)) {
        delete fs;
        return -1;
    }
    // Taken only after the file has opened, so a failed open uses up no number.
    std::int32_t number = guard.NextStreamNumber();
    norix_api::String entryName = name;
    // An unnamed stream is listed under its address, so a later request with an empty name does
    // not match this entry.
    if (entryName.IsEmpty())
        entryName = norix_api::String::Format("0x%x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(fs)));
    guard.Streams().Insert(number, StreamInfo{fs, entryName});
    if (stream) *stream = fs;
    return number;
}

int SkipKernelFileHeader(norix_api::FileStream& stream)
{
    char c;
    if (!stream.Peek(c)) return 0;
    // Only the first character decides whether there is a header; it is peeked, so a file without
    // one keeps its first byte.
    if (c != '*') return 1;
    size_t matched = 0;
    // Reads on until 80 characters in a row equal the end line, which drops the header without
    // parsing its fields. Data that ends earlier gives 0.
    while (matched < 80) {
        if (!stream.ReadByte(c)) return 0;
        matched = c == kHeaderEnd[matched] ? matched + 1 : 0;
    }
    // Drops the line break after the end line and other blanks. Peeking first leaves the first
    // character of the body in the stream.
    for (;;) {
        if (!stream.Peek(c)) return 1;  // the body may be empty
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return 1;
        if (!stream.ReadByte(c)) return 0;
    }
}

void OpenKernelFileForRead(const int* guise, const int* format, const char* name, const int* name_length,
                           const int* skip_header, int* stream, int* status)
{
    *status = kInProgress;
    *stream = -1;
    KernelSessionGuard* guard = ActiveKernelSessionGuard();
    norix_api::String fileName = NameOf(name, name_length);
    if (auto host = Delegate(guard, guard ? guard->RecordedSession().open_read : nullptr, &OpenKernelFileForRead)) {
        // The host is asked only for names not open in our own table; a name found there goes on
        // to the code below.
        if (FindOrOpenKernelStream(*guard, fileName, norix_api::FileStream::kRead, true, nullptr) < 0) {
            host(guise, format, name, name_length, skip_header, stream, status);
            return;
        }
    }
    if (!guard) {
        *status = kReadOpenFailed;
        return;
    }
    // Schema names get the suffix and are then lower-cased as a whole: "Sch_12" opens
    // "sch_12.sch_txt". The host, asked earlier, receives the name as the kernel gave it.
    if (guise && *guise == GX_guise_schema) fileName = (fileName + ".sch_txt").LowerCase();
    norix_api::FileStream* fs = nullptr;
    *stream = FindOrOpenKernelStream(*guard, fileName, norix_api::FileStream::kRead, false, &fs);
    if (!fs) {
        *status = kReadOpenFailed;
        return;
    }
    if (skip_header && *skip_header == 1 && !SkipKernelFileHeader(*fs)) {
        *status = kWriteOpenFailed;
        return;
    }
    *status = kOk;
}

void OpenKernelFileForWrite(const int* guise, const int* format, const char* name, const int* name_length,
                            const char* part2_header, const int* part2_length, int* stream, int* status)
{
    *status = kInProgress;
    *stream = -1;
    KernelSessionGuard* guard = ActiveKernelSessionGuard();
    norix_api::String fileName = NameOf(name, name_length);
    if (auto host = Delegate(guard, guard ? guard->RecordedSession().open_write : nullptr, &OpenKernelFileForWrite)) {
        if (FindOrOpenKernelStream(*guard, fileName, norix_api::FileStream::kWrite, true, nullptr) < 0) {
            host(guise, format, name, name_length, part2_header, part2_length, stream, status);
            return;
        }
    }
    if (!guard) {
        *status = kWriteOpenFailed;
        return;
    }
    norix_api::FileStream* fs = nullptr;
    *stream = FindOrOpenKernelStream(*guard, fileName, norix_api::FileStream::kWrite, false, &fs);
    if (!fs) {
        *status = kWriteOpenFailed;
        return;
    }
    // Only transmit files carry the header; other kinds are written as the kernel gives them.
    if (guise && *guise == GX_guise_transmit) {
        // A missing format becomes 0, which the header shows as "unknown".
        std::string header = KernelFileHeader(format ? *format : 0, part2_header, part2_length ? *part2_length : 0);
        if (!fs->Write(header.data(), header.size())) {
            *status = kWriteOpenFailed;
            return;
        }
    }
    *status = kOk;
}

void CloseKernelFile(const int* guise, const int* stream, const int* action, int* status)
{
    *status = kInProgress;
    KernelSessionGuard* guard = ActiveKernelSessionGuard();
    StreamInfo* info = Lookup(guard, stream);
    if (!info) {
        if (auto host = Delegate(guard, guard ? guard->RecordedSession().close : nullptr, &CloseKernelFile)) {
            host(guise, stream, action, status);
            return;
        }
        *status = kCloseFailed;
        return;
    }
    // Copied because the entry leaves the table in the next step, while the stream and the name
    // are still needed below.
    StreamInfo closed = *info;
    guard->Streams().Remove(*stream);
    bool wasWriting = (closed.stream->GetMode() & norix_api::FileStream::kWrite) != 0;
    closed.stream->Close();
    *status = kOk;
    // An aborted transmit file that was being written is deleted from disk, after Close so that
    // the stream no longer holds it. If the deletion fails, the status is 14 although the stream
    // is closed.
    if (guise && *guise == GX_guise_transmit && action && *action == GX_close_abort && wasWriting &&
        !closed.name.IsEmpty()) {
        if (std::remove(closed.name.ToUtf8().c_str()) != 0) *status = kCloseFailed;
    }
    delete closed.stream;
}

void ReadKernelFile(const int* guise, const int* stream, const int* max_count, char* buffer, int* count_read,
                    int* status)
{
    *status = kInProgress;
    *count_read = 0;
    KernelSessionGuard* guard = ActiveKernelSessionGuard();
    StreamInfo* info = Lookup(guard, stream);
    if (!info) {
        if (auto host = Delegate(guard, guard ? guard->RecordedSession().read : nullptr, &ReadKernelFile)) {
            host(guise, stream, max_count, buffer, count_read, status);
            return;
        }
        *status = kReadUnknown;
        return;
    }
    // A short read still succeeds: with 300 bytes left and 1000 asked for, the count is 300 and
    // the status 0. The next read gets nothing and reports 4. A null buffer or a count of zero or
    // less reads nothing as well.
    size_t n = max_count && *max_count > 0 && buffer ? info->stream->Read(buffer, static_cast<size_t>(*max_count)) : 0;
    *count_read = static_cast<int>(n);
    *status = n ? kOk : kNothingRead;
}

void WriteKernelFile(const int* guise, const int* stream, const int* count, const char* characters, int* status)
{
    *status = kInProgress;
    KernelSessionGuard* guard = ActiveKernelSessionGuard();
    StreamInfo* info = Lookup(guard, stream);
    if (!info) {
        if (auto host = Delegate(guard, guard ? guard->RecordedSession().write : nullptr, &WriteKernelFile)) {
            host(guise, stream, count, characters, status);
            return;
        }
        *status = kWriteFailed;
        return;
    }
    size_t n = count && *count > 0 ? static_cast<size_t>(*count) : 0;
    *status = info->stream->Write(characters, n) ? kOk : kWriteFailed;
}

void StopKernelFiles(int* status)
{
    *status = kInProgress;
    // Streams still open are deleted together with their table entries; without an active guard
    // there is nothing to drop and the status is still 0.
    if (KernelSessionGuard* guard = ActiveKernelSessionGuard()) guard->DestroyStreams();
    *status = kOk;
}

}  // namespace morvane

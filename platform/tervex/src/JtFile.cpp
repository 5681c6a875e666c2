// Our JT file format (see platform/README.md, "tervex"): a header, then tagged
// sections. Objects are listed by type code and then written field by field, by name,
// only the fields that were set; geometry arrays go as one block each.

#include "JtFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string_view>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <zlib.h>

#include "Checksum.h"
#include "Layout.h"
#include "Registry.h"
#include "platform_files/Files.h"
#include "tervex/testing.h"

namespace fs = std::filesystem;

// The import's marks, in the entities themselves, so that asking costs no lookup: the
// entities its walk is on, and those its result holds. Only the reader of the file
// sets them, and it clears them before it goes.
struct TvxImportMarks {
    static constexpr unsigned char kWalking = 1, kKept = 2;
    static bool has(const TvxEntity* e, unsigned char mark) { return (e->importMarks_ & mark) != 0; }
    static void set(TvxEntity* e, unsigned char mark) { e->importMarks_ |= mark; }
    static void clear(TvxEntity* e, unsigned char mark) { e->importMarks_ &= static_cast<unsigned char>(~mark); }
};

namespace {

constexpr unsigned char kMagic[8] = {'T', 'V', 'X', 'J', 'T', '\r', '\n', 0x1a};
// Version 2 ends every file with its checksum; files of version 1 have none.
constexpr uint32_t kFormatVersion = 2;
constexpr size_t kHeaderSize = 32;
constexpr int kMaxFileDepth = 64;
// Entities held through more levels than this are damage. Releasing a tree takes no
// deep stack, so the limit leaves room for far deeper structures than any writer of
// ours makes (an instance takes two levels).
constexpr size_t kMaxHoldDepth = 100000;
constexpr uint64_t kMaxObjects = 1u << 26;
// The memory the objects of a file may take for each byte of the file (and besides, for
// any file). An object takes at least 8 bytes of its file (its type and its field
// count), 13 when something refers to it, and an entity up to about 720 bytes (the
// values of its fields take memory only when the file sets them, with bytes of their
// own); one with any field set (a name) takes 30 bytes or more, and stays below this.
constexpr uint64_t kObjectBytesPerFileByte = 32;
constexpr uint64_t kObjectBytesOfAnyFile = uint64_t(1) << 20;
// The bytes the exporter gathers before it hands them on to the file.
constexpr size_t kDrainBytes = size_t(1) << 18;

constexpr uint32_t Tag(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t kNames = Tag("NAME"), kFiles = Tag("FILE"), kObjects = Tag("OBJS"), kRoots = Tag("ROOT"),
                   kBodies = Tag("BODY"), kData = Tag("DATA"), kLayers = Tag("LAYR"), kFilters = Tag("FILT"),
                   kFaces = Tag("FACE"), kGlyphs = Tag("GLYF"), kChecksum = Tag("CSUM");

enum : uint8_t { kRefNull = 0, kRefLocal = 1, kRefExternal = 2 };

// Bytes the exporter may still write before its writes fail (tervex/testing.h); -1
// without a limit.
std::atomic<long long> g_writeBudget{-1};
// Objects the import's last pass may still complete before it runs out of memory
// (tervex/testing.h); -1 without a limit.
std::atomic<long> g_finishBudget{-1};

void TakeFromFinishBudget()
{
    if (g_finishBudget.load(std::memory_order_relaxed) < 0) return;
    if (g_finishBudget-- == 0) {
        g_finishBudget = -1;
        throw std::bad_alloc();
    }
}

bool WriteAllowed(size_t bytes)
{
    long long budget = g_writeBudget.load(std::memory_order_relaxed);
    if (budget < 0) return true;
    if (static_cast<unsigned long long>(budget) < bytes) return false;
    g_writeBudget -= static_cast<long long>(bytes);
    return true;
}

void PutString(TvxOut& out, const std::string& s)
{
    out.putU32(static_cast<uint32_t>(s.size()));
    out.putBytes(s.data(), s.size());
}

bool GetString(TvxIn& in, std::string& s)
{
    uint32_t n = 0;
    if (!in.getU32(n)) return false;
    if (n > in.remaining()) return in.fail("a text longer than its section");
    s.assign(reinterpret_cast<const char*>(in.cursor()), n);
    return in.skip(n);
}

void Patch32(TvxOut::Bytes& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

void Patch64(TvxOut::Bytes& bytes, size_t at, uint64_t v) { std::memcpy(bytes.data() + at, &v, 8); }

// The field table of the class met last: the objects of a class mostly come one after
// another (a node's children, their transforms).
class LastFields {
public:
    const TvxClassFields& of(const TvxEntity* e)
    {
        const int code = e->typeID();
        if (!fields_ || code != code_) {
            fields_ = &TvxFieldsOf(e);
            code_ = code;
        }
        return *fields_;
    }

private:
    const TvxClassFields* fields_ = nullptr;
    int code_ = 0;
};

// The entities a field list holds (not the links), in field order.
struct StrongRefs : TvxOut::EntitySink {
    std::vector<TvxEntity*>* found;
    std::vector<int>* bodies = nullptr;  // kernel bodies met, when asked for
    TvxOut out{this, true};
    LastFields fields;

    void put(TvxOut&, const TvxEntity* e) override
    {
        if (e) found->push_back(const_cast<TvxEntity*>(e));
    }
    void putWeak(TvxOut&, const TvxEntity*) override {}
    void putBody(TvxOut&, int tag) override
    {
        if (bodies && tag) bodies->push_back(tag);
    }
    // Appends what e holds to found.
    void collect(TvxEntity* e)
    {
        const std::vector<TvxFieldSlot>& holding = fields.of(e).holding;
        for (size_t k = 0; k < holding.size(); ++k) {
            const TvxFieldSlot& slot = holding[k];
            const void* f = slot.existing(static_cast<const TvxEntity*>(e));
            if (!f)
                k += slot.sameBlock;
            else if (slot.ops->isSet(f))
                slot.ops->put(out, f);
        }
    }
};

// Drops everything an entity's fields hold (to free entities that refer to each other).
void ResetFields(TvxEntity* e)
{
    for (const TvxFieldSlot& slot : TvxFieldsOf(e).slots)
        if (void* f = slot.existing(e)) slot.ops->reset(f);
}

TvxFaultInfo Fault(int code, int category, std::string message, std::string context)
{
    return TvxFaultInfo{code, 1, category, std::move(message), std::move(context)};
}

// A file name relative to the output directory, with '/' between its parts; empty
// when it would lead outside the directory.
std::string RelativeFileName(const std::string& name)
{
    std::string n = name;
    for (char& c : n)
        if (c == '\\') c = '/';
    if (n.empty() || n.front() == '/' || (n.size() > 1 && n[1] == ':')) return {};
    std::string out;
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        std::string part = n.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return {};
        out += (out.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return out;
}

// ================================ Writing ================================

}  // namespace

// The exporter's mark on an entity (TvxEntity::exportSlot_).
struct TvxExportSlot {
    static uint32_t of(const TvxEntity* e) { return e->exportSlot_; }
    static void set(TvxEntity* e, uint32_t slot) { e->exportSlot_ = slot & kMax; }
    static constexpr uint32_t kMax = (uint32_t(1) << 29) - 1;
};

namespace {

// The objects of a file in their order. It grows by blocks, never moved: a list of
// millions would otherwise be copied, old and new at once, as it grows.
using ObjectList = std::deque<TvxEntity*>;

// While one file is gathered or written, each of its objects is marked with 1 + its
// place in the file, so that finding an object's place costs no table lookup (the
// walk that gives the nodes their files marks those it met). The marks go when this
// goes.
class FileMarks {
public:
    explicit FileMarks(const ObjectList& objects) : objects_(objects) {}
    FileMarks(const FileMarks&) = delete;
    FileMarks& operator=(const FileMarks&) = delete;
    ~FileMarks()
    {
        if (!cleared_)
            for (TvxEntity* e : objects_) TvxExportSlot::set(e, 0);
    }
    // Marks every object the file holds.
    void markAll()
    {
        for (size_t k = 0; k < objects_.size(); ++k) TvxExportSlot::set(objects_[k], static_cast<uint32_t>(k + 1));
    }
    // 1 + e's place in the marked file; 0 when e is not in it.
    static uint32_t slot(const TvxEntity* e) { return e ? TvxExportSlot::of(e) : 0; }
    // The place of an object the file holds.
    static uint32_t at(const TvxEntity* e) { return TvxExportSlot::of(e) - 1; }
    // Takes the mark off an object; once every object's is off, cleared() spares the
    // walk over them all.
    static void clear(TvxEntity* e) { TvxExportSlot::set(e, 0); }
    void cleared() { cleared_ = true; }

private:
    const ObjectList& objects_;
    bool cleared_ = false;
};

struct PlannedFile {
    std::string rel;
    std::vector<TvxHierarchy*> roots;
    ObjectList objects;
    // The place of each object, made only when another file refers to one of them
    // (the file's own references go by the marks).
    absl::flat_hash_map<const TvxEntity*, uint32_t> index;
    bool indexed = false;
    struct FaceAttribs {
        int body;
        uint32_t face;
        std::vector<TvxEntity*> attribs;
    };
    std::vector<FaceAttribs> faces;  // attributes on the faces of the file's kernel bodies
    std::vector<int> glyphSets;      // the glyph sets its visual text is drawn from
};

class Writer {
public:
    Writer(const TvxExportSettings& settings, std::vector<TvxFaultInfo>& faults) : settings_(settings), faults_(faults)
    {
    }

    bool run(TvxUnitHierarchy* root)
    {
        if (!assign(root)) return false;
        for (size_t f = 0; f < files_.size(); ++f)
            if (!gather(f)) return false;
        return store();
    }

private:
    size_t fileFor(const std::string& rel)
    {
        auto it = fileByName_.find(rel);
        if (it != fileByName_.end()) return it->second;
        files_.push_back(PlannedFile{rel, {}, {}, {}, false, {}, {}});
        fileByName_[rel] = files_.size() - 1;
        return files_.size() - 1;
    }

    // Every node goes to the file of its own name (assemblies and parts that have one)
    // or to that of the node above it. The walk marks the nodes it met; only when
    // there are several files does each node's file need a record. The walk keeps a
    // place in each open assembly rather than every child waiting its turn.
    bool assign(TvxUnitHierarchy* root)
    {
        TvxString rootName;
        root->getFileName(rootName);
        std::string rootRel = RelativeFileName(rootName.toUtf8());
        if (rootRel.empty()) {
            faults_.push_back(Fault(rootName.isEmpty() ? kFaultNothingToExport : kFaultFileName, 2,
                                    rootName.isEmpty() ? "the node to export has no JT file name"
                                                       : "the file name \"" + rootName.toUtf8() +
                                                             "\" leads outside the output directory",
                                    rootName.toUtf8()));
            return false;
        }
        struct Open {
            TvxAssembly* assembly;
            int next;  // the child to visit next
            size_t file;
        };
        std::vector<Open> open;
        ObjectList met;
        std::vector<size_t> fileOfMet;  // from the second file on; the nodes before it are in the first
        FileMarks marks(met);
        // A node, and the node it instances (and so on), before the next child.
        auto visit = [&](TvxHierarchy* node, size_t inherited) {
            for (; node && !FileMarks::slot(node);) {
                size_t file = inherited;
                TvxString name;
                if (!settings_.singleFile && node != root && node->isOfSubType(TvxEntity::kTvxUnitHierarchy) &&
                    node->getFileName(name) && !name.isEmpty()) {
                    std::string rel = RelativeFileName(name.toUtf8());
                    if (rel.empty()) {
                        faults_.push_back(Fault(kFaultFileName, 2,
                                                "the file name \"" + name.toUtf8() +
                                                    "\" leads outside the output directory",
                                                name.toUtf8()));
                        return false;
                    }
                    file = fileFor(rel);
                }
                if (files_.size() > 1) {
                    fileOfMet.resize(met.size(), 0);
                    fileOfMet.push_back(file);
                }
                met.push_back(node);
                TvxExportSlot::set(node, 1);
                if (node == root || file != inherited) files_[file].roots.push_back(node);
                if (node->isOfSubType(TvxEntity::kTvxAssembly)) {
                    open.push_back(Open{static_cast<TvxAssembly*>(node), 0, file});
                    return true;
                }
                if (!node->isOfSubType(TvxEntity::kTvxInstance)) return true;
                node = static_cast<TvxInstance*>(node)->getInstancedNode();
                inherited = file;
            }
            return true;
        };
        if (!visit(root, fileFor(rootRel))) return false;
        while (!open.empty()) {
            Open& at = open.back();
            if (at.next >= at.assembly->numChildren()) {
                open.pop_back();
                continue;
            }
            TvxHierarchy* child = at.assembly->getChild(at.next++);
            if (!visit(child, at.file)) return false;
        }
        if (files_.size() > 1) {
            fileOfMet.resize(met.size(), 0);
            nodeFile_.reserve(met.size());
            for (size_t k = 0; k < met.size(); ++k) nodeFile_.emplace(static_cast<TvxHierarchy*>(met[k]), fileOfMet[k]);
        }
        return true;
    }

    // The objects of one file: its nodes and what they hold, except nodes of other files,
    // and the attributes on the faces of its kernel bodies.
    bool gather(size_t f)
    {
        PlannedFile& file = files_[f];
        // The marks gather leaves are the places the file is written with: a lone file
        // keeps them until it is written (or the export ends), instead of taking them
        // off every object and putting them on again.
        std::unique_ptr<FileMarks> marks = std::make_unique<FileMarks>(file.objects);
        if (files_.size() == 1) loneFileMarks_ = std::move(marks);
        bool full = false;
        // The list's length, kept here: a deque counts its length from its blocks.
        size_t count = file.objects.size();
        auto take = [&](TvxEntity* e) {
            if (FileMarks::slot(e)) return;
            if (count >= TvxExportSlot::kMax) {
                full = true;
                return;
            }
            file.objects.push_back(e);
            TvxExportSlot::set(e, static_cast<uint32_t>(++count));
        };
        for (TvxHierarchy* root : file.roots) take(root);
        std::vector<int> bodies;
        absl::flat_hash_set<int> bodiesSeen;
        std::vector<TvxEntity*> held;
        StrongRefs refs;
        refs.found = &held;
        refs.bodies = &bodies;
        size_t next = 0, bodyNext = 0;
        while (next < count || bodyNext < bodies.size()) {
            for (; next < count; ++next) {
                TvxEntity* object = file.objects[next];
                held.clear();
                refs.collect(object);
                glyphsOf(file, object, held);
                for (TvxEntity* e : held) {
                    if (FileMarks::slot(e)) continue;
                    if (files_.size() > 1 && e->isOfSubType(TvxEntity::kTvxHierarchy)) {
                        auto [it, added] = nodeFile_.emplace(static_cast<TvxHierarchy*>(e), f);
                        if (!added && it->second != f) continue;
                    }
                    take(e);
                }
            }
            for (; bodyNext < bodies.size(); ++bodyNext) {
                int body = bodies[bodyNext];
                if (!bodiesSeen.insert(body).second) continue;
                std::vector<int> faces = TvxBodyFaces(body);
                for (size_t k = 0; k < faces.size(); ++k) {
                    int n = TvxXTFace::numAttribs(faces[k]);
                    if (n == 0) continue;
                    PlannedFile::FaceAttribs record{body, static_cast<uint32_t>(k), {}};
                    for (int a = 0; a < n; ++a) {
                        TvxEntity* attrib = TvxXTFace::getAttrib(faces[k], a);
                        record.attribs.push_back(attrib);
                        take(attrib);
                    }
                    file.faces.push_back(std::move(record));
                }
            }
        }
        if (full)
            faults_.push_back(Fault(kFaultCannotWrite, 2, "\"" + file.rel + "\" would hold too many objects", file.rel));
        return !full;
    }

    // The place of each object of file f, for references from other files.
    const absl::flat_hash_map<const TvxEntity*, uint32_t>& indexOf(size_t f)
    {
        PlannedFile& file = files_[f];
        if (!file.indexed) {
            file.index.reserve(file.objects.size());
            for (size_t k = 0; k < file.objects.size(); ++k)
                file.index.emplace(file.objects[k], static_cast<uint32_t>(k));
            file.indexed = true;
        }
        return file.index;
    }

    // The glyphs of the glyph sets a visual entity's text is drawn from, each set listed
    // once for the file.
    static void glyphsOf(PlannedFile& file, TvxEntity* e, std::vector<TvxEntity*>& held)
    {
        if (!e->isOfSubType(TvxPMIVisualEntity::classTypeID())) return;
        const auto* visual = static_cast<const TvxPMIVisualEntity*>(e);
        for (int i = 0; i < visual->numVisualTextData(); ++i) {
            int font = 0, inGroup = 0;
            unsigned int group = 0;
            TvxString text;
            if (!visual->getVisualTextData(i, font, text, nullptr, nullptr, inGroup, group) ||
                std::find(file.glyphSets.begin(), file.glyphSets.end(), font) != file.glyphSets.end())
                continue;
            TvxString name;
            int count = 0;
            int* codes = nullptr;
            TvxPMIGlyph** glyphs = nullptr;
            if (!TvxPMIGlyphSetTable::getGlyphSet(font, name, count, codes, glyphs)) continue;
            file.glyphSets.push_back(font);
            for (int k = 0; k < count; ++k) held.push_back(glyphs[k]);
            TvxEntityFactory::deleteMemory(codes);
            TvxEntityFactory::deleteMemory(glyphs);
        }
    }

    // The glyph sets of the file: id, name, and each glyph's code and object.
    static void writeGlyphSets(const PlannedFile& file, TvxOut& out)
    {
        if (file.glyphSets.empty()) return;
        out.putU32(static_cast<uint32_t>(file.glyphSets.size()));
        for (int id : file.glyphSets) {
            TvxString name;
            int count = 0;
            int* codes = nullptr;
            TvxPMIGlyph** glyphs = nullptr;
            TvxPMIGlyphSetTable::getGlyphSet(id, name, count, codes, glyphs);
            out.putPod(static_cast<int32_t>(id));
            TvxCodec<TvxString>::put(out, name);
            out.putU32(static_cast<uint32_t>(count));
            for (int k = 0; k < count; ++k) {
                out.putPod(static_cast<int32_t>(codes[k]));
                out.putU32(FileMarks::at(glyphs[k]));
            }
            TvxEntityFactory::deleteMemory(codes);
            TvxEntityFactory::deleteMemory(glyphs);
        }
    }

    // How one file writes references and kernel bodies.
    struct Sink : TvxOut::EntitySink {
        Writer& w;
        size_t f;
        std::vector<std::string> refFiles;
        std::map<std::string, uint32_t> refIndex;
        std::vector<int> bodies;
        absl::flat_hash_map<int, int32_t> bodyIndex;

        Sink(Writer& writer, size_t file) : w(writer), f(file) {}

        void put(TvxOut& out, const TvxEntity* e) override { ref(out, e); }
        void putWeak(TvxOut& out, const TvxEntity* e) override { ref(out, e); }
        void putBody(TvxOut& out, int tag) override
        {
            int32_t index = -1;
            if (tag != 0) {
                auto [it, added] = bodyIndex.emplace(tag, static_cast<int32_t>(bodies.size()));
                if (added) bodies.push_back(tag);
                index = it->second;
            }
            out.putPod(index);
        }
        void ref(TvxOut& out, const TvxEntity* e)
        {
            if (e) {
                if (uint32_t slot = FileMarks::slot(e)) {
                    out.putU8(kRefLocal);
                    out.putU32(slot - 1);
                    return;
                }
                auto owner = e->isOfSubType(TvxEntity::kTvxHierarchy)
                                 ? w.nodeFile_.find(static_cast<const TvxHierarchy*>(e))
                                 : w.nodeFile_.end();
                if (owner != w.nodeFile_.end() && owner->second != f) {
                    const auto& other = w.indexOf(owner->second);
                    auto at = other.find(e);
                    if (at != other.end()) {
                        out.putU8(kRefExternal);
                        out.putU32(refFile(w.files_[owner->second].rel));
                        out.putU32(at->second);
                        return;
                    }
                }
            }
            // A link to something not written at all keeps only its identifiers.
            out.putU8(kRefNull);
        }
        uint32_t refFile(const std::string& target)
        {
            fs::path from = fs::path(w.files_[f].rel).parent_path();
            std::string rel = from.empty() ? target : fs::path(target).lexically_relative(from).generic_string();
            auto [it, added] = refIndex.emplace(rel, static_cast<uint32_t>(refFiles.size()));
            if (added) refFiles.push_back(rel);
            return it->second;
        }
    };

    // The bytes of one file on their way to the disk, and the checksum of all of them
    // but the first ones (the header and the object data's section head, written last,
    // when their lengths are known).
    struct Stream {
        std::FILE* file;
        uint32_t crc = uint32_t(crc32_z(0, nullptr, 0));
        uint64_t length = 0;  // bytes after the first ones
        int error = 0;

        void write(const void* data, size_t n)
        {
            if (error || n == 0) return;
            if (!WriteAllowed(n)) {
                error = ENOSPC;
                return;
            }
            if (std::fwrite(data, 1, n, file) != n) {
                error = errno ? errno : EIO;
                return;
            }
            crc = TvxChecksum(crc, static_cast<const unsigned char*>(data), n);
            length += n;
        }
        // What out holds, its kept blocks in between its bytes; out is emptied.
        void drain(TvxOut& out)
        {
            const TvxOut::Bytes& bytes = out.bytes();
            size_t done = 0;
            for (const TvxOut::Block& block : out.blocks()) {
                write(bytes.data() + done, block.at - done);
                write(block.data, block.size);
                done = block.at;
            }
            write(bytes.data() + done, bytes.size() - done);
            out.clear();
        }
    };

    // Writes the file into target object by object, so that no more than one object's
    // bytes (its big blocks left where they are) are held at a time.
    bool serialise(size_t f, std::FILE* target)
    {
        PlannedFile& file = files_[f];
        std::unique_ptr<FileMarks> marks;
        if (!loneFileMarks_) {
            marks = std::make_unique<FileMarks>(file.objects);
            marks->markAll();
        }
        Sink sink(*this, f);
        std::map<std::string, uint32_t> nameIndex;
        std::vector<std::string> names;
        Stream stream{target};

        // The header and the head of the object data take their place first; they are
        // written again once their lengths are known.
        TvxOut out(&sink);
        auto head = [&](uint64_t payload, uint64_t dataLength) {
            out.putBytes(kMagic, sizeof kMagic);
            out.putU32(kFormatVersion);
            out.putU32(0);
            out.putU32(static_cast<uint32_t>(settings_.jtMajor));
            out.putU32(static_cast<uint32_t>(settings_.jtMinor));
            out.putU64(payload);
            out.putU32(kData);
            out.putU64(dataLength);
        };
        head(0, 0);
        std::vector<unsigned char> first(out.bytes().data(), out.bytes().data() + out.bytes().size());
        if (std::fwrite(first.data(), 1, first.size(), target) != first.size()) stream.error = errno ? errno : EIO;
        out.clear();

        // The object data holds the big blocks: they go from the entities to the file.
        out.keepBlocks(true);
        // The name index of each field of each class met, once its name is listed.
        constexpr uint32_t kUnnamed = UINT32_MAX;
        absl::flat_hash_map<const TvxClassFields*, std::vector<uint32_t>> nameOfSlot;
        // The last class's fields and names are at hand.
        LastFields classFields;
        const TvxClassFields* lastFields = nullptr;
        std::vector<uint32_t>* lastNames = nullptr;
        for (TvxEntity* e : file.objects) {
            const TvxClassFields& fields = classFields.of(e);
            if (&fields != lastFields) {
                auto [known, fresh] = nameOfSlot.try_emplace(&fields);
                if (fresh) known->second.assign(fields.slots.size(), kUnnamed);
                lastFields = &fields;
                lastNames = &known->second;
            }
            std::vector<uint32_t>& slotNames = *lastNames;
            const size_t countAt = out.bytes().size();
            out.putU32(0);
            uint32_t count = 0;
            for (size_t k = 0; k < fields.slots.size(); ++k) {
                const TvxFieldSlot& slot = fields.slots[k];
                const void* f = slot.existing(static_cast<const TvxEntity*>(e));
                if (!f) {
                    k += slot.sameBlock;
                    continue;
                }
                if (!slot.ops->isSet(f)) continue;
                if (slotNames[k] == kUnnamed) {
                    auto [it, added] = nameIndex.emplace(slot.name, static_cast<uint32_t>(names.size()));
                    if (added) names.push_back(slot.name);
                    slotNames[k] = it->second;
                }
                out.putU32(slotNames[k]);
                size_t lengthAt = out.bytes().size(), start = out.size();
                out.putU64(0);
                slot.ops->put(out, f);
                Patch64(out.bytes(), lengthAt, out.size() - start - 8);
                ++count;
            }
            Patch32(out.bytes(), countAt, count);
            // Objects go out together, so that the file and the checksum take big pieces.
            if (out.size() >= kDrainBytes) stream.drain(out);
        }
        stream.drain(out);
        const uint64_t dataLength = stream.length;
        out.keepBlocks(false);

        TvxOut body;
        if (!sink.bodies.empty()) {
            std::vector<char> transmitted;
            std::string error;
            if (!TvxTransmitBodies(sink.bodies, transmitted, error)) {
                faults_.push_back(Fault(kFaultKernel, 2, "the kernel bodies of \"" + file.rel + "\" cannot be stored: " + error,
                                        file.rel));
                return false;
            }
            body.putU32(static_cast<uint32_t>(sink.bodies.size()));
            body.putU64(transmitted.size());
            body.putBytes(transmitted.data(), transmitted.size());
        }

        TvxOut layers(&sink), filters(&sink);
        writeLayers(file, layers, filters);
        TvxOut faces;
        if (!file.faces.empty()) {
            faces.putU32(static_cast<uint32_t>(file.faces.size()));
            for (const auto& record : file.faces) {
                faces.putU32(static_cast<uint32_t>(sink.bodyIndex.at(record.body)));
                faces.putU32(record.face);
                faces.putU32(static_cast<uint32_t>(record.attribs.size()));
                for (TvxEntity* a : record.attribs) faces.putU32(FileMarks::at(a));
            }
        }

        TvxOut glyphSets;
        writeGlyphSets(file, glyphSets);

        TvxOut nameTable;
        nameTable.putU32(static_cast<uint32_t>(names.size()));
        for (const std::string& n : names) PutString(nameTable, n);
        TvxOut refs;
        refs.putU32(static_cast<uint32_t>(sink.refFiles.size()));
        for (const std::string& r : sink.refFiles) PutString(refs, r);
        TvxOut roots;
        roots.putU32(static_cast<uint32_t>(file.roots.size()));
        for (TvxHierarchy* r : file.roots) roots.putU32(FileMarks::at(r));

        auto section = [&](uint32_t tag, const TvxOut& s, bool always) {
            if (!always && s.bytes().empty()) return;
            out.putU32(tag);
            out.putU64(s.bytes().size());
            out.putBytes(s.bytes().data(), s.bytes().size());
            stream.drain(out);
        };
        section(kNames, nameTable, true);
        section(kFiles, refs, true);
        // The type code of every object goes straight from the list to the file. Every
        // section that names objects by their places is made by now, so the marks come
        // off in the same pass: the last that touches every object.
        out.putU32(kObjects);
        out.putU64(4 + 4 * uint64_t(file.objects.size()));
        out.putU32(static_cast<uint32_t>(file.objects.size()));
        for (TvxEntity* e : file.objects) {
            out.putU32(static_cast<uint32_t>(e->typeID()));
            FileMarks::clear(e);
            if (out.size() >= kDrainBytes) stream.drain(out);
        }
        (marks ? *marks : *loneFileMarks_).cleared();
        stream.drain(out);
        section(kRoots, roots, true);
        section(kBodies, body, false);
        section(kFaces, faces, false);
        section(kLayers, layers, false);
        section(kFilters, filters, false);
        section(kGlyphs, glyphSets, false);

        // Last the checksum of every byte before it.
        out.putU32(kChecksum);
        out.putU64(4);
        stream.drain(out);
        head(first.size() - kHeaderSize + stream.length + 4, dataLength);
        uint32_t crc = uint32_t(crc32_combine(TvxChecksum(0, out.bytes().data(), out.bytes().size()), stream.crc,
                                              z_off_t(stream.length)));
        if (!stream.error && (std::fwrite(&crc, 1, 4, target) != 4 || std::fseek(target, 0, SEEK_SET) != 0 ||
                              std::fwrite(out.bytes().data(), 1, out.size(), target) != out.size()))
            stream.error = errno ? errno : EIO;
        if (stream.error) {
            writeError_ = stream.error;
            return false;
        }
        return true;
    }

    // The layers and layer filters of the file's own entities.
    void writeLayers(const PlannedFile& file, TvxOut& layers, TvxOut& filters)
    {
        TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
        if (!manager) return;
        uint32_t layerCount = 0;
        TvxOut body(layers.sink());
        for (int i = 0; i < manager->numLayers(); ++i) {
            TvxLayer* layer = manager->getLayer(i);
            std::vector<uint32_t> members;
            for (int k = 0; k < layer->numEntities(); ++k)
                if (uint32_t slot = FileMarks::slot(layer->getEntity(k))) members.push_back(slot - 1);
            if (members.empty()) continue;
            ++layerCount;
            body.putPod(static_cast<int32_t>(layer->getNumber()));
            body.putU32(static_cast<uint32_t>(members.size()));
            for (uint32_t m : members) body.putU32(m);
        }
        if (layerCount) {
            layers.putU32(layerCount);
            layers.putBytes(body.bytes().data(), body.bytes().size());
        }
        uint32_t filterCount = 0;
        TvxOut fbody;
        for (int i = 0; i < manager->numLayerFilters(); ++i) {
            TvxLayerFilter* filter = manager->getLayerFilter(i);
            uint32_t slot = FileMarks::slot(filter->getOwner());
            if (!slot) continue;
            ++filterCount;
            fbody.putU32(slot - 1);
            TvxString name;
            filter->getName(name);
            TvxCodec<TvxString>::put(fbody, name);
            fbody.putPod(static_cast<int32_t>(filter->isCurrent()));
            fbody.putU32(static_cast<uint32_t>(filter->numLayers()));
            for (int k = 0; k < filter->numLayers(); ++k)
                fbody.putPod(static_cast<int32_t>(filter->getLayer(k) ? filter->getLayer(k)->getNumber() : -1));
        }
        if (filterCount) {
            filters.putU32(filterCount);
            filters.putBytes(fbody.bytes().data(), fbody.bytes().size());
        }
    }

    // Every file goes to a temporary name first; only when all are written do they
    // take their names, so a failure leaves nothing half-written.
    // The target type leaves out the files whose top nodes are of the other kind; the
    // root's file goes with assemblies.
    bool wanted(size_t f) const
    {
        if (settings_.targetType != 1 && settings_.targetType != 2) return true;
        bool parts = true;
        for (TvxHierarchy* node : files_[f].roots)
            if (!node->isOfSubType(TvxPart::classTypeID())) parts = false;
        if (f == 0 && !parts) return settings_.targetType == 1;
        if (f == 0) return true;  // a part exported alone is written whatever the target
        return parts == (settings_.targetType == 2);
    }

    bool store()
    {
        fs::path dir = settings_.directory.empty() ? fs::path(".") : fs::path(settings_.directory);
        std::vector<size_t> chosen;
        for (size_t f = 0; f < files_.size(); ++f)
            if (wanted(f)) chosen.push_back(f);
        auto cannotWrite = [&](const fs::path& final, const std::string& reason) {
            faults_.push_back(Fault(kFaultCannotWrite, 1, "cannot write \"" + final.string() + "\": " + reason, final.string()));
            return false;
        };
        // Each file is written under a temporary name of its own, which it leaves only
        // when all are written: a failed export changes no file.
        std::vector<std::unique_ptr<platform_files::Replacement>> written;
        int count = static_cast<int>(chosen.size());
        for (int i = 0; i < count; ++i) {
            size_t f = chosen[size_t(i)];
            fs::path final = dir / fs::path(files_[f].rel);
            if (settings_.callback)
                settings_.callback(settings_.callbackData, 1, i + 1, count, TvxString(files_[f].rel.c_str()));
            std::error_code ec;
            fs::create_directories(final.parent_path(), ec);
            auto target = std::make_unique<platform_files::Replacement>(final.string(), ".tvx-tmp");
            if (!target->File()) return cannotWrite(final, target->Error());
            writeError_ = 0;
            if (!serialise(f, target->File()))
                return writeError_ ? cannotWrite(final, std::strerror(writeError_)) : false;
            if (!target->Close()) return cannotWrite(final, target->Error());
            written.push_back(std::move(target));
        }
        for (size_t i = 0; i < written.size(); ++i)
            if (!written[i]->Commit()) return cannotWrite(dir / fs::path(files_[chosen[i]].rel), written[i]->Error());
        if (settings_.callback && count)
            settings_.callback(settings_.callbackData, 2, count, count, TvxString(files_[0].rel.c_str()));
        return true;
    }

    const TvxExportSettings& settings_;
    std::vector<TvxFaultInfo>& faults_;
    std::deque<PlannedFile> files_;  // a file's lists stay where they are while files are added
    std::map<std::string, size_t> fileByName_;
    absl::flat_hash_map<const TvxHierarchy*, size_t> nodeFile_;
    int writeError_ = 0;  // of the file being written
    // The marks of the one file of an export of one file, from its gathering on.
    std::unique_ptr<FileMarks> loneFileMarks_;
};

// ================================ Reading ================================

struct LoadedFile {
    std::string name;  // as the faults name it
    std::string key;   // as the reader finds it again
    fs::path dir;
    std::vector<TvxEntityPtr<TvxRefCounted>> objects;
    std::vector<uint32_t> roots;
    std::vector<std::string> refs;
    std::vector<int> bodies;
    int jtMajor = 10, jtMinor = 0;
    struct LayerRecord {
        int32_t number;
        std::vector<uint32_t> members;
    };
    struct FilterRecord {
        uint32_t node;
        TvxString name;
        int32_t current;
        std::vector<int32_t> layers;
    };
    std::vector<LayerRecord> layers;
    std::vector<FilterRecord> filters;
    struct FaceRecord {
        uint32_t body;
        uint32_t face;
        std::vector<uint32_t> attribs;
    };
    std::vector<FaceRecord> faces;
    struct GlyphSetRecord {
        int32_t id;
        TvxString name;
        std::vector<std::pair<int, uint32_t>> glyphs;  // code, object
    };
    std::vector<GlyphSetRecord> glyphSets;
};

class Reader {
public:
    Reader(const TvxImportSettings& settings, std::vector<TvxFaultInfo>& faults) : settings_(settings), faults_(faults) {}

    ~Reader()
    {
        // Whatever the result does not hold goes, also entities that hold each other,
        // and the kernel bodies received for them. A finished read has let go of what
        // the result holds; one that failed while finishing still lists some of it.
        for (LoadedFile* file : order_) {
            for (auto& e : file->objects) {
                if (!e) continue;
                if (isKept(e.get())) TvxImportMarks::clear(e.get(), TvxImportMarks::kKept);
                else ResetFields(e.get());
            }
            std::vector<int> dropped;
            for (int tag : file->bodies)
                if (!keptBodies_.contains(tag)) dropped.push_back(tag);
            TvxDeleteBodies(dropped);
        }
    }

    TvxHierarchy* fromFile(const std::string& path)
    {
        LoadedFile* file = load(fs::path(path));
        TvxHierarchy* root = finish(file);
        if (root && settings_.report) {
            settings_.report->files = static_cast<int>(order_.size());
            settings_.report->jtMajor = file->jtMajor;
            settings_.report->jtMinor = file->jtMinor;
        }
        return root;
    }

    TvxHierarchy* fromBuffer(const unsigned char* data, size_t size)
    {
        std::error_code ec;
        fs::path dir = fs::current_path(ec);
        // An aligned copy, as a mapped file would be.
        std::vector<uint64_t> aligned((size + 7) / 8 + 1);
        if (size) std::memcpy(aligned.data(), data, size);
        LoadedFile* file = parse(reinterpret_cast<const unsigned char*>(aligned.data()), size, "<memory buffer>", dir,
                                 "<memory buffer>");
        return finish(file);
    }

private:
    // A link, set once the model is read: to an object of a file, when that file was read.
    struct Pending {
        std::function<void(TvxEntity*)> set;
        std::string file;
        uint32_t index;
    };

    struct Source : TvxIn::EntitySource {
        Reader& r;
        LoadedFile& file;
        std::string unreadable;  // a file referred to that could not be read
        Source(Reader& reader, LoadedFile& f) : r(reader), file(f) {}

        bool read(TvxIn& in, TvxEntity*& e, bool follow, Pending* later = nullptr)
        {
            e = nullptr;
            uint8_t kind = 0;
            if (!in.getU8(kind)) return false;
            if (kind == kRefNull) return true;
            if (kind == kRefLocal) {
                uint32_t index = 0;
                if (!in.getU32(index)) return false;
                if (index >= file.objects.size())
                    return in.fail("a reference to object " + std::to_string(index) + " of " +
                                   std::to_string(file.objects.size()));
                e = file.objects[index].get();
                if (later) *later = Pending{{}, file.key, index};
                return true;
            }
            if (kind != kRefExternal) return in.fail("a reference of unknown kind " + std::to_string(kind));
            uint32_t fileIndex = 0, index = 0;
            if (!in.getU32(fileIndex) || !in.getU32(index)) return false;
            if (fileIndex >= file.refs.size()) return in.fail("a reference to file " + std::to_string(fileIndex) + " of " +
                                                              std::to_string(file.refs.size()));
            if (r.settings_.firstFileOnly) return true;
            if (!follow) {
                if (later) *later = Pending{{}, r.key(file.dir / file.refs[fileIndex]), index};
                return true;
            }
            LoadedFile* other = r.load(file.dir / file.refs[fileIndex]);
            if (!other) {
                unreadable = file.refs[fileIndex];
                return in.fail("the file it refers to cannot be read");
            }
            if (index >= other->objects.size())
                return in.fail("a reference to object " + std::to_string(index) + " of the " +
                               std::to_string(other->objects.size()) + " in \"" + file.refs[fileIndex] + "\"");
            e = other->objects[index].get();
            return true;
        }
        bool get(TvxIn& in, TvxEntity*& e) override { return read(in, e, true); }
        bool getWeak(TvxIn& in, std::function<void(TvxEntity*)> set) override
        {
            TvxEntity* e = nullptr;
            Pending later{{}, {}, 0};
            if (!read(in, e, false, &later)) return false;
            if (!later.file.empty()) {
                later.set = std::move(set);
                r.pending_.push_back(std::move(later));
            }
            return true;
        }
        bool getBody(TvxIn& in, int& tag) override
        {
            int32_t index = 0;
            if (!in.getPod(index)) return false;
            if (index == -1) {
                tag = 0;
                return true;
            }
            if (index < 0 || size_t(index) >= file.bodies.size())
                return in.fail("a kernel body " + std::to_string(index) + " of " + std::to_string(file.bodies.size()));
            tag = file.bodies[size_t(index)];
            return true;
        }
    };

    std::string key(const fs::path& path)
    {
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(path, ec);
        return (ec ? fs::absolute(path, ec).lexically_normal() : canonical).string();
    }

    LoadedFile* load(const fs::path& path)
    {
        std::string k = key(path);
        auto it = byPath_.find(k);
        if (it != byPath_.end()) return it->second.get();
        if (depth_ >= kMaxFileDepth) {
            faults_.push_back(Fault(kFaultDamaged, 1, "files refer to each other more than " + std::to_string(kMaxFileDepth) +
                                                          " levels deep",
                                    path.string()));
            return nullptr;
        }
        // The file is mapped, so that its blocks go once from the page cache into the
        // entities.
        std::string reason;
        int fd = platform_files::OpenPlain(path.string(), reason);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            if (fd >= 0) reason = std::strerror(errno), ::close(fd);
            faults_.push_back(Fault(kFaultCannotOpen, 1, "cannot open the JT file \"" + path.string() + "\": " + reason,
                                    path.string()));
            return nullptr;
        }
        size_t size = size_t(info.st_size);
        void* map = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
        ::close(fd);
        if (map == MAP_FAILED) {
            faults_.push_back(Fault(kFaultCannotOpen, 1, "cannot read the JT file \"" + path.string() + "\": " +
                                                             std::strerror(errno),
                                    path.string()));
            return nullptr;
        }
        static const unsigned char none = 0;
        const unsigned char* bytes = map ? static_cast<const unsigned char*>(map) : &none;
        ++depth_;
        LoadedFile* file = parse(bytes, size, path.string(), path.parent_path(), k);
        --depth_;
        if (map) ::munmap(map, size);
        return file;
    }

    bool damaged(const std::string& name, const std::string& what)
    {
        faults_.push_back(Fault(kFaultDamaged, 1, "\"" + name + "\" is damaged: " + what, name));
        return false;
    }

    LoadedFile* parse(const unsigned char* data, size_t size, const std::string& name, const fs::path& dir,
                      const std::string& k)
    {
        if (size == 0) return damaged(name, "the file is empty"), nullptr;
        if (size >= sizeof kMagic ? std::memcmp(data, kMagic, sizeof kMagic) != 0
                                  : std::memcmp(data, kMagic, size) != 0) {
            faults_.push_back(Fault(kFaultNotJt, 1, "\"" + name + "\" is not a JT file of this toolkit", name));
            return nullptr;
        }
        if (size < kHeaderSize) return damaged(name, "the file ends inside its header"), nullptr;
        TvxIn header(data + 8, kHeaderSize - 8);
        uint32_t version = 0, flags = 0, major = 0, minor = 0;
        uint64_t payload = 0;
        if (!(header.getU32(version) && header.getU32(flags) && header.getU32(major) && header.getU32(minor) &&
              header.getU64(payload)))
            return damaged(name, "the file ends inside its header"), nullptr;
        if (version != kFormatVersion && version != 1) {
            faults_.push_back(Fault(kFaultVersion, 1, "\"" + name + "\" has format version " + std::to_string(version) +
                                                          "; this toolkit reads versions 1 to " +
                                                          std::to_string(kFormatVersion),
                                    name));
            return nullptr;
        }
        if (payload != size - kHeaderSize)
            return damaged(name, payload > size - kHeaderSize
                                     ? "it is truncated (" + std::to_string(size) + " bytes where the header announces " +
                                           std::to_string(payload + kHeaderSize) + ")"
                                     : "it holds bytes after its announced end"),
                   nullptr;
        // From version 2 on the file ends with the checksum of every byte before it, in
        // a section of its own.
        if (version >= 2) {
            constexpr size_t kChecksumSection = 16;
            uint32_t tag = 0, stored = 0;
            uint64_t length = 0;
            if (size >= kHeaderSize + kChecksumSection) {
                const unsigned char* at = data + size - kChecksumSection;
                std::memcpy(&tag, at, 4);
                std::memcpy(&length, at + 4, 8);
                std::memcpy(&stored, at + 12, 4);
            }
            if (tag != kChecksum || length != 4) return damaged(name, "it does not end with its checksum"), nullptr;
            if (TvxChecksum(0, data, size - 4) != stored)
                return damaged(name, "its checksum does not match its contents"), nullptr;
        }

        // Sections by tag.
        std::map<uint32_t, std::pair<const unsigned char*, size_t>> sections;
        TvxIn all(data + kHeaderSize, payload);
        while (all.remaining() > 0) {
            uint32_t tag = 0;
            uint64_t length = 0;
            if (!all.getU32(tag) || !all.getU64(length)) return damaged(name, "a section header is cut short"), nullptr;
            if (length > all.remaining()) return damaged(name, "a section length points past the end of the file"), nullptr;
            if (!sections.emplace(tag, std::make_pair(all.cursor(), size_t(length))).second)
                return damaged(name, "a section appears twice"), nullptr;
            all.skip(size_t(length));
        }
        for (uint32_t required : {kNames, kFiles, kObjects, kRoots, kData})
            if (!sections.count(required)) return damaged(name, "a section is missing"), nullptr;
        auto in = [&](uint32_t tag) {
            auto& s = sections.at(tag);
            return TvxIn(s.first, s.second);
        };

        auto file = std::make_unique<LoadedFile>();
        file->name = name;
        file->key = k;
        file->dir = dir;
        file->jtMajor = int(major);
        file->jtMinor = int(minor);

        std::vector<std::string> names;
        if (!readStrings(in(kNames), names) || !readStrings(in(kFiles), file->refs))
            return damaged(name, "its name or file table is cut short"), nullptr;

        TvxIn objects = in(kObjects);
        uint64_t count = 0;
        uint32_t count32 = 0;
        if (!objects.getU32(count32) || (count = count32) > kMaxObjects || count * 4 > objects.remaining())
            return damaged(name, "its object table is cut short"), nullptr;
        if (count * 4 > sections.at(kData).second) return damaged(name, "its object data is cut short"), nullptr;
        uint64_t memory = count * sizeof(TvxEntityPtr<TvxRefCounted>);
        for (uint64_t i = 0; i < count; ++i) {
            uint32_t code = 0;
            std::memcpy(&code, objects.cursor() + 4 * i, 4);
            const TvxClassInfo* info = TvxFindClass(int(code));
            memory += info ? info->size : 0;
        }
        if (memory > kObjectBytesPerFileByte * size + kObjectBytesOfAnyFile)
            return damaged(name, "its " + std::to_string(count) + " objects would take more memory than its size justifies"),
                   nullptr;
        // Nor more than the machine has: a clear fault rather than a process the system ends.
        const uint64_t physical = uint64_t(::sysconf(_SC_PHYS_PAGES)) * uint64_t(::sysconf(_SC_PAGE_SIZE));
        if (physical && memory > physical / 2) {
            faults_.push_back(Fault(kFaultDamaged, 1, "\"" + name + "\" needs more memory than there is", name));
            return nullptr;
        }
        file->objects.reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i) {
            uint32_t code = 0;
            objects.getU32(code);
            TvxEntity* e = TvxCodeIsOf(int(code), TvxEntity::kTvxRefCounted) ? TvxCreateByCode(int(code)) : nullptr;
            if (!e)
                return damaged(name, "object " + std::to_string(i) + " has the unknown type code " + std::to_string(code)),
                       nullptr;
            file->objects.emplace_back(static_cast<TvxRefCounted*>(e));
        }

        TvxIn roots = in(kRoots);
        uint32_t rootCount = 0;
        if (!roots.getU32(rootCount) || rootCount == 0 || uint64_t(rootCount) * 4 > roots.remaining())
            return damaged(name, "its root table is cut short"), nullptr;
        for (uint32_t i = 0; i < rootCount; ++i) {
            uint32_t r = 0;
            roots.getU32(r);
            if (r >= file->objects.size() || !file->objects[r]->isOfSubType(TvxEntity::kTvxHierarchy))
                return damaged(name, "a root that is no node"), nullptr;
            file->roots.push_back(r);
        }

        if (sections.count(kBodies) && !readBodies(in(kBodies), *file)) return nullptr;

        // From here on, references back into this file find its objects.
        LoadedFile* raw = file.get();
        byPath_.emplace(k, std::move(file));
        order_.push_back(raw);
        if (!readData(in(kData), *raw, names, data)) return nullptr;
        if (sections.count(kLayers) && !readLayers(in(kLayers), *raw)) return damaged(name, "its layer table is damaged"), nullptr;
        if (sections.count(kFilters) && !readFilters(in(kFilters), *raw))
            return damaged(name, "its layer filter table is damaged"), nullptr;
        if (sections.count(kFaces) && !readFaces(in(kFaces), *raw))
            return damaged(name, "its table of face attributes is damaged"), nullptr;
        if (sections.count(kGlyphs) && !readGlyphSets(in(kGlyphs), *raw))
            return damaged(name, "its table of glyph sets is damaged"), nullptr;
        return raw;
    }

    static bool readStrings(TvxIn in, std::vector<std::string>& out)
    {
        uint32_t n = 0;
        if (!in.getU32(n) || uint64_t(n) * 4 > in.remaining()) return false;
        out.resize(n);
        for (auto& s : out)
            if (!GetString(in, s)) return false;
        return true;
    }

    bool readBodies(TvxIn in, LoadedFile& file)
    {
        uint32_t count = 0;
        uint64_t length = 0;
        if (!in.getU32(count) || !in.getCount(length, 1)) return damaged(file.name, "its kernel body block is cut short");
        std::vector<char> bytes(static_cast<size_t>(length));
        in.getBytes(bytes.data(), bytes.size());
        std::string error;
        if (!TvxReceiveBodies(bytes, count, file.bodies, error)) {
            faults_.push_back(Fault(kFaultKernel, 2, "the kernel bodies of \"" + file.name + "\" cannot be read: " + error,
                                    file.name));
            return false;
        }
        return true;
    }

    bool readData(TvxIn in, LoadedFile& file, const std::vector<std::string>& names, const unsigned char* base)
    {
        // A name listed twice stands for the field by its first place only.
        absl::flat_hash_map<std::string_view, uint32_t> byName;
        for (uint32_t i = 0; i < names.size(); ++i) byName.emplace(names[i], i);
        // For each class met, the field each name of the file stands for (-1: none).
        absl::flat_hash_map<const TvxClassFields*, std::vector<int32_t>> slotOfName;
        // Those of the class met last (objects of a class tend to come together); the
        // vector's block stays where it is when the map moves the vector.
        const TvxClassFields* lastDeclared = nullptr;
        const int32_t* lastSlots = nullptr;
        LastFields classFields;
        Source source(*this, file);
        struct Record {
            const unsigned char* data;
            size_t size;
        };
        std::vector<Record> records;
        // The record each field of the object takes (-1: none), and the fields that take one.
        std::vector<int32_t> recordOfSlot;
        std::vector<uint32_t> taken;
        for (size_t i = 0; i < file.objects.size(); ++i) {
            TvxEntity* e = file.objects[i].get();
            auto where = [&] { return "object " + std::to_string(i) + " (" + e->className() + ")"; };
            uint32_t fields = 0;
            if (!in.getU32(fields) || uint64_t(fields) * 12 > in.remaining())
                return damaged(file.name, where() + " is cut short");
            const TvxClassFields& declared = classFields.of(e);
            if (&declared != lastDeclared) {
                auto [known, fresh] = slotOfName.try_emplace(&declared);
                if (fresh) {
                    known->second.assign(names.size(), -1);
                    for (size_t k = 0; k < declared.slots.size(); ++k)
                        if (auto it = byName.find(declared.slots[k].name); it != byName.end())
                            known->second[it->second] = static_cast<int32_t>(k);
                }
                lastDeclared = &declared;
                lastSlots = known->second.data();
            }
            const int32_t* slots = lastSlots;
            if (recordOfSlot.size() < declared.slots.size()) recordOfSlot.resize(declared.slots.size(), -1);
            records.clear();
            taken.clear();
            // Each field takes the first record of its name; further ones are passed over.
            for (uint32_t k = 0; k < fields; ++k) {
                uint32_t nameIndex = 0;
                uint64_t length = 0;
                if (!in.getU32(nameIndex) || !in.getU64(length)) return damaged(file.name, where() + " is cut short");
                if (nameIndex >= names.size()) return damaged(file.name, where() + " has a field of unknown name");
                if (length > in.remaining()) return damaged(file.name, where() + " has a field longer than the file");
                int32_t slot = slots[nameIndex];
                if (slot >= 0 && recordOfSlot[size_t(slot)] < 0) {
                    recordOfSlot[size_t(slot)] = static_cast<int32_t>(records.size());
                    taken.push_back(static_cast<uint32_t>(slot));
                }
                records.push_back(Record{in.cursor(), size_t(length)});
                in.skip(size_t(length));
            }
            // The fields are read in the order the class declares them.
            std::sort(taken.begin(), taken.end());
            std::string error;
            for (uint32_t slot : taken) {
                const Record& r = records[size_t(recordOfSlot[slot])];
                recordOfSlot[slot] = -1;
                if (!error.empty()) continue;
                const TvxFieldSlot& field = declared.slots[slot];
                TvxIn value(r.data, r.size, &source, base);
                if (!field.ops->get(value, field.write(e)))
                    error = std::string("field ") + field.name + ": " + value.error();
                else if (value.remaining() != 0)
                    error = std::string("field ") + field.name + " holds " + std::to_string(value.remaining()) +
                            " bytes more than its value";
            }
            if (!source.unreadable.empty()) {
                faults_.push_back(Fault(kFaultCannotOpen, 1,
                                        "\"" + file.name + "\" refers to \"" + source.unreadable + "\", which cannot be read",
                                        file.name));
                return false;
            }
            if (!error.empty()) return damaged(file.name, where() + ", " + error);
        }
        if (in.remaining() != 0) return damaged(file.name, "its object data has bytes after the last object");
        return true;
    }

    static bool readLayers(TvxIn in, LoadedFile& file)
    {
        uint32_t count = 0;
        if (!in.getU32(count) || uint64_t(count) * 8 > in.remaining()) return false;
        for (uint32_t i = 0; i < count; ++i) {
            LoadedFile::LayerRecord layer;
            uint32_t members = 0;
            if (!in.getPod(layer.number) || !in.getU32(members) || uint64_t(members) * 4 > in.remaining()) return false;
            for (uint32_t k = 0; k < members; ++k) {
                uint32_t m = 0;
                in.getU32(m);
                if (m >= file.objects.size()) return false;
                layer.members.push_back(m);
            }
            file.layers.push_back(std::move(layer));
        }
        return in.remaining() == 0;
    }

    static bool readFilters(TvxIn in, LoadedFile& file)
    {
        uint32_t count = 0;
        if (!in.getU32(count) || uint64_t(count) * 16 > in.remaining()) return false;
        for (uint32_t i = 0; i < count; ++i) {
            LoadedFile::FilterRecord filter;
            uint32_t layers = 0;
            if (!in.getU32(filter.node) || filter.node >= file.objects.size() ||
                !TvxCodec<TvxString>::get(in, filter.name) || !in.getPod(filter.current) || !in.getU32(layers) ||
                uint64_t(layers) * 4 > in.remaining())
                return false;
            filter.layers.resize(layers);
            for (int32_t& n : filter.layers) in.getPod(n);
            file.filters.push_back(std::move(filter));
        }
        return in.remaining() == 0;
    }

    static bool readFaces(TvxIn in, LoadedFile& file)
    {
        uint32_t count = 0;
        if (!in.getU32(count) || uint64_t(count) * 12 > in.remaining()) return false;
        for (uint32_t i = 0; i < count; ++i) {
            LoadedFile::FaceRecord record;
            uint32_t n = 0;
            if (!in.getU32(record.body) || record.body >= file.bodies.size() || !in.getU32(record.face) ||
                !in.getU32(n) || uint64_t(n) * 4 > in.remaining())
                return false;
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t a = 0;
                in.getU32(a);
                if (a >= file.objects.size() || !file.objects[a]->isOfSubType(TvxEntity::kTvxAttrib)) return false;
                record.attribs.push_back(a);
            }
            file.faces.push_back(std::move(record));
        }
        return in.remaining() == 0;
    }

    static bool readGlyphSets(TvxIn in, LoadedFile& file)
    {
        uint32_t count = 0;
        if (!in.getU32(count) || uint64_t(count) * 12 > in.remaining()) return false;
        for (uint32_t i = 0; i < count; ++i) {
            LoadedFile::GlyphSetRecord set;
            uint32_t n = 0;
            if (!in.getPod(set.id) || !TvxCodec<TvxString>::get(in, set.name) || !in.getU32(n) ||
                uint64_t(n) * 8 > in.remaining())
                return false;
            for (uint32_t k = 0; k < n; ++k) {
                int32_t code = 0;
                uint32_t glyph = 0;
                in.getPod(code);
                in.getU32(glyph);
                if (glyph >= file.objects.size() || !file.objects[glyph]->isOfSubType(TvxPMIGlyph::classTypeID()))
                    return false;
                set.glyphs.emplace_back(code, glyph);
            }
            file.glyphSets.push_back(std::move(set));
        }
        return in.remaining() == 0;
    }

    // Marks what the entity holds as kept; false when entities hold each other in a
    // circle (a damaged file could make the tree endless) or too deep.
    bool keep(TvxEntity* start)
    {
        if (isKept(start)) return true;
        // The entities being walked, each with what it holds and is still to be walked:
        // the end of refs from its mark on. Those done are kept.
        struct Walked {
            TvxEntity* e;
            size_t refsFrom;
        };
        std::vector<Walked> stack;
        std::vector<TvxEntity*> refs;
        // One gatherer for the whole walk, so that it keeps the field table of the class
        // met last.
        StrongRefs holding;
        holding.found = &refs;
        auto walk = [&](TvxEntity* e) {
            TvxImportMarks::set(e, TvxImportMarks::kWalking);
            stack.push_back(Walked{e, refs.size()});
            holding.collect(e);
        };
        walk(start);
        while (!stack.empty()) {
            if (refs.size() == stack.back().refsFrom) {
                TvxEntity* e = stack.back().e;
                TvxImportMarks::clear(e, TvxImportMarks::kWalking);
                markKept(e);
                stack.pop_back();
                continue;
            }
            TvxEntity* next = refs.back();
            refs.pop_back();
            if (isKept(next)) continue;
            if (TvxImportMarks::has(next, TvxImportMarks::kWalking) || stack.size() >= kMaxHoldDepth) {
                for (const Walked& w : stack) TvxImportMarks::clear(w.e, TvxImportMarks::kWalking);
                return false;
            }
            walk(next);
        }
        return true;
    }

    static bool isKept(const TvxEntity* e) { return TvxImportMarks::has(e, TvxImportMarks::kKept); }
    static void markKept(TvxEntity* e) { TvxImportMarks::set(e, TvxImportMarks::kKept); }
    // After a failed finish: no object keeps its mark.
    void forgetKept()
    {
        for (LoadedFile* file : order_)
            for (auto& e : file->objects)
                if (e) TvxImportMarks::clear(e.get(), TvxImportMarks::kKept);
    }

    // The tags of the kernel bodies the result keeps.
    absl::flat_hash_set<int> keptBodyTags() const
    {
        absl::flat_hash_set<int> tags;
        // Files without kernel bodies (most) need no walk of everything kept.
        if (std::all_of(order_.begin(), order_.end(), [](const LoadedFile* f) { return f->bodies.empty(); })) return tags;
        for (const LoadedFile* file : order_)
            for (const auto& e : file->objects)
                if (isKept(e.get()) && e->isOfSubType(TvxEntity::kTvxXTBody))
                    tags.insert(static_cast<TvxXTBody*>(e.get())->getBodyTag());
        return tags;
    }

    // The root of the entry file, once the whole model is read and checked.
    TvxHierarchy* finish(LoadedFile* entry)
    {
        if (!entry) return nullptr;
        auto* root = static_cast<TvxHierarchy*>(entry->objects[entry->roots.front()].get());
        bool ok = keep(root);
        // The attributes on the faces of kept kernel bodies are kept too.
        absl::flat_hash_set<int> keptBodies = keptBodyTags();
        for (LoadedFile* file : order_)
            for (const auto& record : file->faces)
                if (keptBodies.contains(file->bodies[record.body]))
                    for (uint32_t a : record.attribs) ok = ok && keep(file->objects[a].get());
        // So are the glyphs of the glyph sets: the session's table takes them.
        for (LoadedFile* file : order_)
            for (const auto& set : file->glyphSets)
                for (const auto& [code, glyph] : set.glyphs) ok = ok && keep(file->objects[glyph].get());
        if (!ok) {
            damaged(entry->name, "its entities hold each other in a circle or more than " +
                                     std::to_string(kMaxHoldDepth) + " levels deep");
            forgetKept();
            return nullptr;
        }
        // Links keep only what the tree holds.
        for (Pending& p : pending_) {
            auto it = byPath_.find(p.file);
            TvxEntity* target = it != byPath_.end() && p.index < it->second->objects.size()
                                    ? it->second->objects[p.index].get()
                                    : nullptr;
            p.set(target && isKept(target) ? target : nullptr);
        }
        // The root outlives the file's hold on it; the caller takes it without a reference.
        // Should the rest fail, the root goes with the reader.
        root->ref();
        struct RootHold {
            TvxHierarchy* root;
            ~RootHold()
            {
                if (root) root->unref();
            }
        } hold{root};
        TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
        for (LoadedFile* file : order_) {
            mergeGlyphSets(*file);
            for (const auto& record : file->faces) {
                int body = file->bodies[record.body];
                if (!keptBodies.contains(body)) continue;
                std::vector<int> faces = TvxBodyFaces(body);
                if (record.face >= faces.size()) continue;
                for (uint32_t a : record.attribs)
                    TvxXTFace::addAttrib(faces[record.face], static_cast<TvxAttrib*>(file->objects[a].get()));
            }
            if (!manager) continue;
            for (const auto& layer : file->layers) {
                TvxLayer* l = nullptr;
                for (uint32_t m : layer.members)
                    if (isKept(file->objects[m].get()) && (l || (l = manager->getLayerByNumber(layer.number))))
                        l->addEntity(file->objects[m].get());
            }
            for (const auto& filter : file->filters) {
                TvxEntity* node = file->objects[filter.node].get();
                if (!isKept(node)) continue;
                TvxLayerFilter* f = manager->getLayerFilter(node, filter.name);
                if (!f) continue;
                f->setCurrent(filter.current);
                for (int32_t n : filter.layers)
                    if (TvxLayer* l = manager->getLayerByNumber(n)) f->addLayer(l);
            }
        }
        // One pass over the objects in the order they lie in memory: what the result
        // holds is completed, loses its mark and the file's reference, which leaves the
        // file holding only what goes with the reader.
        for (LoadedFile* file : order_)
            for (auto& e : file->objects) {
                if (!isKept(e.get())) continue;
                TakeFromFinishBudget();
                TvxImportMarks::clear(e.get(), TvxImportMarks::kKept);
                e->afterLoad();
                if (e->isOfSubType(TvxEntity::kTvxPart))
                    static_cast<TvxPart*>(e.get())->setFileJtVersion(file->jtMajor, file->jtMinor);
                e.reset();
            }
        hold.root = nullptr;
        root->unrefNoDelete();
        keptBodies_ = std::move(keptBodies);
        return root;
    }

    // The file's glyph sets join the session's table; where a set takes another id here,
    // the file's visual text follows it.
    void mergeGlyphSets(LoadedFile& file)
    {
        std::vector<std::pair<int, int>> renumbered;
        for (const auto& set : file.glyphSets) {
            std::vector<std::pair<int, TvxPMIGlyph*>> glyphs;
            for (const auto& [code, glyph] : set.glyphs)
                glyphs.emplace_back(code, static_cast<TvxPMIGlyph*>(file.objects[glyph].get()));
            const int id = tvx_detail::MergeGlyphSet(set.id, set.name, glyphs);
            if (id != set.id) renumbered.emplace_back(set.id, id);
        }
        if (renumbered.empty()) return;
        for (auto& e : file.objects)
            if (isKept(e.get()) && e->isOfSubType(TvxPMIVisualEntity::classTypeID()))
                static_cast<TvxPMIVisualEntity*>(e.get())->renumberVisualTextFonts(renumbered);
    }

    friend struct Source;
    const TvxImportSettings& settings_;
    std::vector<TvxFaultInfo>& faults_;
    std::map<std::string, std::unique_ptr<LoadedFile>> byPath_;
    std::vector<LoadedFile*> order_;
    std::vector<Pending> pending_;
    absl::flat_hash_set<int> keptBodies_;  // the kernel bodies of a finished read's result
    int depth_ = 0;
};

}  // namespace

void tervex::testing::FailFileWritesAfter(long long bytes) { g_writeBudget = bytes; }
void tervex::testing::FailImportFinishAfter(long objects) { g_finishBudget = objects; }

bool TvxWriteJtFiles(TvxUnitHierarchy* root, const TvxExportSettings& settings, std::vector<TvxFaultInfo>& faults)
{
    if (!root) {
        faults.push_back(Fault(kFaultNothingToExport, 2, "there is no node to export", ""));
        return false;
    }
    Writer writer(settings, faults);
    return writer.run(root);
}

namespace {

TvxHierarchy* Hand(TvxHierarchy* root, std::unique_ptr<Reader> reader)
{
    // The reader releases everything the root does not hold; the root itself leaves
    // with no reference.
    if (root) root->ref();
    reader.reset();
    if (root) root->unrefNoDelete();
    return root;
}

template <class Read>
TvxHierarchy* ReadGuarded(const TvxImportSettings& settings, std::vector<TvxFaultInfo>& faults, const std::string& name,
                          Read read)
{
    try {
        auto reader = std::make_unique<Reader>(settings, faults);
        TvxHierarchy* root = read(*reader);
        return Hand(root, std::move(reader));
    } catch (const std::bad_alloc&) {
        faults.push_back(Fault(kFaultDamaged, 1, "\"" + name + "\" needs more memory than there is", name));
        return nullptr;
    }
}

}  // namespace

TvxHierarchy* TvxReadJtFile(const std::string& path, const TvxImportSettings& settings, std::vector<TvxFaultInfo>& faults)
{
    return ReadGuarded(settings, faults, path, [&](Reader& r) { return r.fromFile(path); });
}

TvxHierarchy* TvxReadJtBuffer(const unsigned char* data, size_t size, const TvxImportSettings& settings,
                              std::vector<TvxFaultInfo>& faults)
{
    return ReadGuarded(settings, faults, "<memory buffer>", [&](Reader& r) { return r.fromBuffer(data, size); });
}

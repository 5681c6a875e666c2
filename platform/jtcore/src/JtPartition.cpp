// Partitions: JT files opened through the codec the toolkit installs.

#include <algorithm>

#include "jtcore/JtCore.h"
#include "Scratch.h"

namespace {

// Opens, rereads, saves and closes partitions through one process-wide codec, which must be
// installed before any load or save. openPartition asks the codec for a first read,
// openAllPartitions replaces that content with a full one, and saveAllPartitions refuses to run
// until this has happened. What the codec keeps in codecState travels with the partition between
// these calls, until close drops it along with the children.
JtPartitionCodec* gCodec = nullptr;

std::string Slashes(const JtString& text)
{
    std::string s;
    for (char16_t c : text.units()) {
        // The text is UTF-16; paths here are passed on as UTF-8.
        char32_t u = c;
        if (u == u'\\') u = u'/';
        // One, two or three bytes depending on the value: U+00E9 becomes C3 A9.
        if (u < 0x80) s += char(u);
        else if (u < 0x800) s += {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))};
        else s += {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
    }
    return s;
}

JtPartitionCodec& Codec()
{
    if (!gCodec) throw Jt::StdException(Jt::StdException::kFile, "no JT file codec is installed");
    return *gCodec;
}

}  // namespace

JtPartitionCodec::~JtPartitionCodec() = default;

// Only the pointer is kept, so the codec must outlive its use here. Null uninstalls it.
void JtInstallPartitionCodec(JtPartitionCodec* codec) { gCodec = codec; }

JtFSStorageLocation::JtFSStorageLocation(const JtString& directory, const JtString& fileName)
    : directory_(Slashes(directory)), fileName_(Slashes(fileName))
{
    path_ = directory_;
    // An empty directory adds no slash, which would turn a relative name into an absolute one.
    if (!path_.empty() && path_.back() != '/') path_ += '/';
    path_ += fileName_;
}

JtPartition* JtPartition::openPartition(JtFSStorageLocation* location)
{
    if (!location) throw Jt::StdException(Jt::StdException::kFile, "openPartition: no storage location");
    JtCheckScratch("JtPartition::openPartition");
    JtRef<JtPartition> partition(new JtPartition());
    partition->path_ = location->path();
    partition->directory_ = location->directory();
    partition->fileName_ = location->fileName();
    std::string error;
    // A file that cannot be read gives null and the error text is dropped; a missing codec still
    // throws.
    if (!Codec().load(*partition, false, error)) return nullptr;
    JtPartition* p = partition.get();
    // Taken before the local reference ends, so the partition survives the return. The caller owns
    // this reference and must release it.
    p->ref();
    return p;
}

void JtPartition::load(bool all)
{
    // Reading into a separate partition keeps the present content intact if the load fails.
    JtPartition fresh;
    fresh.path_ = path_;
    fresh.directory_ = directory_;
    fresh.fileName_ = fileName_;
    std::string error;
    if (!Codec().load(fresh, all, error)) throw Jt::StdException(Jt::StdException::kFile, error);
    // The root of the full read takes the place of the first one.
    removeChildren();
    for (int i = 0; i < fresh.numChildren(); ++i) addChild(fresh.child(i));
    // The state must come from the same read as the children now in place.
    codecState = fresh.codecState;
    all_ = all;
}

void JtPartition::openAllPartitions(JtPartition* partition, bool /*recursive*/)
{
    // The toolkit reads the files an opened file refers to as deep as they go.
    if (!partition) throw Jt::StdException(Jt::StdException::kFile, "openAllPartitions: no partition");
    JtCheckScratch("JtPartition::openAllPartitions");
    partition->load(true);
}

void JtPartition::saveAllPartitions(JtPartition* partition)
{
    if (!partition) throw Jt::StdException(Jt::StdException::kFile, "saveAllPartitions: no partition");
    JtCheckScratch("JtPartition::saveAllPartitions");
    if (!partition->all_)
        throw Jt::StdException(Jt::StdException::kFile, "saveAllPartitions: the files it refers to are not open");
    std::string error;
    if (!Codec().save(*partition, error)) throw Jt::StdException(Jt::StdException::kFile, error);
}

// Empties the partition but does not release it: the path stays and the caller's reference is
// still the caller's to drop. Saving is refused until a full read is done again.
void JtPartition::close(JtPartition* partition)
{
    if (!partition) return;
    partition->removeChildren();
    partition->codecState.reset();
    partition->all_ = false;
}

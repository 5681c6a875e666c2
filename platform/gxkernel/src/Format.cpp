// The kernel's text form of entities, shared by transmit files and the
// partition snapshots kept for rollback. One record per entity, references
// only to records before it; see the "gxkernel" section of platform/README.md.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <string_view>

#include "Kernel.h"

namespace gx {

namespace {

constexpr const char* kMagic = "GXT";
// Reader::Run accepts this number and no other, so raising it makes text written before
// unreadable.
constexpr int kVersion = 1;

// Builds the text in one string. Records must be put in order of dependence, since a reference is
// looked up among the numbers already given out; hence geometry, then topology from the bottom up,
// then the body, then attributes, then the parts line.
class Writer {
public:
    // records may be null. Otherwise it receives each entity's tag and the offset in the text
    // where its record begins.
    Writer(Numbering numbering, std::vector<std::pair<int, std::size_t>>* records)
        : numbering_(numbering), records_(records)
    {
        out_ += kMagic;
        Int(kVersion);
        Nl();
    }

    std::string Take()
    {
        // The end line lets the reader tell a whole text from one cut short. The string is moved
        // out, so this is the writer's last call.
        out_ += "end\n";
        return std::move(out_);
    }

    // Writes the entity's record, once.
    void Put(int tag)
    {
        // Entities reached by several paths are written the first time only, and a zero or unknown
        // tag is passed over.
        if (!tag || number_.count(tag)) return;
        Entity* e = Find(tag);
        if (!e) return;
        // With tag numbering a record carries the entity's own tag, so it can be restored under
        // it. Otherwise records are numbered 1, 2, 3 in the order written.
        number_[tag] = numbering_ == Numbering::Tags ? tag : next_++;
        if (records_) records_->emplace_back(tag, out_.size());
        Record(*e);
    }

    void PutBody(int tag)
    {
        auto* b = As<Body>(tag);
        if (!b) return;
        std::vector<int> topology, geometry;
        Collect(*b, topology, geometry);
        // Geometry refers to no topology but vertices, edges and faces refer to it, so it goes
        // first.
        for (int g : geometry) Put(g);
        // Each class refers to ones earlier in this list: an edge names its vertices, a loop its
        // edges, a face its loops, and so on up to the region.
        static const int order[] = {GX_CLASS_vertex, GX_CLASS_edge, GX_CLASS_loop, GX_CLASS_face, GX_CLASS_shell,
                                    GX_CLASS_region};
        for (int cls : order)
            for (int t : topology)
                if (Find(t)->cls == cls) Put(t);
        Put(tag);
    }

    // Attribute definitions in use, then the attributes of everything written.
    void PutAttributes(bool all)
    {
        // Call this once the entities are written, since it works from what number_ holds. The
        // attributes are gathered before any is put, because Put adds to number_.
        std::vector<int> attribs;
        std::vector<int> written;
        for (auto& [tag, n] : number_) written.push_back(tag);
        // number_ is ordered by tag. Sorting by record number makes the attributes follow the
        // order of their owners in the text.
        std::sort(written.begin(), written.end(), [&](int a, int b) { return number_[a] < number_[b]; });
        for (int t : written)
            for (int a : Find(t)->attribs) {
                auto* def = As<Attdef>(As<Attrib>(a)->attdef);
                // A definition may be marked as not for transmission. With all set its attributes
                // are written nevertheless, which a partition snapshot needs to restore
                // everything.
                if (all || !def->notTransmitted) attribs.push_back(a);
            }
        // Attributes name their definition, so definitions go first. One shared by many attributes
        // is written once, as Put skips repeats.
        for (int a : attribs) Put(As<Attrib>(a)->attdef);
        for (int a : attribs) Put(a);
    }

    void Parts(const std::vector<int>& bodies)
    {
        Word("parts");
        Int(long(bodies.size()));
        // The bodies must have been put before, or the lookup in Ref throws.
        for (int b : bodies) Ref(b);
        Nl();
    }

private:
    void Word(const char* w)
    {
        // A space goes between items but not at the start of a line.
        if (!out_.empty() && out_.back() != '\n') out_ += ' ';
        out_ += w;
    }
    void Int(long v)
    {
        // 24 characters hold any 64-bit integer with its sign. to_chars adds no terminator, which
        // is why Raw takes a range.
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        Raw(buf, r.ptr);
    }
    void Real(double v)
    {
        char buf[32];
        // Without a precision to_chars gives the shortest text that reads back as the same double,
        // whatever the locale, so nothing is lost in a round trip.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        Raw(buf, r.ptr);
    }
    void V(const Vec& v)
    {
        Real(v[0]);
        Real(v[1]);
        Real(v[2]);
    }
    void Text(const std::string& s)
    {
        // The length in bytes goes in front, as in 3:a b, so a string may hold spaces and newlines
        // without ending the item.
        Int(long(s.size()));
        out_ += ':';
        out_ += s;
    }
    void Raw(const char* b, const char* e)
    {
        if (!out_.empty() && out_.back() != '\n') out_ += ' ';
        out_.append(b, e);
    }
    // 0 stands for no reference, which is why numbers start at 1. at() throws for a tag whose
    // record has not been written, so an error in the order shows here.
    void Ref(int tag) { Int(tag ? number_.at(tag) : 0); }
    void Refs(const std::vector<int>& tags)
    {
        Int(long(tags.size()));
        for (int t : tags) Ref(t);
    }
    void Nl() { out_ += '\n'; }

    void Head(const char* word, const Entity& e)
    {
        Word(word);
        Int(number_.at(e.tag));
    }

    // The order of the items is the format: each case has a counterpart in Reader that reads the
    // same items in the same order, and the two must change together. The casts rely on cls naming
    // the entity's real type.
    void Record(const Entity& e)
    {
        switch (e.cls) {
        case GX_CLASS_point:
            Head("point", e);
            V(static_cast<const PointG&>(e).pos);
            break;
        case GX_CLASS_line: {
            auto& l = static_cast<const Line&>(e);
            Head("line", e);
            V(l.loc);
            V(l.axis);
            break;
        }
        case GX_CLASS_circle:
        case GX_CLASS_ellipse: {
            auto& k = static_cast<const Conic&>(e);
            Head(e.cls == GX_CLASS_circle ? "circle" : "ellipse", e);
            V(k.centre);
            V(k.axis);
            V(k.ref);
            Real(k.r1);
            // A circle has one radius in the text, and the reader copies it into r2.
            if (e.cls == GX_CLASS_ellipse) Real(k.r2);
            break;
        }
        case GX_CLASS_pline: {
            auto& p = static_cast<const Pline&>(e);
            Head("pline", e);
            Int(p.closed);
            Real(p.t0);
            Int(long(p.pts.size()));
            for (const Vec& v : p.pts) V(v);
            break;
        }
        case GX_CLASS_bcurve: {
            auto& b = static_cast<const BCurve&>(e);
            Head("bcurve", e);
            // The reader takes these nine integers by position, the last one being the number of
            // knots.
            for (long v : {long(b.degree), long(b.dim), long(b.rational), long(b.periodic), long(b.closed),
                           long(b.form), long(b.knotType), long(b.selfInt), long(b.knots.size())})
                Int(v);
            for (double k : b.knots) Real(k);
            // This counts doubles, not points: 5 rational points are written as 20.
            Int(long(b.cp.size()));
            for (double c : b.cp) Real(c);
            break;
        }
        case GX_CLASS_plane: {
            auto& p = static_cast<const Plane&>(e);
            Head("plane", e);
            V(p.loc);
            V(p.axis);
            V(p.ref);
            break;
        }
        case GX_CLASS_mesh: {
            auto& m = static_cast<const Mesh&>(e);
            int nv = int(m.pos.size() / 3);
            bool normals = !m.nrm.empty();
            Head("mesh", e);
            Int(nv);
            Int(m.Facets());
            Int(normals);
            // A mesh is spread over lines, one for the header, each vertex and each facet. The
            // last of them ends the record, so this case returns without the common line end.
            Nl();
            for (int v = 0; v < nv; ++v) {
                for (int k = 0; k < 3; ++k) Real(m.pos[size_t(3 * v + k)]);
                if (normals)
                    for (int k = 0; k < 3; ++k) Real(m.nrm[size_t(3 * v + k)]);
                Nl();
            }
            for (int f = 0; f < m.Facets(); ++f) {
                for (int k = 0; k < 3; ++k) Int(m.tri[size_t(3 * f + k)]);
                Nl();
            }
            return;
        }
        case GX_CLASS_transf: {
            auto& t = static_cast<const Transf&>(e);
            Head("transf", e);
            for (const auto& row : t.m)
                for (double v : row) Real(v);
            break;
        }
        case GX_CLASS_vertex:
            Head("vertex", e);
            Ref(static_cast<const Vertex&>(e).point);
            break;
        case GX_CLASS_edge: {
            auto& d = static_cast<const Edge&>(e);
            Head("edge", e);
            Ref(d.curve);
            Real(d.t0);
            Real(d.t1);
            Ref(d.v[0]);
            Ref(d.v[1]);
            break;
        }
        case GX_CLASS_loop:
            Head("loop", e);
            Refs(static_cast<const Loop&>(e).edges);
            break;
        case GX_CLASS_face: {
            auto& f = static_cast<const Face&>(e);
            Head("face", e);
            Ref(f.surf);
            Refs(f.loops);
            break;
        }
        case GX_CLASS_shell: {
            auto& s = static_cast<const Shell&>(e);
            Head("shell", e);
            Refs(s.faces);
            Refs(s.edges);
            Refs(s.vertices);
            break;
        }
        case GX_CLASS_region:
            Head("region", e);
            Refs(static_cast<const Region&>(e).shells);
            break;
        case GX_CLASS_body: {
            auto& b = static_cast<const Body&>(e);
            Head("body", e);
            Int(b.type);
            Refs(b.regions);
            Refs(b.geoms);
            break;
        }
        case GX_CLASS_attdef: {
            auto& d = static_cast<const Attdef&>(e);
            Head("attdef", e);
            Text(d.name);
            Int(d.klass);
            Int(long(d.owners.size()));
            // Owners are class numbers, not references to records, so they are written unchanged.
            for (int o : d.owners) Int(o);
            Int(long(d.types.size()));
            for (size_t i = 0; i < d.types.size(); ++i) {
                Int(d.types[i]);
                Text(d.names[i]);
            }
            Int(d.notTransmitted);
            break;
        }
        case GX_CLASS_attrib: {
            auto& a = static_cast<const Attrib&>(e);
            auto* def = As<Attdef>(a.attdef);
            Head("attrib", e);
            Ref(a.owner);
            Ref(a.attdef);
            Int(long(a.fields.size()));
            for (size_t i = 0; i < a.fields.size(); ++i) {
                const Attrib::Field& f = a.fields[i];
                // The kind of each field is not stored with the attribute but taken from its
                // definition, so an attribute can be read only after its definition.
                switch (def->types[i]) {
                case GX_ATTRIB_field_int:
                    Int(long(f.ints.size()));
                    for (int v : f.ints) Int(v);
                    break;
                case GX_ATTRIB_field_real:
                    Int(long(f.reals.size()));
                    for (double v : f.reals) Real(v);
                    break;
                default:
                    Text(f.text);
                }
            }
            break;
        }
        default:
            return;
        }
        Nl();
    }

    std::string out_;
    Numbering numbering_;
    // Not owned, and null when the caller wants no offsets.
    std::vector<std::pair<int, std::size_t>>* records_;
    // Maps a tag to its record number, and doubles as the set of what has been written.
    std::map<int, int> number_;
    int next_ = 1;
};

// ---- Reading ----

class Cursor {
public:
    // Keeps pointers into text, which must outlive the cursor and stay unchanged. A read that
    // fails moves past white space at most.
    explicit Cursor(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::size_t Left() const { return std::size_t(end_ - p_); }
    bool AtEnd()
    {
        Skip();
        return p_ == end_;
    }
    // The result is empty only when the text has run out. It points into the text and is not a
    // copy.
    std::string_view Word()
    {
        Skip();
        const char* b = p_;
        while (p_ < end_ && !Space(*p_)) ++p_;
        return {b, std::size_t(p_ - b)};
    }
    bool Int(int& v)
    {
        Skip();
        auto r = std::from_chars(p_, end_, v);
        // The number must fill the whole item, so 12x and 1.5 are refused, and a value too large
        // for int fails through the error code.
        if (r.ec != std::errc() || (r.ptr < end_ && !Space(*r.ptr))) return false;
        p_ = r.ptr;
        return true;
    }
    bool Count(int& v, int min = 0)
    {
        // A count can never exceed what is left to read, which bounds every allocation.
        return Int(v) && v >= min && std::size_t(v) <= Left();
    }
    bool Real(double& v)
    {
        Skip();
        auto r = std::from_chars(p_, end_, v);
        // from_chars also understands inf and nan, so finiteness is checked separately.
        if (r.ec != std::errc() || (r.ptr < end_ && !Space(*r.ptr)) || !Finite(v)) return false;
        p_ = r.ptr;
        return true;
    }
    bool V(Vec& v) { return Real(v[0]) && Real(v[1]) && Real(v[2]); }
    bool Text(std::string& s)
    {
        Skip();
        int n;
        auto r = std::from_chars(p_, end_, n);
        // The colon must follow the length directly, and the bytes after it are taken as they are,
        // white space included.
        if (r.ec != std::errc() || n < 0 || r.ptr >= end_ || *r.ptr != ':') return false;
        const char* b = r.ptr + 1;
        // Compares the length with what is left before anything is copied. A text claiming 100
        // bytes with 20 left is refused.
        if (std::size_t(end_ - b) < std::size_t(n)) return false;
        s.assign(b, std::size_t(n));
        if (s.find('\0') != std::string::npos) return false;
        p_ = b + n;
        return true;
    }

private:
    static bool Space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void Skip()
    {
        while (p_ < end_ && Space(*p_)) ++p_;
    }
    const char* p_;
    const char* end_;
};

// Turns the text back into entities. Each record is put into the session as soon as it is read, so
// that later ones can refer to it, and its tag is noted in created_. After an error the session
// holds a partial result until Undo is called.
class Reader {
public:
    Reader(const std::string& text, Numbering numbering, int partition)
        : in_(text), numbering_(numbering), partition_(partition)
    {
    }

    GX_ERROR_code_t Run(std::vector<int>& bodies)
    {
        int version = 0;
        if (in_.Word() != kMagic || !in_.Int(version) || version != kVersion) return GX_ERROR_corrupt_file;
        for (;;) {
            std::string_view w = in_.Word();
            if (w.empty()) return GX_ERROR_corrupt_file; // truncated: no end record
            if (w == "end") break;
            if (w == "parts") {
                if (!Parts(bodies)) return GX_ERROR_corrupt_file;
                continue;
            }
            if (GX_ERROR_code_t e = Record(w)) return e;
        }
        // Nothing but white space may follow the end line.
        if (!in_.AtEnd()) return GX_ERROR_corrupt_file;
        // Every piece of topology belongs to a body; a transmit file holds nothing loose.
        for (int t : created_) {
            Entity* e = Find(t);
            // With tag numbering, geometry and transforms may stand without an owner, because
            // WritePartition writes such entities. Topology may not in either numbering.
            bool loose = e->owner == 0 && (IsTopology(e->cls) || IsGeometry(e->cls) || e->cls == GX_CLASS_transf);
            if (loose && (IsTopology(e->cls) || numbering_ == Numbering::File)) return GX_ERROR_corrupt_file;
        }
        std::vector<int> made;
        for (int t : created_)
            if (Find(t)->cls == GX_CLASS_body) made.push_back(t);
        // A snapshot has no parts line, so its bodies are simply those that were made, in the
        // order of their records.
        if (numbering_ == Numbering::Tags) {
            bodies = made;
        } else {
            // Each body of a transmit file is one of its parts, once.
            std::vector<int> listed = bodies;
            // Ref has ensured that each listed tag is a body from this text. With no repeats and
            // equal counts every body is then listed exactly once: for bodies 5 and 6, the list 5
            // 5 fails on the repeat and the list 5 on the count.
            std::sort(listed.begin(), listed.end());
            if (std::adjacent_find(listed.begin(), listed.end()) != listed.end() || listed.size() != made.size())
                return GX_ERROR_corrupt_file;
        }
        return 0;
    }

    // Removes whatever was made.
    void Undo()
    {
        // Attributes go first and through Erase, while their owners and definitions still exist.
        // The rest can then be dropped straight from the table.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            if (As<Attrib>(*it)) Erase(*it);
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
            // The name has to leave the index with the definition, or a later lookup would find a
            // tag that is gone. Definitions that were in the session before are not in created_
            // and so survive.
            if (auto* d = As<Attdef>(*it)) S().attdefs.erase(d->name);
            S().entities.erase(*it);
        }
        created_.clear();
    }

    const std::vector<int>& Created() const { return created_; }

private:
    GX_ERROR_code_t Record(std::string_view w)
    {
        int n;
        // Numbers must be positive, as 0 means no reference, and unique within the text.
        if (!in_.Int(n) || n <= 0 || tagOf_.count(n)) return GX_ERROR_corrupt_file;
        // Kept for Add, AttdefRec and AttribRec, which enter it in tagOf_ once the entity exists.
        number_ = n;
        std::unique_ptr<Entity> e;
        int cls = 0;
        bool ok = false;
        // An unknown word matches no branch and leaves ok false, so the text is refused.
        if (w == "point") ok = Point(e, cls);
        else if (w == "line") ok = LineRec(e, cls);
        else if (w == "circle" || w == "ellipse") ok = ConicRec(e, cls, w == "ellipse");
        else if (w == "pline") ok = PlineRec(e, cls);
        else if (w == "bcurve") ok = BCurveRec(e, cls);
        else if (w == "plane") ok = PlaneRec(e, cls);
        else if (w == "mesh") ok = MeshRec(e, cls);
        else if (w == "transf") ok = TransfRec(e, cls);
        else if (w == "vertex") ok = VertexRec(e, cls);
        else if (w == "edge") ok = EdgeRec(e, cls);
        else if (w == "loop") ok = LoopRec(e, cls);
        else if (w == "face") ok = FaceRec(e, cls);
        else if (w == "shell") ok = ShellRec(e, cls);
        else if (w == "region") ok = RegionRec(e, cls);
        else if (w == "body") ok = BodyRec(e, cls);
        else if (w == "attdef") return AttdefRec();
        else if (w == "attrib") return AttribRec();
        if (!ok) return GX_ERROR_corrupt_file;
        return Add(std::move(e), cls);
    }

    GX_ERROR_code_t Add(std::unique_ptr<Entity> e, int cls)
    {
        int tag = 0;
        if (numbering_ == Numbering::Tags) {
            // A mesh holds one tag per facet after its own, so that whole run has to be free as
            // well.
            int reserve = cls == GX_CLASS_mesh ? static_cast<Mesh*>(e.get())->Facets() : 0;
            if (!TagFree(number_, reserve)) return GX_ERROR_corrupt_file;
            tag = number_;
        }
        bool body = cls == GX_CLASS_body;
        // With file numbering tag is still 0 and Insert picks a new one.
        Entity* in = Insert(std::move(e), cls, partition_, tag);
        if (!in) return GX_ERROR_memory_full;
        // Noted before the body adopts its parts, so that Undo also removes a body whose adoption
        // fails.
        created_.push_back(in->tag);
        tagOf_[number_] = in->tag;
        if (body && !Adopt(*static_cast<Body*>(in))) return GX_ERROR_corrupt_file;
        return 0;
    }

    // A restored tag (and the facet tags a mesh reserves) must be one handed out before and free now.
    static bool TagFree(int tag, int reserve)
    {
        auto& m = S().entities;
        // Tag 10 with a reserve of 4 covers 10 to 14, so nextTag must be at least 15.
        if (long(tag) + reserve >= long(S().nextTag)) return false;
        // The first entity at or after tag must lie beyond the run.
        auto it = m.lower_bound(tag);
        if (it != m.end() && it->first <= tag + reserve) return false;
        int index;
        // The tag may also fall within the facets of a mesh that starts earlier. Checking the
        // first tag is enough, since a mesh starting inside the run was found above.
        return !FindFacet(tag, index);
    }

    // The body takes everything it reaches, which must be free.
    bool Adopt(Body& b)
    {
        std::vector<int> topology, geometry;
        Collect(b, topology, geometry);
        // All owners are checked before any is set, so a refusal leaves every part as it was. An
        // owner found here means that two bodies reach the same entity.
        for (int t : topology)
            if (Find(t)->owner) return false;
        for (int g : geometry)
            if (Find(g)->owner) return false;
        for (int t : topology) Find(t)->owner = b.tag;
        for (int g : geometry) Find(g)->owner = b.tag;
        return true;
    }

    // A reference to an earlier record of an accepted class; 0 only where allowed.
    bool Ref(int& tag, bool (*accept)(int), bool optional = false, bool once = false)
    {
        int n;
        if (!in_.Int(n)) return false;
        tag = 0;
        if (n == 0) return optional;
        // tagOf_ holds finished records only, so a reference forward or to the record itself fails
        // and records cannot form a cycle.
        auto it = tagOf_.find(n);
        if (it == tagOf_.end()) return false;
        Entity* e = Find(it->second);
        if (!e || !accept(e->cls)) return false;
        // With once set, an entity can be taken by one parent in the whole text. A second face
        // naming the same loop is refused.
        if (once && !used_.insert(it->second).second) return false;
        tag = it->second;
        return true;
    }
    bool Refs(std::vector<int>& tags, bool (*accept)(int), bool once)
    {
        int n;
        if (!in_.Count(n)) return false;
        tags.resize(size_t(n));
        // Inside a list 0 is not allowed, since optional is passed as false.
        for (int& t : tags)
            if (!Ref(t, accept, false, once)) return false;
        return true;
    }

    static bool IsPoint(int c) { return c == GX_CLASS_point; }
    static bool IsSurf(int c) { return IsSurface(c); }
    static bool IsCurveC(int c) { return IsCurve(c); }
    static bool IsGeom(int c) { return IsGeometry(c); }
    static bool IsVertex(int c) { return c == GX_CLASS_vertex; }
    static bool IsEdge(int c) { return c == GX_CLASS_edge; }
    static bool IsLoop(int c) { return c == GX_CLASS_loop; }
    static bool IsFace(int c) { return c == GX_CLASS_face; }
    static bool IsShell(int c) { return c == GX_CLASS_shell; }
    static bool IsRegion(int c) { return c == GX_CLASS_region; }
    static bool IsBody(int c) { return c == GX_CLASS_body; }
    static bool IsAttdef(int c) { return c == GX_CLASS_attdef; }
    // Attributes may hang on anything except definitions and other attributes.
    static bool IsOwner(int c) { return c != GX_CLASS_attdef && c != GX_CLASS_attrib; }

    // Leaves room for rounding in the length without accepting a direction that is not normalised.
    static bool Unit(const Vec& v) { return std::abs(Length(v) - 1.0) < 1e-9; }

    // This and the readers below share a pattern: they set the class, read in the order
    // Writer::Record wrote, and return whether all was in order. Nothing is in the session yet, so
    // Record can simply drop a failed entity.
    bool Point(std::unique_ptr<Entity>& e, int& cls)
    {
        auto p = std::make_unique<PointG>();
        cls = GX_CLASS_point;
        bool ok = in_.V(p->pos);
        e = std::move(p);
        return ok;
    }
    bool LineRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto l = std::make_unique<Line>();
        cls = GX_CLASS_line;
        bool ok = in_.V(l->loc) && in_.V(l->axis) && Unit(l->axis);
        e = std::move(l);
        return ok;
    }
    bool ConicRec(std::unique_ptr<Entity>& e, int& cls, bool ellipse)
    {
        auto k = std::make_unique<Conic>();
        cls = ellipse ? GX_CLASS_ellipse : GX_CLASS_circle;
        bool ok = in_.V(k->centre) && in_.V(k->axis) && in_.V(k->ref) && in_.Real(k->r1);
        // Makes the radius test below hold for a circle without a case of its own.
        k->r2 = k->r1;
        if (ok && ellipse) ok = in_.Real(k->r2);
        // ref has to be at right angles to axis, and r1 is the larger radius of an ellipse.
        ok = ok && Unit(k->axis) && Unit(k->ref) && std::abs(Dot(k->axis, k->ref)) < 1e-9 && k->r2 > 0 &&
             k->r1 >= k->r2;
        e = std::move(k);
        return ok;
    }
    bool PlineRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto p = std::make_unique<Pline>();
        cls = GX_CLASS_pline;
        int closed, n;
        bool ok = in_.Int(closed) && (closed == 0 || closed == 1) && in_.Real(p->t0) && in_.Count(n, 2);
        p->closed = closed == 1;
        if (ok) p->pts.resize(size_t(n));
        // Each step depends on ok, so n is not used unless it was read.
        for (int i = 0; ok && i < n; ++i) ok = in_.V(p->pts[size_t(i)]);
        e = std::move(p);
        return ok;
    }
    bool BCurveRec(std::unique_ptr<Entity>& e, int& cls)
    {
        cls = GX_CLASS_bcurve;
        // In Writer's order: degree, dimension, rational, periodic, closed, form, knot type,
        // self-intersection and number of knots.
        int v[9];
        for (int& x : v)
            if (!in_.Int(x)) return false;
        if (v[8] < 2 || std::size_t(v[8]) > in_.Left()) return false;
        std::vector<double> knots(static_cast<size_t>(v[8]));
        for (double& k : knots)
            if (!in_.Real(k)) return false;
        int ncp;
        // The dimension is tested before it is used as a divisor. Ten values of dimension 4 make
        // no whole number of points and are refused.
        if (!in_.Count(ncp) || v[1] < 3 || v[1] > 4 || ncp % v[1]) return false;
        std::vector<double> cp(static_cast<size_t>(ncp));
        for (double& c : cp)
            if (!in_.Real(c)) return false;
        // Through the standard form, so a file is held to the rules of GX_BCURVE_create.
        std::vector<double> values;
        std::vector<int> mults;
        for (double k : knots) {
            if (!values.empty() && k == values.back()) ++mults.back();
            else {
                values.push_back(k);
                mults.push_back(1);
            }
        }
        // Filled by position, so the order has to match the declaration of GX_BCURVE_sf_t. It
        // points into the local vectors, which is enough because FromSf copies what it keeps.
        GX_BCURVE_sf_t sf{v[0],       ncp / v[1], v[1],       v[2],       cp.data(), v[5], int(values.size()),
                          mults.data(), values.data(), v[6], v[3], v[4], v[7]};
        auto b = std::make_unique<BCurve>();
        // FromSf takes any non-zero value as true, so the text's flags are held to 0 or 1 here.
        bool ok = (v[2] == 0 || v[2] == 1) && (v[3] == 0 || v[3] == 1) && (v[4] == 0 || v[4] == 1) &&
                  bspline::FromSf(sf, *b) == 0;
        e = std::move(b);
        return ok;
    }
    bool PlaneRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto p = std::make_unique<Plane>();
        cls = GX_CLASS_plane;
        bool ok = in_.V(p->loc) && in_.V(p->axis) && in_.V(p->ref) && Unit(p->axis) && Unit(p->ref);
        e = std::move(p);
        return ok;
    }
    bool MeshRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto m = std::make_unique<Mesh>();
        cls = GX_CLASS_mesh;
        e = nullptr;
        int nv, nf, normals;
        // Asks for at least three vertices and one facet.
        if (!in_.Count(nv, 3) || !in_.Count(nf, 1) || !in_.Int(normals) || (normals != 0 && normals != 1))
            return false;
        m->pos.resize(size_t(nv) * 3);
        if (normals) m->nrm.resize(size_t(nv) * 3);
        for (int v = 0; v < nv; ++v) {
            for (int k = 0; k < 3; ++k)
                if (!in_.Real(m->pos[size_t(3 * v + k)])) return false;
            if (normals)
                for (int k = 0; k < 3; ++k)
                    if (!in_.Real(m->nrm[size_t(3 * v + k)])) return false;
        }
        m->tri.resize(size_t(nf) * 3);
        // Every corner must name an existing vertex, so that code using tri can index pos with it
        // directly.
        for (int& i : m->tri)
            if (!in_.Int(i) || i < 0 || i >= nv) return false;
        e = std::move(m);
        return true;
    }
    bool TransfRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto t = std::make_unique<Transf>();
        cls = GX_CLASS_transf;
        bool ok = true;
        // After the first number that fails, the remaining reads are skipped.
        for (auto& row : t->m)
            for (double& v : row) ok = ok && in_.Real(v);
        e = std::move(t);
        return ok;
    }
    bool VertexRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto v = std::make_unique<Vertex>();
        cls = GX_CLASS_vertex;
        // A vertex may be without a point, but a point serves one vertex only.
        bool ok = Ref(v->point, IsPoint, true, true);
        e = std::move(v);
        return ok;
    }
    bool EdgeRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto d = std::make_unique<Edge>();
        cls = GX_CLASS_edge;
        // The curve belongs to this edge alone, so once is set for it. The vertices are left
        // without it, because edges that meet share them.
        bool ok = Ref(d->curve, IsCurveC, true, true) && in_.Real(d->t0) && in_.Real(d->t1) && d->t0 <= d->t1 &&
                  Ref(d->v[0], IsVertex, true) && Ref(d->v[1], IsVertex, true);
        e = std::move(d);
        return ok;
    }
    bool LoopRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto l = std::make_unique<Loop>();
        cls = GX_CLASS_loop;
        // Edges may appear in several loops, since two adjoining faces share the edge between
        // them.
        bool ok = Refs(l->edges, IsEdge, false);
        e = std::move(l);
        return ok;
    }
    bool FaceRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto f = std::make_unique<Face>();
        cls = GX_CLASS_face;
        bool ok = Ref(f->surf, IsSurf, true, true) && Refs(f->loops, IsLoop, true);
        e = std::move(f);
        return ok;
    }
    bool ShellRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto s = std::make_unique<Shell>();
        cls = GX_CLASS_shell;
        // The edges and vertices listed here are those the shell holds directly. once keeps two
        // shells, or two entries of one shell, from claiming the same one.
        bool ok = Refs(s->faces, IsFace, true) && Refs(s->edges, IsEdge, true) && Refs(s->vertices, IsVertex, true);
        e = std::move(s);
        return ok;
    }
    bool RegionRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto r = std::make_unique<Region>();
        cls = GX_CLASS_region;
        bool ok = Refs(r->shells, IsShell, true);
        e = std::move(r);
        return ok;
    }
    bool BodyRec(std::unique_ptr<Entity>& e, int& cls)
    {
        auto b = std::make_unique<Body>();
        cls = GX_CLASS_body;
        // The type is tested as a range from solid to empty.
        bool ok = in_.Int(b->type) && b->type >= GX_BODY_type_solid && b->type <= GX_BODY_type_empty &&
                  Refs(b->regions, IsRegion, true) && Refs(b->geoms, IsGeom, true);
        e = std::move(b);
        return ok;
    }

    GX_ERROR_code_t AttdefRec()
    {
        std::string name;
        int klass, n;
        if (!in_.Text(name) || !in_.Int(klass) || !in_.Count(n)) return GX_ERROR_corrupt_file;
        std::vector<int> owners(static_cast<size_t>(n)), types;
        std::vector<std::string> names;
        for (int& o : owners)
            if (!in_.Int(o)) return GX_ERROR_corrupt_file;
        if (!in_.Count(n)) return GX_ERROR_corrupt_file;
        for (int i = 0; i < n; ++i) {
            int t;
            std::string f;
            if (!in_.Int(t) || !in_.Text(f)) return GX_ERROR_corrupt_file;
            types.push_back(t);
            names.push_back(f);
        }
        int notTransmitted;
        if (!in_.Int(notTransmitted) || (notTransmitted != 0 && notTransmitted != 1)) return GX_ERROR_corrupt_file;
        // A definition from a text has to pass the same check as one made by a caller, whose error
        // is reported here as a corrupt file.
        if (CheckAttdef(name, klass, owners, types)) return GX_ERROR_corrupt_file;
        // A definition of the same name in the session serves, when it has the same fields.
        if (auto it = S().attdefs.find(name); it != S().attdefs.end()) {
            auto* d = As<Attdef>(it->second);
            // Only the kinds of the fields, in order, have to agree, as they decide how the
            // attributes are read. Owners and field names are not compared.
            if (d->types != types) return GX_ERROR_corrupt_file;
            // The record's number now leads to the session's definition. It is not added to
            // created_, so Undo leaves it alone.
            tagOf_[number_] = d->tag;
            return 0;
        }
        // No tag is passed on, so even with tag numbering the definition may get a tag other than
        // its record number. Attributes still find it through tagOf_.
        int tag = NewAttdef(name, klass, owners, types, names, notTransmitted == 1);
        if (!tag) return GX_ERROR_memory_full;
        created_.push_back(tag);
        tagOf_[number_] = tag;
        return 0;
    }

    GX_ERROR_code_t AttribRec()
    {
        int owner, attdef, n;
        if (!Ref(owner, IsOwner) || !Ref(attdef, IsAttdef) || !in_.Count(n)) return GX_ERROR_corrupt_file;
        auto* def = As<Attdef>(attdef);
        // The fields are read by the definition's kinds, so there must be exactly as many.
        if (size_t(n) != def->types.size()) return GX_ERROR_corrupt_file;
        std::vector<Attrib::Field> fields(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Attrib::Field& f = fields[size_t(i)];
            int t = def->types[size_t(i)], count;
            // A string carries its own length, while the other kinds are a count followed by that
            // many numbers.
            if (t == GX_ATTRIB_field_string) {
                if (!in_.Text(f.text)) return GX_ERROR_corrupt_file;
                continue;
            }
            if (!in_.Count(count)) return GX_ERROR_corrupt_file;
            for (int k = 0; k < count; ++k) {
                if (t == GX_ATTRIB_field_int) {
                    int v;
                    if (!in_.Int(v)) return GX_ERROR_corrupt_file;
                    f.ints.push_back(v);
                } else {
                    double v;
                    if (!in_.Real(v)) return GX_ERROR_corrupt_file;
                    f.reals.push_back(v);
                }
            }
        }
        // Tested before anything is made, so the owner and the definition are untouched when the
        // tag is taken.
        if (numbering_ == Numbering::Tags && !TagFree(number_, 0)) return GX_ERROR_corrupt_file;
        int tag = 0;
        if (numbering_ == Numbering::Tags) {
            // Made with its own tag, as NewAttrib would have made it.
            auto a = std::make_unique<Attrib>();
            a->attdef = attdef;
            Entity* o = Find(owner);
            // The definition lists the classes it may be attached to, and this branch has to check
            // that itself.
            if (!std::count(def->owners.begin(), def->owners.end(), o->cls)) return GX_ERROR_corrupt_file;
            Entity* in = Insert(std::move(a), GX_CLASS_attrib, o->partition, number_);
            if (!in) return GX_ERROR_memory_full;
            // The link is kept on both sides, and the definition counts its attributes. All three
            // have to be set together.
            in->owner = owner;
            o->attribs.push_back(in->tag);
            ++def->uses;
            tag = in->tag;
        } else if (NewAttrib(owner, attdef, tag)) {
            return GX_ERROR_corrupt_file;
        }
        created_.push_back(tag);
        tagOf_[number_] = tag;
        // The fields are filled in last, the same way for both branches.
        As<Attrib>(tag)->fields = std::move(fields);
        return 0;
    }

    // Adds session tags, not the numbers in the text. Bodies must come before this line, since Ref
    // knows earlier records only.
    bool Parts(std::vector<int>& bodies)
    {
        int n;
        if (!in_.Count(n)) return false;
        for (int i = 0; i < n; ++i) {
            int b;
            if (!Ref(b, IsBody)) return false;
            bodies.push_back(b);
        }
        return true;
    }

    Cursor in_;
    Numbering numbering_;
    int partition_;
    int number_ = 0;
    // Maps record numbers to session tags. With file numbering the two differ: record 1 may have
    // become tag 57.
    std::map<int, int> tagOf_;
    // Session tags already taken by a parent through a reference that allows one use.
    std::set<int> used_;
    // In order of creation, which Undo walks backwards.
    std::vector<int> created_;
};

}  // namespace

std::string WriteBodies(const std::vector<int>& bodies)
{
    Writer w(Numbering::File, nullptr);
    // Bodies, attributes and parts have to come in this order: attributes are collected from what
    // has been written, and the parts line refers to the bodies.
    for (int b : bodies) w.PutBody(b);
    w.PutAttributes(false);
    w.Parts(bodies);
    return w.Take();
}

std::string WritePartition(int partition, std::vector<std::pair<int, std::size_t>>* records)
{
    Writer w(Numbering::Tags, records);
    std::vector<int> bodies;
    for (auto& [tag, e] : S().entities) {
        if (e->partition != partition) continue;
        // Geometry with an owner is left to that body's PutBody. What has none would otherwise be
        // missing from the snapshot.
        if ((IsGeometry(e->cls) && e->owner == 0) || e->cls == GX_CLASS_transf) w.Put(tag);
        else if (e->cls == GX_CLASS_body) bodies.push_back(tag);
    }
    for (int b : bodies) w.PutBody(b);
    // Definitions are written through the attributes that use them, so one without an attribute
    // here does not appear in the text.
    w.PutAttributes(true);
    return w.Take();
}

GX_ERROR_code_t ReadText(const std::string& text, Numbering numbering, int partition, std::vector<int>& bodies,
                         std::vector<int>* created)
{
    Reader r(text, numbering, partition);
    std::vector<int> out;
    GX_ERROR_code_t e = r.Run(out);
    if (e) {
        // On failure everything read so far is taken out again, and bodies and created are left as
        // the caller passed them.
        r.Undo();
        return e;
    }
    // Both outputs are set only after the whole text has been accepted. created may be null.
    if (created) *created = r.Created();
    bodies = std::move(out);
    return 0;
}

}  // namespace gx

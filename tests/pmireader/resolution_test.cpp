// Reference resolution white-box: path identifiers, the nodes a reference leads to
// below a node or its parent, the objects along a reference, when two references lead
// to one target, and the leaders that take the references meeting their records.

#include <gtest/gtest.h>

#include <string>

#include "../reader/ReaderFixture.h"
#include "norix60/Model.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"

namespace {

using morvane::JTReaderInternal;
using morvane::ResolveReference;

// Checks how the reader follows PMI references by calling its internals directly on small
// hierarchies built in memory instead of on a saved JT file. A test first calls Reader(), which
// puts the import options in force and, where needed, supplies the JTReaderInternal. It then
// builds parts, assemblies and references, and seeds the reader's maps by hand where an earlier
// import step would have filled them. The shared state that matters is currentPmiNode, the maps
// from node to instance and representation, and the leader records kept per annotation.
class Resolution : public readertest::DocumentReaderFixture {};

// Gives each link an identifier but no node, so every link starts unbound. Ids must read with the
// same first argument, 5, that is used here to write.
TvxPMIReference Linked(std::initializer_list<const char*> ids)
{
    TvxPMIReference r;
    for (const char* id : ids) r.addLink()->setReferenceId(5, id);
    return r;
}

std::string Ids(const TvxReference& r)
{
    std::string out;
    for (int i = 0; i < r.numLinks(); ++i) {
        TvxString id;
        r.getLink(i)->getReferenceId(5, id);
        // The bar goes before every identifier except the first, so an empty one stays visible:
        // "A", "", "C" gives "A||C".
        out += (i ? "|" : "") + id.toUtf8();
    }
    return out;
}

}  // namespace

TEST_F(Resolution, PathIdentifiersEndWithAColonFromTheLastLinkBack)
{
    // The returned reader is not needed here. ResolveReference takes no reader, yet its result
    // changes with the options given to this call, so Reader() has to run first.
    Reader();
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("P"));
    TvxHierarchy* node = nullptr;
    TvxPMIReference r = Linked({"A", "", "C"});
    ResolveReference(r, part.get(), node, nullptr);
    // The reference is rewritten in place. Only the last identifier gains the colon; the empty one
    // stays empty and "A" before it is unchanged.
    EXPECT_EQ(Ids(r), "A||C:");
    EXPECT_EQ(node, nullptr);
    // Without path resolution nothing is rewritten and an unbound link leads nowhere.
    Reader({{"adapters/JT/import/ResolvePaths", "false"}});
    TvxPMIReference plain = Linked({"A", "B"});
    ResolveReference(plain, part.get(), node, nullptr);
    EXPECT_EQ(Ids(plain), "A|B");
    EXPECT_EQ(node, nullptr);
    // A reference without links leads to the node itself.
    TvxPMIReference none;
    ResolveReference(none, part.get(), node, nullptr);
    EXPECT_EQ(node, part.get());
}

TEST_F(Resolution, BelowTheNodeOrItsParentButNoHigher)
{
    Reader();
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("Top"));
    TvxAssembly* middle = TvxEntityFactory::createAssembly("Middle");
    TvxPart* leaf = TvxEntityFactory::createPart("Leaf");
    TvxPart* other = TvxEntityFactory::createPart("Other");
    top->addChild(middle);
    top->addChild(other);
    middle->addChild(leaf);
    // Addresses a node by its own path identifier plus the closing colon, set as the reference's
    // path instead of through links.
    auto pathTo = [&](TvxHierarchy* node) {
        TvxPMIReference r;
        r.setPath(TvxString(node->pathId().units() + u":"));
        return r;
    };
    TvxHierarchy* found = nullptr;
    TvxPMIReference fromMiddle = pathTo(other);
    // Other is not below Middle but is below Middle's parent Top, so the search succeeds one level
    // up.
    ResolveReference(fromMiddle, middle, found, nullptr);
    EXPECT_EQ(found, other);
    TvxPMIReference fromLeaf = pathTo(other);
    ResolveReference(fromLeaf, leaf, found, nullptr);
    // Leaf's parent is Middle, and Other hangs two levels up under Top, out of reach. Since found
    // still held Other from the call before, this also shows that a failed search resets the
    // output to null.
    EXPECT_EQ(found, nullptr);
}

TEST_F(Resolution, TheObjectsAlongAReference)
{
    JTReaderInternal* reader = Reader();
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("Top"));
    TvxPart* leaf = TvxEntityFactory::createPart("Leaf");
    top->addChild(leaf);
    TvxPMIReference r;
    r.addLink()->setNode(top.get());
    r.addLink()->setNode(leaf);
    EXPECT_EQ(morvane::GetLinkNode(r, -1), nullptr);
    // Links count from zero, so with two links index 2 is the first one past the end; it gives
    // null, as a negative index does.
    EXPECT_EQ(morvane::GetLinkNode(r, 2), nullptr);
    EXPECT_EQ(morvane::GetLinkNode(r, 1), leaf);
    auto* instance = new norix60::Instance(reader->instanceGraph);
    auto* representation = new norix60::Representation(reader->instanceGraph);
    reader->instanceByNode.Insert(top.get(), instance);
    // Only the representation is registered for the leaf, with no instance, which sets up the case
    // where the last link has to fall back on it.
    reader->representationByNode.Insert(leaf, representation);
    norix_api::Array<norix_api::Object*> objects;
    norix_api::Object* found = nullptr;
    // The last node may stand by its representation alone.
    EXPECT_TRUE(reader->FindReferencedObject(r, objects, found));
    EXPECT_EQ(objects.Count(), 1u);
    EXPECT_EQ(found, representation);
    TvxPMIReference unbound = Linked({"A"});
    // The link carries an identifier but no node, and that makes the whole lookup fail.
    EXPECT_FALSE(reader->FindReferencedObject(unbound, objects, found));
    // No links counts as success with nothing along the way. The same array is passed to every
    // call, so the empty result also shows that entries from the first lookup do not survive.
    EXPECT_TRUE(reader->FindReferencedObject(TvxPMIReference(), objects, found));
    EXPECT_TRUE(objects.IsEmpty());
}

TEST_F(Resolution, TwoReferencesLeadToOneTarget)
{
    JTReaderInternal* reader = Reader();
    // A current node stands in for a reference without links, as the last check of this test
    // shows. Null keeps it out of the comparisons by path.
    reader->currentPmiNode = nullptr;
    auto to = [](int type, int id, const char* path) {
        TvxPMIReference r;
        r.setEntityType(type);
        r.setEntityId(id);
        if (path) r.setPath(path);
        return r;
    };
    // Without nodes, by their paths.
    EXPECT_TRUE(reader->FindReferencedNode(to(49, 1, nullptr), to(49, 1, nullptr)));
    EXPECT_TRUE(reader->FindReferencedNode(to(49, 1, "A:B:"), to(49, 1, "A:B:")));
    EXPECT_FALSE(reader->FindReferencedNode(to(49, 1, "A:B:"), to(49, 1, "A:C:")));
    // An equal path is not enough: the entity id must agree, and in the next check the entity
    // type.
    EXPECT_FALSE(reader->FindReferencedNode(to(49, 1, nullptr), to(49, 2, nullptr)));
    EXPECT_FALSE(reader->FindReferencedNode(to(49, 1, nullptr), to(48, 1, nullptr)));
    // With nodes, by the nodes along them.
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("Top"));
    TvxPart* a = TvxEntityFactory::createPart("A");
    TvxPart* b = TvxEntityFactory::createPart("B");
    top->addChild(a);
    top->addChild(b);
    // Type and id stay fixed at 49 and 1, so only the nodes along the links can decide the
    // outcome.
    auto via = [&](std::initializer_list<TvxHierarchy*> nodes) {
        TvxPMIReference r = to(49, 1, nullptr);
        for (TvxHierarchy* n : nodes) r.addLink()->setNode(n);
        return r;
    };
    EXPECT_TRUE(reader->FindReferencedNode(via({top.get(), a}), via({top.get(), a})));
    EXPECT_FALSE(reader->FindReferencedNode(via({top.get(), a}), via({top.get(), b})));
    reader->currentPmiNode = a;
    // With a as the current node, the reference without links is taken to start there and so
    // equals the one whose single link is a.
    EXPECT_TRUE(reader->FindReferencedNode(via({}), via({a})));
}

TEST_F(Resolution, LeadersTakeTheReferencesThatMeetTheirRecords)
{
    JTReaderInternal* reader = Reader();
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Part"));
    reader->currentPmiNode = part.get();
    auto* note = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
    auto* display = new norix60::NoteDisplay(document_);
    auto* instance = new norix60::Ann3DInstance(reader->instanceGraph);
    instance->SetDisplayURI(display);
    norix60::Ann3DLeader* leaders[4];
    // Four leaders but only three records below: the last leader has none and must still be
    // without a reference at the end.
    for (auto*& leader : leaders) leader = display->AddLeader();
    auto to = [](int type, int id) {
        TvxPMIReference r;
        r.setEntityType(type);
        r.setEntityId(id);
        return r;
    };
    // Records of three leaders: to a face, to another face, and where a face meets an edge.
    morvane::LeaderTracker records[3] = {{0, leaders[0], to(49, 12), {}},
                                          {1, leaders[1], to(49, 13), {}},
                                          {2, leaders[2], to(49, 1), to(48, 2)}};
    reader->pmi.leaderTrackersByAnnotation.Insert(note, {records[0], records[1], records[2]});
    norix_api::Array<morvane::JTReader::ReferenceTargets> targets;
    // The last argument but one tells the kinds apart: 11 is used for attached references and 10
    // for associated ones.
    auto convert = [&](norix_api::Object* owner, TvxPMIReference r, int reason) {
        return reader->ConvertReference(note, targets, owner, part.get(), r, reason, 0);
    };
    // An attached reference takes its leader for good; another kind leaves the record.
    norix60::GDEReference* attached = convert(instance, to(49, 12), 11);
    norix60::GDEReference* associated = convert(instance, to(49, 13), 10);
    EXPECT_EQ(leaders[0]->ResolveReferenceRef(), attached);
    EXPECT_EQ(leaders[1]->ResolveReferenceRef(), associated);
    // A leader where two targets meet takes the intersection reference.
    norix60::Ann3DIntersectionReference* meeting = instance->AddAnn3DIntersectionReference();
    // The owner is now the intersection reference, not the instance, and that owner is what the
    // leader receives. One of the record's two targets is enough for this, as the check comes
    // before the second target is converted.
    convert(meeting, to(49, 1), 11);
    EXPECT_EQ(leaders[2]->ResolveReferenceRef(), meeting);
    convert(meeting, to(48, 2), 11);
    EXPECT_FALSE(leaders[3]->HasReferenceRef());
    morvane::LeaderTracker* left = reader->pmi.leaderTrackersByAnnotation.Find(note)->Data();
    // Of three records one is left. Those of leaders 0 and 2 were used up by attached references,
    // while leader 1 got its reference from an associated one and kept its record.
    ASSERT_EQ(reader->pmi.leaderTrackersByAnnotation.Find(note)->Count(), 1u);
    EXPECT_EQ(left->leaderIndex, 1);
    // The records end with the annotation's references.
    norix_api::Result result;
    // The list of references is empty, so the entry disappears because the annotation is finished,
    // not because a reference matched it.
    reader->ConvertAnnotationReferences(result, part.get(), note, {}, instance);
    EXPECT_FALSE(reader->pmi.leaderTrackersByAnnotation.Contains(note));

    // Without records an attached reference of an annotation instance goes to the first
    // leader of its display that has none.
    auto* other = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
    auto* plainDisplay = new norix60::NoteDisplay(document_);
    auto* plain = new norix60::Ann3DInstance(reader->instanceGraph);
    plain->SetDisplayURI(plainDisplay);
    norix60::Ann3DLeader* taken = plainDisplay->AddLeader();
    norix60::Ann3DLeader* free = plainDisplay->AddLeader();
    // Any reference will do to make this leader count as occupied; the search must then pass over
    // it to the second one.
    taken->SetReferenceRef(plain);
    // The targets collected for the first annotation would otherwise carry over into the calls for
    // this one.
    targets.Clear();
    TvxPMIReference face20 = to(49, 20), face21 = to(49, 21);
    // Without records an associated reference takes no leader at all, unlike above, where a
    // matching record gave it one.
    reader->ConvertReference(other, targets, plain, part.get(), face20, 10, 0);
    EXPECT_FALSE(free->HasReferenceRef());
    norix60::GDEReference* first = reader->ConvertReference(other, targets, plain, part.get(), face21, 11, 0);
    EXPECT_EQ(free->ResolveReferenceRef(), first);
    EXPECT_EQ(taken->ResolveReferenceRef(), plain);
}

TEST_F(Resolution, LeaderRecordsNoReferenceTookEndWithTheirNode)
{
    JTReaderInternal* reader = Reader();
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Part"));
    // A record the node's annotations never reach (its annotation is not converted).
    TvxEntityPtr<TvxPart> elsewhere(TvxEntityFactory::createPart("Elsewhere"));
    // The note belongs to Elsewhere while Part is the one converted, so the conversion never comes
    // across this annotation and cannot drop its records along with it.
    auto* note =
        static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), elsewhere.get()));
    auto* display = new norix60::NoteDisplay(document_);
    TvxPMIReference face;
    face.setEntityType(49);
    face.setEntityId(12);
    reader->pmi.leaderTrackersByAnnotation.Insert(note, {{0, display->AddLeader(), face, {}}});
    // Makes sure the record is there beforehand; otherwise the empty map at the end would prove
    // nothing.
    ASSERT_EQ(reader->pmi.leaderTrackersByAnnotation.Count(), 1u);
    auto* view = new norix60::ProductRevisionView(document_);
    norix_api::Result result;
    reader->ConvertPartPMI(result, part.get(), view, morvane::PmiReadSelection());
    // A later annotation at the same address must not find them.
    EXPECT_TRUE(reader->pmi.leaderTrackersByAnnotation.IsEmpty());
}

TEST_F(Resolution, LeadersThatPointAtSomethingAreRecordedInLeaderOrder)
{
    JTReaderInternal* reader = Reader();
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Part"));
    auto* note = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
    // The counterpart: as many leaders as the note, but none with a reference.
    auto* bare = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
    for (TvxPMIAnnotation* a : {note, bare})
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(a->addLeader());
    TvxPMIReference face, edge;
    face.setEntityType(49);
    face.setEntityId(12);
    edge.setEntityType(48);
    edge.setEntityId(7);
    // The middle leader is chosen so that its index, 1, differs from its record's position in the
    // list, 0.
    ASSERT_TRUE(note->setLeaderReference(1, face, edge, 1));
    auto* display = new norix60::NoteDisplay(document_);
    auto* bareDisplay = new norix60::NoteDisplay(document_);
    norix_api::Result result;
    reader->ConvertLeaders(result, note, display, 1.0);
    reader->ConvertLeaders(result, bare, bareDisplay, 1.0);
    // Every leader is converted, whether or not it points at something; only the recording is
    // selective.
    ASSERT_EQ(display->NumberOfLeaders(), 3u);
    const norix_api::Array<morvane::LeaderTracker>* records = reader->pmi.leaderTrackersByAnnotation.Find(note);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->Count(), 1u);
    EXPECT_EQ((*records)[0].leaderIndex, 1);
    EXPECT_EQ((*records)[0].leader, display->GetLeader(1));
    EXPECT_EQ((*records)[0].first.getEntityId(), 12);
    EXPECT_EQ((*records)[0].second.getEntityId(), 7);
    // An annotation whose leaders point at nothing gets no entry at all, not an empty list.
    EXPECT_FALSE(reader->pmi.leaderTrackersByAnnotation.Contains(bare));
}

// Partitions and marks: rollback through the session's rollback callbacks.

#include "KernelFixture.h"

using namespace kerneltest;

namespace {

// Helpers for moving between marks. They use EXPECT because GoogleTest's ASSERT macros need a
// function that returns void, so after a failed call a helper still returns and the test goes on.
class Rollback : public KernelTest {
protected:
    // A dead tag is an ordinary answer here, not an error, so tests can ask about tags that a
    // rollback has removed.
    bool Alive(GX_TAG_t t)
    {
        GX_logical_t is = 0;
        EXPECT_EQ(GX_ENTITY_is(t, &is), 0);
        return is;
    }
    struct Changes {
        std::vector<int> added, changed, removed;
    };
    // Goes to a mark and returns the tags reported as added, changed and removed, seen from the
    // state before the call. Tests of refused rollbacks pass the expected error; the counts start
    // at 0 for that case.
    Changes Goto(GX_PMARK_t mark, GX_ERROR_code_t expect = 0)
    {
        GX_PMARK_goto_o_t o{6, 1, 0, nullptr, 1, 1, 1, 0, nullptr, GX_PMARK_goto_standard};
        int nn = 0, nm = 0, nd = 0;
        GX_ENTITY_t *added = nullptr, *changed = nullptr, *removed = nullptr;
        EXPECT_EQ(GX_PMARK_goto_2(mark, &o, &nn, &added, &nm, &changed, &nd, &removed), expect);
        return {Take(nn, added), Take(nm, changed), Take(nd, removed)};
    }
    GX_PMARK_t Advance(GX_PARTITION_t p)
    {
        GX_PARTITION_advance_pmark_o_t o{1};
        GX_PMARK_t m = 0;
        EXPECT_EQ(GX_PARTITION_advance_pmark(p, &o, &m), 0);
        return m;
    }
    // The reader's set-up of a partition of its own.
    GX_PARTITION_t OwnPartition(GX_PMARK_t& mark)
    {
        GX_PARTITION_t p = 0, current = 0;
        EXPECT_EQ(GX_PARTITION_create_empty(&p), 0);
        EXPECT_EQ(GX_PARTITION_set_type(p, GX_PARTITION_type_light), 0);
        // The mark is made while the partition is still empty and before it becomes current. Going
        // back to it therefore removes whatever a test builds afterwards.
        EXPECT_EQ(GX_PARTITION_make_pmark(p, &mark), 0);
        GX_PMARK_t initial = 0, preceding = -1;
        EXPECT_EQ(GX_PARTITION_ask_initial_pmark(p, &initial), 0);
        EXPECT_EQ(GX_PMARK_ask_preceding(mark, &preceding), 0);
        EXPECT_EQ(preceding, initial);
        // The initial mark has nothing before it, which reads as 0. The variable still holds the
        // initial mark's tag here, so the call must write that 0.
        EXPECT_EQ(GX_PMARK_ask_preceding(initial, &preceding), 0);
        EXPECT_EQ(preceding, 0);
        EXPECT_EQ(GX_SESSION_ask_curr_partition(&current), 0);
        // Creating a partition does not switch to it; new bodies go there only after the call to
        // set it current.
        EXPECT_NE(current, p);
        EXPECT_EQ(GX_PARTITION_set_current(p), 0);
        return p;
    }
};

}  // namespace

TEST_F(Rollback, GoingBackRestoresThePartitionAsItWas)
{
    GX_PMARK_t first = 0;
    GX_PARTITION_t p = OwnPartition(first);
    GX_BODY_t kept = Block();
    std::vector<int> keptFaces = Faces(kept);
    GX_ATTDEF_t colour = 0;
    ASSERT_EQ(GX_ATTDEF_find("QDM/TYSA_COLOUR", &colour), 0);
    GX_ATTRIB_t a = 0;
    ASSERT_EQ(GX_ATTRIB_create_empty(keptFaces[0], colour, &a), 0);
    const double red[] = {1, 0, 0};
    ASSERT_EQ(GX_ATTRIB_set_doubles(a, 0, 3, red), 0);
    GX_BODY_t sheet = MeshBody(Square());
    // This state has two bodies and a red attribute. The steps below touch each in a different
    // way, so the rollback has to recreate, remove and reset.
    GX_PMARK_t mark = Advance(p);

    // Afterwards: one body deleted, one made, an attribute changed.
    GX_BODY_t made = Block();
    ASSERT_EQ(GX_ENTITY_delete(1, &sheet), 0);
    const double blue[] = {0, 0, 1};
    ASSERT_EQ(GX_ATTRIB_set_doubles(a, 0, 3, blue), 0);
    GX_PMARK_t later = Advance(p);

    Changes c = Goto(mark);
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(Alive(sheet));
    EXPECT_FALSE(Alive(made));
    EXPECT_EQ(Faces(kept), keptFaces) << "the same tags come back";
    double r = 0;
    ASSERT_EQ(GX_ATTRIB_ask_nth_double(a, 0, 0, &r), 0);
    EXPECT_EQ(r, 1.0);
    // The lists are searched for the body, so they may hold further tags. The list of changes is
    // compared whole: the attribute must be its only entry.
    EXPECT_EQ(std::count(c.added.begin(), c.added.end(), sheet), 1);
    EXPECT_EQ(std::count(c.removed.begin(), c.removed.end(), made), 1);
    EXPECT_EQ(c.changed, std::vector<int>{a});
    EXPECT_FALSE(Alive(later)) << "later marks go";
    int n = 0;
    GX_BODY_t* bodies = nullptr;
    ASSERT_EQ(GX_PARTITION_ask_bodies(p, &n, &bodies), 0);
    EXPECT_EQ(Take(n, bodies), (std::vector<int>{kept, sheet}));

    // Back to the very start: an empty partition; the default partition is untouched.
    Goto(first);
    EXPECT_FALSE(Alive(kept));
    GX_PARTITION_t current = 0;
    ASSERT_EQ(GX_SESSION_ask_curr_partition(&current), 0);
    EXPECT_EQ(current, p);
}

// Follows the host's side of a rollback: making a mark writes one record, going back reads it, and
// dropping a later mark deletes that mark's record.
TEST_F(Rollback, MarksTravelThroughTheRollbackCallbacks)
{
    Host& h = Host::Get();
    GX_PMARK_t first = 0;
    GX_PARTITION_t p = OwnPartition(first);
    Block();
    // Counted after the set-up, which makes a mark of its own, so that exactly one new key can be
    // expected from the next mark.
    std::size_t keys = h.deltaKeys.size();
    GX_PMARK_t mark = Advance(p);
    ASSERT_EQ(h.deltaKeys.size(), keys + 1);
    EXPECT_EQ(h.deltaKeys.back(), mark);
    // nextDelta is the number the next record will get, so the one just written is one lower.
    int number = h.nextDelta - 1;
    EXPECT_NE(h.deltas[number].find("GXT 1"), std::string::npos);
    EXPECT_FALSE(h.deltaOpen[number]) << "closed after writing";

    GX_PMARK_t later = Advance(p);
    int laterNumber = h.nextDelta - 1;
    Goto(mark);
    EXPECT_EQ(h.deltas.count(laterNumber), 0u) << "the dropped mark's record was deleted";
    EXPECT_FALSE(h.deltaOpen[number]) << "closed after reading";
    (void)later;

    // A record that cannot be read fails the rollback and changes nothing.
    h.deltas[number].resize(3);
    GX_BODY_t after = Block();
    Goto(mark, GX_ERROR_rollback_failed);
    EXPECT_TRUE(Alive(after));
}

TEST_F(Rollback, WithoutRollbackCallbacksMarksStayInTheKernel)
{
    // The fixture's session is ended and the host's state cleared before a new session starts. The
    // null argument leaves out the rollback callbacks, so the empty record list at the end shows
    // that the host took no part.
    GX_TEST_reset();
    Host::Get() = Host{};
    GX_SESSION_frustrum_t record = Host::Record();
    ASSERT_EQ(GX_TEST_start_host_session(&record, nullptr), 0);
    GX_PARTITION_t p = 0;
    ASSERT_EQ(GX_SESSION_ask_curr_partition(&p), 0);
    GX_PMARK_t mark = Advance(p);
    GX_BODY_t b = Block();
    Goto(mark);
    EXPECT_FALSE(Alive(b));
    EXPECT_TRUE(Host::Get().deltas.empty());
}

TEST_F(Rollback, FailedSewingIsUndone)
{
    GX_PMARK_t first = 0;
    GX_PARTITION_t p = OwnPartition(first);
    GX_BODY_t a = MeshBody(Square(0)), b = MeshBody(Square(1));
    GX_PMARK_t before = Advance(p);
    // Makes the sewing call fail by arrangement, since the two squares would otherwise join. The
    // mark is made beforehand, so both bodies belong to the state to return to.
    GX_TEST_fail_call("GX_BODY_sew_bodies", 0, 1, GX_ERROR_sew_failed);
    GX_BODY_t input[] = {a, b};
    int ns, nu, np;
    GX_BODY_t *sewn, *unsewn;
    GX_BODY_sew_problem_t* problems;
    ASSERT_EQ(GX_BODY_sew_bodies(2, input, 1e-10, nullptr, &ns, &sewn, &nu, &unsewn, &np, &problems),
              GX_ERROR_sew_failed);
    Goto(before);
    EXPECT_EQ(GX_ERROR_clear_last(), 0);
    EXPECT_TRUE(Alive(a));
    EXPECT_TRUE(Alive(b));
}

// Uses the tag of a body where a partition or a mark is expected: the tag exists, so the answer is
// wrong class.
TEST_F(Rollback, BadPartitionCallsAreRefused)
{
    GX_BODY_t block = Block();
    GX_PMARK_t m = 0;
    EXPECT_EQ(GX_PARTITION_make_pmark(block, &m), GX_ERROR_wrong_class);
    EXPECT_EQ(GX_PARTITION_set_current(block), GX_ERROR_wrong_class);
    GX_PARTITION_t p = 0;
    ASSERT_EQ(GX_SESSION_ask_curr_partition(&p), 0);
    EXPECT_EQ(GX_PARTITION_set_type(p, 1), GX_ERROR_bad_value);
    Goto(block, GX_ERROR_wrong_class);
    // The missing arguments are what gets reported, even though m is still 0 and names no mark.
    EXPECT_EQ(GX_PMARK_goto_2(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              GX_ERROR_null_argument);
}

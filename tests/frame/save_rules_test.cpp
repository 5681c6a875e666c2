// The rules of the save operation that work on a tree alone: the toolkit's faults as
// errors, the folder of the parts and the path-length check.

#include <gtest/gtest.h>

#include <string>

#include "frame/SaveOperation.h"
#include "tervex/Tvx.h"

namespace {

// The locals of a test body are destroyed before TearDown runs, so the entity references held
// there are released while the toolkit is still initialised.
class SaveRules : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(TvxEntityFactory::init(), 1); }
    void TearDown() override { TvxEntityFactory::fini(); }
};

// Builds one fault with all five fields set. The raw pointer is meant to go straight into a list's
// add, as nothing here releases it.
TvxFault* Fault(int code, int severity, int category, const char* message, const char* context)
{
    TvxFault* f = TvxEntityFactory::create<TvxFault>();
    f->setCode(code);
    f->setSeverity(severity);
    f->setCategory(category);
    f->setMessage(message);
    f->setContext(context);
    return f;
}

}  // namespace

TEST_F(SaveRules, ToolkitFaultsBecomeErrorsByTheirTables)
{
    struct Case {
        int code, severity, category;
        int errorCode, errorSeverity;
    };
    // Toolkit severities 1, 2, 3 and 4 become 3, 2, 1 and 4, while 0 and 9 become 0. Codes 0, -5,
    // 70 and 99 get error code 1; 99 does so even with category 2, which goes with error 5 in the
    // other rows.
    const Case cases[] = {
        {1, 1, 0, 17, 3},  {34, 2, 0, 17, 2},  {48, 3, 0, 17, 1},  {2, 4, 0, 257, 4}, {14, 1, 0, 8, 3},
        {26, 1, 0, 19, 3}, {64, 1, 0, 19, 3},  {27, 1, 0, 6, 3},   {49, 1, 0, 258, 3}, {3, 1, 2, 5, 3},
        {13, 1, 1, 4, 3},  {15, 1, 0, 2, 3},   {43, 1, 2, 5, 3},   {69, 1, 1, 4, 3},  {0, 1, 0, 1, 3},
        {-5, 1, 0, 1, 3},  {70, 9, 0, 1, 0},   {99, 0, 2, 1, 0},
    };
    morvane::TvxEntityRef list(TvxEntityFactory::createEntityList(0));
    auto* faults = list.As<TvxEntityList>();
    for (const Case& c : cases) faults->add(Fault(c.code, c.severity, c.category, "fault", ""));
    // A list may hold entities that are no faults. This one adds no error: 18 cases, the property
    // and the last fault make 20 entries but 19 errors.
    faults->add(TvxEntityFactory::createProperty("not", "a fault"));
    faults->add(Fault(5, 2, 1, "cannot write", "part.jt"));
    norix_api::Result result;
    morvane::ReportToolkitFaults(list, &result);
    ASSERT_EQ(result.Count(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(result.GetError(i).code, cases[i].errorCode) << "fault " << cases[i].code;
        EXPECT_EQ(result.GetError(i).severity, cases[i].errorSeverity) << "fault " << cases[i].code;
    }
    // A context that is not empty follows the message on a line of its own.
    EXPECT_EQ(result.GetError(std::size(cases)).message.ToUtf8(), "cannot write\nContext information: part.jt");
    morvane::TvxEntityRef empty;
    // Neither an empty list reference nor a null result is an error for the caller; the count
    // stays at 19.
    morvane::ReportToolkitFaults(empty, &result);
    morvane::ReportToolkitFaults(list, nullptr);
    EXPECT_EQ(result.Count(), std::size(cases) + 1);
}

TEST_F(SaveRules, PartsOfTheTreeAreNamedIntoTheFolderOnce)
{
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("Model"));
    root->setFileName("Model.jt");
    root->addProperty(TvxEntityFactory::createProperty("ForceFileCreation::", "1"));
    TvxPart* part = TvxEntityFactory::createPart("P");
    part->setFileName("P.jt");
    TvxPart* unnamed = TvxEntityFactory::createPart("U");
    TvxAssembly* sub = TvxEntityFactory::createAssembly("S");
    sub->setFileName("S.jt");
    sub->addProperty(TvxEntityFactory::createProperty("ForceFileCreation::", "1"));
    TvxAssembly* plain = TvxEntityFactory::createAssembly("N");
    plain->setFileName("N.jt");
    root->addChild(part);
    root->addChild(unnamed);
    root->addChild(sub);
    root->addChild(plain);
    // The same part now hangs below the root and, through the instance, below S. Were it named on
    // each visit, it would end as "Model/Model/P.jt".
    sub->addChild(TvxEntityFactory::createInstance(part));
    EXPECT_TRUE(morvane::NamePerPartFiles(root.get(), "Model").Ok());
    auto file = [](TvxHierarchy* n) {
        TvxString name;
        n->getFileName(name);
        return name.toUtf8();
    };
    // The root keeps its name: without its extension it is the folder's.
    EXPECT_EQ(file(root.get()), "Model.jt");
    EXPECT_EQ(file(part), "Model/P.jt");  // once, though an instance reaches it again
    // A part without a file name stays without one, instead of getting the bare folder "Model/".
    EXPECT_EQ(file(unnamed), "");
    EXPECT_EQ(file(sub), "Model/S.jt");
    EXPECT_EQ(file(plain), "N.jt");  // an assembly without the marker keeps its name
    // The marker is gone after the naming, from the root as well, although the root's file name
    // did not change.
    TvxProperty* marker = nullptr;
    EXPECT_FALSE(root->getProperty("ForceFileCreation::", marker));
    EXPECT_FALSE(sub->getProperty("ForceFileCreation::", marker));

    // Every file of the tree is checked, the children after the root.
    EXPECT_TRUE(morvane::CheckExportPathLength(249, root.get(), true).Ok());
    norix_api::Result r = morvane::CheckExportPathLength(250, root.get(), true);
    // The two errors are for P and S. N.jt gives 254 and Model.jt 258, and the instance below S is
    // not reached because S ends its own subtree.
    ASSERT_EQ(r.Count(), 2u);
    EXPECT_EQ(r.GetError(0).message.ToUtf8(), "Length of export directory and child nodes filename not supported");
    EXPECT_EQ(r.GetError(0).severity, 3);
    // Now the root itself fails, 252 + 8 = 260, so its children are not looked at and one error
    // remains.
    EXPECT_EQ(morvane::CheckExportPathLength(252, root.get(), true).Count(), 1u);
}

TEST_F(SaveRules, AFileTooLongForItsFolderEndsTheCheckOfItsSubtreeOnly)
{
    // root/A/B and root/C/D: A and D have paths too long, so has B, below A.
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("R"));
    root->setFileName("R.jt");
    const std::string tooLong(40, 'x');
    auto assembly = [](const std::string& file) {
        TvxAssembly* a = TvxEntityFactory::createAssembly("A");
        a->setFileName(file.c_str());
        return a;
    };
    TvxAssembly* a = assembly(tooLong + "_a.jt");
    TvxAssembly* b = assembly(tooLong + "_b.jt");
    TvxAssembly* c = assembly("c.jt");
    TvxAssembly* d = assembly(tooLong + "_d.jt");
    root->addChild(a);
    a->addChild(b);
    root->addChild(c);
    c->addChild(d);
    // The long names have 45 characters, so 220 + 45 = 265 is over the limit, while R.jt and c.jt
    // give 224. C passes, which is why the check goes on to D.
    norix_api::Result r = morvane::CheckExportPathLength(220, root.get(), true);
    // A and D; not B, which lies below A.
    EXPECT_EQ(r.Count(), 2u);
    EXPECT_FALSE(r.Ok());
}

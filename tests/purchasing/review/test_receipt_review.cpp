// The purchasing review of stocked receipts on both databases: which documents a reviewer
// sees, confirming one or in bulk, the reviewer's stamp on edited lines, totals, colours and
// the item search.
#include "OtherFunction.h"
#include "ReviewFixture.h"
#include "platform/db/DbError.h"

using namespace tarn;
using namespace tarn::purchasing;
using Review = ReceiptReview;

namespace {

class Reviews : public test::ReviewTest {};

TEST_F(Reviews, ConfirmingPassesADocumentOnUnlessALineIsRefused)
{
    receipt(1, QStringLiteral("PO"), QStringLiteral("V1"));
    line(11, 1, QStringLiteral("A"));                    // never ticked
    line(12, 1, QStringLiteral("B"), QStringLiteral("Y"));
    receipt(2, QStringLiteral("PO"), QStringLiteral("V1"));
    line(21, 2, QStringLiteral("A"), QStringLiteral("Y"));
    line(22, 2, QStringLiteral("B"), QStringLiteral("N"));
    receipt(3, QStringLiteral("PO"), QStringLiteral("V1"), {}, QStringLiteral("4"));
    Review r(*dm, Review::Kind::Purchase);

    struct Case { int doc; Review::Confirmed result; const char* state; const char* msg; };
    const QString section = QStringLiteral("frmInv_inDoc_POAudit");
    for (const Case& k : {Case{1, Review::Confirmed::Done, "4", nullptr},
                          Case{2, Review::Confirmed::LineRefused, "3", "MSG03"},
                          Case{3, Review::Confirmed::Gone, "4", nullptr},
                          Case{0, Review::Confirmed::NoDocument, "", "MSG02"}}) {
        op.clear();
        EXPECT_EQ(r.Confirm(k.doc), k.result) << k.doc;
        if (k.doc) {
            EXPECT_EQ(docState(k.doc), QString::fromLatin1(k.state)) << k.doc;
        }
        EXPECT_EQ(op.lastText(), k.msg ? dm->GetMsg(section, QString::fromLatin1(k.msg)) : QString()) << k.doc;
    }
    EXPECT_EQ(workNum(QStringLiteral("FNPIINADT")), 1);
}

TEST_F(Reviews, AReviewerWithoutTheAddRightSeesTheOwnDepartmentAndDocumentsWithoutOne)
{
    receipt(1, QStringLiteral("PO"), QStringLiteral("V1"), QStringLiteral("D1"));
    receipt(2, QStringLiteral("PO"), QStringLiteral("V1"), QStringLiteral("D2"));
    receipt(3, QStringLiteral("PO"), QStringLiteral("V1"));
    receipt(4, QStringLiteral("SC"), QStringLiteral("V1"), QStringLiteral("D1"));
    receipt(5, QStringLiteral("PO"), QStringLiteral("V2"), QStringLiteral("D1"));
    receipt(6, QStringLiteral("PO"), QStringLiteral("V1"), QStringLiteral("D1"), QStringLiteral("4"));
    Review po(*dm, Review::Kind::Purchase), sc(*dm, Review::Kind::Subcontract);

    EXPECT_EQ(listed(po.Documents({}, true)), (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(listed(po.Documents(QStringLiteral("V1"), false)), (QList<int>{1, 2, 3}));
    EXPECT_EQ(listed(sc.Documents({}, true)), (QList<int>{4}));

    // The add right is the review's opening's: the reviewer opened with it sees every
    // department's after a function without it was opened; one opened without it keeps to
    // his own after a function with it.
    dm->GlobalParams().SetDeptCode(QStringLiteral("D1"));
    dm->GlobalParams().SetCanAdd(false);
    Review mine(*dm, Review::Kind::Purchase);
    EXPECT_EQ(listed(po.Documents(QStringLiteral("V1"), false)), (QList<int>{1, 2, 3}));
    dm->GlobalParams().SetCanAdd(true);
    // The vendor query keeps to the department; the opening only with 400001 'Y'.
    EXPECT_EQ(listed(mine.Documents(QStringLiteral("V1"), false)), (QList<int>{1, 3}));
    EXPECT_EQ(listed(mine.Documents({}, true)), (QList<int>{1, 2, 3, 5}));
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 400001"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value) VALUES (400001, 'Y')"));
    EXPECT_EQ(listed(mine.Documents({}, true)), (QList<int>{1, 3, 5}));
    EXPECT_EQ(mine.VendorChoices(), (QStringList{QStringLiteral("V1__供方V1"), QStringLiteral("V2__供方V1").replace(
                                                                                     QStringLiteral("供方V1"), QStringLiteral("供方V2"))}));
    // A department named like a condition is a value.
    dm->GlobalParams().SetDeptCode(QStringLiteral("D1' OR '1'='1"));
    EXPECT_EQ(listed(mine.Documents(QStringLiteral("V1"), false)), (QList<int>{3}));
}

TEST_F(Reviews, BulkConfirmationMovesOnlyTheReviewersQualifyingDocuments)
{
    receipt(1, QStringLiteral("PO"), QStringLiteral("V1"), QStringLiteral("D1"));
    line(11, 1, QStringLiteral("A"), QStringLiteral("Y"));
    receipt(2, QStringLiteral("PO"), QStringLiteral("V1"));
    line(21, 2, QStringLiteral("A"));
    receipt(3, QStringLiteral("PO"), QStringLiteral("V1"), QStringLiteral("D1"));
    line(31, 3, QStringLiteral("A"), QStringLiteral("N"));
    receipt(4, QStringLiteral("PO"), QStringLiteral("V1"), QStringLiteral("D2")); // another department
    receipt(5, QStringLiteral("PO"), QStringLiteral("V2"), QStringLiteral("D1")); // another vendor
    receipt(6, QStringLiteral("SC"), QStringLiteral("V1"), QStringLiteral("D1")); // another kind
    dm->GlobalParams().SetCanAdd(false);
    dm->GlobalParams().SetDeptCode(QStringLiteral("D1"));
    Review r(*dm, Review::Kind::Purchase);

    // The rights are the review's opening's, whatever function was opened since: opened
    // without the edit right it refuses, with a word, after a function with it.
    dm->GlobalParams().SetCanEdit(false);
    Review viewer(*dm, Review::Kind::Purchase);
    test::OpenAnotherFunction(*dm, true, true, true);
    op.clear();
    EXPECT_EQ(viewer.ConfirmAll(QStringLiteral("V1")), 0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight")));
    EXPECT_EQ(docState(1), "3");
    // The reviewer opened with the edit and without the add right confirms his department's
    // after a function with the add and without the edit right.
    test::OpenAnotherFunction(*dm, false, true, false);
    EXPECT_EQ(r.ConfirmAll(QString()), 0);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG01")));

    EXPECT_EQ(r.ConfirmAll(QStringLiteral("V1")), 2);
    EXPECT_EQ(cells(QStringLiteral("SELECT ID, CUR_STATE FROM inv_material_transactions_main ORDER BY ID")),
              (QStringList{"1/4", "2/4", "3/3", "4/3", "5/3", "6/3"}));
    EXPECT_EQ(workNum(QStringLiteral("FNPIINADT")), 2);
}

TEST_F(Reviews, EditedLinesCarryTheReviewerAndOnlyLinesUnderReviewAreWritten)
{
    receipt(1, QStringLiteral("PO"), QStringLiteral("V1"));
    line(11, 1, QStringLiteral("A"));
    line(12, 1, QStringLiteral("B"));
    receipt(2, QStringLiteral("PO"), QStringLiteral("V1"), {}, QStringLiteral("4"));
    line(21, 2, QStringLiteral("A"));
    Review po(*dm, Review::Kind::Purchase), sc(*dm, Review::Kind::Subcontract);

    po.writeValue(c(), 11, QStringLiteral("QTY_DEPT_AFFIRM"), 8.5);
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_DEPT_AFFIRM, PERSON_DEPT_AFFIRM FROM inv_material_transactions_Detail WHERE id = 11")),
              QStringList{"8.5/复核员"});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT TIME_DEPT_AFFIRM FROM inv_material_transactions_Detail WHERE id = 11")).toDate(),
              dm->TodayDateOnly());
    // Passed to finance: not written; a column outside the review, or a settlement column in
    // the subcontract review, is refused.
    EXPECT_THROW(po.writeValue(c(), 21, QStringLiteral("QTY_DEPT_AFFIRM"), 1.0), db::DbError);
    EXPECT_THROW(po.writeValue(c(), 11, QStringLiteral("Trans_QUANTITY"), 1.0), db::DbError);
    EXPECT_THROW(sc.writeValue(c(), 11, QStringLiteral("QTY_INV_AFFIRM"), 1.0), db::DbError);
    EXPECT_THROW(po.writeValue(c(), 11, QStringLiteral("DEPT_AFFIRM"), QStringLiteral("YY")), db::DbError);

    // Ticking a document's lines, and every line a list selects.
    EXPECT_EQ(po.TickDocument(1, false), 2);
    EXPECT_EQ(po.TickDocument(2, true), 0);
    ui::ListSelection all;
    const Review::Statement lines = po.AllLines(QStringLiteral("V1"));
    all.select = lines.sql;
    all.values = lines.values;
    all.keyColumn = QStringLiteral("id");
    EXPECT_EQ(po.writeAll(c(), all, QStringLiteral("DEPT_AFFIRM"), QStringLiteral("Y")), 2);
    EXPECT_EQ(cells(QStringLiteral("SELECT id, COALESCE(DEPT_AFFIRM, '-') FROM inv_material_transactions_Detail ORDER BY id")),
              (QStringList{"11/Y", "12/Y", "21/-"}));
}

TEST_F(Reviews, TotalsColoursAndItemSearchFollowTheKind)
{
    receipt(1, QStringLiteral("PO"), QStringLiteral("V1"));
    line(11, 1, QStringLiteral("A"), {}, 10, 8);
    line(12, 1, QStringLiteral("B"), {}, 5, 5);
    receipt(2, QStringLiteral("PO"), QStringLiteral("V1"));
    line(21, 2, QStringLiteral("C"));
    receipt(3, QStringLiteral("PO"), QStringLiteral("V1"));
    line(31, 3, QStringLiteral("B"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET QTY_ACCEPT = 4 WHERE id = 11"));
    Review po(*dm, Review::Kind::Purchase), sc(*dm, Review::Kind::Subcontract);

    const Review::Totals p = po.LineTotals(1);
    EXPECT_DOUBLE_EQ(p.amount, 15 * 2.0);
    EXPECT_DOUBLE_EQ(p.amountTax, 15 * 2.26);
    EXPECT_DOUBLE_EQ(p.confirmed, 13 * 2.5);
    EXPECT_DOUBLE_EQ(p.confirmedTax, 13 * 2.8);
    const Review::Totals s = sc.LineTotals(1);
    EXPECT_DOUBLE_EQ(s.amount, 9 * 2.0);
    EXPECT_DOUBLE_EQ(s.amountTax, 9 * 3.0);

    struct Colour { double dept, inv; const char* grade; bool purchase, all, subcontract; };
    for (const Colour& k : {Colour{10, 10, "1", false, false, false}, Colour{8, 10, "1", true, true, false},
                            Colour{10, 10, "2", true, false, false}}) {
        EXPECT_EQ(po.LineRed(k.dept, k.inv, QString::fromLatin1(k.grade), false), k.purchase);
        EXPECT_EQ(po.LineRed(k.dept, k.inv, QString::fromLatin1(k.grade), true), k.all);
        EXPECT_EQ(sc.LineRed(k.dept, k.inv, QString::fromLatin1(k.grade), false), k.subcontract);
        EXPECT_EQ(sc.LineRed(k.dept, k.inv, QString::fromLatin1(k.grade), true), k.all);
    }

    // The documents after the current one, in the order shown; the code is bound.
    EXPECT_EQ(po.FindItem({3, 1}, QStringLiteral(" B ")), qMakePair(QVariant(3), QVariant(31)));
    EXPECT_EQ(po.FindItem({2}, QStringLiteral("B")).first, QVariant());
    EXPECT_EQ(po.FindItem({1, 2, 3}, QStringLiteral("B' OR '1'='1")).first, QVariant());
    EXPECT_EQ(Review::VendorCodeOf(QStringLiteral("V1__供方__一")), "V1");
    EXPECT_EQ(Review::VendorCodeOf(QStringLiteral(" V9 ")), "V9");
}

} // namespace

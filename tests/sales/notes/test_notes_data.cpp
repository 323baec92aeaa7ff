// The delivery notes' data on both databases: the template of a customer's note, the periods
// of the lists, the customer note that numbers and passes on its stock-outs in one go, the
// per-document pass-on of ticked stock-outs, and the notes' rows printed with the shipped
// templates.
#include "NotesFixture.h"
#include "PrintedTemplate.h"
#include "platform/db/Connection.h"
#include "platform/report/TemplateStore.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using sales::NoteKind;
using sales::NoteTemplate;

namespace {

class NotesData : public test::NotesTest {
protected:
    // Three submitted stock-outs of C01 in the period (the second with an unticked line), one of
    // C01 passed on already, one of C01 before the period and one of C02.
    void threeSubmitted()
    {
        customer(1, QStringLiteral("C01"));
        customer(2, QStringLiteral("C02"));
        item(11, QStringLiteral("P11"));
        item(12, QStringLiteral("P12"));
        order(1, 1, QStringLiteral("C01"), {11, 12});
        order(2, 2, QStringLiteral("C02"), {11});
        stockOut(101, 1, QStringLiteral("C01"), QStringLiteral("3"), At(17, 0, 0));
        stockOut(102, 1, QStringLiteral("C01"), QStringLiteral("3"), At(19));
        stockOut(103, 1, QStringLiteral("C01"), QStringLiteral("3"), At(22, 23, 59));
        stockOut(104, 1, QStringLiteral("C01"), QStringLiteral("32"), At(18));
        stockOut(105, 1, QStringLiteral("C01"), QStringLiteral("3"), At(16, 23, 59));
        stockOut(106, 2, QStringLiteral("C02"), QStringLiteral("3"), At(18));
        outLine(1011, 101, 1, 1, 11, 2);
        outLine(1021, 102, 1, 1, 11, 3);
        outLine(1022, 102, 1, 2, 12, 4, false);   // unticked: not on the note
        outLine(1031, 103, 1, 2, 12, 5);
        outLine(1041, 104, 1, 1, 11, 1);
        outLine(1051, 105, 1, 1, 11, 1);
        outLine(1061, 106, 2, 1, 11, 1);
    }
};

TEST_F(NotesData, TheTemplateOfANoteIsTheCustomersOwnWhenItExistsElseTheStandardAfterANotice)
{
    TARN_REQUIRE_DB();
    report::InsertReport(c(), 1, QStringLiteral("stored_note.rmf"), QString(), QByteArray("{}"));
    const QString msg05 = msg("frmOmOrderPrt1", "MSG05");
    ASSERT_FALSE(msg05.isEmpty());
    struct Case {
        QString report;   // the customer's template name
        bool itemCodes;   // parameter 201035
        NoteKind kind;
        QString name;
        bool notice;
    };
    const QString own = QStringLiteral("Om_xiaoshoudingdan.rmf");   // a file of the report folder
    const std::vector<Case> cases{
        {QString(), false, NoteKind::Document, QStringLiteral("om_songhuodan.rmf"), false},
        {QString(), true, NoteKind::Document, QStringLiteral("om_songhuodanCST.rmf"), false},
        {QString(), true, NoteKind::Customer, QStringLiteral("om_songhuodanCST_OnCst.rmf"), false},
        {QStringLiteral("   "), false, NoteKind::Customer, QStringLiteral("om_songhuodanCST_OnCst.rmf"), false},
        {QStringLiteral("stored_note.rmf"), false, NoteKind::Document, QStringLiteral("stored_note.rmf"), false},
        {QStringLiteral(" ") + own + QStringLiteral(" "), false, NoteKind::Customer, own, false},
        {QStringLiteral("missing.rmf"), false, NoteKind::Document, QStringLiteral("om_songhuodan.rmf"), true},
        {QStringLiteral("missing.rmf"), false, NoteKind::Customer, QStringLiteral("om_songhuodanCST_OnCst.rmf"), true},
        // Only a bare file name counts, also when the path leads to a file that exists.
        {QStringLiteral("../Report/") + own, false, NoteKind::Document, QStringLiteral("om_songhuodan.rmf"), true},
        {QStringLiteral("sub\\") + own, true, NoteKind::Document, QStringLiteral("om_songhuodanCST.rmf"), true},
    };
    int id = 0;
    for (const Case& k : cases) {
        ++id;
        const QString code = QStringLiteral("T%1").arg(id);
        customer(id, code, k.report);
        dm->GlobalParams().SetSys201035(k.itemCodes);
        const NoteTemplate chosen = data->TemplateFor(code, k.kind);
        EXPECT_EQ(chosen.name, k.name) << id;
        const QString expected = k.notice ? QStringLiteral("  ") + k.report.trimmed() + QStringLiteral("  ") + msg05 : QString();
        EXPECT_EQ(chosen.notice, expected) << id;
    }
}

TEST_F(NotesData, TheCustomerListsTakeTheFirstMidnightAndThePerDocumentListsStartAfterIt)
{
    TARN_REQUIRE_DB();
    threeSubmitted();
    // Customers and their lines: from 00:00 of the first day to the end of the last.
    EXPECT_EQ(keysOf(sales::TDeliveryNotes::CustomersToPrint(period()), QStringLiteral("VENDOR_CODE")),
              (QStringList{QStringLiteral("C01"), QStringLiteral("C02")}));
    sales::NoteStatement lines{sales::TDeliveryNotes::CustomerLinesSelect(),
                               sales::TDeliveryNotes::CustomerLinesValues(QStringLiteral("C01"), period())};
    EXPECT_EQ(keysOf(lines, QStringLiteral("id")),
              (QStringList{QStringLiteral("1011"), QStringLiteral("1021"), QStringLiteral("1022"), QStringLiteral("1031")}));
    // Documents one by one: strictly after 00:00 of the first day, of a customer when chosen.
    EXPECT_EQ(keysOf(sales::TDeliveryNotes::DocumentsToPrint(period(), QString(), QString()), QStringLiteral("ID")),
              (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("106")}));
    EXPECT_EQ(keysOf(sales::TDeliveryNotes::DocumentsToPrint(period(), QStringLiteral("C02"), QString()), QStringLiteral("ID")),
              QStringList{QStringLiteral("106")});
    // A customer code is a value, never part of the statement.
    EXPECT_TRUE(keysOf(sales::TDeliveryNotes::DocumentsToPrint(period(), QStringLiteral("C01' OR '1'='1"), QString()),
                       QStringLiteral("ID"))
                    .isEmpty());
}

TEST_F(NotesData, ACustomerNoteNumbersAndPassesOnEverySubmittedStockOutOfThePeriodAndPrintsTheTickedLines)
{
    TARN_REQUIRE_DB();
    threeSubmitted();
    const int before = menuCount(QStringLiteral("OMINVOUTDA"));
    const sales::CustomerNote note = data->PrintCustomerNote(QStringLiteral("C01"), period());
    EXPECT_EQ(note.documents, 3);
    EXPECT_TRUE(note.printCode.startsWith(QStringLiteral("DN"))) << note.printCode.toStdString();
    for (int doc : {101, 102, 103}) {
        EXPECT_EQ(state(doc), QStringLiteral("32")) << doc;
        EXPECT_EQ(printCode(doc), note.printCode) << doc;
    }
    // Passed on before, outside the period, another customer: untouched.
    for (int doc : {104, 105, 106}) {
        EXPECT_TRUE(printCode(doc).isEmpty()) << doc;
        EXPECT_EQ(state(doc), doc == 104 ? QStringLiteral("32") : QStringLiteral("3")) << doc;
    }
    EXPECT_EQ(menuCount(QStringLiteral("OMINVOUTDA")), before + 1);

    // The note: the ticked lines of the three, each with its order line and customer.
    ASSERT_EQ(note.rows.rowCount(), 3);
    double quantity = 0;
    for (int r = 0; r < note.rows.rowCount(); ++r) {
        quantity += note.rows.value(r, QStringLiteral("Trans_QUANTITY")).toDouble();
        EXPECT_EQ(note.rows.value(r, QStringLiteral("PlanPrtCode_cst")).toString(), note.printCode);
        EXPECT_EQ(note.rows.value(r, QStringLiteral("SHIPTO")).toString(), QStringLiteral("杭州市文三路1号"));
    }
    EXPECT_DOUBLE_EQ(quantity, 2 + 3 + 5);
    const test::PrintedTemplate printed = test::PrintShippedTemplate(QStringLiteral("om_songhuodanCST_OnCst.rmf"), note.rows);
    EXPECT_TRUE(printed.error.isEmpty()) << printed.error.toStdString();
    EXPECT_EQ(printed.pages, 1);
    EXPECT_TRUE(printed.firstPage.contains(note.printCode));
    EXPECT_TRUE(printed.firstPage.contains(QStringLiteral("CST-12")));
    EXPECT_TRUE(printed.firstPage.contains(QStringLiteral("LOT-A")));
    EXPECT_TRUE(printed.pdf);

    // Printed again at once: nothing is left in '3', nothing is written, no work is raised.
    const sales::CustomerNote again = data->PrintCustomerNote(QStringLiteral("C01"), period());
    EXPECT_EQ(again.documents, 0);
    EXPECT_EQ(printCode(101), note.printCode);
    EXPECT_EQ(menuCount(QStringLiteral("OMINVOUTDA")), before + 1);
}

TEST_F(NotesData, APrintCodeIsStampedOnlyIntoTheCustomersSubmittedStockOutsOfThePeriod)
{
    TARN_REQUIRE_DB();
    threeSubmitted();
    EXPECT_EQ(sales::TDeliveryNotes::StampPrintCode(c(), QStringLiteral("C01"), QStringLiteral("DN-X"), period().end,
                                                    period().begin),
              3);
    EXPECT_EQ(printCode(101), QStringLiteral("DN-X"));
    EXPECT_TRUE(printCode(104).isEmpty());
    EXPECT_TRUE(printCode(105).isEmpty());
    EXPECT_EQ(state(101), QStringLiteral("3"));
}

TEST_F(NotesData, PassingOnMovesOnlyTickedSubmittedStockOutsAndRaisesEachCustomersConfirmation)
{
    TARN_REQUIRE_DB();
    customer(1, QStringLiteral("C01"), QString(), QStringLiteral("D05,D06"));
    customer(2, QStringLiteral("C02"));
    order(1, 1, QStringLiteral("C01"), {});
    order(2, 2, QStringLiteral("C02"), {});
    stockOut(201, 1, QStringLiteral("C01"), QStringLiteral("3"), At(19), QStringLiteral("D01"));
    stockOut(202, 1, QStringLiteral("C01"), QStringLiteral("3"), At(19), QStringLiteral("D01"));
    stockOut(203, 2, QStringLiteral("C02"), QStringLiteral("3"), At(19), QStringLiteral("D02"));
    stockOut(204, 2, QStringLiteral("C02"), QStringLiteral("32"), At(19), QStringLiteral("D02"));
    for (int doc : {201, 203, 204})
        tickPrinted(doc);
    const int global = menuCount(QStringLiteral("OMINVOUTDA"));

    // Held to a department: only its ticked documents.
    EXPECT_EQ(data->PassOnTicked(QStringLiteral("D02")), 1);
    EXPECT_EQ(state(203), QStringLiteral("32"));
    EXPECT_EQ(state(201), QStringLiteral("3"));
    EXPECT_EQ(menuCount(QStringLiteral("OMINVOUTDA")), global + 1);   // C02 has no confirmation department

    EXPECT_EQ(data->PassOnTicked(QString()), 1);
    EXPECT_EQ(state(201), QStringLiteral("32"));
    EXPECT_EQ(state(202), QStringLiteral("3"));   // not ticked
    EXPECT_EQ(deptCount(QStringLiteral("OMINVOUTDA"), QStringLiteral("D05")), 1);
    EXPECT_EQ(deptCount(QStringLiteral("OMINVOUTDA"), QStringLiteral("D06")), 1);
    EXPECT_EQ(menuCount(QStringLiteral("OMINVOUTDA")), global + 1);
    EXPECT_EQ(data->PassOnTicked(QString()), 0);
}

TEST_F(NotesData, ANoteOfOneStockOutPrintsWithEitherStandardTemplate)
{
    TARN_REQUIRE_DB();
    threeSubmitted();
    const db::DataSet rows = data->DocumentNoteRows(102, false);
    ASSERT_EQ(rows.rowCount(), 2);   // every line of the document, ticked or not
    EXPECT_EQ(rows.value(0, QStringLiteral("GiveOrderName")).toString(), QStringLiteral("张三"));
    for (const QString& name : {QStringLiteral("om_songhuodan.rmf"), QStringLiteral("om_songhuodanCST.rmf")}) {
        const test::PrintedTemplate printed = test::PrintShippedTemplate(name, rows);
        EXPECT_TRUE(printed.error.isEmpty()) << name.toStdString() << ": " << printed.error.toStdString();
        EXPECT_TRUE(printed.firstPage.contains(QStringLiteral("OUT102"))) << name.toStdString();
        EXPECT_TRUE(printed.pdf) << name.toStdString();
    }
    EXPECT_TRUE(test::PrintShippedTemplate(QStringLiteral("om_songhuodanCST.rmf"), rows).firstPage.contains(QStringLiteral("CST-12")));
    // The reprint's rows carry the print code and the order line's number instead of the giver.
    const db::DataSet again = data->DocumentNoteRows(102, true);
    EXPECT_GE(again.columnIndex(QStringLiteral("PlanPrtCode_cst")), 0);
    EXPECT_GE(again.columnIndex(QStringLiteral("LINE_NUMBER")), 0);
    EXPECT_LT(again.columnIndex(QStringLiteral("GiveOrderName")), 0);
}

} // namespace

// The detail grid's editable cells, driven offscreen on the example's stock-in documents:
// cells written at once or held until 保存 (with the list's own held values, in one
// transaction), refusals and failures, the edit right, and closing with held lines or with a
// cell typed where it is written at once.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "TypeIntoCell.h"
#include "OpenedForm.h"
#include "TypeIntoCell.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PageHolder.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;

namespace {

class DetailEdits : public test::KitEditing {
protected:
    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        // Documents 1 and 2; document n with lots n01.. of quantity 1..n+1.
        for (int doc = 1; doc <= 2; ++doc) {
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                    "INV_DOC_CODE, OPERATE_DOC_NAME, CUR_STATE) VALUES (?, 'I', 'OTHER', ?, '盘盈入库', 'NEW')"),
                     {doc, QStringLiteral("IN24060%1").arg(doc)});
            for (int l = 1; l <= doc + 1; ++l)
                c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, Trans_QUANTITY, "
                                        "WAREHOUSE_AREA_LOCATION_CODE) VALUES (?, ?, ?, ?, 'A-01')"),
                         {doc * 100 + l, doc, QStringLiteral("M-%1").arg(doc * 100 + l), l});
        }
    }
    QVariant Stored(const char* column, int lot)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = ?").arg(QLatin1String(column)),
                          {lot});
    }
    QString DocName(int doc)
    {
        return c().scalar(QStringLiteral("SELECT OPERATE_DOC_NAME FROM inv_material_transactions_main WHERE ID = ?"), {doc})
            .toString();
    }
    static void ShowDoc(ui::ListForm& list, int doc) { list.grid()->setCurrentSourceRow(list.rowOfKey(doc)); }
    // A cell of the detail as its grid edits it.
    static bool EditLine(ui::ListForm& list, int lot, const char* field, const QVariant& value)
    {
        ui::ListRowsModel* lines = list.detailRows();
        const int row = lines->rowOfKey(lot);
        QAbstractItemModel* shown = list.detailGrid()->model();
        return shown->setData(shown->index(list.detailGrid()->viewRow(row), lines->columnOf(QString::fromLatin1(field))),
                              value, Qt::EditRole);
    }
    static QVariant LineCell(ui::ListForm& list, int lot, const char* field)
    {
        ui::ListRowsModel* lines = list.detailRows();
        return lines->data(lines->index(lines->rowOfKey(lot), lines->columnOf(QString::fromLatin1(field))), Qt::EditRole);
    }
    static bool EditDoc(ui::ListForm& list, int doc, const QVariant& value)
    {
        QAbstractItemModel* shown = list.grid()->model();
        const int column = list.listRows()->columnOf(QStringLiteral("OPERATE_DOC_NAME"));
        return shown->setData(shown->index(list.grid()->viewRow(list.rowOfKey(doc)), column), value, Qt::EditRole);
    }
};

// Writes a lot's location in upper case, as a data object with a rule of its own would.
class UpperCaseLots : public ui::TableListEdits {
public:
    UpperCaseLots() : ui::TableListEdits(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")) {}
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override
    {
        ui::TableListEdits::writeValue(conn, key, field, value.typeId() == QMetaType::QString ? value.toString().toUpper() : value);
    }
};

// A data object whose n-th write fails, as a database refusal would.
class FailingLots : public ui::TableListEdits {
public:
    explicit FailingLots(int failing)
        : ui::TableListEdits(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")), failing_(failing)
    {
    }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override
    {
        if (++writes_ == failing_)
            throw db::DbError(QStringLiteral("line is locked"));
        ui::TableListEdits::writeValue(conn, key, field, value);
    }

private:
    int failing_ = 0;
    int writes_ = 0;
};

TEST_F(DetailEdits, TheLinesArePreparedBeforeTheyAreReadAndEveryMarkTakesTheKey)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = NULL WHERE id IN (101, 202)"));
    test::OpenedForm<example::TfrmExampleInDocCheck> list(*dm);
    ShowDoc(list, 2);
    EXPECT_EQ(LineCell(list, 202, "WAREHOUSE_AREA_LOCATION_CODE").toString(), QStringLiteral("RCV"));
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 101).toString(), QStringLiteral("RCV"));   // shown first
    EXPECT_DOUBLE_EQ(list.detailRows()->value(0, QStringLiteral("DOC_TOTAL")).toDouble(), 6.0);
}

TEST_F(DetailEdits, ACellWrittenAtOnceShowsWhatTheDatabaseHolds)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocCheck> list(*dm);
    ShowDoc(list, 2);
    EXPECT_FALSE(list.detailGrid()->isReadOnly());
    UpperCaseLots upper;
    list.setLotEdits(&upper);
    // Another client changes the lot meanwhile: the line read back shows both.
    auto other = db::Connection::open(c().params());
    other->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET EngComment = '另一台电脑' WHERE id = 202"));
    ASSERT_TRUE(EditLine(list, 202, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("k-09")));
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 202).toString(), QStringLiteral("K-09"));
    EXPECT_EQ(LineCell(list, 202, "WAREHOUSE_AREA_LOCATION_CODE").toString(), QStringLiteral("K-09"));
    EXPECT_EQ(LineCell(list, 202, "EngComment").toString(), QStringLiteral("另一台电脑"));
    EXPECT_FALSE(list.hasHeldEdits());
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(DetailEdits, HeldLinesOfSeveralRowsAreSavedWithTheListsValuesInOneTransaction)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocCheck> list(*dm);
    ShowDoc(list, 1);
    ASSERT_TRUE(EditLine(list, 101, "Trans_QUANTITY", QStringLiteral("7.5")));
    // Moving to another document keeps the held line; coming back shows it.
    ShowDoc(list, 2);
    EXPECT_DOUBLE_EQ(LineCell(list, 201, "Trans_QUANTITY").toDouble(), 1.0);
    ASSERT_TRUE(EditLine(list, 203, "EngComment", QStringLiteral("复检")));
    ASSERT_TRUE(EditDoc(list, 2, QStringLiteral("盘亏复核")));
    ShowDoc(list, 1);
    EXPECT_DOUBLE_EQ(LineCell(list, 101, "Trans_QUANTITY").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 101).toDouble(), 1.0);
    EXPECT_TRUE(list.hasHeldEdits());
    ASSERT_TRUE(list.saveButton());
    EXPECT_TRUE(list.saveButton()->isEnabled());

    // The second line fails: nothing is written (the name neither), everything stays held.
    FailingLots failing(2);
    list.setLotEdits(&failing);
    EXPECT_FALSE(list.saveEdits());
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.shown()[0].text.contains(QStringLiteral("line is locked")));
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 101).toDouble(), 1.0);
    EXPECT_EQ(DocName(2), QStringLiteral("盘盈入库"));
    EXPECT_TRUE(list.hasHeldEdits());

    UpperCaseLots lots;
    list.setLotEdits(&lots);
    list.saveButton()->click();
    EXPECT_FALSE(list.hasHeldEdits());
    EXPECT_FALSE(list.saveButton()->isEnabled());
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 101).toDouble(), 7.5);
    EXPECT_EQ(Stored("EngComment", 203).toString(), QStringLiteral("复检"));
    EXPECT_EQ(DocName(2), QStringLiteral("盘亏复核"));
    EXPECT_DOUBLE_EQ(LineCell(list, 101, "Trans_QUANTITY").toDouble(), 7.5);
    ShowDoc(list, 2);
    EXPECT_EQ(LineCell(list, 203, "EngComment").toString(), QStringLiteral("复检"));
}

TEST_F(DetailEdits, ARefusedOrFailedLineValueChangesNothing)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocCheck> list(*dm);
    ShowDoc(list, 1);
    struct Case {
        const char* field;
        QString typed;
        const char* message;
    };
    for (const Case& t : {Case{"Trans_QUANTITY", QStringLiteral("十二"), "MSG07"},
                          Case{"WAREHOUSE_AREA_LOCATION_CODE", QString(31, QLatin1Char('L')), "MSG09"}}) {
        SCOPED_TRACE(t.field);
        op.clear();
        const QVariant before = Stored(t.field, 101);
        EXPECT_FALSE(EditLine(list, 101, t.field, t.typed));
        ASSERT_EQ(op.shown().size(), 1u);
        const QString expected = msg(QStringLiteral("FormKit"), QString::fromLatin1(t.message)).section(QLatin1Char('%'), 0, 0);
        EXPECT_TRUE(op.shown()[0].text.contains(expected)) << op.shown()[0].text.toStdString();
        EXPECT_EQ(LineCell(list, 101, t.field), before);
        EXPECT_FALSE(list.hasHeldEdits());
    }
    // A write at once that fails leaves the line as the database holds it.
    FailingLots failing(1);
    list.setLotEdits(&failing);
    op.clear();
    EXPECT_FALSE(EditLine(list, 101, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("B-07")));
    EXPECT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 101).toString(), QStringLiteral("A-01"));
    EXPECT_EQ(LineCell(list, 101, "WAREHOUSE_AREA_LOCATION_CODE").toString(), QStringLiteral("A-01"));
}

TEST_F(DetailEdits, WithoutTheEditRightTheLinesAreReadOnly)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<example::TfrmExampleInDocCheck> list(*dm);
    EXPECT_TRUE(list.detailGrid()->isReadOnly());
    EXPECT_FALSE(EditLine(list, 101, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("B-07")));
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 101).toString(), QStringLiteral("A-01"));
}

// Held lines are asked about when the list closes, also as a page of a window.
TEST_F(DetailEdits, ClosingWithHeldLinesAsks)
{
    TARN_REQUIRE_DB();
    ui::PageHolder window = test::BuiltInOpening(*dm, [this] { return ui::PageHolder(FormContextOf(*dm)); });
    auto* list = new test::OpenedForm<example::TfrmExampleInDocCheck>(*dm);
    window.addPage(list, QStringLiteral("核对"));
    window.show();
    ASSERT_TRUE(EditLine(*list, 101, "Trans_QUANTITY", 4));
    op.answerConfirm(false);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("FormKit"), QStringLiteral("MSG01")));
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 101).toDouble(), 1.0);
    op.answerConfirm(true);
    EXPECT_TRUE(window.close());
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 101).toDouble(), 4.0);
}

TEST_F(DetailEdits, ACellTypedWhereItIsWrittenAtOnceIsNamedAsSavedAndTheCloseWritesIt)
{
    TARN_REQUIRE_DB();
    ui::PageHolder window = test::BuiltInOpening(*dm, [this] { return ui::PageHolder(FormContextOf(*dm)); });
    auto* list = new test::OpenedForm<example::TfrmExampleInDocCheck>(*dm);
    window.addPage(list, QStringLiteral("核对"));
    window.show();
    ShowDoc(*list, 1);
    const int location = list->detailRows()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    ASSERT_NE(test::TypeIntoCell(list->detailGrid(), list->detailRows()->rowOfKey(101), location, QStringLiteral("B-07")), nullptr);
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 101).toString(), QStringLiteral("A-01")) << "nothing written while typed";

    // The questions before the close (the tab's, the quit's) say that the close saves it, and the
    // close asks nothing of its own.
    const QString saved = msg(QStringLiteral("FormKit"), QStringLiteral("MSG16"));
    EXPECT_TRUE(list->hasUnsavedWork());
    EXPECT_EQ(list->keptOnClose(), saved);
    EXPECT_TRUE(window.hasUnsavedWork());
    EXPECT_EQ(window.keptOnClose(), saved);
    EXPECT_FALSE(window.asksOnClose());
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 101).toString(), QStringLiteral("A-01")) << "asking writes nothing";

    op.clear();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 101).toString(), QStringLiteral("B-07"));
}

// A cell still being typed, its editor open, of a column the list holds until 保存 (of the list
// or of its detail) is the list's own question: the tab's close asks nothing before it, and the
// close asks once. One written at once is no held value and asks nothing of the list's own.
TEST_F(DetailEdits, ACellBeingTypedIntoAHeldColumnIsTheListsOwnQuestion)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocCheck> list(*dm);
    list.resize(900, 600);
    list.show();
    ShowDoc(list, 2);
    const struct {
        const char* field;
        bool detail;
        bool asks;
    } cases[] = {
        {"OPERATE_DOC_NAME", false, true},
        {"Trans_QUANTITY", true, true},
        {"EngComment", true, true},
        {"WAREHOUSE_AREA_LOCATION_CODE", true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        ui::ListRowsModel* rows = k.detail ? list.detailRows() : list.listRows();
        ui::GridView* grid = k.detail ? list.detailGrid() : list.grid();
        const int row = k.detail ? rows->rowOfKey(201) : rows->rowOfKey(2);
        QPointer<QLineEdit> editor = test::TypeIntoCell(grid, row, rows->columnOf(QString::fromLatin1(k.field)), QStringLiteral("7"));
        ASSERT_TRUE(editor);
        EXPECT_FALSE(list.hasHeldEdits()) << "nothing held yet: the text is in the editor";
        EXPECT_EQ(list.asksOnClose(), k.asks);
        QTest::keyClick(editor, Qt::Key_Escape);
        ASSERT_FALSE(list.hasUnsavedWork());
    }

    // Typed and closed: one question, the list's; no keeps the window with the value held.
    QPointer<QLineEdit> editor = test::TypeIntoCell(list.detailGrid(), list.detailRows()->rowOfKey(201),
                                                    list.detailRows()->columnOf(QStringLiteral("Trans_QUANTITY")), QStringLiteral("9"));
    ASSERT_TRUE(editor);
    const QStringList question{msg(QStringLiteral("FormKit"), QStringLiteral("MSG01"))};
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(list.close());
    EXPECT_EQ(op.texts(), question);
    EXPECT_DOUBLE_EQ(LineCell(list, 201, "Trans_QUANTITY").toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 201).toDouble(), 1.0);
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(list.close());
    EXPECT_EQ(op.texts(), question);
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 201).toDouble(), 9.0);
}

} // namespace

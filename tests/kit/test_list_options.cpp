// The options of the list base, driven offscreen on the example's stock-in documents: the
// detail grid of the current row, columns edited at once and on 保存, "全选" / "全不选" over
// every row the query selects, pages and buttons that follow the current row, and the rows
// handed to an action.
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/TGlobalParams.h"
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;

namespace {

// Counts the reads of a paged model (each query is a reset of the model).
class ReadCounter : public QObject {
public:
    explicit ReadCounter(QAbstractItemModel* model)
    {
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

class ListOptions : public test::KitEditing {
protected:
    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        // Documents 1..3 (3 stocked in), document n with n lots of quantity 1..n.
        for (int id = 1; id <= 3; ++id) {
            AddDocument(id, id == 3 ? "8" : "NEW");
            for (int l = 1; l <= id; ++l)
                AddLot(id * 100 + l, id, l, l == 1 ? "A-01" : "B-02");
        }
    }
    void AddDocument(int id, const char* state)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "INV_DOC_CODE, OPERATE_DOC_NAME, CUR_STATE, CREATION_DATE) VALUES (?, 'I', 'OTHER', ?, ?, ?, ?)"),
                 {id, QStringLiteral("IN24050%1").arg(id), QStringLiteral("盘盈入库"), QString::fromLatin1(state),
                  QDateTime(QDate(2024, 5, id), QTime(9, 0))});
    }
    void AddLot(int id, int doc, double quantity, const char* location)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, ITEM_NAME, "
                                "Trans_QUANTITY, WAREHOUSE_AREA_LOCATION_CODE, opState) VALUES (?, ?, ?, ?, ?, ?, 'N')"),
                 {id, doc, QStringLiteral("M-%1").arg(id), QStringLiteral("钢板"), quantity, QString::fromLatin1(location)});
    }
    QVariant Stored(const char* column, int lot)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = ?").arg(QLatin1String(column)),
                          {lot});
    }
    int Ticked()
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE opState = 'Y'")).toInt();
    }
    // A cell of the list as the grid edits it (through the grid's model).
    static bool Edit(ui::ListForm& list, int sourceRow, const char* field, const QVariant& value,
                     int role = Qt::EditRole)
    {
        const int column = list.listRows()->columnOf(QString::fromLatin1(field));
        QAbstractItemModel* shown = list.grid()->model();
        return shown->setData(shown->index(list.grid()->viewRow(sourceRow), column), value, role);
    }
    static QVariant Cell(ui::ListForm& list, int sourceRow, const char* field, int role = Qt::EditRole)
    {
        ui::ListRowsModel* rows = list.listRows();
        return rows->data(rows->index(sourceRow, rows->columnOf(QString::fromLatin1(field))), role);
    }
    static void MakeCurrent(ui::ListForm& list, int sourceRow, int column = 0)
    {
        list.grid()->setCurrentSourceRow(sourceRow, column);
    }
};

// --- The detail grid ----------------------------------------------------------------------------

TEST_F(ListOptions, TheDetailShowsTheCurrentRowsLinesReadOnlyWhenTheRowChanges)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    ASSERT_EQ(list.rowCount(), 3);
    ui::PagedQueryModel* lines = list.detailModel();
    ASSERT_TRUE(lines);
    // The first row is current as the list opens, its lines under it.
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(lines->rowCount(), 1);

    ReadCounter reads(lines);
    MakeCurrent(list, list.rowOfKey(3));
    EXPECT_EQ(reads.count(), 1);
    ASSERT_EQ(lines->rowCount(), 3);
    EXPECT_EQ(lines->value(2, QStringLiteral("ITEM_CODE")).toString(), QStringLiteral("M-303"));
    const int quantity = lines->columnOf(QStringLiteral("Trans_QUANTITY"));
    EXPECT_DOUBLE_EQ(list.detailGrid()->total(quantity), 6.0);

    // Another cell of the same row reads nothing; another row reads its own lines once.
    MakeCurrent(list, list.rowOfKey(3), 2);
    EXPECT_EQ(reads.count(), 1);
    MakeCurrent(list, list.rowOfKey(2));
    EXPECT_EQ(reads.count(), 2);
    EXPECT_EQ(lines->rowCount(), 2);
    EXPECT_DOUBLE_EQ(list.detailGrid()->total(quantity), 3.0);

    // A new query reads its first row's lines once; one that finds nothing leaves the detail empty.
    list.filterBar()->setText(QStringLiteral("IN240503"));
    ASSERT_TRUE(list.runQuery());
    EXPECT_EQ(reads.count(), 3);
    EXPECT_EQ(lines->rowCount(), 3);
    list.filterBar()->setText(QStringLiteral("nothing like this"));
    ASSERT_TRUE(list.runQuery());
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(lines->rowCount(), 0);
}

TEST_F(ListOptions, ALongListStaysPagedAndMovingAlongItReadsOneDocumentsLines)
{
    TARN_REQUIRE_DB();
    // 100,000 more documents, one statement; the lines of a few.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                            "CUR_STATE) WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 100999) "
                            "SELECT i, 'I', 'OTHER', 'IN-' || CAST(i AS VARCHAR(10)), 'NEW' FROM n"));
    AddLot(9001, 1150, 5, "C-03");
    AddLot(9002, 1150, 7, "C-03");
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    EXPECT_EQ(list.rowCount(), ui::PagedQueryModel::DefaultPageSize);
    EXPECT_EQ(list.listRows()->totalRowCount(), 100003);

    ReadCounter reads(list.detailModel());
    for (int row : {1, 2, 153})
        MakeCurrent(list, row);
    EXPECT_EQ(reads.count(), 3);
    EXPECT_EQ(list.keyOfRow(153).toInt(), 1150);
    EXPECT_EQ(list.detailModel()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(list.detailGrid()->total(list.detailModel()->columnOf(QStringLiteral("Trans_QUANTITY"))), 12.0);
    EXPECT_EQ(list.rowCount(), ui::PagedQueryModel::DefaultPageSize);
}

TEST_F(ListOptions, TheDetailsLayoutComesBackForTheSameOperatorOnly)
{
    TARN_REQUIRE_DB();
    auto widthOfDetailColumn = [&](const QString& user, int setTo) {
        dm->GlobalParams().SetUserName(user);
        test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
        list.resize(900, 500);
        list.show();
        QHeaderView* header = list.detailGrid()->horizontalHeader();
        const int width = header->sectionSize(1);
        if (setTo > 0)
            header->resizeSection(1, setTo);
        return width;
    };
    const int opening = widthOfDetailColumn(QStringLiteral("zhang"), 271);
    ASSERT_NE(opening, 271);
    EXPECT_EQ(widthOfDetailColumn(QStringLiteral("zhang"), 0), 271);
    EXPECT_EQ(widthOfDetailColumn(QStringLiteral("li"), 0), opening);
}

// --- Editable columns -----------------------------------------------------------------------------

TEST_F(ListOptions, ColumnsWrittenAtOnceReachTheDatabaseAndShowWhatItHolds)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    const int row = list.rowOfKey(201);
    ASSERT_GE(row, 0);

    ASSERT_TRUE(Edit(list, row, "opState", Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Stored("opState", 201).toString(), QStringLiteral("Y"));
    EXPECT_EQ(Cell(list, row, "opState", Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Another client changes the same row meanwhile: after our write the row shows both.
    auto other = db::Connection::open(c().params());
    other->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'N', EngComment = ? WHERE id = 201"),
                {QStringLiteral("另一台电脑")});
    ASSERT_TRUE(Edit(list, row, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("K-09")));
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 201).toString(), QStringLiteral("K-09"));
    EXPECT_EQ(Cell(list, row, "opState", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(Cell(list, row, "EngComment").toString(), QStringLiteral("另一台电脑"));
    // Both clients tick the row: both writes land, the last one stands.
    other->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'Y' WHERE id = 201"));
    ASSERT_TRUE(Edit(list, row, "opState", Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Stored("opState", 201).toString(), QStringLiteral("Y"));
    EXPECT_EQ(Cell(list, row, "opState", Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(list.hasHeldEdits());
    EXPECT_FALSE(list.saveButton()->isEnabled());
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(ListOptions, HeldValuesAreSavedTogetherWithSave)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    const int a = list.rowOfKey(301);
    const int b = list.rowOfKey(302);
    ASSERT_TRUE(Edit(list, a, "Trans_QUANTITY", QStringLiteral("7.5")));
    ASSERT_TRUE(Edit(list, b, "EngComment", QStringLiteral("复检")));
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 301).toDouble(), 1.0);
    EXPECT_TRUE(Stored("EngComment", 302).isNull());
    EXPECT_DOUBLE_EQ(Cell(list, a, "Trans_QUANTITY").toDouble(), 7.5);
    EXPECT_TRUE(list.saveButton()->isEnabled());

    // The held values stay through a new query, by their rows' keys.
    ASSERT_TRUE(list.runQuery());
    EXPECT_DOUBLE_EQ(Cell(list, list.rowOfKey(301), "Trans_QUANTITY").toDouble(), 7.5);

    list.saveButton()->click();
    EXPECT_FALSE(list.hasHeldEdits());
    EXPECT_FALSE(list.saveButton()->isEnabled());
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 301).toDouble(), 7.5);
    EXPECT_EQ(Stored("EngComment", 302).toString(), QStringLiteral("复检"));
    EXPECT_EQ(Cell(list, list.rowOfKey(302), "EngComment").toString(), QStringLiteral("复检"));
    EXPECT_TRUE(op.shown().empty());
}

// A value the column cannot take is refused with the message of its kind, whether it would
// be written at once or held: nothing changes, the cell keeps its value.
TEST_F(ListOptions, ARefusedValueChangesNothingAndSaysSo)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* field;
        QString typed;
        const char* message;
    };
    const Case cases[] = {
        {"Trans_QUANTITY", QStringLiteral("十二"), "MSG07"},
        {"WAREHOUSE_AREA_LOCATION_CODE", QString(31, QLatin1Char('L')), "MSG09"},
        {"EngComment", QString(201, QChar(0x6599)), "MSG09"},
    };
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    const int row = list.rowOfKey(202);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.field);
        op.clear();
        const QVariant before = Stored(t.field, 202);
        EXPECT_FALSE(Edit(list, row, t.field, t.typed));
        ASSERT_EQ(op.shown().size(), 1u);
        const QString expected = msg(QStringLiteral("FormKit"), QString::fromLatin1(t.message)).section(QLatin1Char('%'), 0, 0);
        EXPECT_TRUE(op.shown()[0].text.contains(expected)) << op.shown()[0].text.toStdString();
        EXPECT_EQ(Stored(t.field, 202), before);
        EXPECT_EQ(Cell(list, row, t.field), before);
        EXPECT_FALSE(list.hasHeldEdits());
    }
}

// A data object whose n-th write fails, as a database refusal would.
class FailingEdits : public ui::TableListEdits {
public:
    explicit FailingEdits(int failing)
        : ui::TableListEdits(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")), failing_(failing)
    {
    }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override
    {
        if (++writes_ == failing_)
            throw db::DbError(QStringLiteral("row is locked"));
        ui::TableListEdits::writeValue(conn, key, field, value);
    }

private:
    int failing_ = 0;
    int writes_ = 0;
};

TEST_F(ListOptions, AFailedWriteSaysWhyAndLeavesTheDatabaseAndTheCellAsTheyWere)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    FailingEdits failing(2);
    list.setEdits(&failing);
    const int row = list.rowOfKey(301);
    // On 保存: the second of two held values fails, so the first is not written either.
    ASSERT_TRUE(Edit(list, row, "Trans_QUANTITY", 9));
    ASSERT_TRUE(Edit(list, row, "EngComment", QStringLiteral("待查")));
    EXPECT_FALSE(list.saveEdits());
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.shown()[0].text.startsWith(msg(QStringLiteral("FormKit"), QStringLiteral("MSG04"))));
    EXPECT_TRUE(op.shown()[0].text.contains(QStringLiteral("row is locked")));
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 301).toDouble(), 1.0);
    EXPECT_TRUE(Stored("EngComment", 301).isNull());
    EXPECT_TRUE(list.hasHeldEdits());   // to be saved again

    // At once: the failing write leaves the tick as the database holds it.
    FailingEdits failsNow(1);
    list.setEdits(&failsNow);
    op.clear();
    EXPECT_FALSE(Edit(list, row, "opState", Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(Stored("opState", 301).toString(), QStringLiteral("N"));
    EXPECT_EQ(Cell(list, row, "opState", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_F(ListOptions, ClosingWithHeldValuesAsks)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    list.show();
    ASSERT_TRUE(Edit(list, list.rowOfKey(101), "Trans_QUANTITY", 4));
    op.answerConfirm(false);
    EXPECT_FALSE(list.close());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("FormKit"), QStringLiteral("MSG01")));
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 101).toDouble(), 1.0);
    op.answerConfirm(true);
    EXPECT_TRUE(list.close());
    EXPECT_DOUBLE_EQ(Stored("Trans_QUANTITY", 101).toDouble(), 4.0);
}

TEST_F(ListOptions, WithoutTheEditRightNothingIsEditedOrTicked)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    EXPECT_TRUE(list.grid()->isReadOnly());
    EXPECT_FALSE(list.tickAllButton()->isEnabled());
    EXPECT_FALSE(Edit(list, 0, "opState", Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(list.setAllTicks(true));
    EXPECT_EQ(Ticked(), 0);
}

// --- 全选 / 全不选 ------------------------------------------------------------------------------

TEST_F(ListOptions, TickAllSetsEveryRowTheQuerySelectsAndReadsTheListAgain)
{
    TARN_REQUIRE_DB();
    // Document 4 with more lots than a page: rows the grid has not read are ticked too.
    AddDocument(4, "NEW");
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, Trans_QUANTITY, opState) "
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                            "SELECT 1000 + i, 4, 'M-X', 1, 'N' FROM n"));
    test::OpenedForm<example::TfrmExampleLotTicks> list(*dm);
    ASSERT_TRUE(Edit(list, list.rowOfKey(101), "opState", Qt::Checked, Qt::CheckStateRole));

    // Under the list's conditions: the lots of document 4 only.
    list.filterBar()->setText(QStringLiteral("IN240504"));
    ASSERT_TRUE(list.runQuery());
    ASSERT_EQ(list.rowCount(), ui::PagedQueryModel::DefaultPageSize);
    MakeCurrent(list, 150);
    list.tickAllButton()->click();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = 4 AND opState = 'Y'"))
                  .toInt(),
              450);
    EXPECT_EQ(Ticked(), 451);   // with the lot ticked before
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(Cell(list, 0, "opState", Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(list.rowCount(), ui::PagedQueryModel::DefaultPageSize);

    list.untickAllButton()->click();
    EXPECT_EQ(Ticked(), 1);
    EXPECT_EQ(Cell(list, 0, "opState", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(op.shown().empty());
}

// --- Ticks kept in the window, inputs above the grid, the inspector under it -----------------------

// Lots 101, 201, 301 lie at A-01; 202, 302, 303 at B-02.
TEST_F(ListOptions, TicksKeptInTheWindowAreNeverWrittenAndANewQueryStartsAgain)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);   // nothing is written: no right needed to tick
    test::OpenedForm<example::TfrmExampleLotMove> list(*dm);
    ASSERT_EQ(list.fromBox()->currentText(), QStringLiteral("A-01"));
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_FALSE(list.grid()->isReadOnly());
    for (int lot : {201, 301, 101})
        ASSERT_TRUE(Edit(list, list.rowOfKey(lot), "opState", Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(Edit(list, list.rowOfKey(101), "opState", Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(Cell(list, list.rowOfKey(301), "opState", Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(list.keysTickedInWindow(QStringLiteral("opState")), (QVariantList{201, 301}));
    // Nothing held, nothing to save, nothing asked on closing.
    EXPECT_EQ(Ticked(), 0);
    EXPECT_FALSE(list.hasHeldEdits());
    EXPECT_TRUE(list.close());
    EXPECT_TRUE(op.shown().empty());

    // Another query (another location, or the same again) starts from the values read.
    list.fromBox()->setCurrentText(QStringLiteral("B-02"));
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_TRUE(list.keysTickedInWindow(QStringLiteral("opState")).isEmpty());
    list.fromBox()->setCurrentText(QStringLiteral("A-01"));
    EXPECT_EQ(Cell(list, list.rowOfKey(201), "opState", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_F(ListOptions, AnActionMovesTheRowsTickedInTheWindowOnly)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotMove> list(*dm);
    for (int lot : {201, 301})
        ASSERT_TRUE(Edit(list, list.rowOfKey(lot), "opState", Qt::Checked, Qt::CheckStateRole));
    list.toBox()->setCurrentText(QStringLiteral("C-09"));   // typed, in no list
    EXPECT_EQ(list.moveTicked(), 2);
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 201).toString(), QStringLiteral("C-09"));
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 301).toString(), QStringLiteral("C-09"));
    EXPECT_EQ(Stored("WAREHOUSE_AREA_LOCATION_CODE", 101).toString(), QStringLiteral("A-01"));
    EXPECT_EQ(Ticked(), 0);
}

TEST_F(ListOptions, InputsStandAboveTheGridAndTheInspectorShowsTheCurrentRowBelowIt)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotMove> list(*dm);
    list.resize(800, 600);
    list.show();
    QCoreApplication::processEvents();
    // The captions name their boxes, in the order added, in a row over the grid.
    QWidget* inputs = list.inputRow();
    ASSERT_TRUE(inputs);
    const QList<QLabel*> labels = inputs->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("原库位"));
    EXPECT_EQ(labels[0]->buddy(), list.fromBox());
    EXPECT_EQ(labels[1]->buddy(), list.toBox());
    EXPECT_LT(list.fromBox()->x(), list.toBox()->x());
    const int gridTop = list.grid()->mapTo(&list, QPoint(0, 0)).y();
    EXPECT_LE(inputs->geometry().bottom(), gridTop);

    ui::RowInspector* inspector = list.rowInspector();
    ASSERT_TRUE(inspector);
    EXPECT_GT(inspector->mapTo(&list, QPoint(0, 0)).y(), gridTop);
    // The first row as the list opens, then the row made current; nothing is edited there.
    EXPECT_EQ(inspector->fieldText(QStringLiteral("ITEM_CODE")), list.valueOfRow(0, QStringLiteral("ITEM_CODE")).toString());
    MakeCurrent(list, list.rowOfKey(301));
    EXPECT_EQ(inspector->fieldText(QStringLiteral("ITEM_CODE")), QStringLiteral("M-301"));
    EXPECT_EQ(inspector->fieldText(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")), QStringLiteral("A-01"));
    EXPECT_FALSE(inspector->setFieldText(QStringLiteral("ITEM_NAME"), QStringLiteral("改名")));
    EXPECT_EQ(Stored("ITEM_NAME", 301).toString(), QStringLiteral("钢板"));
    // A query that finds nothing leaves it empty.
    list.fromBox()->addItem(QStringLiteral("Z-99"));
    list.fromBox()->setCurrentText(QStringLiteral("Z-99"));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(inspector->fieldText(QStringLiteral("ITEM_CODE")).isEmpty());
}

// --- Pages and buttons --------------------------------------------------------------------------

TEST_F(ListOptions, PagesAndButtonsFollowTheCurrentRow)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    ui::PagedQueryModel* byLocation = list.locationsRows();
    // The first page shows the first document's lots by location.
    ASSERT_EQ(list.pages()->currentIndex(), 0);
    EXPECT_EQ(byLocation->rowCount(), 1);
    MakeCurrent(list, list.rowOfKey(3));
    ASSERT_EQ(byLocation->rowCount(), 2);
    EXPECT_EQ(byLocation->value(1, QStringLiteral("LOCATION")).toString(), QStringLiteral("B-02"));
    EXPECT_EQ(byLocation->value(1, QStringLiteral("LOTS")).toInt(), 2);

    // A page not shown reads nothing until it is shown, then the current row's.
    list.pages()->setCurrentIndex(1);
    EXPECT_TRUE(list.summaryLabel()->text().contains(QStringLiteral("IN240503")));
    EXPECT_TRUE(list.summaryLabel()->text().contains(QStringLiteral("总数量：6.00")));
    ReadCounter reads(byLocation);
    MakeCurrent(list, list.rowOfKey(2));
    EXPECT_TRUE(list.summaryLabel()->text().contains(QStringLiteral("IN240502")));
    EXPECT_EQ(reads.count(), 0);
    list.pages()->setCurrentIndex(0);
    EXPECT_EQ(reads.count(), 1);
    EXPECT_EQ(byLocation->rowCount(), 2);

    // "提交" needs a new document as the current row, and the edit right.
    EXPECT_TRUE(list.submitButton()->isEnabled());
    MakeCurrent(list, list.rowOfKey(3));
    EXPECT_FALSE(list.submitButton()->isEnabled());
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<example::TfrmExampleInDocLots> readOnly(*dm);
    EXPECT_EQ(readOnly.currentRow(), 0);
    EXPECT_FALSE(readOnly.submitButton()->isEnabled());
}

TEST_F(ListOptions, AButtonFollowsAConditionOfTheFormsOwn)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
    bool allowed = false;
    QToolButton* design = list.addButton(QStringLiteral("btnDesign"), QStringLiteral("修改报表格式"), [] {},
                                         {.formAllows = [&allowed] { return allowed; }});
    EXPECT_FALSE(design->isEnabled());
    // Asked again whenever the buttons are updated (here: another row, though none is needed).
    allowed = true;
    MakeCurrent(list, list.rowOfKey(3));
    EXPECT_TRUE(design->isEnabled());
    // The rights the rule asks for still hold with it.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<example::TfrmExampleInDocLots> readOnly(*dm);
    QToolButton* write = readOnly.addButton(QStringLiteral("btnWrite"), QStringLiteral("写入"), [] {},
                                            {.needsEdit = true, .formAllows = [] { return true; }});
    EXPECT_FALSE(write->isEnabled());
}

// --- The rows handed to an action ------------------------------------------------------------------

TEST_F(ListOptions, AnActionGetsTheChosenKeysOrTheListsConditions)
{
    TARN_REQUIRE_DB();
    {
        test::OpenedForm<example::TfrmExampleInDocLots> list(*dm);
        // Documents 1 and 2 chosen (3 is stocked in already).
        QItemSelectionModel* chosen = list.grid()->selectionModel();
        chosen->clearSelection();
        for (int key : {1, 3})
            chosen->select(list.grid()->model()->index(list.grid()->viewRow(list.rowOfKey(key)), 0),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(list.chosenKeys(), (QVariantList{list.keyOfRow(list.rowOfKey(1)), list.keyOfRow(list.rowOfKey(3))}));
        EXPECT_EQ(list.submitChosen(), 1);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 1")).toString(),
                  QStringLiteral("8"));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 2")).toString(),
                  QStringLiteral("NEW"));
        EXPECT_EQ(list.valueOfRow(list.rowOfKey(1), QStringLiteral("CUR_STATE")).toString(), QStringLiteral("8"));
    }

    // Ticks stored in the table: the action reads the ticked lots the list selects from the
    // database, also those ticked by another client since the list was read.
    test::OpenedForm<example::TfrmExampleLotTicks> lots(*dm);
    lots.filterBar()->setText(QStringLiteral("IN240503"));
    ASSERT_TRUE(lots.runQuery());
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'Y' WHERE id IN (101, 301, 303)"));
    const ui::ListSelection rows = lots.selection();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + rows.listedKeys() + QStringLiteral(") k"), rows.values).toInt(),
              3);
    lots.printTicked();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QString::fromLatin1(example::InLotsTemplate));
    EXPECT_EQ(shell->prints[0].rows, 2);
}

} // namespace

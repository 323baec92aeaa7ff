// Completion reporting driven offscreen on both databases: opened by its menu code, searched by
// a clicked column, a record made, edited (hours recalculated, worker chosen) and submitted;
// a refused submit writing nothing; a missing first article opening the request on the line;
// worker hours clipped; closing purging the operator's own empty drafts and remembering the
// equipment; proposals removed at opening with 513060.
#include "CompletionFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "production/ProductionForms.h"
#include "production/completion/TfrmMESWKFNSHIN.h"
#include "production/firstarticle/TfrmWipFstForms.h"
#include "production/pay/PieceRate.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

class CompletionForms : public test::CompletionTest {
protected:
    void SetUp() override
    {
        CompletionTest::SetUp();
        if (IsSkipped())
            return;
        previousSettings = qgetenv("TARN_SETTINGS_DIR");
        qputenv("TARN_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        ticketLine(1, 11, 1, 101);
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        if (previousSettings.isNull())
            qunsetenv("TARN_SETTINGS_DIR");
        else
            qputenv("TARN_SETTINGS_DIR", previousSettings);
        CompletionTest::TearDown();
    }
    // Types a value into a record cell as the grid's editor would.
    static void type(TfrmMESWKFNSHIN& form, int row, const char* field, const QVariant& value)
    {
        auto* model = static_cast<ui::DataSetModel*>(form.gridRecords->sourceModel());
        ASSERT_TRUE(model->setData(model->index(row, model->columnOf(QString::fromLatin1(field))), value, Qt::EditRole));
    }
    // Whether the record is among the piece-rate records of the period (1) or not (0).
    int inPieceRatePeriod(int id, const QDate& from, const QDate& to)
    {
        PayFilter f;
        f.from = from;
        f.to = to;
        const BoundQuery q = PieceRate::Records(f);
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + q.sql + QStringLiteral(") t WHERE t.id = ?"),
                          QVariantList(q.values) << id)
            .toInt();
    }
    QTemporaryDir settingsDir;
    QByteArray previousSettings;
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(CompletionForms, OpensByMenuCodeAndSearchesByTheClickedColumn)
{
    const FormEntry* entry = forms.Find(QStringLiteral("MESWKFNSHIN"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmMESWKFNSHIN"));
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    EXPECT_EQ(form.edtSearch->text(), QStringLiteral("0"));
    EXPECT_EQ(form.lblSearch->text(), msg("frmInv_out_Wip", "MSG23"));
    ASSERT_EQ(form.lineCount(), 1);
    EXPECT_EQ(form.currentOpor(), 101);
    EXPECT_EQ(form.cbbEquip->findText(QStringLiteral("E1__车床一")), 1);
    EXPECT_TRUE(form.pages->isTabVisible(form.pages->indexOf(form.pageWorkers)) == false); // 513065 off
    EXPECT_EQ(form.pages->tabText(0), QStringLiteral("工序完工条码采集"));

    // A title click makes its column the search column.
    form.chooseSearchColumn(QStringLiteral("WIP_CODE"));
    EXPECT_EQ(form.lblSearch->text(), msg("frmInv_out_Wip", "MSG25"));
    form.edtSearch->setText(QStringLiteral("WO-9"));
    EXPECT_TRUE(form.btnFindClick());
    EXPECT_EQ(form.lineCount(), 0);
    form.edtSearch->setText(QStringLiteral("WO-1"));
    form.btnFindClick();
    EXPECT_EQ(form.lineCount(), 1);
    // An empty text stops with the label; without the add right a filter is needed.
    form.edtSearch->clear();
    EXPECT_FALSE(form.btnFindClick());
    EXPECT_EQ(shown().value(0), msg("frmInv_out_Wip", "MSG25") + msg("frmMESWKFNSHIN", "MSG36"));
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TfrmMESWKFNSHIN> limited(*dm);
    EXPECT_EQ(limited.lineCount(), 0);
    EXPECT_EQ(shown(), QStringList{msg("frmMESWKFNSHIN", "MSG35")});
    limited.cbbEquip->setCurrentText(QStringLiteral("E1__车床一"));
    EXPECT_TRUE(limited.btnFindClick());
    EXPECT_EQ(limited.lineCount(), 1);
}

TEST_F(CompletionForms, RecordsAreEditedAndSubmittedAndARefusalWritesNothing)
{
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    ASSERT_EQ(form.currentOpor(), 101);
    form.BitBtn1Click();
    ASSERT_GT(form.currentRecord(), 0);
    const int id = form.currentRecord();
    // A second record waits for the first to be submitted.
    form.BitBtn1Click();
    EXPECT_EQ(shown(), QStringList{msg("frmMESWKFNSHIN", "MSG10")});

    // Typed quantities are written at once with the hours recalculated (6 min a piece, the
    // set-up while nothing has passed).
    type(form, 0, "ActFinishQty", 10);
    type(form, 0, "QTY_CHECK_PASSED", 10.6);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActUsedHour FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), 1.5);
    form.recordWorkerChosen(0, 1, QStringLiteral("OP1"), QStringLiteral("张三"));
    EXPECT_EQ(text(QStringLiteral("SELECT OperatorManName FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), QStringLiteral("张三"));

    // 10.6 passed of 10 scheduled is refused, and nothing changes.
    EXPECT_FALSE(form.BitBtn3Click());
    EXPECT_EQ(shown(), QStringList{msg("frmMESWKFNSHIN", "MSG16")});
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(HasChanged, '-') FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), QStringLiteral("-"));
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 101")), QStringLiteral("N"));

    type(form, 0, "QTY_CHECK_PASSED", 10);
    ASSERT_TRUE(form.BitBtn3Click()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 101")), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = 11")), 10);
    EXPECT_EQ(form.lineCount(), 0); // the closed line leaves the list
}

TEST_F(CompletionForms, TypedTimesAreStoredAndTheEndDecidesThePieceRatePeriod)
{
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    form.BitBtn1Click();
    const int id = form.currentRecord();
    ASSERT_GT(id, 0);
    // A night shift that runs from the last day of one month into the next.
    const QDateTime start(QDate(2024, 4, 30), QTime(22, 0)), end(QDate(2024, 5, 1), QTime(6, 30));
    type(form, 0, "ActStart_time", start);
    type(form, 0, "ActEnd_time", end);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ActStart_time FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}).toDateTime(), start);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ActEnd_time FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}).toDateTime(), end);

    EXPECT_EQ(inPieceRatePeriod(id, QDate(2024, 5, 1), QDate(2024, 5, 31)), 1);
    EXPECT_EQ(inPieceRatePeriod(id, QDate(2024, 4, 1), QDate(2024, 4, 30)), 0);
}

// The start and end are typed into the cell's own editor: what is no day and time, and a
// blank, are refused with the stored time kept; an accepted time is stored as the piece-rate
// period compares it (SQLite returns it as text, PostgreSQL as a date-time).
TEST_F(CompletionForms, TypedTimesAreReadAsDatesOrRefusedAndTheEndFallsInItsPeriod)
{
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    form.BitBtn1Click();
    const int id = form.currentRecord();
    ASSERT_GT(id, 0);
    auto* model = static_cast<ui::DataSetModel*>(form.gridRecords->sourceModel());
    QAbstractItemDelegate* delegate = form.gridRecords->itemDelegate();
    const auto typeInto = [&](const char* field, const QString& typed) {
        const QModelIndex cell = model->index(0, model->columnOf(QString::fromLatin1(field)));
        std::unique_ptr<QWidget> editor(delegate->createEditor(form.gridRecords->viewport(), {}, cell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr);
        delegate->setEditorData(line, cell);
        line->setText(typed);
        delegate->setModelData(line, model, cell);
    };
    const auto stored = [&](const char* field) {
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = ?").arg(QString::fromLatin1(field)), {id});
    };
    const auto inPeriod = [&](const QDate& from, const QDate& to) { return inPieceRatePeriod(id, from, to) == 1; };
    typeInto("ActStart_time", QStringLiteral("2026/11/30 22:00"));
    const struct {
        const char* typed;
        QDateTime end;   // invalid: refused, the end before it kept
    } cases[] = {
        {"2026/12/1 6:30", QDateTime(QDate(2026, 12, 1), QTime(6, 30))},
        {"abc", {}},
        {"", {}},
        {"2026-12-16 09:45", QDateTime(QDate(2026, 12, 16), QTime(9, 45))},
        {"2026/12/16 9:45", QDateTime(QDate(2026, 12, 16), QTime(9, 45))},
    };
    QDateTime end;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        shown();   // forget what was said
        typeInto("ActEnd_time", QString::fromUtf8(k.typed));
        if (k.end.isValid()) {
            end = k.end;
            EXPECT_EQ(shown(), QStringList());
        } else {
            const char* key = QByteArray(k.typed).isEmpty() ? "MSG15" : "MSG14";
            EXPECT_EQ(shown(), QStringList{QStringLiteral("结束：") + msg("FormKit", key)});
        }
        EXPECT_EQ(db::ToDateTime(stored("ActEnd_time")), end);
        if (test::CurrentKind() == db::Kind::SQLite) {
            EXPECT_EQ(stored("ActEnd_time").toString(), end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        EXPECT_TRUE(inPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31)));
        EXPECT_FALSE(inPeriod(QDate(2026, 11, 1), QDate(2026, 11, 30)));
    }
    EXPECT_EQ(db::ToDateTime(stored("ActStart_time")), QDateTime(QDate(2026, 11, 30), QTime(22, 0)));
    // A day's last second falls in it, its next midnight in the next one.
    typeInto("ActEnd_time", QStringLiteral("2026-12-31 23:59:59"));
    EXPECT_TRUE(inPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    typeInto("ActEnd_time", QStringLiteral("2027-01-01 00:00"));
    EXPECT_FALSE(inPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    EXPECT_TRUE(inPeriod(QDate(2027, 1, 1), QDate(2027, 1, 31)));
}

// Records an older version stored: on SQLite the times as the operator typed them, an empty
// text for a cleared cell, a text that is no date; PostgreSQL typed the columns and kept only
// times. The upgrade step gives each time the stored form (SQLite) and changes nothing else;
// the records are then edited in the form and found in their piece-rate period, also the one
// whose start is still no date. A refused save says why.
TEST_F(CompletionForms, RecordsAnOlderVersionStoredAreEditedAndFoundInTheirPeriod)
{
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    const auto at = [](int month, int day, int hour, int minute) {
        return QVariant(QDateTime(QDate(2026, month, day), QTime(hour, minute)));
    };
    const struct {
        int id;
        QVariant start, end, audit;    // as stored on SQLite
        const char* startAfter;        // what the step leaves ("" for NULL)
        const char* endAfter;
        QVariant pgStart, pgEnd;       // as stored on PostgreSQL
    } rows[] = {
        {9101, QStringLiteral("2026/11/30 22:00"), QStringLiteral("2026/12/1 6:30"), QStringLiteral("2026.12.2 8:05:09"),
         "2026-11-30 22:00:00", "2026-12-01 06:30:00", at(11, 30, 22, 0), at(12, 1, 6, 30)},
        {9102, QStringLiteral(""), QStringLiteral("2026-12-1"), QVariant(), "", "2026-12-01 00:00:00", QVariant(), at(12, 1, 0, 0)},
        {9103, QStringLiteral("夜班"), QStringLiteral("2026-12-03T06:30:00.000"), QVariant(), "夜班", "2026-12-03 06:30:00",
         QVariant(), at(12, 3, 6, 30)},
        {9104, QStringLiteral("2026/2/30 6:30"), QStringLiteral("  "), QVariant(), "2026/2/30 6:30", "", QVariant(), QVariant()},
    };
    for (const auto& r : rows)
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, OperatorManCode, "
                                "ActStart_time, ActEnd_time, AuditTime, CREATED_BY) VALUES (?, 101, 11, 1, 'OP1', ?, ?, ?, 7)"),
                 {r.id, lite ? r.start : r.pgStart, lite ? r.end : r.pgEnd, lite ? r.audit : QVariant()});
    // The upgrade of the older database runs the step.
    db::SchemaStep step;
    for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
        if (s.resource.contains(QStringLiteral("completion_record_times")))
            step = s;
    ASSERT_GT(step.number, 0);
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {step.module, step.number});
    ASSERT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    const auto stored = [&](int id, const char* field) {
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = ?").arg(QString::fromLatin1(field)), {id});
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        if (lite) {
            // Text the step wrote, or left because it names no day and time.
            EXPECT_EQ(stored(r.id, "ActStart_time").toString(), QString::fromUtf8(r.startAfter));
            EXPECT_EQ(stored(r.id, "ActStart_time").isNull(), QByteArray(r.startAfter).isEmpty());
            EXPECT_EQ(stored(r.id, "ActEnd_time").toString(), QString::fromUtf8(r.endAfter));
            EXPECT_EQ(stored(r.id, "ActEnd_time").isNull(), QByteArray(r.endAfter).isEmpty());
        } else {
            // The columns are typed: the step left the times as they were.
            EXPECT_EQ(db::ToDateTime(stored(r.id, "ActStart_time")), db::ToDateTime(r.pgStart));
            EXPECT_EQ(db::ToDateTime(stored(r.id, "ActEnd_time")), db::ToDateTime(r.pgEnd));
        }
    }
    if (lite) {
        EXPECT_EQ(stored(9101, "AuditTime").toString(), QStringLiteral("2026-12-02 08:05:09"));
    } else {
        EXPECT_EQ(text(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_name = "
                                      "'wip_tech_opor_detail' AND column_name = 'actend_time'")),
                  QStringLiteral("timestamp without time zone"));
    }

    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    ASSERT_EQ(form.currentOpor(), 101);
    auto* model = static_cast<ui::DataSetModel*>(form.gridRecords->sourceModel());
    const auto rowOf = [&](int id) {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->dataSet()->value(r, QStringLiteral("id")).toInt() == id)
                return r;
        return -1;
    };
    const auto finish = [&](int id) { return num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}); };
    // 加工数量 changed to 5 stays, the start that is no date with it; each record is found in
    // December and not in November.
    for (int id : {9101, 9103}) {
        SCOPED_TRACE(id);
        shown();
        type(form, rowOf(id), "ActFinishQty", 5);
        EXPECT_EQ(shown(), QStringList());
        EXPECT_DOUBLE_EQ(finish(id), 5);
        EXPECT_EQ(inPieceRatePeriod(id, QDate(2026, 12, 1), QDate(2026, 12, 31)), 1);
        EXPECT_EQ(inPieceRatePeriod(id, QDate(2026, 11, 1), QDate(2026, 11, 30)), 0);
    }
    if (lite) {
        EXPECT_EQ(stored(9103, "ActStart_time").toString(), QStringLiteral("夜班"));
    }

    // A time typed that is no day and time is refused with the reason, the record as it was.
    QString refusal;
    Completion completion(*dm);
    EXPECT_FALSE(completion.SaveRecord({{QStringLiteral("id"), 9101}, {QStringLiteral("actfinishqty"), 6},
                                        {QStringLiteral("actend_time"), QStringLiteral("夜班")}},
                                       &refusal));
    EXPECT_EQ(refusal, QStringLiteral("MSG40"));
    EXPECT_EQ(completion.MessageArgs(), QStringList{QStringLiteral("夜班")});
    EXPECT_DOUBLE_EQ(finish(9101), 5);
    EXPECT_EQ(db::ToDateTime(stored(9101, "ActEnd_time")), QDateTime(QDate(2026, 12, 1), QTime(6, 30)));
    // A record another client submitted meanwhile: the edit is refused with a word and the
    // record shows as stored.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HasChanged = 'Y' WHERE id = 9102"));
    shown();
    type(form, rowOf(9102), "ActFinishQty", 7);
    EXPECT_EQ(shown(), QStringList{msg("frmMESWKFNSHIN", "MSG39")});
    EXPECT_DOUBLE_EQ(finish(9102), 1);
    EXPECT_DOUBLE_EQ(model->dataSet()->value(rowOf(9102), QStringLiteral("ActFinishQty")).toDouble(), 1);
}

TEST_F(CompletionForms, TheEarlierOperationRefusalShowsItsLineBreaks)
{
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET CHECKTECH_FIRST = 'N' WHERE id = 12"));
    ticketLine(1, 12, 2, 102, 20, 12, 10, false);
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_CHECK_PASSED = 3 WHERE ID = 11"));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_CHECK_PASSED = 1 WHERE ID = 12"));
    draft(102, {3, 0, 3});
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    form.showLine(102);
    ASSERT_EQ(form.currentOpor(), 102);
    EXPECT_FALSE(form.BitBtn3Click());
    const QString said = shown().value(0);
    EXPECT_TRUE(said.startsWith(QStringLiteral("本工序加工数量应小于或等于前道工序的检验通过数量，\n前道工序通过数量为：3\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1Char('\\'))) << said.toStdString();
}

TEST_F(CompletionForms, SavingSaysWhatIsMissing)
{
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    ASSERT_EQ(form.currentOpor(), 101);
    // No record to save yet.
    form.BitBtn2Click();
    EXPECT_EQ(shown(), QStringList{msg("frmMESWKFNSHIN", "MSG13")});
    form.BitBtn1Click();
    ASSERT_GT(form.currentRecord(), 0);
    form.BitBtn2Click(); // the ticket's operator is its worker
    EXPECT_TRUE(shown().isEmpty());
    type(form, 0, "OperatorManCode", QString());
    form.BitBtn2Click();
    EXPECT_EQ(shown(), QStringList{msg("frmMESWKFNSHIN", "MSG14")});
}

TEST_F(CompletionForms, SubmittedRecordsStayAndAMissingFirstArticleOpensTheRequest)
{
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET CHECKTECH_FIRST = 'Y' WHERE id = 11"));
    const int id = draft(101, {10, 0, 10});
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    ASSERT_EQ(form.currentRecord(), id);
    EXPECT_FALSE(form.BitBtn3Click());
    EXPECT_EQ(shown().value(0), msg("frmMESWKFNSHIN", "MSG11"));
    auto* request = qobject_cast<TfrmWipFstTech_New*>(shell->FormInstance(QStringLiteral("TfrmWipFstTech_New")));
    ASSERT_NE(request, nullptr);
    // On the line, with the order's operations in sight and the line current among them; so
    // again when the request form was open already and showed something else.
    const auto onTheLine = [&] {
        EXPECT_EQ(request->cbbEquip->currentText(), QStringLiteral("E1"));
        ASSERT_GE(request->currentRow(), 0);
        EXPECT_EQ(request->keyOfRow(request->currentRow()).toInt(), 11);
        EXPECT_EQ(request->pages()->currentWidget(), request->operationLines);
        QAbstractItemModel* ops = request->operationLines->sourceModel();
        const int current = request->operationLines->currentSourceRow();
        ASSERT_GE(current, 0);
        EXPECT_EQ(ops->data(ops->index(current, 1)).toString(), QStringLiteral("T1"));
    };
    onTheLine();
    request->pages()->setCurrentIndex(0);
    request->cbbEquip->setCurrentText(QStringLiteral("E2"));
    EXPECT_FALSE(form.BitBtn3Click());
    EXPECT_EQ(shell->FormInstance(QStringLiteral("TfrmWipFstTech_New")), request);
    onTheLine();
    shown();

    // A submitted record is neither changed nor deleted here.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HasChanged = 'Y' WHERE id = ?"), {id});
    form.btnFindClick();
    ASSERT_EQ(form.currentRecord(), id);
    EXPECT_FALSE(form.BitBtn4->isEnabled());
    form.BitBtn4Click();
    type(form, 0, "ActFinishQty", 3);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {id}), 10);
}

TEST_F(CompletionForms, WorkerHoursAreClippedOnThePage)
{
    dm->GlobalParams().SetSys513065On(true);
    dm->GlobalParams().SetSys513065Value(20);
    const int id = draft(101, {10, 0, 10});
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    EXPECT_TRUE(form.pages->isTabVisible(form.pages->indexOf(form.pageWorkers)));
    ASSERT_EQ(form.currentRecord(), id);
    ASSERT_EQ(form.cbbWorker->count(), 1);
    ASSERT_TRUE(form.addWorker(form.cbbWorker->itemData(0).toInt()));
    ASSERT_EQ(form.gridWorkers->sourceModel()->rowCount(), 1);
    // Standard 10 x 6 min + 30 min set-up = 1.5 h; 20 % allowance: 1.8 at most.
    form.setWorkerHours(0, 2.5);
    EXPECT_EQ(shown(), QStringList{msg("frmMESWKFNSHIN", "MSG32")});
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT WorkHours FROM WIP_TECH_OP_WORKHours WHERE OpDid = ?"), {id}), 1.8);
}

TEST_F(CompletionForms, ClosingPurgesOwnEmptyDraftsAndRemembersTheEquipment)
{
    {
        test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
        form.show();
        form.BitBtn1Click();
        type(form, 0, "ActFinishQty", 0);
        // Another operator's empty draft stays.
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, CREATED_BY) "
                                "VALUES (9001, 101, 11, 0, 99)"));
        form.cbbEquip->setCurrentText(QStringLiteral("E1__车床一"));
        EXPECT_TRUE(form.close());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail")), 1);
    test::OpenedForm<TfrmMESWKFNSHIN> again(*dm);
    EXPECT_EQ(again.cbbEquip->currentText(), QStringLiteral("E1__车床一"));
}

TEST_F(CompletionForms, OpeningWithRescheduleOnRemovesProposalsAndChecksTheOption)
{
    order(2, QStringLiteral("01"));
    line(21, 2, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 12);
    line(31, 77, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 12); // its order is gone
    c().exec(QStringLiteral("INSERT INTO WIP_LINES_TIE_ADD (WIP_LINE_ID, TIE_ID) SELECT ID, 5 FROM WIP_LINES"));
    dm->GlobalParams().SetSys513060(true);
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    EXPECT_TRUE(form.chkUpdTime->isChecked());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")), 1);
    // Only the remaining line keeps its tool tie.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_TIE_ADD t JOIN WIP_LINES l ON l.ID = t.WIP_LINE_ID")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_TIE_ADD")), 1);
    dm->GlobalParams().SetViaInternet(true);
    test::OpenedForm<TfrmMESWKFNSHIN> remote(*dm);
    EXPECT_FALSE(remote.chkUpdTime->isChecked());
}

TEST_F(CompletionForms, ALateFinishAsksToMoveTheFollowingWorkAndClosedOrdersCloseTheirLines)
{
    dm->GlobalParams().SetSys513060(true);
    draft(101, {10, 0, 10});
    ticketLine(2, 21, 2, 201);
    {
        test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
        form.show();
        ASSERT_TRUE(form.showLine(101));
        // Planned to end on 10 May: the server's time is more than 1.2 days later.
        op.answerConfirm(false);
        ASSERT_TRUE(form.BitBtn3Click());
        EXPECT_TRUE(shown().contains(msg("frmMESWKFNSHIN", "MSG33")));
        EXPECT_EQ(form.lineCount(), 1);
        // The order of the line left is closed since the list was read: "关闭工单" closes the line.
        c().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id = 2"));
        op.answerConfirm(true);
        form.btnCancelClick();
        EXPECT_EQ(text(QStringLiteral("SELECT HasChanged FROM WIP_TECH_OPOR WHERE id = 201")), QStringLiteral("Y"));
        EXPECT_EQ(form.lineCount(), 0);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE '取消工单：TK-2%'")), 1);
}

TEST_F(CompletionForms, OnlyAFinishInThisSubmitMovesTheFollowingWork)
{
    dm->GlobalParams().SetSys513060(true);
    // 5 pieces reported earlier; this submit closes the line with nothing more done.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                            "HasChanged, OperatorManCode, ActUsedHour) VALUES (9001, 101, 11, 5, 5, 'Y', 'OP1', 1)"));
    draft(101, {0});
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    ASSERT_TRUE(form.showLine(101));
    op.answerConfirm(true);
    ASSERT_TRUE(form.BitBtn3Click()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown().contains(msg("frmMESWKFNSHIN", "MSG18")));
    EXPECT_FALSE(shown().contains(msg("frmMESWKFNSHIN", "MSG33")));
}

TEST_F(CompletionForms, DeletingAComponentNeedsTheAddRight)
{
    for (const bool canAdd : {true, false}) {
        dm->GlobalParams().SetCanAdd(canAdd);
        test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
        EXPECT_EQ(form.btnDelSub->isEnabled(), canAdd);
    }
}

} // namespace

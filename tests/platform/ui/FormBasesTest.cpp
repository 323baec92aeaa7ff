// The three form bases and the long run, driven offscreen on both databases: a document's
// actions follow its state and the rights, its changes are saved in one transaction and
// closing with unsaved changes asks; a list opens the document of a row and reads every page
// before it exports; a category tree is read level by level and moves nodes and rows by
// drag; long work runs on a worker with its own connection, and a cancel gives the form back
// at once with what it showed before.
#include "FormKitFixture.h"
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QLineEdit>
#include <atomic>

using namespace tarn;
using ui::DocumentAction;
using ui::DocumentForm;
using ui::GridColumn;
using ui::InspectorRow;

namespace {

// Drives real form widgets on a test database and compares what the widgets show, what the tables
// hold and what the operator was told. The fixture gives the forms a context with the test's
// connection, an operator that answers from a script, and services that record prints, exports and
// opened forms. A document's data object is made first and handed to its form by reference, so it
// has to outlive the form. Long runs get only the connection's parameters and work on a second
// connection, so their results may be read only after waiting for them. The tree tests extend the
// same fixture with category tables.
class FormBases : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        test::MakeDocuments(*conn);
        services = std::make_shared<test::FakeServices>();
        settings = std::make_shared<test::MemorySettings>();
    }

    // The context holds plain pointers to the connection and the operator, which stay with the
    // fixture, so a form must not outlive the test. The rights are filled by position, so the
    // order of the three flags matters. By default only the edit right is given.
    ui::FormContext Context(bool canEdit = true, bool canAdd = false, bool canPrint = false)
    {
        ui::FormContext ctx;
        ctx.conn = conn.get();
        ctx.op = &op;
        ctx.services = services;
        ctx.settings = settings;
        ctx.operatorName = QStringLiteral("zhang");
        ctx.rights = {canEdit, canAdd, canPrint};
        return ctx;
    }

    // A fresh data object for each form makes it read from the database and not from what an
    // earlier form left in memory.
    std::unique_ptr<ui::TableDocument> Data()
    {
        return std::make_unique<ui::TableDocument>(*conn, test::KitTables(), test::KitKeys(*conn));
    }

    // The form works on the caller's data object. Declare the data before the form, so that the
    // form is destroyed first.
    std::unique_ptr<DocumentForm> Form(ui::DocumentData& data, const ui::FormContext& ctx)
    {
        auto form = std::make_unique<DocumentForm>(ctx, data);
        form->setHeaderRows({InspectorRow::text(QStringLiteral("DOC_CODE"), QStringLiteral("单号")),
                             InspectorRow::date(QStringLiteral("DOC_DATE"), QStringLiteral("日期")),
                             InspectorRow::text(QStringLiteral("NOTE"), QStringLiteral("说明"))});
        // The order counts: the test for new documents writes the item through column 0 and the
        // quantity through column 1.
        form->setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"), true),
                              GridColumn::text(QStringLiteral("QTY"), QStringLiteral("数量"), true)});
        return form;
    }

    int Count(const QString& sql, const QVariantList& values = {})
    {
        return conn->scalar(sql, values).toInt();
    }

    // A statement that runs for many seconds unless it is interrupted.
    QString SlowSelect() const
    {
        // PostgreSQL sleeps for 60 seconds, while SQLite has to count a recursion up to 500
        // million. In both, the slow part is a one-row subquery joined to kit_doc, so the result
        // still has the columns ID and DOC_CODE that a list needs.
        if (conn->params().kind == db::Kind::PostgreSQL)
            return QStringLiteral("SELECT d.* FROM kit_doc d, (SELECT pg_sleep(60)) s");
        return QStringLiteral("SELECT d.* FROM kit_doc d, (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                              "FROM n WHERE i < 500000000) SELECT COUNT(*) AS c FROM n) s");
    }

    // Set the answer before the step that asks. Everything shown is collected until clear(), so
    // counts of messages include those of earlier steps in the same test.
    test::ScriptedOperator op;
    // The contexts share these services, so what a form prints, exports or opens can be read here
    // afterwards.
    std::shared_ptr<test::FakeServices> services;
    std::shared_ptr<test::MemorySettings> settings;
};

// --- Document --------------------------------------------------------------------------------

TEST_F(FormBases, DocumentActionsFollowStateRightsAndEditing)
{
    test::AddDocument(*conn, 1, QStringLiteral("NEW"));
    test::AddDocument(*conn, 2, QStringLiteral("SENT"));
    using A = DocumentAction;
    // Every action in this list is checked in each case, so one missing from a case's own list is
    // expected to be disabled.
    const std::vector<A> all{A::New, A::Edit, A::Save, A::Cancel, A::Delete, A::Submit, A::Print, A::Export,
                             A::AddLine, A::First, A::Prior, A::Next, A::Last};
    // Two documents are open. At index 0 only Next and Last lead anywhere, at index 1 only First
    // and Prior. While editing, moving to another document and printing are off, but Export stays
    // on.
    const struct Case {
        const char* name;
        bool canEdit;
        int document; // index among the two
        bool edit;    // 编辑 pressed
        std::vector<A> enabled;
    } cases[] = {
        {"new document, edit right", true, 0, false, {A::New, A::Edit, A::Delete, A::Submit, A::Print, A::Export, A::Next, A::Last}},
        {"sent document", true, 1, false, {A::New, A::Print, A::Export, A::First, A::Prior}},
        {"no edit right", false, 0, false, {A::Print, A::Export, A::Next, A::Last}},
        {"editing", true, 0, true, {A::Save, A::Cancel, A::Export, A::AddLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Data();
        auto form = Form(*data, Context(c.canEdit));
        ASSERT_TRUE(form->openDocuments({1, 2}, c.document));
        if (c.edit) {
            ASSERT_TRUE(form->editDocument());
        }
        for (A a : all) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), a) != c.enabled.end();
            // The form's own answer and its button are compared separately, so that a button left
            // behind after a change of state is noticed.
            EXPECT_EQ(form->isEnabled(a), expected) << "action " << int(a);
            EXPECT_EQ(form->button(a)->isEnabled(), expected) << "button " << int(a);
        }
    }
    // A form that reserves new documents to the advanced right.
    auto data = Data();
    auto form = Form(*data, Context(true, false));
    // Both bits are needed now. The operator has the edit right alone, which was enough for New in
    // the first case above and no longer is.
    form->requireRights(A::New, ui::EditRight | ui::AddRight);
    ASSERT_TRUE(form->openDocuments({1}, 0));
    EXPECT_FALSE(form->isEnabled(A::New));
}

TEST_F(FormBases, NewDocumentWithItsLinesIsSavedInOneTransaction)
{
    test::AddDocument(*conn, 1, QStringLiteral("NEW"));
    auto data = Data();
    auto form = Form(*data, Context());
    // With one document already open, the new one must become the second, hence "2 / 2" after the
    // save.
    ASSERT_TRUE(form->showFirst());
    ASSERT_TRUE(form->newDocument());
    EXPECT_EQ(form->stateLabel()->text(), QStringLiteral("状态：NEW"));
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("DOC_CODE"), QStringLiteral("DOC0100")));
    for (const char* item : {"A-1", "A-2"}) {
        ASSERT_TRUE(form->addLine());
        // The added line becomes the current one. Its row is asked for in terms of the model,
        // since the position in the view need not be the same.
        const int row = form->linesGrid()->currentSourceRow();
        ASSERT_TRUE(form->linesModel()->setData(form->linesModel()->index(row, 0), QString::fromLatin1(item)));
        ASSERT_TRUE(form->linesModel()->setData(form->linesModel()->index(row, 1), 5.0));
    }
    ASSERT_TRUE(form->saveDocument());
    // Read after the save, the key leads to the stored document and its lines, and it is used
    // again below to show that a failed save changed nothing.
    const QVariant key = data->key();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kit_doc WHERE DOC_CODE = 'DOC0100' AND ID = ?"), {key}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kit_line WHERE HEADER_ID = ?"), {key}), 2);
    EXPECT_EQ(form->positionLabel()->text(), QStringLiteral("2 / 2"));
    EXPECT_FALSE(form->isEditing());

    // A line the database refuses (no item) leaves nothing of the save behind.
    ASSERT_TRUE(form->editDocument());
    // The change to the header is valid in itself. It must still not reach the table, because the
    // line added next fails in the same save.
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("NOTE"), QStringLiteral("changed")));
    ASSERT_TRUE(form->addLine());
    EXPECT_FALSE(form->saveDocument());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kit_doc WHERE NOTE = 'changed'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kit_line WHERE HEADER_ID = ?"), {key}), 2);
    // The operator's work survives the failure: the form is still editing, with the changed note
    // and three lines on screen while the table holds two.
    EXPECT_TRUE(form->isEditing());
    EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("NOTE")), QStringLiteral("changed"));
    EXPECT_EQ(form->linesModel()->rowCount(), 3);
    // Exactly one message in the whole test so far, so the successful save before it said nothing.
    EXPECT_EQ(op.shown().size(), 1u);

    // Back to what is stored: the note is empty again because the document was saved without one,
    // and the third line is gone.
    form->cancelEdit();
    EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("NOTE")), QString());
    EXPECT_EQ(form->linesModel()->rowCount(), 2);
}

TEST_F(FormBases, ClosingWithUnsavedChangesAsks)
{
    test::AddDocument(*conn, 1, QStringLiteral("NEW"));
    // The field errors counts the messages that follow the question, so a case expects one message
    // plus that number.
    const struct Case {
        const char* name;
        bool answer;
        QString note;   // typed into the header
        bool closes;
        QString stored; // NOTE in the database afterwards
        int errors;
    } cases[] = {
        {"no keeps it open and unchanged", false, QStringLiteral("typed"), false, QStringLiteral("note 1"), 0},
        {"yes saves and closes", true, QStringLiteral("typed"), true, QStringLiteral("typed"), 0},
        {"yes with a failing save keeps the changes", true, QStringLiteral("far too long a note"), false,
         QStringLiteral("note 1"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case stores "typed", so each round puts the old note back before it starts.
        conn->exec(QStringLiteral("UPDATE kit_doc SET NOTE = 'note 1' WHERE ID = 1"));
        op.clear();
        auto data = Data();
        auto form = Form(*data, Context());
        ASSERT_TRUE(form->showFirst());
        form->show();
        ASSERT_TRUE(form->editDocument());
        // The text goes into the editor widget itself and not through setFieldText, so the form
        // has to fetch it from there when it closes.
        auto* note = form->inspector()->editor(QStringLiteral("NOTE"));
        ASSERT_TRUE(note);
        // Typed and not yet left: the guard still sees it.
        qobject_cast<QLineEdit*>(note)->setText(c.note);
        // close() asks and acts before it returns, so the answer has to be ready by now.
        op.answerConfirm(c.answer);
        EXPECT_EQ(form->close(), c.closes);
        // This one must stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(op.shown().size(), size_t(1 + c.errors));
        EXPECT_EQ(op.shown().front().kind, QStringLiteral("confirm"));
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT NOTE FROM kit_doc WHERE ID = 1")).toString(), c.stored);
        // A form that stayed open must be as it was: still editing and with the typed text, also
        // after the save has failed.
        if (!c.closes) {
            EXPECT_TRUE(form->isEditing());
            EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("NOTE")), c.note);
        }
    }

    // Without changes nothing is asked.
    op.clear();
    auto data = Data();
    auto form = Form(*data, Context());
    ASSERT_TRUE(form->showFirst());
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(FormBases, AFormThatFixesWhatClosingDoesIsNotAsked)
{
    test::AddDocument(*conn, 1, QStringLiteral("NEW"));
    // The order of the two cases matters, as the row is not reset between them. Drop leaves "note
    // 1" stored and Save then replaces it with "kept"; the other way round, the Drop case would
    // find "kept" and fail.
    for (const auto& [action, stored] : {std::pair{DocumentForm::CloseAction::Drop, QStringLiteral("note 1")},
                                         std::pair{DocumentForm::CloseAction::Save, QStringLiteral("kept")}}) {
        auto data = Data();
        auto form = Form(*data, Context());
        form->setCloseAction(action);
        ASSERT_TRUE(form->showFirst());
        form->show();
        ASSERT_TRUE(form->editDocument());
        // Here the change goes through the inspector. Without the fixed close action it would lead
        // to the question tested above.
        ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("NOTE"), QStringLiteral("kept")));
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(op.shown().empty());
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT NOTE FROM kit_doc WHERE ID = 1")).toString(), stored);
    }
}

TEST_F(FormBases, DocumentNavigatesDeletesAndSubmits)
{
    // Each document gets as many lines as its number, so the count of lines shows whose lines are
    // on screen.
    for (int id = 1; id <= 3; ++id)
        test::AddDocument(*conn, id, QStringLiteral("NEW"), id);
    auto data = Data();
    auto form = Form(*data, Context());
    // Opened by its key alone, document 2 still takes its place among all three.
    ASSERT_TRUE(form->showDocument(2));
    EXPECT_EQ(form->positionLabel()->text(), QStringLiteral("2 / 3"));
    EXPECT_EQ(form->linesModel()->rowCount(), 2);
    form->last();
    EXPECT_EQ(data->key().toInt(), 3);
    EXPECT_EQ(form->linesModel()->rowCount(), 3);
    form->first();
    EXPECT_EQ(data->key().toInt(), 1);

    // Delete: asked; no keeps it.
    op.answerConfirm(false);
    // The refusal has to come back as false, and document 1 has to stay for the second attempt.
    EXPECT_FALSE(form->deleteDocument());
    op.answerConfirm(true);
    ASSERT_TRUE(form->deleteDocument());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kit_doc WHERE ID = 1")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kit_line WHERE HEADER_ID = 1")), 0);
    // The next document takes the place of the deleted one: document 2 is now first of two.
    EXPECT_EQ(data->key().toInt(), 2);
    EXPECT_EQ(form->positionLabel()->text(), QStringLiteral("1 / 2"));

    // Submit passes it on; it can no longer be edited.
    op.answerConfirm(true);
    // The new state is read from the table afterwards, so a change of the label alone would not
    // pass.
    ASSERT_TRUE(form->submitDocument());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT CUR_STATE FROM kit_doc WHERE ID = 2")).toString(), QStringLiteral("SENT"));
    EXPECT_FALSE(form->isEnabled(DocumentAction::Edit));
    // Another operator passed document 3 on meanwhile: the submit is refused and said.
    form->next();
    // Written past the form, which still shows the document as NEW. The submit therefore has to
    // find out by itself that the stored state has moved on.
    conn->exec(QStringLiteral("UPDATE kit_doc SET CUR_STATE = 'SENT' WHERE ID = 3"));
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(form->submitDocument());
    // The question comes first, so the refusal is the last message and not the only one.
    EXPECT_EQ(op.shown().back().kind, QStringLiteral("error"));
}

TEST_F(FormBases, DocumentPrintsAndExportsThroughTheServices)
{
    test::AddDocument(*conn, 1, QStringLiteral("NEW"), 3);
    auto data = Data();
    auto form = Form(*data, Context());
    form->setWindowTitle(QStringLiteral("入库单"));
    ASSERT_TRUE(form->showFirst());
    form->printDocument(); // no template: the lines as a table
    // From here on a print names the template and passes two sets of rows: the header as a single
    // master row and the three lines as detail. The print before it had the lines themselves as
    // master rows, under the window's title.
    form->setReportTemplate(QStringLiteral("Inv_InDoc.rmf"));
    form->button(DocumentAction::Print)->click();
    form->button(DocumentAction::Export)->click();
    ASSERT_EQ(services->prints.size(), 2u);
    EXPECT_EQ(services->prints[0].name, QStringLiteral("入库单"));
    EXPECT_EQ(services->prints[0].masterRows, 3);
    EXPECT_EQ(services->prints[1].name, QStringLiteral("Inv_InDoc.rmf"));
    EXPECT_EQ(services->prints[1].masterRows, 1);
    EXPECT_EQ(services->prints[1].detailRows, 3);
    ASSERT_EQ(services->exports.size(), 1u);
    // The export hands over the lines grid itself, so it is compared by address.
    EXPECT_EQ(services->exports[0].grid, form->linesGrid());
    EXPECT_EQ(services->exports[0].title, QStringLiteral("入库单"));
}

// --- List ------------------------------------------------------------------------------------

TEST_F(FormBases, ListOpensTheDocumentOfARowThroughTheServices)
{
    // Document 4 is the only one already sent. The filter on NEW leaves 1, 2, 3 and 5, so the
    // third row is document 3.
    for (int id = 1; id <= 5; ++id)
        test::AddDocument(*conn, id, id == 4 ? QStringLiteral("SENT") : QStringLiteral("NEW"));
    auto data = Data();
    // Release hands the form over to this test, which deletes it at the end. The QPointer turns
    // null if somebody else destroys it first, and the check further down relies on that.
    QPointer<DocumentForm> document = Form(*data, Context()).release();
    // Stands in for the program's opening of forms by class name: it gives back the form made
    // above, or null for other names.
    services->open = [&](const QString& className) -> QWidget* {
        return className == QLatin1String("TfrmKitDoc") ? document.data() : nullptr;
    };
    ui::ListForm list(Context());
    list.filterBar()->setStateField(QStringLiteral("CUR_STATE"), {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                                                  {QStringLiteral("SENT"), QStringLiteral("已提交")}});
    list.setColumns({GridColumn::text(QStringLiteral("DOC_CODE"), QStringLiteral("单号")),
                     GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("说明"))});
    // ID is named as the key and has to be in the query, although no column shows it. The rows are
    // told apart by it, and the document is opened with it.
    list.setListQuery(QStringLiteral("SELECT ID, DOC_CODE, NOTE, CUR_STATE FROM kit_doc"), {}, QStringLiteral("ID"));
    list.setDocumentClass(QStringLiteral("TfrmKitDoc"));
    list.filterBar()->setState(QStringLiteral("NEW"));
    list.filterBar()->queryButton()->click();
    ASSERT_EQ(list.rowCount(), 4);

    // Double click (or Enter) on the third row of the grid.
    emit list.grid()->sourceRowActivated(list.grid()->sourceRow(2));
    EXPECT_EQ(services->opened, QStringList{QStringLiteral("TfrmKitDoc")});
    ASSERT_TRUE(document);
    EXPECT_EQ(data->key().toInt(), 3);
    // The document gets the keys of the whole filtered list, not just the activated row, so moving
    // on from 3 leads to 5 and skips the sent one.
    EXPECT_EQ(document->keys(), (QVariantList{1, 2, 3, 5}));
    EXPECT_EQ(document->positionLabel()->text(), QStringLiteral("3 / 4"));
    // The form has to go before data does, since it still refers to it.
    delete document.data();
}

TEST_F(FormBases, ListReadsEveryPageBeforeItExportsOrPrints)
{
    // One recursive statement makes the thousand rows inside the database, which is far quicker
    // than a thousand inserts.
    conn->exec(QStringLiteral("INSERT INTO kit_doc (ID, DOC_CODE, CUR_STATE) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                              "SELECT i, 'D' || CAST(i AS VARCHAR(10)), 'NEW' FROM n"));
    ui::ListForm list(Context());
    list.setWindowTitle(QStringLiteral("单据列表"));
    list.setColumns({GridColumn::text(QStringLiteral("DOC_CODE"), QStringLiteral("单号"))});
    list.setListQuery(QStringLiteral("SELECT ID, DOC_CODE FROM kit_doc"), {}, QStringLiteral("ID"));
    ASSERT_TRUE(list.runQuery());
    // Only the first page is read so far. The test means something only while the page size is
    // below 1000.
    EXPECT_EQ(list.rowCount(), ui::PagedQueryModel::DefaultPageSize);
    list.exportButton()->click();
    list.printButton()->click();
    ASSERT_EQ(services->exports.size(), 1u);
    // The number of rows is the one recorded at the export, so the remaining pages must have been
    // read before the service was called.
    EXPECT_EQ(services->exports[0].rows, 1000);
    EXPECT_EQ(services->exports[0].grid, list.grid());
    ASSERT_EQ(services->prints.size(), 1u);
    EXPECT_EQ(services->prints[0].masterRows, 1000);
    EXPECT_EQ(services->prints[0].name, QStringLiteral("单据列表"));
}

TEST_F(FormBases, CancelledLongQueryLeavesTheFormUsableWithItsRows)
{
    for (int id = 1; id <= 3; ++id)
        test::AddDocument(*conn, id, QStringLiteral("NEW"));
    ui::ListForm list(Context());
    list.resize(640, 400);
    list.show();
    // From now on runQuery only starts the query, and the rows are there after wait(). The first
    // quick run supplies the three rows that must survive the cancel.
    list.setBackgroundQuery(true);
    list.setColumns({GridColumn::text(QStringLiteral("DOC_CODE"), QStringLiteral("单号"))});
    list.setListQuery(QStringLiteral("SELECT ID, DOC_CODE FROM kit_doc"), {}, QStringLiteral("ID"));
    ASSERT_TRUE(list.runQuery());
    ASSERT_TRUE(list.longRun().wait());
    ASSERT_EQ(list.rowCount(), 3);

    list.setListQuery(SlowSelect(), {}, QStringLiteral("ID"));
    ASSERT_TRUE(list.runQuery());
    QApplication::processEvents();
    EXPECT_TRUE(list.isRunning());
    EXPECT_TRUE(list.longRun().panel()->isVisible());
    EXPECT_FALSE(list.filterBar()->queryButton()->isEnabled());
    EXPECT_EQ(list.rowCount(), 3) << "the rows shown stay while the query runs";
    // The refusal must come from the form itself, because the disabled button does not stop a call
    // from code.
    EXPECT_FALSE(list.runQuery()) << "one query at a time";

    // Without this pause the cancel could come before the statement has started, and the test
    // would not show that a running one is interrupted.
    QThread::msleep(300); // the worker is inside its statement
    QElapsedTimer timer;
    timer.start();
    list.longRun().panel()->cancelButton()->click();
    // A cancelled read is not waited for: the click returns while the worker may still be busy.
    // One second is far below the minute the statement sleeps on PostgreSQL.
    EXPECT_LT(timer.elapsed(), 1000) << "the form is given back at once";
    EXPECT_FALSE(list.isRunning());
    EXPECT_EQ(list.longRun().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_FALSE(list.longRun().panel()->isVisible());
    EXPECT_TRUE(list.filterBar()->queryButton()->isEnabled());
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.valueOfRow(0, QStringLiteral("DOC_CODE")).toString(), QStringLiteral("DOC0001"));
    EXPECT_TRUE(op.shown().empty()) << "a cancel is no error";
    // The statement given up was interrupted: its worker ends soon, not after the query.
    while (!list.longRun().workersEnded() && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The limit of five seconds is what proves the interruption, as a worker left alone would go
    // on with its statement.
    EXPECT_TRUE(list.longRun().workersEnded());

    // Usable: the next query runs and shows its rows.
    test::AddDocument(*conn, 4, QStringLiteral("NEW"));
    list.setListQuery(QStringLiteral("SELECT ID, DOC_CODE FROM kit_doc"), {}, QStringLiteral("ID"));
    ASSERT_TRUE(list.runQuery());
    ASSERT_TRUE(list.longRun().wait());
    EXPECT_EQ(list.longRun().lastOutcome(), ui::RunOutcome::Done);
    EXPECT_EQ(list.rowCount(), 4);
}

// --- Long run --------------------------------------------------------------------------------

TEST_F(FormBases, LongRunWorksOnItsOwnConnectionAndAppliesOnTheWindowThread)
{
    test::AddDocument(*conn, 1, QStringLiteral("NEW"), 5);
    QWidget host;
    // The run gets the parameters and not the connection, because the worker opens its own from
    // them.
    ui::LongRun run(&host, conn->params(), &op);
    QThread* workerThread = nullptr;
    db::Connection* workerConn = nullptr;
    QThread* applyThread = nullptr;
    // A count is never -1, so this value shows whether the apply step ran.
    int applied = -1;
    // The type given to start is what the job returns and the apply step receives. Both steps
    // write to local variables through references, so these are read only after wait().
    ASSERT_TRUE(run.start<int>(
        QStringLiteral("统计"), ui::RunAccess::Read,
        [&](ui::RunContext& ctx) {
            workerThread = QThread::currentThread();
            // Only the address is kept, to compare it later. It must not be followed once the job
            // has ended.
            workerConn = &ctx.conn();
            ctx.progress(1, 2);
            return ctx.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM kit_line")).toInt();
        },
        [&](int& lines) {
            applyThread = QThread::currentThread();
            applied = lines;
        }));
    EXPECT_TRUE(run.isRunning());
    ASSERT_TRUE(run.wait());
    EXPECT_EQ(run.lastOutcome(), ui::RunOutcome::Done);
    EXPECT_EQ(applied, 5);
    EXPECT_NE(workerThread, QThread::currentThread());
    EXPECT_NE(workerConn, conn.get());
    // The result is applied on the thread that started the run, which is why the apply step may
    // touch widgets.
    EXPECT_EQ(applyThread, QThread::currentThread());

    // A failing job is shown and applies nothing.
    applied = -1;
    // The missing table makes the query throw on the worker. The error has to end as one message
    // to the operator, with the apply step left out.
    ASSERT_TRUE(run.start<int>(
        QStringLiteral("统计"), ui::RunAccess::Read,
        [](ui::RunContext& ctx) { return ctx.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM no_such_table")).toInt(); },
        [&](int& n) { applied = n; }));
    ASSERT_TRUE(run.wait());
    EXPECT_EQ(run.lastOutcome(), ui::RunOutcome::Failed);
    EXPECT_EQ(applied, -1);
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].kind, QStringLiteral("error"));
}

TEST_F(FormBases, CancelledWriteEndsItsTransactionBeforeTheFormGoesOn)
{
    QWidget host;
    ui::LongRun run(&host, conn->params(), &op);
    // Made here on the window's thread and copied into the job, so that the worker does not reach
    // into the fixture.
    const QString slow = SlowSelect();
    bool applied = false;
    ASSERT_TRUE(run.start<int>(
        QStringLiteral("过账"), ui::RunAccess::Write,
        [slow](ui::RunContext& ctx) {
            // The row is inserted before the slow statement, so the cancel strikes with a change
            // still uncommitted. The interrupted statement leaves the job by an exception, commit
            // is never reached, and row 77 must not remain.
            db::Transaction tx(ctx.conn());
            ctx.conn().exec(QStringLiteral("INSERT INTO kit_doc (ID, DOC_CODE, CUR_STATE) VALUES (77, 'W', 'NEW')"));
            ctx.conn().scalar(slow); // interrupted by the cancel
            tx.commit();
            return 1;
        },
        [&](int&) { applied = true; }));
    // Known as soon as the run has started. SQLite lets one connection write at a time, while
    // PostgreSQL has no such limit, so there it stays false.
    EXPECT_EQ(ui::LongRun::WriterBusy(), conn->params().kind == db::Kind::SQLite)
        << "on SQLite the window's thread must not write now";
    QThread::msleep(300); // inside the slow statement
    QElapsedTimer timer;
    timer.start();
    run.cancel();
    // Unlike a read, a write keeps the form busy until its transaction has ended, because going on
    // earlier could collide with its lock. The cancel button goes off, so it cannot be pressed
    // twice.
    EXPECT_TRUE(run.isRunning()) << "a write is waited for";
    EXPECT_FALSE(run.panel()->cancelButton()->isEnabled());
    // Ten seconds only keep a broken cancel from hanging the test; the real limit is the five
    // seconds checked next.
    ASSERT_TRUE(run.wait(10000)) << "the statement was interrupted";
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(run.lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_FALSE(applied);
    EXPECT_FALSE(ui::LongRun::WriterBusy());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kit_doc WHERE ID = 77")), 0);
    // The window's connection writes at once again.
    conn->exec(QStringLiteral("INSERT INTO kit_doc (ID, DOC_CODE, CUR_STATE) VALUES (78, 'U', 'NEW')"));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(FormBases, SavingWaitsWhileAWriterHoldsSQLite)
{
    if (conn->params().kind != db::Kind::SQLite)
        GTEST_SKIP() << "PostgreSQL has no single writer";
    test::AddDocument(*conn, 1, QStringLiteral("NEW"));
    auto data = Data();
    auto form = Form(*data, Context());
    ASSERT_TRUE(form->showFirst());
    ASSERT_TRUE(form->editDocument());
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("NOTE"), QStringLiteral("later")));

    QWidget host;
    ui::LongRun run(&host, conn->params(), &op);
    // Atomic because this thread sets it while the worker reads it in its loop.
    std::atomic<bool> release{false};
    // The worker's update takes the write lock and the loop holds it until release is set. It then
    // rolls back, so only the form's own save can change the row. There is nothing to apply, hence
    // the empty last argument.
    ASSERT_TRUE(run.start<int>(QStringLiteral("导入"), ui::RunAccess::Write,
                               [&release](ui::RunContext& ctx) {
                                   db::Transaction tx(ctx.conn());
                                   ctx.conn().exec(QStringLiteral("UPDATE kit_doc SET DOC_CODE = 'X' WHERE ID = 1"));
                                   while (!release)
                                       QThread::msleep(5);
                                   tx.rollback();
                                   return 0;
                               },
                               {}));
    QElapsedTimer timer;
    timer.start();
    // The checks from here to the release must not end the test early: release would stay false
    // and the worker would never leave its loop.
    EXPECT_FALSE(form->saveDocument());
    EXPECT_LT(timer.elapsed(), 1000) << "refused at once, not after the lock's timeout";
    EXPECT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(form->isEditing());
    release = true;
    ASSERT_TRUE(run.wait());
    // The same pending change is saved once the writer is gone. The refusal has cost the operator
    // nothing but a second try.
    EXPECT_TRUE(form->saveDocument());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT NOTE FROM kit_doc WHERE ID = 1")).toString(), QStringLiteral("later"));
}

// --- Tree + grid -----------------------------------------------------------------------------

class TreeGrid : public FormBases {
protected:
    // The base may have skipped the test, and its return ends only its own SetUp, so this is asked
    // again before the tables are made.
    void SetUp() override
    {
        FormBases::SetUp();
        if (IsSkipped())
            return;
        test::MakeCategories(*conn);
    }
    // Hides the fixture's function of the same name, so in the tree tests Form builds a tree with
    // its grid and not a document.
    std::unique_ptr<ui::TreeGridForm> Form(test::KitCategories& data, bool canEdit = true)
    {
        auto form = std::make_unique<ui::TreeGridForm>(Context(canEdit), data);
        form->setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                          GridColumn::text(QStringLiteral("NAME"), QStringLiteral("物料名称"))});
        return form;
    }
    // A root gives 0 here. A NULL parent would read the same, since an empty QVariant turns into
    // 0.
    int ParentOf(int cat) { return Count(QStringLiteral("SELECT PARENT FROM kit_cat WHERE ID = ?"), {cat}); }
    int CategoryOf(int item) { return Count(QStringLiteral("SELECT CAT_ID FROM kit_item WHERE ID = ?"), {item}); }
    // The caller owns the data. Passed on with get() from a temporary, it lives only until the end
    // of that statement, so a slot must handle the drop at once and not keep the pointer.
    static std::unique_ptr<QMimeData> Mime(const char* type, const QByteArray& payload)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(QString::fromLatin1(type), payload);
        return mime;
    }
};

TEST_F(TreeGrid, CategoriesAreReadLevelByLevel)
{
    test::KitCategories data(*conn);
    auto form = Form(data);
    form->show();
    ASSERT_TRUE(form->loadTree());
    ui::CategoryTreeModel* tree = form->treeModel();
    EXPECT_EQ(tree->rowCount(), 3);
    // The first root is chosen: its items are shown and its children read; the others not.
    EXPECT_EQ(form->currentNode().toInt(), 1);
    // The record holds the parent asked for in each read, and an empty QVariant stands for the
    // roots.
    EXPECT_EQ(data.loaded, (QVariantList{QVariant(), 1})) << "the roots, then the first root's children";
    const QModelIndex semi = tree->find(2);
    EXPECT_FALSE(tree->isLoaded(semi));
    // For an unread node hasChildren is true while its row count is 0. Answering false would take
    // away the expander, and with it the way to have the children read.
    EXPECT_TRUE(tree->hasChildren(semi)) << "an unread node shows its expander";
    EXPECT_EQ(tree->rowCount(semi), 0);
    // Only nodes already read can be found, so the child 21 is unknown until its parent 2 has been
    // expanded.
    EXPECT_FALSE(tree->find(21).isValid());

    form->tree()->expand(semi); // the view asks for the children
    QApplication::processEvents();
    EXPECT_TRUE(tree->isLoaded(semi));
    EXPECT_TRUE(tree->find(21).isValid());
    ASSERT_TRUE(form->selectNode(11));
    EXPECT_EQ(form->gridModel()->rowCount(), 2);
    EXPECT_EQ(form->gridModel()->displayText(0, 0), QStringLiteral("M-0101"));
    // Node 111 hangs below 11, which hangs below 1, so it is reached two levels down without the
    // view being expanded by hand.
    ASSERT_TRUE(form->selectNode(111));
    EXPECT_FALSE(tree->hasChildren(tree->find(111))) << "a leaf, once read, has no expander";
}

TEST_F(TreeGrid, DragMovesNodesAndRowsButNeverUnderItself)
{
    test::KitCategories data(*conn);
    auto form = Form(data);
    ASSERT_TRUE(form->loadTree());
    ASSERT_TRUE(form->selectNode(11)); // reads 111 and 112
    ui::CategoryTreeModel* tree = form->treeModel();

    // Onto its own descendant, or onto itself: nothing happens.
    EXPECT_FALSE(form->dropNode(tree->find(111), 1));
    EXPECT_FALSE(form->dropNode(tree->find(11), 11));
    // The table is checked as well: 1 is still a root and 11 still hangs under it. Had 1 gone
    // under 111, the chain of 1, 11 and 111 would have closed into a ring that no root leads to.
    EXPECT_EQ(ParentOf(1), 0);
    EXPECT_EQ(ParentOf(11), 1);

    // A node dropped (as the view hands it over) onto another root moves under it.
    emit form->tree()->dropped(tree->find(3), Mime("application/x-tarn-node", "12").get());
    EXPECT_EQ(ParentOf(12), 3);
    // The model has to agree with the table without the tree being loaded again.
    EXPECT_EQ(tree->keyOf(tree->find(12).parent()).toInt(), 3);
    // Root 3 had not been opened before, so the drop must also have had its children read.
    EXPECT_TRUE(tree->isLoaded(tree->find(3)));

    // Rows of the grid dropped onto a node move into it and leave the grid.
    ASSERT_TRUE(form->selectNode(11));
    ASSERT_EQ(form->gridModel()->rowCount(), 2);
    // The payload lists the keys of the dragged rows, one per line, here items 1 and 2. The grid
    // shows the items of node 11, so it is empty once both belong to 112.
    emit form->tree()->dropped(tree->find(112), Mime(ui::TreeGridForm::RowsMimeType, "1\n2").get());
    EXPECT_EQ(CategoryOf(1), 112);
    EXPECT_EQ(CategoryOf(2), 112);
    EXPECT_EQ(form->gridModel()->rowCount(), 0);

    // Without the edit right nothing moves.
    test::KitCategories viewerData(*conn);
    // The viewer gets its own data object, so nothing read by the first form helps it or stands in
    // its way.
    auto viewer = Form(viewerData, false);
    ASSERT_TRUE(viewer->loadTree());
    EXPECT_FALSE(viewer->tree()->dragEnabled());
    // Moving root 3 under root 2 would be allowed with the right, so the refusal can only come
    // from its absence. Calling the drop directly shows that it does not depend on the view having
    // switched dragging off.
    EXPECT_FALSE(viewer->dropNode(viewer->treeModel()->find(2), 3));
    EXPECT_EQ(ParentOf(3), 0);
}

} // namespace

// The form bases as a business subsystem uses them: the example's stock-in list and document
// form open each other, print and export through the shell's services (a fake here), keep
// their grid layouts per operator in the local settings, ask with the message file's texts,
// and long work calls the shared services on its worker's own connection.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest-spi.h>

using namespace tarn;
using test::KitForms;

namespace {

// A kit form hosting a page built by a class of its own (as the item master hosts its side
// pages): the page's grid keeps its layout with the form's settings.
class PageHostForm : public ui::KitForm {
public:
    explicit PageHostForm(TdmUpdata& dm) : ui::KitForm(FormContextOf(dm), nullptr)
    {
        rows.load(dm.Data_01(), QStringLiteral("SELECT ID, NAME FROM BAS_UNIT_TYPE ORDER BY ID"));
        model = new ui::DataSetModel(this);
        model->setDataSet(&rows);
        model->setColumns({ui::GridColumn::text(QStringLiteral("ID"), QStringLiteral("编号")),
                           ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称"))});
        auto* page = new QWidget(this);
        grid = new ui::GridView(page);
        grid->setObjectName(QStringLiteral("GridPage"));
        grid->setSourceModel(model);
        keepLayouts(*page);
    }
    ~PageHostForm() override { model->setDataSet(nullptr); }
    db::DataSet rows;
    ui::DataSetModel* model = nullptr;
    ui::GridView* grid = nullptr;
};

class KitBases : public test::KitDocuments {
protected:
    template <class Form>
    Form* Open(const char* className)
    {
        if (!dm->Shell().ShowForm(QString::fromLatin1(className)) && !dm->Shell().FormInstance(QString::fromLatin1(className)))
            return nullptr;
        return qobject_cast<Form*>(dm->Shell().FormInstance(QString::fromLatin1(className)));
    }
    // The list opened as the dispatcher opens its function INDOCS, with the edit and print rights.
    example::TfrmExampleInDocList* OpenListOfIndocs()
    {
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetCanEdit(true);
        gp.SetCanAdd(false);
        gp.SetCanPrint(true);
        gp.SetHelpKeyword(QStringLiteral("INDOCS"));
        return Open<example::TfrmExampleInDocList>(example::InDocListClass);
    }
};

TEST_F(KitBases, TheListOpensItsDocumentAndBothPrintAndExportThroughTheShell)
{
    TARN_REQUIRE_DB();
    auto* list = Open<example::TfrmExampleInDocList>(example::InDocListClass);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 3);

    // A double click on the second row opens the document form with that document.
    emit list->grid()->sourceRowActivated(list->grid()->sourceRow(1));
    auto* doc = qobject_cast<example::TfrmExampleInDoc*>(dm->Shell().FormInstance(QString::fromLatin1(example::InDocClass)));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->data().key().toInt(), 2);
    EXPECT_EQ(doc->positionLabel()->text(), QStringLiteral("2 / 3"));
    EXPECT_EQ(doc->inspector()->fieldText(QStringLiteral("INV_DOC_CODE")), QStringLiteral("IN240502"));
    EXPECT_EQ(doc->stateLabel()->text(), QStringLiteral("状态：新建"));
    EXPECT_EQ(doc->linesModel()->rowCount(), 2);

    doc->printDocument();
    doc->exportLines();
    list->printList();
    list->exportList();
    ASSERT_EQ(shell->prints.size(), 2u);
    EXPECT_EQ(shell->prints[0].name, QString::fromLatin1(example::InDocTemplate));
    EXPECT_EQ(shell->prints[0].kind, ShellServices::BandReport);
    EXPECT_EQ(shell->prints[0].rows, 1);
    EXPECT_EQ(shell->prints[0].detailRows, 2);
    EXPECT_EQ(shell->prints[1].name, QStringLiteral("入库单查询"));
    EXPECT_EQ(shell->prints[1].kind, ShellServices::GridReport);
    EXPECT_EQ(shell->prints[1].rows, 3);
    ASSERT_EQ(shell->exports.size(), 2u);
    EXPECT_EQ(shell->exports[0].model, doc->linesGrid()->model());
    EXPECT_EQ(shell->exports[0].title, QStringLiteral("物资进库单据"));
    EXPECT_EQ(shell->exports[1].model, list->grid()->model());
}

// The list's function opened with the edit right; the operator opened another function without
// it and came back. The document the list opens belongs to the list's function: it is hosted
// under that code and takes those rights, not the other function's; the list keeps its own.
TEST_F(KitBases, ADocumentOpenedByAListTakesTheRightsOfTheListsFunction)
{
    TARN_REQUIRE_DB();
    TGlobalParams& gp = dm->GlobalParams();
    auto* list = OpenListOfIndocs();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LoadedRights(*dm).canEdit, true);

    test::OpenAnotherFunction(*dm, false, true, false);
    gp.SetHelpKeyword(QStringLiteral("OTHER"));
    emit list->grid()->sourceRowActivated(list->grid()->sourceRow(0));
    auto* doc = qobject_cast<example::TfrmExampleInDoc*>(dm->Shell().FormInstance(QString::fromLatin1(example::InDocClass)));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(shell->childCodes, QStringList{QStringLiteral("INDOCS")});
    for (const ui::KitForm* form : {static_cast<const ui::KitForm*>(list), static_cast<const ui::KitForm*>(doc)}) {
        EXPECT_TRUE(form->rights().canEdit) << form->objectName().toStdString();
        EXPECT_FALSE(form->rights().canAdd) << form->objectName().toStdString();
        EXPECT_TRUE(form->rights().canPrint) << form->objectName().toStdString();
    }
    EXPECT_TRUE(doc->button(ui::DocumentAction::New)->isEnabled()) << "新建 takes the edit right";
}

// The session holds a function's rights only while its form is built. A window built later on a
// click that takes them from the session fails the test (whatever function was opened since,
// they are no longer its opener's); one built from its opener's context, or opened through the
// kit with the opener's rights, acts with those, and the session is left without any.
TEST_F(KitBases, AWindowBuiltOnAClickTakesItsOpenersRightsNeverTheSessions)
{
    TARN_REQUIRE_DB();
    TGlobalParams& gp = dm->GlobalParams();
    auto* list = OpenListOfIndocs();
    ASSERT_NE(list, nullptr);
    test::OpenAnotherFunction(*dm, false, true, false);
    dm->GlobalParams().SetHelpKeyword(QStringLiteral("OTHER"));

    EXPECT_NONFATAL_FAILURE(FormContextOf(*dm), "were read after the function's form was built");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(gp.GetCanAdd()), "(CanAdd) were read");

    const ui::FormContext own = FormContextOf(*dm, list->rights(), QStringLiteral("INDOCS"));
    EXPECT_TRUE(own.rights.canEdit);
    EXPECT_FALSE(own.rights.canAdd);
    EXPECT_TRUE(own.rights.canPrint);

    ASSERT_TRUE(ShowFormWithRights(*dm, list->context(), QString::fromLatin1(example::InDocClass)));
    auto* doc = qobject_cast<example::TfrmExampleInDoc*>(dm->Shell().FormInstance(QString::fromLatin1(example::InDocClass)));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->rights().canEdit);
    EXPECT_FALSE(doc->rights().canAdd);
    // Built under the opener's code, not the one the session shows now.
    EXPECT_EQ(FunctionCodeOf(doc->context()), QStringLiteral("INDOCS"));
    EXPECT_EQ(gp.GetHelpKeyword(), QStringLiteral("OTHER"));
    EXPECT_FALSE(gp.IsFunctionOpening()) << "the opening ends with the window built";
}

TEST_F(KitBases, ANewDocumentTakesItsCodeAndKeysFromTheSharedServices)
{
    TARN_REQUIRE_DB();
    auto* doc = Open<example::TfrmExampleInDoc>(example::InDocClass);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->newDocument());
    const QString code = doc->inspector()->fieldText(QStringLiteral("INV_DOC_CODE"));
    EXPECT_TRUE(code.startsWith(QStringLiteral("IN"))) << code.toStdString();
    ASSERT_TRUE(doc->addLine());
    ASSERT_TRUE(doc->linesModel()->setData(doc->linesModel()->index(0, 0), QStringLiteral("M-9")));
    ASSERT_TRUE(doc->saveDocument());
    const int key = doc->data().key().toInt();
    EXPECT_GT(key, 3);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT INV_DOC_CODE FROM inv_material_transactions_main WHERE ID = ?"), {key}).toString(),
              code);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ? AND opState = 'Y'"),
                         {key}).toInt(),
              1);
    EXPECT_EQ(doc->positionLabel()->text(), QStringLiteral("4 / 4"));
}

TEST_F(KitBases, ClosingUnsavedChangesAsksWithTheMessageFilesText)
{
    TARN_REQUIRE_DB();
    auto* doc = Open<example::TfrmExampleInDoc>(example::InDocClass);
    ASSERT_NE(doc, nullptr);
    doc->show();
    ASSERT_TRUE(doc->editDocument());
    ASSERT_TRUE(doc->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("X-1")));
    op.answerConfirm(false);
    EXPECT_FALSE(doc->close());
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_FALSE(op.shown()[0].text.isEmpty());
    EXPECT_EQ(op.shown()[0].text, dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG01")));
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT OPERATE_DOC_CODE FROM inv_material_transactions_main WHERE ID = 1")).isNull());
}

TEST_F(KitBases, GridLayoutsComeBackForTheSameOperatorOnly)
{
    TARN_REQUIRE_DB();
    const QString listClass = QString::fromLatin1(example::InDocListClass);
    auto widthOfFirstColumn = [&](const QString& user, int setTo) {
        dm->GlobalParams().SetUserName(user);
        EXPECT_TRUE(dm->Shell().ShowForm(listClass));
        auto* list = qobject_cast<example::TfrmExampleInDocList*>(dm->Shell().FormInstance(listClass));
        if (!list)
            return -1;
        list->resize(800, 400);
        list->show();
        QHeaderView* header = list->grid()->horizontalHeader();
        const int width = header->sectionSize(0);
        if (setTo > 0)
            header->resizeSection(0, setTo);
        list->close(); // freed; the grid keeps its layout as it goes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return width;
    };
    const int opening = widthOfFirstColumn(QStringLiteral("zhang"), 333);
    ASSERT_GT(opening, 0);
    ASSERT_NE(opening, 333);
    EXPECT_EQ(widthOfFirstColumn(QStringLiteral("zhang"), 0), 333);
    EXPECT_EQ(widthOfFirstColumn(QStringLiteral("li"), 0), opening);
}

TEST_F(KitBases, LongWorkCallsTheSharedServicesOnItsOwnConnection)
{
    TARN_REQUIRE_DB();
    QWidget host;
    ui::LongRun run(&host, c().params(), &dm->Op());
    TdmUpdata& services = *dm;
    QString applied;
    ASSERT_TRUE(run.start<QString>(
        QStringLiteral("入库"), ui::RunAccess::Write,
        [&services](ui::RunContext& ctx) {
            db::Connection& conn = ctx.conn();
            db::Transaction tx(conn);
            const QString code = services.NextDocCode(conn, example::InDocCodeKind);
            const int key = services.GetNextID(conn, QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                     "INV_DOC_CODE, CUR_STATE) VALUES (?, 'I', 'OTHER', ?, 'NEW')"),
                      {key, code});
            services.LogOperation(conn, 10003, code);
            tx.commit();
            return code;
        },
        [&applied](QString& code) { applied = code; }));
    ASSERT_TRUE(run.wait());
    ASSERT_EQ(run.lastOutcome(), ui::RunOutcome::Done) << run.lastError().toStdString();
    EXPECT_TRUE(applied.startsWith(QStringLiteral("IN")));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID > 3 AND INV_DOC_CODE = ?"),
                         {applied}).toInt(),
              1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QString(QStringLiteral("%_") + applied)})
                  .toInt(),
              1);
    // The next code on the window's connection follows the worker's.
    EXPECT_GT(dm->NextDocCode(example::InDocCodeKind), applied);
    // The next key on the window's connection follows the worker's, too.
    EXPECT_GT(dm->GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID")), 3);
    // A kind without a rule, a name that is no table: the worker's variants say nothing.
    EXPECT_EQ(dm->NextDocCode(c(), 999999), QStringLiteral("error"));
    EXPECT_EQ(dm->GetNextID(c(), QStringLiteral("no table"), QStringLiteral("ID")), 0);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(KitBases, AHostedPagesGridKeepsItsWidthsAndOrderAcrossOpenings)
{
    TARN_REQUIRE_DB();
    int opening = 0;
    {
        test::OpenedForm<PageHostForm> form(*dm);
        QHeaderView* header = form.grid->horizontalHeader();
        opening = header->sectionSize(1);
        header->resizeSection(1, 217);
        header->moveSection(1, 0);
    } // the grid keeps its layout as the form goes
    ASSERT_NE(opening, 217);
    test::OpenedForm<PageHostForm> again(*dm);
    QHeaderView* header = again.grid->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 217);
    EXPECT_EQ(header->visualIndex(1), 0);
}

// A row of a paged list is found by its key (reading pages as far as needed) and shown by an
// inspector from the list's values, read-only whatever the inspector was told.
TEST_F(KitBases, AListRowIsFoundByKeyAndShownReadOnlyInAnInspector)
{
    TARN_REQUIRE_DB();
    auto* list = Open<example::TfrmExampleInDocList>(example::InDocListClass);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->rowOfKey(list->keyOfRow(2)), 2);
    EXPECT_EQ(list->rowOfKey(qlonglong(999)), -1);

    ui::RowInspector inspector;
    inspector.setRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号")),
                       ui::InspectorRow::text(QStringLiteral("NOT_IN_LIST"), QStringLiteral("无"))});
    inspector.setReadOnly(false);
    inspector.bindValues(2, [list](const QString& field) { return list->valueOfRow(2, field); });
    EXPECT_EQ(inspector.boundRow(), 2);
    EXPECT_EQ(inspector.fieldText(QStringLiteral("INV_DOC_CODE")), list->valueOfRow(2, QStringLiteral("INV_DOC_CODE")).toString());
    EXPECT_TRUE(inspector.fieldText(QStringLiteral("NOT_IN_LIST")).isEmpty());
    EXPECT_FALSE(inspector.setFieldText(QStringLiteral("INV_DOC_CODE"), QStringLiteral("X")));
    auto* edit = qobject_cast<QLineEdit*>(inspector.editor(QStringLiteral("INV_DOC_CODE")));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isReadOnly());
    inspector.bindValues(-1, [](const QString&) { return QVariant(QStringLiteral("x")); });
    EXPECT_TRUE(inspector.fieldText(QStringLiteral("INV_DOC_CODE")).isEmpty());
    EXPECT_FALSE(edit->isEnabled());
}

} // namespace

// Forms torn down while an editor in them holds the focus with a value typed and not stored (a
// memo, an inspector field, a grid cell, a lookup): whichever base the form stands on, and
// whether the form itself goes, goes later or goes with a window around it, nothing calls back
// into it, nothing is written and nothing is asked.
#include "ExampleForms.h"
#include "ExampleListOptions.h"
#include "ExamplePages.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/TreeGridForm.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace tarn;

namespace {

// Calls that reached a form once its teardown had begun; the handlers count them instead of
// touching the form, so that a fault shows as a count and not as a crash.
struct LateCalls {
    bool tearing = false;
    int calls = 0;
    std::function<void()> counter()
    {
        return [this] {
            if (tearing)
                ++calls;
        };
    }
};

enum class Way { Deleted, DeletedLater, WindowAroundDeleted };

const char* WayName(Way way)
{
    switch (way) {
    case Way::Deleted: return "the form deleted";
    case Way::DeletedLater: return "the form deleted later";
    case Way::WindowAroundDeleted: return "the window around it deleted";
    }
    return "";
}

// A window of the kit that holds forms as children (as a page holder or the main window does).
class TeardownHost : public ui::KitForm {
public:
    explicit TeardownHost(ui::FormContext ctx) : ui::KitForm(std::move(ctx), nullptr) { new QVBoxLayout(this); }
};

// The window shown and active, the editor holding the focus, as the operator leaves it.
void HoldFocus(QWidget& window, QWidget* editor)
{
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setFocus();
}

// Tears the form down the given way; `host` is the window around it for WindowAroundDeleted.
void TearDownForm(QWidget* form, QWidget* host, Way way, LateCalls& late)
{
    late.tearing = true;
    switch (way) {
    case Way::Deleted:
        delete form;
        break;
    case Way::DeletedLater:
        form->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        break;
    case Way::WindowAroundDeleted:
        delete host;
        break;
    }
}

// The window around the form for WindowAroundDeleted (the form then lives in it as a page
// does), else none.
TeardownHost* HostFor(Way way, TdmUpdata& dm)
{
    if (way != Way::WindowAroundDeleted)
        return nullptr;
    return test::BuiltInOpening(dm, [&dm] { return new TeardownHost(FormContextOf(dm)); });
}

QWidget& WindowOf(QWidget* form, TeardownHost* host)
{
    return host ? *host : *form;
}

void PutIn(QWidget* form, TeardownHost* host)
{
    if (!host)
        return;
    form->setParent(host, Qt::Widget);
    host->layout()->addWidget(form);
}

// The memo over a column of 10 characters whose owner writes it when it is left (the BOM
// editors' pattern), in a kit form and in a dialog.
class MemoKitForm : public ui::KitForm {
public:
    explicit MemoKitForm(ui::FormContext ctx, QWidget* parent) : ui::KitForm(std::move(ctx), parent)
    {
        memo = new ui::MemoEdit(QStringLiteral("备注"), this);
        (new QVBoxLayout(this))->addWidget(memo);
    }
    ui::MemoEdit* memo;
};

class MemoDialog : public TfdForm {
public:
    explicit MemoDialog(QWidget* parent) : TfdForm(parent)
    {
        memo = new ui::MemoEdit(QStringLiteral("备注"), this);
        (new QVBoxLayout(this))->addWidget(memo);
    }
    ui::MemoEdit* memo;
};

class FormTeardown : public test::KitDocuments {
protected:
    void SetUp() override
    {
        KitDocuments::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("CREATE TABLE kit_teardown_note (ID INTEGER, NOTE VARCHAR(10))"));
        c().exec(QStringLiteral("INSERT INTO kit_teardown_note (ID, NOTE) VALUES (1, '原文')"));
    }
    void TearDown() override
    {
        // No message box waits for an answer after a teardown.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        KitDocuments::TearDown();
    }
    QVariant docName(int id) { return c().scalar(QStringLiteral("SELECT OPERATE_DOC_NAME FROM inv_material_transactions_main WHERE ID = ?"), {id}); }
    int lines() { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")).toInt(); }
    QString note() { return c().scalar(QStringLiteral("SELECT NOTE FROM kit_teardown_note WHERE ID = 1")).toString(); }
    // The owner's handler: writes the memo into its row when it fits (said otherwise); counts
    // a call that comes once the teardown began.
    void writeOnLeaving(ui::MemoEdit* memo, QObject* owner, LateCalls& late)
    {
        memo->limitTo(c().columnFacts(), QStringLiteral("kit_teardown_note"), QStringLiteral("NOTE"));
        QObject::connect(memo, &ui::MemoEdit::left, owner, [this, memo, &late] {
            if (late.tearing) {
                ++late.calls;
                return;
            }
            if (memo->checkLength())
                c().exec(QStringLiteral("UPDATE kit_teardown_note SET NOTE = ? WHERE ID = 1"), {memo->toPlainText()});
        });
    }
};

TEST_F(FormTeardown, AFocusedMemoWithAnOverLongTextFinishesNothingWhenItsKitFormOrDialogGoes)
{
    TARN_REQUIRE_DB();
    const QString overLong = QString(QStringLiteral("说")).repeated(11);
    for (const bool dialog : {false, true})
        for (const Way way : {Way::Deleted, Way::DeletedLater, Way::WindowAroundDeleted}) {
            SCOPED_TRACE(std::string(dialog ? "TfdForm, " : "KitForm, ") + WayName(way));
            op.clear();
            LateCalls late;
            TeardownHost* host = HostFor(way, *dm);
            QWidget* form = nullptr;
            ui::MemoEdit* memo = nullptr;
            if (dialog) {
                auto* d = new MemoDialog(host);
                form = d;
                memo = d->memo;
            } else {
                auto* k = test::BuiltInOpening(*dm, [&] { return new MemoKitForm(FormContextOf(*dm), host); });
                form = k;
                memo = k->memo;
            }
            PutIn(form, host);
            writeOnLeaving(memo, form, late);
            memo->setPlainText(overLong);
            HoldFocus(WindowOf(form, host), memo);
            ASSERT_TRUE(memo->hasFocus());

            TearDownForm(form, host, way, late);
            EXPECT_EQ(late.calls, 0);
            EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(note(), QStringLiteral("原文"));
        }

    // Alive, the same memo still writes when it is left, and says the text that does not fit.
    LateCalls late;
    std::unique_ptr<MemoKitForm> form(test::BuiltInOpening(*dm, [&] { return new MemoKitForm(FormContextOf(*dm), nullptr); }));
    writeOnLeaving(form->memo, form.get(), late);
    auto* other = new QLineEdit(form.get());
    form->layout()->addWidget(other);
    form->memo->setPlainText(overLong);
    HoldFocus(*form, form->memo);
    op.clear();
    other->setFocus();
    EXPECT_EQ(op.texts().size(), 1);
    form->memo->setPlainText(QStringLiteral("新的说明"));
    form->memo->setFocus();
    other->setFocus();
    EXPECT_EQ(note(), QStringLiteral("新的说明"));
    form.reset();
}

// The document base: the header field, a cell of a new line and a lookup typed in, each
// holding the focus while the document is edited and not saved.
TEST_F(FormTeardown, ADocumentFormBeingEditedWritesAndAsksNothingWhenItGoes)
{
    TARN_REQUIRE_DB();
    enum class Editor { HeaderField, LineCell, Lookup };
    for (const Editor editor : {Editor::HeaderField, Editor::LineCell, Editor::Lookup})
        for (const Way way : {Way::Deleted, Way::DeletedLater, Way::WindowAroundDeleted}) {
            SCOPED_TRACE(std::string(editor == Editor::HeaderField ? "header field, "
                                     : editor == Editor::LineCell  ? "line cell, "
                                                                   : "lookup, ")
                         + WayName(way));
            LateCalls late;
            TeardownHost* host = HostFor(way, *dm);
            auto* form = new test::OpenedForm<example::TfrmExampleInDoc>(*dm, host);
            PutIn(form, host);
            ASSERT_TRUE(form->editDocument());
            QObject::connect(form->inspector(), &ui::RowInspector::edited, form, late.counter());
            auto* cells = new ui::GridCellWatch(form->linesGrid());
            QObject::connect(cells, &ui::GridCellWatch::cellLeft, form, late.counter());
            QWidget* focus = nullptr;
            switch (editor) {
            case Editor::HeaderField: {
                auto* edit = qobject_cast<QLineEdit*>(form->inspector()->editor(QStringLiteral("OPERATE_DOC_NAME")));
                ASSERT_TRUE(edit);
                edit->setText(QStringLiteral("未存的名称"));
                edit->setModified(true);
                focus = edit;
                break;
            }
            case Editor::LineCell: {
                ASSERT_TRUE(form->addLine());
                ui::GridView* grid = form->linesGrid();
                const QModelIndex cell = grid->model()->index(grid->model()->rowCount() - 1, 0);
                grid->setCurrentIndex(cell);
                grid->edit(cell);
                auto* edit = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
                ASSERT_TRUE(edit);
                edit->setText(QStringLiteral("M-未存"));
                focus = edit;
                break;
            }
            case Editor::Lookup: {
                auto source = std::make_shared<ui::LookupSource>(c(), QStringLiteral("SELECT ID, NAME AS CODE, NAME FROM BAS_UNIT_TYPE"));
                ui::LookupCombo* combo = form->inspector()->setLookup(QStringLiteral("VENDOR_CODE"), source);
                ASSERT_TRUE(combo);
                combo->lineEdit()->setText(QStringLiteral("不存在"));   // refused with a message when left
                combo->lineEdit()->setModified(true);
                focus = combo->lineEdit();
                break;
            }
            }
            HoldFocus(WindowOf(form, host), focus);
            ASSERT_TRUE(focus->hasFocus());
            op.clear();

            TearDownForm(form, host, way, late);
            EXPECT_EQ(late.calls, 0);
            EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(docName(1).toString(), QStringLiteral("盘盈入库"));
            EXPECT_EQ(lines(), 6);
        }
}

// The list base: a cell written at once, being typed in.
TEST_F(FormTeardown, AListWhoseCellIsBeingTypedWritesNothingWhenItGoes)
{
    TARN_REQUIRE_DB();
    for (const Way way : {Way::Deleted, Way::DeletedLater, Way::WindowAroundDeleted}) {
        SCOPED_TRACE(WayName(way));
        LateCalls late;
        TeardownHost* host = HostFor(way, *dm);
        auto* form = new test::OpenedForm<example::TfrmExampleLotTicks>(*dm, host);
        PutIn(form, host);
        QObject::connect(form, &ui::ListForm::currentRowChanged, form, late.counter());
        ui::GridView* grid = form->grid();
        const int column = form->listRows()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
        ASSERT_GE(column, 0);
        const QModelIndex cell = grid->proxy()->mapFromSource(form->listRows()->index(0, column));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* edit = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_TRUE(edit);
        edit->setText(QStringLiteral("L-未存"));
        HoldFocus(WindowOf(form, host), edit);
        ASSERT_TRUE(edit->hasFocus());
        op.clear();

        TearDownForm(form, host, way, late);
        EXPECT_EQ(late.calls, 0);
        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail "
                                            "WHERE WAREHOUSE_AREA_LOCATION_CODE IS NOT NULL")).toInt(), 0);
    }
}

// The tree + grid base: an inspector beside the grid over its model (the item master's shape),
// its field or a grid cell being typed in.
class NoteRows : public ui::TreeGridData {
public:
    explicit NoteRows(db::Connection& conn) : conn_(conn) {}
    std::vector<ui::CategoryNode> childNodes(const QVariant& parent) override
    {
        return parent.isNull() ? std::vector<ui::CategoryNode>{{1, QStringLiteral("全部")}} : std::vector<ui::CategoryNode>{};
    }
    db::DataSet& rows() override { return rows_; }
    void loadRows(const QVariant&) override { rows_.load(conn_, QStringLiteral("SELECT ID, NOTE FROM kit_teardown_note ORDER BY ID")); }

private:
    db::Connection& conn_;
    db::DataSet rows_;
};

class NoteTreeForm : public ui::TreeGridForm {
public:
    NoteTreeForm(TdmUpdata& dm, QWidget* parent) : ui::TreeGridForm(FormContextOf(dm), data_, parent), data_(dm.Data_01())
    {
        setColumns({ui::GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("说明"), true)});
        gridModel()->limitTo(context().conn->columnFacts(), QStringLiteral("kit_teardown_note"));
        gridModel()->setReadOnly(false);   // edited in the grid, as the item master's
        grid()->setReadOnly(false);
        inspector = new ui::RowInspector(rowsPane());
        inspector->setRows({ui::InspectorRow::text(QStringLiteral("NOTE"), QStringLiteral("说明"))});
        inspector->setModel(gridModel());
        rowsPane()->layout()->addWidget(inspector);
        loadTree();
        inspector->bind(&data_.rows(), 0);
    }
    ui::RowInspector* inspector;

private:
    NoteRows data_;
};

TEST_F(FormTeardown, ATreeGridFormWhoseInspectorOrCellIsBeingTypedWritesNothingWhenItGoes)
{
    TARN_REQUIRE_DB();
    for (const bool cellEdited : {false, true})
        for (const Way way : {Way::Deleted, Way::DeletedLater, Way::WindowAroundDeleted}) {
            SCOPED_TRACE(std::string(cellEdited ? "grid cell, " : "inspector field, ") + WayName(way));
            LateCalls late;
            TeardownHost* host = HostFor(way, *dm);
            auto* form = new test::OpenedForm<NoteTreeForm>(*dm, host);
            PutIn(form, host);
            ASSERT_EQ(form->data().rows().rowCount(), 1);
            QObject::connect(form->inspector, &ui::RowInspector::edited, form, late.counter());
            QObject::connect(form->gridModel(), &QAbstractItemModel::dataChanged, form, late.counter());
            QLineEdit* edit = nullptr;
            if (cellEdited) {
                const QModelIndex cell = form->grid()->model()->index(0, 0);
                form->grid()->setCurrentIndex(cell);
                form->grid()->edit(cell);
                edit = qobject_cast<QLineEdit*>(form->grid()->indexWidget(cell));
            } else {
                edit = qobject_cast<QLineEdit*>(form->inspector->editor(QStringLiteral("NOTE")));
            }
            ASSERT_TRUE(edit);
            edit->setText(QStringLiteral("未存的说明"));
            edit->setModified(true);
            HoldFocus(WindowOf(form, host), edit);
            ASSERT_TRUE(edit->hasFocus());
            op.clear();

            TearDownForm(form, host, way, late);
            EXPECT_EQ(late.calls, 0);
            EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(note(), QStringLiteral("原文"));
        }
}

// The page holder: its document page being edited, the focus in the header; the window goes
// as a whole or its document page goes first.
TEST_F(FormTeardown, APageHolderWithADocumentPageBeingEditedGoesWithoutAsking)
{
    TARN_REQUIRE_DB();
    for (const bool pageFirst : {false, true}) {
        SCOPED_TRACE(pageFirst ? "the document page first" : "the window as a whole");
        LateCalls late;
        auto* pages = new test::OpenedForm<example::TfrmExampleInDocPages>(*dm);
        example::TfrmExampleInDoc* document = pages->document();
        ASSERT_TRUE(document->editDocument());
        QObject::connect(document->inspector(), &ui::RowInspector::edited, pages, late.counter());
        QObject::connect(document->inspector(), &ui::RowInspector::edited, document, late.counter());
        auto* edit = qobject_cast<QLineEdit*>(document->inspector()->editor(QStringLiteral("OPERATE_DOC_NAME")));
        ASSERT_TRUE(edit);
        edit->setText(QStringLiteral("未存的名称"));
        edit->setModified(true);
        HoldFocus(*pages, edit);
        ASSERT_TRUE(edit->hasFocus());
        op.clear();

        late.tearing = true;
        if (pageFirst)
            delete document;
        delete pages;
        EXPECT_EQ(late.calls, 0);
        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(docName(1).toString(), QStringLiteral("盘盈入库"));
    }
}

} // namespace

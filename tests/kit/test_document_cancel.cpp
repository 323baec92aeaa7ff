// A document cancelled while a cell of its lines is being typed, after another document form
// was cancelled and closed: the data object drops the document behind the grid's back (as the
// stock-in and stock-out windows do when "取消" gives their code back), and the window closes
// without touching a row that has gone. Unsaved work in another form stays as it is.
#include "ExampleForms.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

using namespace tarn;

namespace {

using DocumentCancel = test::KitDocuments;

// A document form as a function opens it: a window of its own, freed when closed, that closes
// only once its document is saved or cancelled.
QPointer<example::TfrmExampleInDoc> OpenDocument(TdmUpdata& dm, int index)
{
    auto* form = new test::OpenedForm<example::TfrmExampleInDoc>(dm);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    form->resize(860, 580);
    form->openDocuments(form->keys(), index);
    form->show();
    QApplication::setActiveWindow(form);
    return form;
}

// "取消": the document is dropped from the data object, not from the grid's model, and the
// form closes; the form goes at the next turn of the loop.
void Cancel(ui::DocumentForm& form)
{
    form.data().clear();
    form.allowClose();
    form.close();
}

// A cell of the lines opened and typed into, holding the focus.
QLineEdit* TypeIntoCell(ui::DocumentForm& form, int row, const QString& text)
{
    ui::GridView* grid = form.linesGrid();
    const QModelIndex cell = grid->model()->index(row, 0);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* edit = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    if (edit) {
        edit->setText(text);
        edit->setFocus();
    }
    return edit;
}

TEST_F(DocumentCancel, ACancelWithACellBeingTypedClosesTheFormAndLeavesOtherUnsavedWorkAlone)
{
    TARN_REQUIRE_DB();
    // Unsaved work in another window: a header field changed, not saved.
    QPointer<example::TfrmExampleInDoc> kept = OpenDocument(*dm, 0);
    ASSERT_TRUE(kept->editDocument());
    ASSERT_TRUE(kept->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("未存的名称")));

    // A first document form edited, cancelled and closed.
    QPointer<example::TfrmExampleInDoc> first = OpenDocument(*dm, 1);
    ASSERT_TRUE(first->editDocument());
    ASSERT_TRUE(TypeIntoCell(*first, 0, QStringLiteral("M-改")));
    EXPECT_FALSE(first->close()) << "refused until saved or cancelled";
    Cancel(*first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // The second: its third line's cell being typed when the document is cancelled.
    QPointer<example::TfrmExampleInDoc> second = OpenDocument(*dm, 2);
    ASSERT_TRUE(second->editDocument());
    ASSERT_EQ(second->linesGrid()->model()->rowCount(), 3);
    QLineEdit* cell = TypeIntoCell(*second, 2, QStringLiteral("M-未存"));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->hasFocus());
    const QList<ui::GridColumn> columns = second->linesModel()->columns();
    second->data().clear();
    // The grid still holds the rows the data object dropped; its titles do not depend on them
    // (hiding the window lays the grid out again and asks for every title).
    for (int c = 0; c < columns.size(); ++c)
        EXPECT_EQ(second->linesGrid()->model()->headerData(c, Qt::Horizontal).toString(), columns.at(c).caption) << c;
    second->allowClose();
    EXPECT_TRUE(second->close());
    EXPECT_FALSE(second->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE ITEM_CODE LIKE 'M-%' "
                                        "AND ITEM_CODE NOT IN ('M-1', 'M-2', 'M-3')")).toInt(),
              0)
        << "nothing typed was written";
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(kept->isEditing());
    EXPECT_TRUE(kept->data().hasChanges());
    EXPECT_EQ(kept->data().header().value(0, QStringLiteral("OPERATE_DOC_NAME")).toString(), QStringLiteral("未存的名称"));
    delete kept.data();
}

} // namespace

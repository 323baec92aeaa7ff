// The document base tells a form when editing begins and ends, so that editors of the form's
// own (an inspector of the current line beside the lines) follow the header inspector.
#include "ExampleDocumentOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/EditWhenShown.h"
#include "platform/ui/RowInspector.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

class DocumentEditing : public test::KitForms {};

TEST_F(DocumentEditing, EditingChangedFollowsEditSaveNewAndCancel)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(true);
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                            "INV_DOC_CODE, CUR_STATE) VALUES (1, 'I', 'OTHER', 'IN1', 'NEW')"));
    test::OpenedForm<example::TfrmExampleInDocOptions> form(*dm);
    QList<bool> seen;
    QObject::connect(&form, &ui::DocumentForm::editingChanged, [&seen](bool editing) { seen << editing; });

    ASSERT_TRUE(form.editDocument());
    EXPECT_EQ(seen, QList<bool>{true});
    EXPECT_FALSE(form.inspector()->isReadOnly()); // the state the signal reports
    ASSERT_TRUE(form.saveDocument());
    EXPECT_EQ(seen, (QList<bool>{true, false}));
    EXPECT_TRUE(form.inspector()->isReadOnly());

    ASSERT_TRUE(form.newDocument());
    form.cancelEdit();
    EXPECT_EQ(seen, (QList<bool>{true, false, true, false}));
    EXPECT_FALSE(form.isEditing());
}

// A page that edits whatever it shows starts editing once the move has finished: its own cancel
// followed by other keys is not refused, and the keys, the position and the document agree. A
// form gone before the move finished runs nothing.
TEST_F(DocumentEditing, EditingWhenShownWaitsForTheMoveToFinish)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(true);
    for (int id : {1, 2})
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "INV_DOC_CODE, CUR_STATE) VALUES (?, 'I', 'OTHER', ?, 'NEW')"),
                 {id, QStringLiteral("IN%1").arg(id)});
    test::OpenedForm<example::TfrmExampleInDocOptions> form(*dm);
    ui::EditWhenShown(form, [&form] {
        if (!form.isEditing() && form.hasDocument())
            form.editDocument();
    });
    ASSERT_TRUE(form.openDocuments({1}, 0));
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isEditing());

    form.cancelEdit();
    EXPECT_TRUE(form.openDocuments({1, 2}, 1));
    EXPECT_EQ(form.keys(), (QVariantList{1, 2}));
    EXPECT_EQ(form.inspector()->fieldText(QStringLiteral("INV_DOC_CODE")), QStringLiteral("IN2"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isEditing());

    int runs = 0;
    auto* gone = new test::OpenedForm<example::TfrmExampleInDocOptions>(*dm);
    ui::EditWhenShown(*gone, [&runs] { ++runs; });
    gone->openDocuments({2}, 0);
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace

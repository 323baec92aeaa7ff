// The document base tells a form when editing begins and ends, so that editors of the form's
// own (an inspector of the current line beside the lines) follow the header inspector.
#include "ExampleDocumentOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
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

} // namespace

// Words the kit says for a value it cannot take, on both databases: a day row refuses with an
// example it takes itself; a form whose close drops its changes closes without saying a refusal,
// one whose close asks keeps the window open with the word; a picker whose rows cannot be read
// says so in the system's words, never in the database's.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tarn;

namespace {

using CloseAction = ui::DocumentForm::CloseAction;

class DayRowsAndPickers : public test::KitDocuments {
protected:
    // The form goes before the data module its destructor still writes to.
    void TearDown() override
    {
        form.reset();
        KitDocuments::TearDown();
    }
    void open(CloseAction action)
    {
        form = std::make_unique<test::OpenedForm<example::TfrmExampleInDoc>>(*dm);
        form->setHeaderRows({ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                             ui::InspectorRow::date(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期"))});
        form->setCloseAction(action);
        form->showFirst();
        form->show();
    }
    QLineEdit* dayEdit() const { return qobject_cast<QLineEdit*>(form->inspector()->editor(QStringLiteral("CREATION_DATE"))); }
    QVariant stored(const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_main WHERE ID = 1").arg(QString::fromLatin1(column)));
    }
    std::unique_ptr<example::TfrmExampleInDoc> form;
};

TEST_F(DayRowsAndPickers, ADayRowRefusesWithADayItTakes)
{
    TARN_REQUIRE_DB();
    open(CloseAction::Ask);
    ASSERT_TRUE(form->editDocument());
    ui::RowInspector& header = *form->inspector();
    const QString before = header.fieldText(QStringLiteral("CREATION_DATE"));
    for (const char* typed : {"2026-12-16 09:45", "16.12.2026", "2026-02-30"}) {
        SCOPED_TRACE(typed);
        op.clear();
        EXPECT_FALSE(header.setFieldText(QStringLiteral("CREATION_DATE"), QString::fromUtf8(typed)));
        ASSERT_EQ(op.texts(), QStringList{QStringLiteral("制单日期：") + msg("FormKit", "MSG_NotADay")});
        EXPECT_EQ(header.fieldText(QStringLiteral("CREATION_DATE")), before);
    }
    // The example the word gives is taken by the row that said it.
    const QRegularExpressionMatch example =
        QRegularExpression(QStringLiteral("\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}( +\\d{1,2}:\\d{2})?")).match(op.lastText());
    ASSERT_TRUE(example.hasMatch()) << op.lastText().toStdString();
    op.clear();
    EXPECT_TRUE(header.setFieldText(QStringLiteral("CREATION_DATE"), example.captured(0)));
    EXPECT_TRUE(op.texts().isEmpty());
    ASSERT_TRUE(form->saveDocument()) << op.lastText().toStdString();
    EXPECT_EQ(db::ToDateTime(stored("CREATION_DATE")).date(), QDate::fromString(example.captured(0), QStringLiteral("yyyy-MM-dd")));
}

// A value typed and refused when the window closes: a close that drops the changes closes
// without a word (what was typed goes with the rest); a close that asks says the refusal and
// keeps the window open with the typed changes.
TEST_F(DayRowsAndPickers, AClosingFormEitherRefusesOrDropsNeverBoth)
{
    TARN_REQUIRE_DB();
    for (const CloseAction action : {CloseAction::Drop, CloseAction::Ask, CloseAction::Save}) {
        SCOPED_TRACE(int(action));
        open(action);
        ASSERT_TRUE(form->editDocument());
        ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("改过")));
        QLineEdit* day = dayEdit();
        ASSERT_NE(day, nullptr);
        day->setFocus();
        day->selectAll();
        QTest::keyClicks(day, QStringLiteral("2024-02-30"));
        op.clear();
        op.answerConfirm(true); // a question to save would be answered yes
        const bool closed = form->close();
        if (action == CloseAction::Drop) {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(form->isVisible());
        } else {
            EXPECT_FALSE(closed);
            EXPECT_EQ(op.texts(), QStringList{QStringLiteral("制单日期：") + msg("FormKit", "MSG_NotADay")});
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->isEditing());
            EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("OPERATE_DOC_NAME")), QStringLiteral("改过"));
            form->cancelEdit();
        }
        EXPECT_EQ(stored("OPERATE_DOC_NAME").toString(), QStringLiteral("盘盈入库")) << "nothing written";
        form.reset();
    }
}

// A picker over a query the database refuses: its drop-down and a typed code say the kit's
// word (from the message file it is given, or the kit form's around it), and the database's
// own text reaches only the log.
TEST_F(DayRowsAndPickers, APickerWhoseQueryFailsSaysSoInTheSystemsWords)
{
    TARN_REQUIRE_DB();
    const QString word = msg("FormKit", "MSG_LookupFailed");
    ASSERT_FALSE(word.isEmpty());
    auto broken = std::make_shared<ui::LookupSource>(c(), QStringLiteral("SELECT ID, CODE, NAME FROM kit_no_such_table"));

    open(CloseAction::Ask);
    ui::LookupCombo inForm(form.get());                  // the kit form's message file
    ui::LookupCombo alone;                                // the one it is given
    alone.setMessageFile([this](const QString& section, const QString& key) { return dm->GetMsg(section, key); });
    for (ui::LookupCombo* combo : {&inForm, &alone}) {
        combo->setSource(broken);
        combo->setOperator(&op);
        combo->show();
        EXPECT_EQ(combo->failedText(), word);
        // The drop-down's button, clicked.
        QToolButton* button = combo->findChild<QToolButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        const QAbstractItemModel* list = combo->dropDownView()->model();
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->index(0, 0).data().toString(), word);
        EXPECT_EQ(list->index(0, 0).data(Qt::ToolTipRole).toString(), word);
        combo->dropDownView()->hide();
        // A code typed and left.
        op.clear();
        EXPECT_FALSE(combo->commitText(QStringLiteral("ZP01")));
        EXPECT_EQ(op.texts(), QStringList{word});
        EXPECT_TRUE(combo->code().isEmpty());
    }
    // Without a message file at hand the word is still the system's (the shipped text).
    ui::LookupCombo bare;
    EXPECT_EQ(bare.failedText(), word);
}

} // namespace

// A value still being typed in a document's header when the operator saves, leaves the
// document or closes the form, on both databases: one the header row refuses (a day, a day and
// time, a whole number) is said once, the old value is shown again and the action stops with
// nothing written; a value it reads is saved with the rest.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Query.h"
#include "platform/ui/RowInspector.h"
#include <QLineEdit>

using namespace tarn;

namespace {

class RefusedPending : public test::KitDocuments {
protected:
    // The form goes before the data module its destructor still writes to.
    void TearDown() override
    {
        form.reset();
        KitDocuments::TearDown();
    }
    // The example's stock-in document with typed rows over its header's columns.
    void open()
    {
        form = std::make_unique<test::OpenedForm<example::TfrmExampleInDoc>>(*dm);
        form->setHeaderRows({ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                             ui::InspectorRow::date(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期")),
                             ui::InspectorRow::editableDateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("修改时间")),
                             ui::InspectorRow::integer(QStringLiteral("SOURCE_HEADER_ID"), QStringLiteral("来源单据"))});
        form->showFirst();
        form->show();
    }
    // Typed and not yet left: the action finds it in the editor.
    void typeInto(const QString& field, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(form->inspector()->editor(field));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    QVariant stored(const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_main WHERE ID = 1").arg(QString::fromLatin1(column)));
    }
    std::unique_ptr<example::TfrmExampleInDoc> form;
};

TEST_F(RefusedPending, ARefusedValueStopsTheSaveTheMoveAndTheClose)
{
    TARN_REQUIRE_DB();
    open();
    const struct {
        const char* field;
        const char* typed;
        const char* key; // FormKit's message
        const char* caption;
    } cases[] = {
        {"LAST_UPDATE_DATE", "2024-13-01 9:00", "MSG14", "修改时间"},
        {"CREATION_DATE", "2024-02-30", "MSG_NotADay", "制单日期"}, // a day row says a day
        {"SOURCE_HEADER_ID", "1.5", "MSG08", "来源单据"},
        {"SOURCE_HEADER_ID", "abc", "MSG07", "来源单据"},
    };
    using Action = std::function<bool()>;
    const std::pair<const char*, Action> actions[] = {
        {"保存", [this] { return form->saveDocument(); }},
        {"离开", [this] { return form->leaveDocument(); }},
        {"关闭", [this] { return form->mayClose(); }},
    };
    for (const auto& k : cases)
        for (const auto& [name, act] : actions) {
            SCOPED_TRACE(std::string(k.field) + " " + k.typed + " " + name);
            ASSERT_EQ(form->position(), 0);
            ASSERT_TRUE(form->editDocument());
            const QString field = QString::fromLatin1(k.field);
            const QString before = form->inspector()->fieldText(field);
            ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("改过")));
            typeInto(field, QString::fromUtf8(k.typed));
            op.clear();
            op.answerConfirm(true); // a question to save would be answered yes
            EXPECT_FALSE(act());
            EXPECT_EQ(op.texts(), QStringList{QString::fromUtf8(k.caption) + QStringLiteral("：") + msg("FormKit", k.key)})
                << "said once, nothing asked";
            EXPECT_EQ(form->inspector()->fieldText(field), before) << "the old value shown again";
            EXPECT_TRUE(form->isEditing());
            EXPECT_EQ(form->position(), 0);
            EXPECT_EQ(stored("OPERATE_DOC_NAME").toString(), QStringLiteral("盘盈入库")) << "nothing written";
            form->cancelEdit();
        }

    // What the rows read is saved with the rest.
    ASSERT_TRUE(form->editDocument());
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("改过")));
    typeInto(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("2024/5/2 10:30"));
    typeInto(QStringLiteral("SOURCE_HEADER_ID"), QStringLiteral("12"));
    op.clear();
    ASSERT_TRUE(form->saveDocument()) << op.lastText().toStdString();
    EXPECT_TRUE(op.texts().isEmpty());
    EXPECT_EQ(stored("OPERATE_DOC_NAME").toString(), QStringLiteral("改过"));
    EXPECT_EQ(db::ToDateTime(stored("LAST_UPDATE_DATE")), QDateTime(QDate(2024, 5, 2), QTime(10, 30)));
    EXPECT_EQ(stored("SOURCE_HEADER_ID").toInt(), 12);
    EXPECT_EQ(db::ToDateTime(stored("CREATION_DATE")), QDateTime(QDate(2024, 5, 1), QTime(9, 0)))
        << "a day left as shown keeps its time";
}

} // namespace

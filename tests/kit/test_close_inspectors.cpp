// The close rule over a form whose record is edited in row inspectors and no navigator saves it:
// what the inspector wrote into its row, or holds typed, is dropped by the close unless its owner
// saves each value as it is written; either way the questions before the close say which, and a
// form with nothing typed has nothing to name. Typed with real keys, closed as the window's close
// button closes it.
#include "ScriptedOperator.h"
#include "platform/db/DataSet.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowInspector.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

const QString Saved = QStringLiteral("已输入的内容将保存。");
const QString Dropped = QStringLiteral("已输入的内容尚未保存，关闭将放弃它。");

// One person's record in two inspectors, as 人事资料 shows an employee: nothing writes it but the
// form's own save, unless `atOnce` (the owner saves each value as it is written).
class PersonForm : public ui::KitForm {
public:
    PersonForm(test::ScriptedOperator& op, bool atOnce) : ui::KitForm(Context(op), nullptr)
    {
        person.setColumns({QStringLiteral("NAME"), QStringLiteral("EMAIL")});
        person.setValue(person.appendRow(), 0, QStringLiteral("张三"));
        person.mergeChangeLog();
        auto* layout = new QVBoxLayout(this);
        for (const char* field : {"NAME", "EMAIL"}) {
            auto* inspector = new ui::RowInspector(this);
            inspector->setRows({ui::InspectorRow::text(QLatin1String(field), QLatin1String(field))});
            inspector->setSavedAtOnce(atOnce);
            inspector->bind(&person, 0);
            if (atOnce)
                connect(inspector, &ui::RowInspector::edited, this, [this] {
                    saved << person.value(0, 0).toString() + QLatin1Char('/') + person.value(0, 1).toString();
                    person.mergeChangeLog();
                });
            layout->addWidget(inspector);
            inspectors << inspector;
        }
        resize(400, 200);
    }
    static ui::FormContext Context(test::ScriptedOperator& op)
    {
        ui::FormContext ctx;
        ctx.op = &op;
        ctx.rights.canEdit = true;
        return ctx;
    }
    QLineEdit* field(int i) const { return qobject_cast<QLineEdit*>(inspectors[i]->editor(i == 0 ? QStringLiteral("NAME") : QStringLiteral("EMAIL"))); }

    db::DataSet person;
    QList<ui::RowInspector*> inspectors;
    QStringList saved;
};

void TypeInto(QLineEdit* line, const QString& text)
{
    QApplication::setActiveWindow(line->window());
    line->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
}

TEST(CloseInspectors, TypingNoNavigatorSavesIsNamedAsDroppedAndTheCloseDropsIt)
{
    test::ScriptedOperator op;
    QPointer<PersonForm> form = new PersonForm(op, false);
    form->show();
    EXPECT_FALSE(form->hasUnsavedWork()) << "nothing typed, nothing to name";
    EXPECT_TRUE(form->droppedOnClose().isEmpty());

    // A field still being typed, then that field left for another (written into the row only).
    TypeInto(form->field(1), QStringLiteral("a@b.cn"));
    EXPECT_TRUE(form->hasUnsavedWork());
    EXPECT_TRUE(form->keptOnClose().isEmpty()) << "the close saves nothing";
    EXPECT_EQ(form->droppedOnClose(), Dropped);
    TypeInto(form->field(0), QStringLiteral("lisi"));
    EXPECT_EQ(form->person.value(0, 1).toString(), QStringLiteral("a@b.cn")) << "left, the field went into its row";
    EXPECT_TRUE(form->hasUnsavedWork()) << "the row holds it unsaved";
    EXPECT_EQ(form->droppedOnClose(), Dropped);
    EXPECT_FALSE(form->asksOnClose());
    EXPECT_FALSE(form->holdsClose());

    EXPECT_TRUE(form->close());
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
    EXPECT_TRUE(form->saved.isEmpty());
    delete form.data();
}

TEST(CloseInspectors, TypingItsOwnerSavesAtOnceIsNamedAsSavedAndTheCloseSavesIt)
{
    test::ScriptedOperator op;
    QPointer<PersonForm> form = new PersonForm(op, true);
    form->show();
    TypeInto(form->field(0), QStringLiteral("lisi"));
    EXPECT_TRUE(form->hasUnsavedWork()) << "the field being typed is work the close saves";
    EXPECT_EQ(form->keptOnClose(), Saved);
    EXPECT_TRUE(form->droppedOnClose().isEmpty());

    // Left, the owner saved it: nothing is left to name.
    TypeInto(form->field(1), QStringLiteral("a@b.cn"));
    EXPECT_EQ(form->saved, QStringList{QStringLiteral("lisi/")});
    EXPECT_TRUE(form->hasUnsavedWork()) << "the second field is still being typed";

    EXPECT_TRUE(form->close());
    EXPECT_EQ(form->saved, (QStringList{QStringLiteral("lisi/"), QStringLiteral("lisi/a@b.cn")}));
    EXPECT_FALSE(form->hasUnsavedWork());
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
    delete form.data();
}

} // namespace

// A plain dialog a kit form opens as a window of its own (no kit form in it), as the entry
// dialogs of a list are: for the kit tests of its typing and of its opener's close.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/TfmForm.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace tarn::test {

// A grid of its rows, an inspector of the row, 保存, and 取消 (Alt+C) that asks first. Each 保存 notes the quantity and the note it saw; a close is refused until 取消 dropped it.
class PlainEntry : public TfdForm {
public:
    explicit PlainEntry(ui::KitForm& opener) : TfdForm(&opener), opener_(opener)
    {
        setWindowFlag(Qt::Window);
        rows.setColumns({QStringLiteral("QTY"), QStringLiteral("NOTE")});
        rows.appendRow();
        rows.setValue(0, QStringLiteral("QTY"), 1.0);
        rows.setValue(0, QStringLiteral("NOTE"), QStringLiteral("a"));
        model = new ui::DataSetModel(this);
        model->setDataSet(&rows);
        model->setColumns({ui::GridColumn::number(QStringLiteral("QTY"), QStringLiteral("数量"), true),
                          ui::GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("说明"))});
        grid = new ui::GridView(this);
        grid->setItemDelegate(new ui::DataSetDelegate(grid));
        grid->setSourceModel(model);
        inspector = new ui::RowInspector(this);
        inspector->setRows({ui::InspectorRow::text(QStringLiteral("NOTE"), QStringLiteral("说明"))});
        inspector->setModel(model);
        inspector->bind(&rows, 0);
        save = new QPushButton(QStringLiteral("保存"), this);
        cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
        ui::SetDropsTyping(cancel);
        QObject::connect(save, &QPushButton::clicked, this, [this] {
            saved << QStringLiteral("%1/%2").arg(rows.value(0, QStringLiteral("QTY")).toDouble()).arg(rows.value(0, QStringLiteral("NOTE")).toString());
        });
        QObject::connect(cancel, &QPushButton::clicked, this, [this] {
            if (opener_.op().confirm(QStringLiteral("放弃吗？"))) {
                dropped = true;
                reject();
            }
        });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(inspector);
        layout->addWidget(grid);
        layout->addWidget(save);
        layout->addWidget(cancel);
        resize(500, 400);
    }
    // Opened over `opener` as a window of its own that goes when it closes.
    static PlainEntry* Open(ui::KitForm& opener)
    {
        auto* dialog = new PlainEntry(opener);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return dialog;
    }
    // Escape goes to the close rule, which keeps everything until 取消.
    bool escapeAgreed() override { return true; }
    // The close rule of such a dialog: only 取消 (or a save) lets it go.
    void closeEvent(QCloseEvent* event) override
    {
        ++closesAsked;
        if (!dropped)
            event->ignore();
    }
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, button->mapTo(this, button->rect().center()));
    }

    db::DataSet rows;
    ui::DataSetModel* model = nullptr;
    ui::GridView* grid = nullptr;
    ui::RowInspector* inspector = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
    QStringList saved;
    bool dropped = false;
    int closesAsked = 0;

private:
    ui::KitForm& opener_;
};

} // namespace tarn::test

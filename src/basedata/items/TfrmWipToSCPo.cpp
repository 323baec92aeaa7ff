/*
 * Shows the made, subcontracted and purchased items in three tables and moves the chosen item from
 * one kind to another. data_ holds the lists and their current rows, and ShowLists redraws the
 * tables from it after a find, a switch or a change of the filter. A row picked in a table goes
 * back to data_ through SetCurrent, except while showing_ marks a redraw. The index k stands for
 * the same kind in titles, boxes, Lists and MakeBuyKind.
 */
#include "basedata/items/TfrmWipToSCPo.h"
#include "shared/FieldSizes.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tarn::basedata {

using MakeBuyKind = TWipToScPoData::Kind;

TfrmWipToSCPo::TfrmWipToSCPo(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    setObjectName(QStringLiteral("frmWipToSCPo"));
    setWindowTitle(QStringLiteral("自制、外协、采购转换"));
    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("物料编码："), this));
    edtItemcode = new QLineEdit(this);
    edtItemcode->setObjectName(QStringLiteral("edtItemcode"));
    // Without a known size the edit keeps its default limit; a maximum length of 0 would block all
    // typing.
    if (const int size = FieldSize(dm, QStringLiteral("inv_items"), QStringLiteral("CODE")); size > 0)
        edtItemcode->setMaxLength(size);
    search->addWidget(edtItemcode);
    btnFind = new QPushButton(QStringLiteral("查找"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    search->addWidget(btnFind);
    search->addStretch(1);
    btnNote = new QPushButton(QStringLiteral("说明"), this);
    btnNote->setToolTip(QStringLiteral("只对新订单有效！(再次运行MPR后产生的新的需求才有效)"));
    search->addWidget(btnNote);
    layout->addLayout(search);
    connect(btnFind, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(edtItemcode, &QLineEdit::returnPressed, this, [this] { FindClick(); });

    auto* lists = new QHBoxLayout;
    // The order must follow MakeBuyKind, since k is cast to it below and the boxes are later
    // indexed by it.
    const QString titles[3] = {QStringLiteral("自制件"), QStringLiteral("外协件"), QStringLiteral("采购件")};
    QVBoxLayout* boxes[3];
    for (int k = 0; k < 3; ++k) {
        auto* box = new QGroupBox(titles[k], this);
        boxes[k] = new QVBoxLayout(box);
        Lists[k] = new QTableWidget(0, 3, box);
        Lists[k]->setObjectName(QStringLiteral("grid%1").arg(k + 1));
        Lists[k]->setHorizontalHeaderLabels({QStringLiteral("物料编码"), QStringLiteral("物料名称"), QStringLiteral("规格型号")});
        Lists[k]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Lists[k]->setSelectionBehavior(QAbstractItemView::SelectRows);
        Lists[k]->setSelectionMode(QAbstractItemView::SingleSelection);
        Lists[k]->verticalHeader()->setVisible(false);
        Lists[k]->horizontalHeader()->setStretchLastSection(true);
        boxes[k]->addWidget(Lists[k], 1);
        lists->addWidget(box, 1);
        // k is captured by value because the loop variable is gone when the signal arrives.
        // Clearing or shrinking a table also emits this signal, and the showing_ test keeps such
        // moves out of data_.
        connect(Lists[k], &QTableWidget::currentCellChanged, this, [this, k](int row) {
            if (!showing_)
                data_.SetCurrent(MakeBuyKind(k), row);
        });
    }
    ckb_ScAll = new QCheckBox(QStringLiteral("外协只取之前为自制的(选)"), this);
    ckb_ScAll->setObjectName(QStringLiteral("ckb_ScAll"));
    // LoadAll is not given this state, so the initial tick and the initial setting in data_ must
    // agree.
    ckb_ScAll->setChecked(true);
    boxes[MakeBuyKind::Sub]->insertWidget(0, ckb_ScAll);
    // clicked is used because setChecked does not emit it; a tick set by code causes no reload.
    connect(ckb_ScAll, &QCheckBox::clicked, this, [this] { ckb_ScAllClick(); });
    // Each button carries its own from and to. The six calls below cover every ordered pair of the
    // three kinds, 3 x 2.
    const auto button = [this](QVBoxLayout* box, const char* name, const QString& text, MakeBuyKind from, MakeBuyKind to) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        box->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, from, to] { SwitchClick(from, to); });
        return b;
    };
    btnWipToSc = button(boxes[MakeBuyKind::Make], "btnWipToSc", QStringLiteral("转为外协"), MakeBuyKind::Make, MakeBuyKind::Sub);
    BitBtn3 = button(boxes[MakeBuyKind::Make], "BitBtn3", QStringLiteral("转为采购"), MakeBuyKind::Make, MakeBuyKind::Buy);
    BitBtn4 = button(boxes[MakeBuyKind::Sub], "BitBtn4", QStringLiteral("转回自制"), MakeBuyKind::Sub, MakeBuyKind::Make);
    BitBtn8 = button(boxes[MakeBuyKind::Sub], "BitBtn8", QStringLiteral("转为采购"), MakeBuyKind::Sub, MakeBuyKind::Buy);
    BitBtn5 = button(boxes[MakeBuyKind::Buy], "BitBtn5", QStringLiteral("转回自制"), MakeBuyKind::Buy, MakeBuyKind::Make);
    BitBtn7 = button(boxes[MakeBuyKind::Buy], "BitBtn7", QStringLiteral("转为外协"), MakeBuyKind::Buy, MakeBuyKind::Sub);
    layout->addLayout(lists, 1);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnExit);
    layout->addLayout(bottom);

    // The lists are shown even if loading fails; the tables then show whatever data_ holds.
    guarded([this] { data_.LoadAll(); });
    ShowLists();
    resize(1100, 600);
}

void TfrmWipToSCPo::ShowLists()
{
    // Must be set before the first setRowCount. If data_ has row 4 current and the table shrinks
    // to 3 rows, the table moves its cursor and would overwrite that 4 before it is read below.
    showing_ = true;
    for (int k = 0; k < 3; ++k) {
        const TWipToScPoData::List& list = data_.Items(MakeBuyKind(k));
        QTableWidget* grid = Lists[k];
        grid->setRowCount(int(list.rows.size()));
        for (int r = 0; r < list.rows.size(); ++r) {
            const TWipToScPoData::Item& item = list.rows[r];
            // The table owns its cells and deletes the one being replaced, so a redraw needs no
            // cleanup.
            grid->setItem(r, 0, new QTableWidgetItem(item.code));
            grid->setItem(r, 1, new QTableWidgetItem(item.name));
            grid->setItem(r, 2, new QTableWidgetItem(item.model));
        }
        // With no current row in data_ the table keeps the cursor it has.
        if (list.current >= 0)
            grid->setCurrentCell(list.current, 0);
    }
    showing_ = false;
}

void TfrmWipToSCPo::TakeCurrentRows()
{
    // Reads the cursors directly, because moves made during a redraw were not reported to data_. A
    // table without a cursor gives -1.
    for (int k = 0; k < 3; ++k)
        data_.SetCurrent(MakeBuyKind(k), Lists[k]->currentRow());
}

void TfrmWipToSCPo::SwitchClick(MakeBuyKind from, MakeBuyKind to)
{
    TakeCurrentRows();
    // When Switch returns false the tables are left as they are. After a switch all three are
    // redrawn, which covers both the source and the target list.
    if (data_.Switch(from, to))
        ShowLists();
}

void TfrmWipToSCPo::FindClick()
{
    // The text is passed as typed, without trimming. The redraw then puts the table cursors on the
    // current rows that data_ holds after the search.
    data_.Find(edtItemcode->text());
    ShowLists();
}

void TfrmWipToSCPo::ckb_ScAllClick()
{
    // The redraw follows even when the reload fails, so the tables match data_ in both cases.
    guarded([this] { data_.SetScAll(ckb_ScAll->isChecked()); });
    ShowLists();
}

} // namespace tarn::basedata

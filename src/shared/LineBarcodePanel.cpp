/*
 * Builds a small barcode panel (entry field, add and remove buttons, list, count) and hands back
 * plain pointers to its widgets. Nothing is connected here, so the buttons act only once the
 * caller wires them.
 */
#include "shared/LineBarcodePanel.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace tarn {

LineBarcodePanel MakeLineBarcodePanel(const QString& listName)
{
    LineBarcodePanel p;
    // Created without a parent: the caller has to place or delete it. The layouts make the other
    // widgets its children, so they go with it.
    p.panel = new QWidget;
    p.panel->setObjectName(QStringLiteral("pnelBarcode"));
    auto* panel = new QVBoxLayout(p.panel);
    auto* row = new QHBoxLayout;
    p.edtBarcode = new QLineEdit;
    p.edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
    p.edtBarcode->setMaxLength(100);
    p.add = new QPushButton(QStringLiteral("增加"));
    p.add->setObjectName(QStringLiteral("BitBtn6"));
    row->addWidget(p.edtBarcode);
    row->addWidget(p.add);
    panel->addLayout(row);
    p.barcodes = new QListWidget;
    p.barcodes->setObjectName(listName);
    panel->addWidget(p.barcodes);
    auto* bottom = new QHBoxLayout;
    p.remove = new QPushButton(QStringLiteral("删除当前物料条码号"));
    p.remove->setObjectName(QStringLiteral("BitBtn5"));
    p.edtBarCount = new QLineEdit;
    p.edtBarCount->setObjectName(QStringLiteral("edtBarCount"));
    p.edtBarCount->setReadOnly(true);
    bottom->addWidget(p.remove);
    bottom->addWidget(new QLabel(QStringLiteral("数量：")));
    bottom->addWidget(p.edtBarCount);
    panel->addLayout(bottom);
    return p;
}

// Replaces the list rather than adding to it; repeated codes stay and are counted.
void LineBarcodePanel::show(const QStringList& codes) const
{
    barcodes->clear();
    barcodes->addItems(codes);
    edtBarCount->setText(QString::number(codes.size()));
}

// Leaves the count blank, whereas show() with an empty list writes 0.
void LineBarcodePanel::clear() const
{
    barcodes->clear();
    edtBarCount->clear();
}

} // namespace tarn

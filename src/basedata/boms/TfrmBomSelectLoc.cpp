/*
 * Builds a small modal dialog that asks where a new BOM node should go and, on request, how many
 * to make. The constructor lays out the controls and takes the captions from the message table,
 * and the two buttons end the dialog through QDialog's accept and reject. A caller may call
 * ShowCount before running it, then reads Below and CountText after acceptance.
 */
#include "basedata/boms/TfrmBomSelectLoc.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarn::basedata {

TfrmBomSelectLoc::TfrmBomSelectLoc(TdmUpdata& dm, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBomSelectLoc"));
    setWindowTitle(QStringLiteral("BOM Info"));
    setModal(true);
    const QString section = QStringLiteral("frmBomSelectLoc");
    // The built-in Chinese text stands in when the message table yields an empty string, so a
    // caption is not left blank.
    const auto text = [&](const char* key, const char* fallback) {
        const QString t = dm.GetMsg(section, QString::fromLatin1(key));
        return t.isEmpty() ? QString::fromUtf8(fallback) : t;
    };
    locgbx = new QGroupBox(QStringLiteral("放置位置"), this);
    locgbx->setObjectName(QStringLiteral("locgbx"));
    // Both radio buttons have locgbx as parent, which makes them exclude each other, so Below
    // needs to look at one of them only.
    locBeforerbn = new QRadioButton(text("MSG01", "同级节点"), locgbx);
    locBeforerbn->setObjectName(QStringLiteral("locBeforerbn"));
    locBeforerbn->setChecked(true);
    locSubrbn = new QRadioButton(text("MSG02", "下级节点"), locgbx);
    locSubrbn->setObjectName(QStringLiteral("locSubrbn"));
    edtNum = new QLineEdit(QStringLiteral("1"), locgbx);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    edtNum->setToolTip(text("MSG04", "建立同级节点的个数，最多同时建立健10个"));
    edtNum->setVisible(false);
    auto* group = new QVBoxLayout(locgbx);
    auto* beside = new QHBoxLayout;
    beside->addWidget(locBeforerbn);
    beside->addWidget(edtNum);
    group->addLayout(beside);
    group->addWidget(locSubrbn);

    Okbn = new QPushButton(QStringLiteral("OK"), this);
    Okbn->setObjectName(QStringLiteral("Okbn"));
    Okbn->setDefault(true);
    cancelbn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbn->setObjectName(QStringLiteral("cancelbn"));
    connect(Okbn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelbn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Okbn);
    buttons->addWidget(cancelbn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(locgbx);
    layout->addLayout(buttons);
}

void TfrmBomSelectLoc::ShowCount(bool show)
{
    edtNum->setVisible(show);
}

bool TfrmBomSelectLoc::Below() const
{
    return locSubrbn->isChecked();
}

QString TfrmBomSelectLoc::CountText() const
{
    // isVisibleTo asks whether the field would show if the dialog were shown, so the answer still
    // holds after the dialog has closed; isVisible would be false by then. With the field hidden
    // the count is "1", otherwise the text as typed, which the caller has to parse.
    return edtNum->isVisibleTo(const_cast<TfrmBomSelectLoc*>(this)) ? edtNum->text() : QStringLiteral("1");
}

} // namespace tarn::basedata

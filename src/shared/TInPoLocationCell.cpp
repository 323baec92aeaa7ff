/*
 * Offers a drop-down editor for one grid column, filled from a data set read for the line being
 * edited. createEditor asks choices_ for the list and stores behind each text either the bare code
 * or a pair of code and lot. setEditorData and setModelData get the code back through
 * LocationCellCode, so all of them depend on the same two data shapes. The result goes with the
 * source row to a callback, not into the item model. Install wraps list reading and choosing in
 * the form's guard.
 */
#include "shared/TInPoLocationCell.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditorFit.h"
#include "platform/ui/GridView.h"
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QStyle>

namespace tarn {

namespace {

// The code of a drop-down entry: its data, or the first of it for an entry with a lot.
QString LocationCellCode(const QVariant& data)
{
    // value(0) of an empty list is an invalid variant, so such an entry gives an empty code rather
    // than failing.
    return data.typeId() == QMetaType::QVariantList ? data.toList().value(0).toString() : data.toString();
}

// One entry per location and lot: "L1  20 | 批次 501  余 8  V05  2024-06-01  说明  参考值".
QString LotEntryText(const db::DataSet& list, int r, const QString& code)
{
    QString text = code + QStringLiteral("  ") + QString::number(list.value(r, QStringLiteral("current_Number")).toDouble());
    const QVariant lot = list.value(r, QStringLiteral("LotID"));
    // A row without a lot stops at code and number, such as "L1  20".
    if (lot.isNull())
        return text;
    text += QStringLiteral(" | 批次 %1  余 %2").arg(lot.toString()).arg(list.value(r, QStringLiteral("Qty_LotCanUse")).toDouble());
    for (const char* field : {"VENDOR_CODE", "CREATION_DATE", "EngComment", "refValue11"}) {
        const QVariant v = list.value(r, QString::fromLatin1(field));
        // Null fields drop out together with their separator, so the parts have no fixed position
        // in the text.
        if (v.isNull())
            continue;
        // A date with time is cut to its day: 2024-06-01 13:45 shows as "2024-06-01".
        text += QStringLiteral("  ")
                + (v.typeId() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate) : v.toString().trimmed());
    }
    return text;
}

} // namespace

// The grid becomes the delegate's parent and so deletes it. choices_ is called untested and must
// be callable; so must chosen_ unless setOnLotChosen supplies a rule.
TInPoLocationCell::TInPoLocationCell(ui::GridView& grid, std::function<db::DataSet(int row)> choices,
                                     std::function<void(int row, const QString& code)> chosen, QString editorName)
    : QStyledItemDelegate(&grid), grid_(grid), choices_(std::move(choices)), chosen_(std::move(chosen)),
      editorName_(std::move(editorName))
{
}

void TInPoLocationCell::Install(ui::GridView& grid, ui::DataSetModel& model, const char* field, const char* editorName,
                                const Guard& guard, std::function<db::DataSet(int row)> choices,
                                std::function<void(int row, const QString& code)> chosen)
{
    const int column = model.columnOf(QString::fromLatin1(field));
    if (column < 0)
        return;
    // The callbacks copy the guard but refer to the model, which must therefore outlive the
    // picker.
    grid.setItemDelegateForColumn(column, new TInPoLocationCell(
                                              grid,
                                              [guard, choices = std::move(choices)](int row) {
                                                  // Stays default-constructed when the guard ends the
                                                  // step before the assignment.
                                                  db::DataSet list;
                                                  guard([&] { list = choices(row); });
                                                  return list;
                                              },
                                              [guard, &model, chosen = std::move(chosen)](int row, const QString& code) {
                                                  guard([&] { chosen(row, code); });
                                                  // Runs whatever the guard returned, so a refused
                                                  // choice also leaves the row showing what the model
                                                  // holds.
                                                  model.refreshRow(row);
                                              },
                                              QString::fromLatin1(editorName)));
}

QWidget* TInPoLocationCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(editorName_);
    combo->setEditable(true);
    // The limit also cuts the text of a chosen entry shown in the field, which setModelData has to
    // allow for.
    combo->lineEdit()->setMaxLength(30);
    const db::DataSet list = choices_(grid_.sourceRow(index.row()));
    const bool located = list.columnIndex(QStringLiteral("WhName")) >= 0;
    const bool counted = list.columnIndex(QStringLiteral("current_Number")) >= 0;
    // The columns present decide the layout; LotID is tested first and wins over WhName.
    const bool lots = list.columnIndex(QStringLiteral("LotID")) >= 0;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString code = list.value(r, QStringLiteral("CODE")).toString().trimmed();
        if (lots) {
            // The lot travels in the data, as position 1 behind the code, because it can't be read
            // back reliably from the text.
            combo->addItem(LotEntryText(list, r, code), QVariantList{code, list.value(r, QStringLiteral("LotID"))});
            continue;
        }
        if (!located) {
            // Warehouses, areas, after-inspection locations: code and name (and what it holds).
            QString text = code + QStringLiteral("  ") + list.value(r, QStringLiteral("NAME")).toString().trimmed();
            if (counted)
                text += QStringLiteral("  ") + QString::number(list.value(r, QStringLiteral("current_Number")).toDouble());
            combo->addItem(text, code);
            continue;
        }
        combo->addItem(QStringLiteral("%1  %2/%3  %4")
                           .arg(code, list.value(r, QStringLiteral("WhName")).toString().trimmed(),
                                list.value(r, QStringLiteral("AreaName")).toString().trimmed())
                           .arg(list.value(r, QStringLiteral("current_Number")).toDouble()),
                       code);
    }
    // The list shows each location whole ("101-01  原料库/一区  12"), not cut to the column.
    ui::FitDropDown(*combo);
    return combo;
}

void TInPoLocationCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    // The code whole, with the drop-down's arrow beside it.
    ui::FitCellEditor(*editor, option, index, editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
}

void TInPoLocationCell::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QString code = index.data(Qt::EditRole).toString().trimmed();
    // The line's own lot on its location; a line without one (or a list without lots) opens
    // on the location's first entry.
    const QVariant lot = lineLot_ ? lineLot_(grid_.sourceRow(index.row())) : QVariant();
    // With entries L1/501, L1/502 and L2/503, a line on L1 with lot 502 first notes entry 0, then
    // moves to entry 1. Lot 999 would stay on entry 0.
    int shown = -1;
    for (int at = 0; at < combo->count(); ++at) {
        const QVariant data = combo->itemData(at);
        if (LocationCellCode(data) != code)
            continue;
        if (shown < 0)
            shown = at;
        if (lot.isNull() || data.typeId() != QMetaType::QVariantList)
            break;
        // The null test matters: a null lot converts to 0 and would otherwise match a line whose
        // lot is 0.
        if (const QVariant entry = data.toList().value(1); !entry.isNull() && entry.toLongLong() == lot.toLongLong()) {
            shown = at;
            break;
        }
    }
    // Qt selects the first entry added to an empty combo, so an unmatched code must overwrite that
    // text.
    if (shown >= 0)
        combo->setCurrentIndex(shown);
    else
        combo->setEditText(code);
}

void TInPoLocationCell::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // The entry chosen; its text may be longer than the entry field lets a code be typed.
    int at = combo->findText(combo->currentText());
    // "L1  20 | 批次 501  余 8  V05  2024-06-01" is cut to end in "202", so findText misses it and
    // the prefix test finds it. An emptied field is excluded because every text starts with an
    // empty string.
    if (at < 0 && combo->currentIndex() >= 0 && !combo->currentText().isEmpty()
        && combo->itemText(combo->currentIndex()).startsWith(combo->currentText()))
        at = combo->currentIndex();
    const QVariant data = at >= 0 ? combo->itemData(at) : QVariant();
    // Typed text counts up to its first space: "101-01  abc" gives "101-01".
    const QString code = at >= 0 ? LocationCellCode(data) : combo->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
    const int row = grid_.sourceRow(index.row());
    // A lot rule replaces chosen_; only one of the two is called.
    if (lotChosen_)
        lotChosen_(row, code, data.typeId() == QMetaType::QVariantList ? data.toList().value(1) : QVariant());
    else
        chosen_(row, code);
}

} // namespace tarn

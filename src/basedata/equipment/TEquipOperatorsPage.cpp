/*
 * Builds the grid and navigator for operator rows and runs the operator page of the equipment
 * window on them. NewOperatorEditor ties a model to the rows of a TDeptOpData and, when a code is
 * chosen in the grid, has the data fill the fields that go with it. TEquipOperatorsPage owns its
 * data in Equipment mode and hands it the current equipment and the edit right. The data must be
 * opened before the editor is built, because the choice lists are copied from it at that moment.
 */
#include "basedata/equipment/TEquipOperatorsPage.h"
#include "basedata/equipment/TDeptOpData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

// (stored value, text shown) of a chooser: code, and code with name.
QList<QPair<QString, QString>> Choices(const db::DataSet& rows, const QString& code, const QString& name)
{
    QList<QPair<QString, QString>> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString c = rows.value(r, code).toString();
        // Code "E01" with name "Lathe" is stored as "E01" and shown as "E01 Lathe". The result is
        // a copy, so rows loaded into the chooser later do not appear in it.
        out.append({c, c + QLatin1Char(' ') + rows.value(r, name).toString()});
    }
    return out;
}

// A statement that failed is told to the operator; the page goes on with what it has.
void Guarded(TdmUpdata& dm, const std::function<void()>& body)
{
    // Only database errors stop here; other exceptions pass on. The rest of the body is skipped
    // after an error, so a caller that needs a result sets its failure value beforehand.
    try {
        body();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
}

} // namespace

ui::RowEditor NewOperatorEditor(QWidget* parent, const char* gridName, const char* navigatorName,
                                ui::DataSetModel* model, TDeptOpData& data, TdmUpdata& dm)
{
    using C = ui::GridColumn;
    // Ten entries, "0级" to "9级"; the stored value is the same text as the one shown.
    QList<QPair<QString, QString>> levels;
    for (int level = 0; level <= 9; ++level)
        levels.append({QStringLiteral("%1级").arg(level), QStringLiteral("%1级").arg(level)});
    model->setDataSet(&data.Rows());
    model->setColumns({C::choice(QStringLiteral("CODE"), QStringLiteral("唯一编码"),
                                 Choices(data.Employees(), QStringLiteral("code"), QStringLiteral("name")), true),
                       C::text(QStringLiteral("NAME"), QStringLiteral("姓名"), true),
                       C::text(QStringLiteral("InClase"), QStringLiteral("班组"), true),
                       C::text(QStringLiteral("TypeOfWork"), QStringLiteral("工种"), true),
                       C::choice(QStringLiteral("CurLevel"), QStringLiteral("技术级别"), levels, true),
                       C::choice(QStringLiteral("Use_State"), QStringLiteral("正常工作"),
                                 {{QStringLiteral("INUSE"), QStringLiteral("正常")},
                                  {QStringLiteral("NOUSE"), QStringLiteral("停工")}},
                                 true),
                       C::text(QStringLiteral("Calcula_rate"), QStringLiteral("工时计算比率"), true),
                       C::choice(QStringLiteral("Equipcode"), QStringLiteral("设备编码"),
                                 Choices(data.Equipments(), QStringLiteral("code"), QStringLiteral("name")), true),
                       C::text(QStringLiteral("EquipName"), QStringLiteral("设备名称")),
                       C::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
                       C::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                       C::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改时间")),
                       C::text(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("最后修改人id"))});
    model->limitTo(dm.Data_01().columnFacts(), QString::fromLatin1(TDeptOpData::Table));
    // The column is looked up by field name, so the hint stays with CODE when the columns are
    // reordered.
    model->setHeaderData(model->columnOf(QStringLiteral("CODE")), Qt::Horizontal,
                         QStringLiteral("需要先在人力资源模块建立员工信息，然后才能选择"), Qt::ToolTipRole);
    const ui::RowEditor editor = ui::NewRowEditor(parent, gridName, model, data, navigatorName);
    editor.grid->horizontalHeader()->setStretchLastSection(true);
    // The grid is the context object, so the connection ends with it. data is held by reference
    // and must be alive whenever a row is edited.
    QObject::connect(model, &ui::DataSetModel::rowEdited, editor.grid, [&data, model](int row, const QString& field) {
        if (field.compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0) {
            // Takes over name and group of the chosen employee; the row stays pending.
            data.lkpPersonExit(row, data.Rows().value(row, QStringLiteral("CODE")).toString());
        } else if (field.compare(QLatin1String("Equipcode"), Qt::CaseInsensitive) == 0) {
            const QString code = data.Rows().value(row, QStringLiteral("Equipcode")).toString();
            // The grid stores the equipment's code, but lkpcEquipExit wants its id, so the code is
            // looked up in the chooser and the first match taken. That call also posts the row, so
            // the employee code has to be there for the save to succeed.
            for (int e = 0; e < data.Equipments().rowCount(); ++e)
                if (data.Equipments().value(e, QStringLiteral("code")).toString() == code) {
                    data.lkpcEquipExit(row, data.Equipments().value(e, QStringLiteral("id")).toLongLong());
                    break;
                }
        } else {
            // No other field has values derived from it, so there is nothing to show again.
            return;
        }
        // The chooser changed this row alone: it is shown again, the other rows and the cursor
        // (and what another cell of the row holds typed) left as they are.
        model->refreshRow(row);
    });
    return editor;
}

TEquipOperatorsPage::TEquipOperatorsPage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), data_(std::make_unique<TDeptOpData>(dm, TDeptOpData::Mode::Equipment))
{
    setObjectName(QStringLiteral("tabshtOp"));
    // If the database fails here, the page is still built, with whatever was loaded up to then.
    Guarded(dm, [this] { data_->Open(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    model = new ui::DataSetModel(this);
    const ui::RowEditor editor =
        NewOperatorEditor(this, "gridOp", "navOp", model, *data_, dm);
    gridOp = editor.grid;
    navOp = editor.navigator;
    gridOp->setToolTip(QStringLiteral("若一个员工操作多个设备不能保存，请联系软件供应商去掉有关表的唯一索引！"));
    editor.addTo(layout, ui::NavigatorAt::Below);
    // setEditable uses model, gridOp and navOp, so it has to follow the assignment of all three.
    setEditable(data_->CanEdit());
    navOp->Reload(0);
}

// Defined here because the unique_ptr needs the complete TDeptOpData to delete it, and this file
// includes its header.
TEquipOperatorsPage::~TEquipOperatorsPage() = default;

void TEquipOperatorsPage::setEquipment(qint64 equipId, qint64 deptId)
{
    // Posts what the navigator holds while the old equipment's rows are still loaded; SetEquipment
    // then replaces them, and the navigator is reloaded to match.
    navOp->PostPending();
    Guarded(dm_, [&] { data_->SetEquipment(equipId, deptId); });
    navOp->Reload(0);
}

void TEquipOperatorsPage::setEditable(bool editable)
{
    // Replaces the right read by Open. Data, model, grid and navigator are switched together, so
    // that none of them accepts edits the others refuse.
    data_->SetCanEdit(editable);
    model->setReadOnly(!editable);
    gridOp->setReadOnly(!editable);
    navOp->setEnabled(editable);
}

bool TEquipOperatorsPage::writePending()
{
    // Stays false when a database error leaves the body early. The && also skips the data's own
    // write once the navigator has reported a refusal.
    bool written = false;
    Guarded(dm_, [&] { written = navOp->PostPending() && data_->WritePending(); });
    return written;
}

} // namespace tarn::basedata

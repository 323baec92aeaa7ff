/*
 * Keeps the characteristic definitions as one set of rows in memory, checks them and writes them
 * back, and reads the unit lists and sampling tables shown with them. Load fills the rows; Append
 * and DeleteRow change them in memory only. SaveRow passes a row through Refusal and then calls
 * SavePending, which writes all that is pending, earlier deletions included. The unit lists and
 * sampling tables are queried anew on each call and do not touch these rows.
 */
#include "quality/characteristics/CheckDefinitions.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"

namespace tarn::quality {

CheckDefinitions::CheckDefinitions(TdmUpdata& dm) : dm_(dm) {}

void CheckDefinitions::Load()
{
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM BAS_Check_special ORDER BY CODE"));
}

int CheckDefinitions::Append()
{
    // The new row has no code yet, so Refusal holds it back until one is typed.
    const int row = rows_.appendRow();
    for (const char* column : {"STD_VALUE", "LEFT_VALUE", "RIGHT_VALUE"})
        rows_.setValue(row, QString::fromLatin1(column), 0.0);
    rows_.setValue(row, QStringLiteral("TYPE"), 1);
    return row;
}

QString CheckDefinitions::Refusal(int row) const
{
    // A code made of blanks only counts as missing.
    if (rows_.value(row, QStringLiteral("CODE")).toString().trimmed().isEmpty())
        return dm_.GetMsg(QStringLiteral("frmSysSETCheckValue"), QStringLiteral("MSG01"));
    const double standard = rows_.value(row, QStringLiteral("STD_VALUE")).toDouble();
    const double left = rows_.value(row, QStringLiteral("LEFT_VALUE")).toDouble();
    const double right = rows_.value(row, QStringLiteral("RIGHT_VALUE")).toDouble();
    if (standard < 0 || left < 0 || right < 0)
        return QStringLiteral("标准值、负偏差，正偏差都不能小于零，请修改！");
    // A new row's zeros pass, as 0 - 0 is not below 0; a standard of 5 with a negative tolerance
    // of 6 gives -1 and is refused.
    if (standard - left < 0)
        return QStringLiteral("标准值必须大于负偏差，请修改！");
    return {};
}

bool CheckDefinitions::SaveRow(int row)
{
    const QString refusal = Refusal(row);
    if (!refusal.isEmpty()) {
        dm_.Op().showMessage(refusal, TdmUpdata::ProgramTitle());
        return false;
    }
    SavePending();
    return true;
}

void CheckDefinitions::DeleteRow(int row)
{
    rows_.deleteRow(row);
}

void CheckDefinitions::SavePending()
{
    if (!rows_.hasChanges())
        return;
    // Rows are matched by CODE. The change log is merged only after the write: when applyUpdates
    // throws, the changes stay pending and can be written again.
    rows_.applyUpdates(dm_.Data_01(), QStringLiteral("BAS_Check_special"), {QStringLiteral("CODE")});
    rows_.mergeChangeLog();
}

QStringList CheckDefinitions::UnitTypes()
{
    QStringList list;
    dm_.ListUnitTypes(list);
    return list;
}

QStringList CheckDefinitions::UnitsOfType(const QString& type)
{
    QStringList list;
    // MIN yields one NULL row when no type has this name, which leaves the list empty; of several
    // types with the same name the lowest id is taken.
    const QVariant id = dm_.Data_01().scalar(QStringLiteral("SELECT MIN(id) FROM BAS_UNIT_TYPE WHERE NAME = ?"), {type.trimmed()});
    if (!id.isNull())
        dm_.ListUnits(list, id.toInt());
    return list;
}

db::DataSet CheckDefinitions::CodeLetters()
{
    db::DataSet rows;
    rows.load(dm_.Data_01(), QStringLiteral("SELECT * FROM Qlt_Std_tbl1 ORDER BY VL"));
    return rows;
}

db::DataSet CheckDefinitions::SamplingValues()
{
    db::DataSet rows;
    // The query only makes room for CATEGORY; the loop fills it in each row from that row's TYPE.
    rows.load(dm_.Data_01(), QStringLiteral("SELECT '' AS CATEGORY, t.* FROM Qlt_Std_tbl2 t ORDER BY t.TYPE, t.CL"));
    for (int r = 0; r < rows.rowCount(); ++r)
        rows.setValue(r, QStringLiteral("CATEGORY"), TdmUpdata::qryCkTable2CTYPE(rows.value(r, QStringLiteral("TYPE")).toString()));
    return rows;
}

QStringList CheckDefinitions::TypeChoices()
{
    return {QStringLiteral("计数值"), QStringLiteral("计量值")};
}

} // namespace tarn::quality

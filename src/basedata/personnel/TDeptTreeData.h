// The data of the department tree window (Tfrmtv_DeptOnly), without a widget: the departments
// of table dept read one level at a time, each level in code order, a node per department with
// the text code + "_" + name and the department's ID as its key. The window only reads them.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TreeGridForm.h"
#include <QString>
#include <vector>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TDeptTreeData : public ui::TreeGridData {
public:
    // The message section of the window.
    static constexpr const char* Section = "frmtv_DeptOnly";

    explicit TDeptTreeData(TdmUpdata& dm);

    // The table the tree is read from ("dept"); another one must have the columns ID, PARENT,
    // code and name.
    const QString& TreeTable() const { return treeTable_; }
    void SetTreeTable(const QString& table) { treeTable_ = table; }

    // 1 when the table has no row, 0 when it has rows, -1 after (dmUpdata, err008) when it could
    // not be counted.
    int IsTableEmpty();
    // The departments whose PARENT is parentId (0: the top level), in code order. A failed
    // read shows (frmtv_DeptOnly, MSG02) and gives none. A row whose PARENT names no
    // department is never part of a level.
    std::vector<ui::CategoryNode> LoadDeptLevel(int parentId);
    // How many levels were read so far.
    int LevelReads() const { return levelReads_; }

    // The tree + grid form's view: a null key asks for the top level. The window has no rows
    // of its own (the derived windows keep theirs).
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return noRows_; }
    void loadRows(const QVariant&) override {}

private:
    TdmUpdata& dm_;
    QString treeTable_ = QStringLiteral("dept");
    db::DataSet noRows_;
    int levelReads_ = 0;
};

} // namespace tarn::basedata

// 标准代码设置 (menu code STANDARD): the categories of the standard code lists as a tree under
// one root, and the items of the chosen category in the grid, edited with a navigator, with
// 打印 and 输出 of the tree + grid form. The data work is TStandardData's.
#pragma once
#include "basedata/codes/TStandardData.h"
#include "platform/ui/TreeGridForm.h"

class QCloseEvent;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class RowNavigator; }

namespace tarn::basedata {


// The tree + grid form's view of the code lists: the root (no category) and the categories
// below it; the rows are the items of the chosen node.
class TStandardTree : public ui::TreeGridData {
public:
    TStandardTree(TStandardData& data, QString rootText) : data_(data), rootText_(std::move(rootText)) {}
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return data_.Items(); }
    // The pending item is saved first; when its save is refused it is dropped, after its
    // message, and the node's items are shown all the same.
    void loadRows(const QVariant& nodeKey) override;
    QVariant rowKey(int row) override { return data_.Items().value(row, QStringLiteral("Xmbh")); }

private:
    TStandardData& data_;
    QString rootText_;
};

class TfrmStandard : public ui::TreeGridForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "STANDARD";
    static constexpr const char* ClassName = "TfrmStandard";

    explicit TfrmStandard(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmStandard() override;

    TStandardData& Data() { return data_; }

    ui::RowNavigator* DBNavigator1 = nullptr;

protected:
    // FormClose, once the close saved the pending item (a save it refuses keeps the form open):
    // the items without a code or whose category name is gone are deleted.
    void whenClosing() override;

private:
    void FormCreate();

    TStandardData data_;
    TStandardTree tree_;
};

} // namespace tarn::basedata

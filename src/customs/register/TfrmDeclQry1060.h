// "海关备案项目" (DECLQRY1060): the register of customs items with its registered, imported,
// exported and consumed quantities; a containment search in the column chosen by its title,
// "复制项目信息", "修改海关编码" and "导出". The data work is DeclRegister's.
#pragma once
#include "platform/ui/ListForm.h"

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::customs {

inline constexpr char DeclQry1060Code[] = "DECLQRY1060";
inline constexpr char DeclQry1060Class[] = "TfrmDeclQry1060";

class TfrmDeclQry1060 : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmDeclQry1060(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询".
    void btnQueryClick();
    // "复制项目信息": the rows filled, -1 on a failure.
    int btnCopyClick();
    // "修改海关编码": true when a new code was stored.
    bool btnChangeCodeClick();
    // "导出".
    void btnExportClick();
    // A click on a column title.
    void chooseSearchColumn(const QString& field);
    const QString& searchColumn() const { return searchColumn_; }
    QLineEdit* searchText() const { return search_; }
    QLabel* searchLabel() const { return label_; }

private:
    TdmUpdata& dm_;
    QLineEdit* search_ = nullptr;
    QLabel* label_ = nullptr;
    QString searchColumn_;
};

} // namespace tarn::customs

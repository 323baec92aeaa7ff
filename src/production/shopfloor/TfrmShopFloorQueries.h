// The shop floor's two queries: the completions one worker reported in a period with the hours
// they stand for (MESMENFNSH), and the closed work tickets of a period with their lines and each
// line's completion records (MESWKCLDQRY). Neither writes anything.
#pragma once
#include "platform/ui/ListForm.h"
#include "production/shopfloor/WorkBoard.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class TfrmMESMENFNSH : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "MESMENFNSH";
    static constexpr const char* ClassName = "TfrmMESMENFNSH";
    static constexpr const char* Section = "frmMESMENFNSH";
    explicit TfrmMESMENFNSH(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": false (said) without a worker.
    bool BitBtn1Click();

    QComboBox* cbbWorker = nullptr;
    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;

private:
    TdmUpdata& dm_;
    ShopFloorQueries queries_;
};

class TfrmMESWKCLDQRY : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "MESWKCLDQRY";
    static constexpr const char* ClassName = "TfrmMESWKCLDQRY";
    static constexpr const char* Section = "frmMESWKCLDQRY";
    explicit TfrmMESWKCLDQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    void BitBtn1Click();
    // A title click: that column becomes the search column (the label says which).
    void chooseSearchColumn(const QString& field);
    const QString& searchColumn() const { return searchColumn_; }

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;

private:
    TdmUpdata& dm_;
    ShopFloorQueries queries_;
    QString searchColumn_ = QStringLiteral("EquipCode");
};

} // namespace tarn::production

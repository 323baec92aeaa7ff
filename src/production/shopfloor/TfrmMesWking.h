// "车间作业看板" (MESWKING): the open work tickets of orders in production, filtered by
// equipment, operation, operator and item, with what each can work now, the kit, the scrap so
// far, the queues of the neighbour operations' equipment, the pictures and the customer's
// requirement. Refreshes itself on a timer when the system asks for it; the add right deletes
// the unworked tickets of orders no longer in production.
#pragma once
#include "platform/ui/ListForm.h"
#include "production/shopfloor/WorkBoard.h"
#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QTimer;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::production {

class TfrmMesWking : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = WorkBoard::MenuCode;
    static constexpr const char* ClassName = "TfrmMesWking";
    static constexpr const char* Section = "frmMesWking";
    static constexpr const char* SettingKey = "frmMesWking";

    explicit TfrmMesWking(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmMesWking() override;

    BoardFilter filter() const;
    // "刷新": false (said) when no filter was given without the add right.
    bool btnRefreshClick();
    void btnDeleteClick();
    // A timer tick: refreshes while the box is ticked.
    void timerTick();

    QComboBox* cbbEquip = nullptr;
    QComboBox* cbbTech = nullptr;
    QComboBox* cbbOperator = nullptr;
    QComboBox* cbbItem = nullptr;
    QCheckBox* chkAutoRefresh = nullptr;
    QToolButton* btnRefresh = nullptr;
    QToolButton* btnDelete = nullptr;
    QTimer* timer = nullptr;
    ui::GridView* gridBefore = nullptr;
    ui::GridView* gridAfter = nullptr;
    ui::PictureBox* imgItem = nullptr;
    ui::PictureBox* imgTech = nullptr;
    QPlainTextEdit* memRequirement = nullptr;
    QWidget* pageBefore = nullptr;
    QWidget* pagePictures = nullptr;
    QWidget* pageAfter = nullptr;
    QWidget* pageRequirement = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCombo(QComboBox* box, const QList<QPair<QString, QString>>& pairs);
    void rowChanged(int row);
    void showPictures(int row);
    QString msg(const char* key) const;
    TdmUpdata& dm_;
    WorkBoard board_;
    std::unique_ptr<TPictureHolder> itemPicture_;
    std::unique_ptr<TPictureHolder> techPicture_;
    QWidget* lastPage_ = nullptr;   // the last page other than the requirement's
};

} // namespace tarn::production

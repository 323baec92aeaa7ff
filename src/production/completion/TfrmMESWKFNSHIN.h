// Completion reporting: the open ticket lines of an equipment or operation with what may still
// be processed, the completion records of the chosen line (drafts edited and written at once,
// submitted ones frozen), the submit with its checks and roll-ups, the workers' hours, the
// line's inspection results, customer requirement, material and operation picture. Closing
// removes the operator's own drafts without quantity and remembers the equipment.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/KitForm.h"
#include <QVariantMap>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTimer;
class QTabWidget;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class DataSetModel; class GridView; class LookupDelegate; class LookupSource; class PictureBox; struct LookupRow; }

namespace tarn::production {

class BarcodeCapture;

class TfrmMESWKFNSHIN : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "MESWKFNSHIN";
    static constexpr const char* ClassName = "TfrmMESWKFNSHIN";
    static constexpr const char* SettingKey = "frmMESWKFNSHIN";

    TfrmMESWKFNSHIN(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmMESWKFNSHIN() override;

    // "查询": false when refused (empty text, no filter without the add right).
    bool btnFindClick();
    // A column title clicked: the search column and its label.
    void chooseSearchColumn(const QString& field);
    void BitBtn1Click(); // 1.新建完成信息
    void BitBtn2Click(); // 保存
    bool BitBtn3Click(); // 2.更新当前任务: true when posted
    void BitBtn4Click(); // 删除完工信息
    void btnCancelClick(); // 关闭工单
    // Worker hours: a worker of the equipment added to the current record; a worker's hours.
    bool addWorker(int operatorId);
    void setWorkerHours(int row, double hours);
    // A worker chosen for a record (the record grid's worker cell).
    void recordWorkerChosen(int row, const QVariant& operatorId, const QString& code, const QString& name);
    // Positions the list on a ticket line; false when it is not listed.
    bool showLine(int oporId);

    // Barcode capture: "开始扫描", one poll of the timer (tests step it), and the single-piece
    // page's OK, "删除产品" and "删除子件".
    void btnStartbarClick();
    void barTimerTick();
    void BitBtn8Click();
    void BitBtn5Click();
    void btnDelSubClick();
    QString currentProduct() const;

    int currentOpor() const;
    int currentRecord() const;
    const QVariantMap& currentLine() const { return line_; }
    int lineCount() const;

    QComboBox* cbbEquip = nullptr;
    QComboBox* cbbTech = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* btnFind = nullptr;
    QToolButton* btnReturn = nullptr;
    QCheckBox* chkUpdTime = nullptr;
    QToolButton* btnCancel = nullptr;
    ui::GridView* gridLines = nullptr;
    ui::GridView* gridRecords = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QToolButton* BitBtn4 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* pageBarcodes = nullptr;
    QWidget* pageParts = nullptr;
    QWidget* pageWorkers = nullptr;
    ui::GridView* gridWorkers = nullptr;
    QComboBox* cbbWorker = nullptr;
    QToolButton* btnAddWorker = nullptr;
    ui::GridView* gridChecks = nullptr;
    QPlainTextEdit* memRequirement = nullptr;
    ui::GridView* gridMaterials = nullptr;
    ui::PictureBox* imgTech = nullptr;
    ui::LookupDelegate* workerPicker = nullptr;
    QLineEdit* edtBarInput = nullptr;
    QToolButton* btnStartbar = nullptr;
    QSpinBox* spnBarSeconds = nullptr;
    QLabel* lblBarMsg = nullptr;
    ui::GridView* gridPieces = nullptr;
    ui::GridView* gridPieceOps = nullptr;
    QTimer* barTimer = nullptr;
    QLineEdit* edtBarcode = nullptr;
    QToolButton* BitBtn8 = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QToolButton* btnDelSub = nullptr;
    QLabel* lblPartsMsg = nullptr;
    QLabel* lblProductCount = nullptr;
    QLabel* lblSubCount = nullptr;
    ui::GridView* gridProducts = nullptr;
    ui::GridView* gridSubs = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString msg(const char* key) const;
    void say(const char* key);
    void fillCombos();
    void lineChanged();
    void readRecords(int keepRecord = 0);
    void recordChanged();
    void recordEdited(int row, const QString& field);
    void readWorkers();
    bool saveRecord(int row);
    QVariantMap recordMap(int row) const;
    void buildBarcodePages();
    void barcodeRecordChanged(int id, bool draft);
    void readPieces(const QString& barcode);
    void readProducts(const QString& keep = {});
    void readSubs();
    void showBarOutcome(QLabel* label, const QString& key, const QStringList& args);

    TdmUpdata& dm_;
    QString searchColumn_;
    QList<QVariantMap> lines_;
    QVariantMap line_;
    db::DataSet lineRows_, recordRows_, workerRows_, checkRows_, materialRows_;
    ui::DataSetModel* linesModel_ = nullptr;
    ui::DataSetModel* recordsModel_ = nullptr;
    ui::DataSetModel* workersModel_ = nullptr;
    ui::DataSetModel* checksModel_ = nullptr;
    ui::DataSetModel* materialsModel_ = nullptr;
    std::shared_ptr<ui::LookupSource> workers_;
    std::unique_ptr<TPictureHolder> picture_;
    bool filling_ = false;
    db::DataSet pieceRows_, pieceOpRows_, productRows_, subRows_;
    ui::DataSetModel* piecesModel_ = nullptr;
    ui::DataSetModel* pieceOpsModel_ = nullptr;
    ui::DataSetModel* productsModel_ = nullptr;
    ui::DataSetModel* subsModel_ = nullptr;
    std::unique_ptr<BarcodeCapture> capture_;
    int barRecord_ = 0; // the record whose product barcodes are shown
};

} // namespace tarn::production

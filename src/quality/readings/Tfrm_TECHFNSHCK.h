// "工序完工检验" (TECHFNSHCK): an inspector confirms the completion reports of the shop floor.
// The reports of a period, the characteristics of the current report's operation with their
// picture and note, the collection of readings (typed, or polled from a gauge's input on a
// timer), the save that rolls the report into its operation, and a new inspection.
// Quantity changes are held in the grid and checked and written when the task is updated.
#pragma once
#include "platform/ui/ListForm.h"
#include "quality/readings/OperationInspection.h"
#include "quality/readings/ReadingCollector.h"
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace tarn::db {
class Dialect;
}

namespace tarn { class TdmUpdata; class FormRegistry; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::quality {

class Tfrm_TECHFNSHCK : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "TECHFNSHCK";
    static constexpr const char* ClassName = "Tfrm_TECHFNSHCK";
    Tfrm_TECHFNSHCK(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_TECHFNSHCK() override;

    // The statement of the reports by the query bar (values bound).
    static QString ReportsSql(const db::Dialect& dialect, bool withChecked, bool onlyInspected, const QString& searchField,
                              const QString& text, const QDateTime& from, const QDateTime& to, QVariantList& values);

    void btnFindClick();
    // "开始检测": the reading rows of the current report, then collection; false when refused.
    bool btnStartClick();
    // "3.更新并关闭当前任务": held quantity changes checked and written, then the save.
    bool btnSaveClick();
    // "重检": after the operator's yes, the report's readings are removed and it is inspected anew;
    // an inspected report is refused with its word.
    bool btnRecheckClick();
    // A typed value (Enter) or one polled tick of the measured input.
    void valueEntered(QLineEdit* input);
    void pollTick();

    ReadingCollector& collector() { return *collector_; }
    ReadingSettings settings() const;
    // The picture of the current characteristic (empty when it has none).
    const TPictureHolder& picture() const { return *picture_; }

    QCheckBox* ckbHaveChked = nullptr;
    QCheckBox* ckbOnlySubAld = nullptr;
    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* btnFind = nullptr;
    QToolButton* btnStart = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnRecheck = nullptr;
    QLabel* lblNote = nullptr;
    QWidget* pnlPicture = nullptr;
    ui::PictureBox* imgPicture = nullptr;
    QLabel* lblRequired = nullptr;
    QLabel* lblSampleNo = nullptr;
    QSpinBox* spnSample = nullptr;
    QLineEdit* edtValue = nullptr;
    QLineEdit* edtCount = nullptr;
    QSpinBox* spnCountSet = nullptr;
    QRadioButton* rbSelFalse = nullptr;
    QRadioButton* rbSelTrue = nullptr;
    ui::GridView* readingsGrid = nullptr;
    QTimer* pollTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int currentReport() const;
    void characteristicShown();
    void showCollection();
    void readReadingsAgain();
    void stopCollection();
    void say(ReadingCollector::Outcome outcome, QLineEdit* input);
    void readingNotStored();
    TdmUpdata& dm_;
    OperationInspection inspection_;
    InspectionNotes notes_;
    std::unique_ptr<ReadingCollector> collector_;
    std::unique_ptr<TPictureHolder> picture_;
    int collectingReport_ = 0;
    bool writeErrorShown_ = false; // the last write failed with a database error, already shown
    QString notWritten_;           // why the last write wrote nothing
    QString searchField_ = QStringLiteral("TechCODE");
};

void RegisterTechFinishForms(FormRegistry& registry);

} // namespace tarn::quality

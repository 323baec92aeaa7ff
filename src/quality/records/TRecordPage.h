// One record page of the quality-system forms: the entries of one table for the owner chosen
// on the form, in a read-only grid (the descriptive columns, 启用时间, 停用时间, 说明) with its
// navigator, and below it a record editor of the current entry with every column captioned,
// the stamps read-only. Entries change only through the editor and the navigator. Without the
// edit right the editor only shows and the navigator is off; the grid can still be browsed.
#pragma once
#include "platform/ui/RecordEditor.h"
#include "quality/records/QualityRecords.h"
#include <QWidget>
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

class TRecordPage : public QWidget {
    Q_OBJECT
public:
    TRecordPage(TdmUpdata& dm, const RecordTable& table, QWidget* parent = nullptr);
    ~TRecordPage() override;

    TQualityRecords& Data() { return *data_; }
    const RecordTable& Table() const { return data_->Table(); }

    // The page is shown: its table is read from now on (once).
    void Open();
    bool IsOpen() const { return data_->IsOpen(); }
    // Another owner: the entry being edited is saved first (a refused save keeps it, and the
    // page stays with its owner: false), then the owner's entries are shown.
    bool SetOwner(qint64 ownerId, const QString& ownerText);
    // The entry being edited is saved; false when refused.
    bool PostPending();
    // The entries shown again, the cursor on the first.
    void ShowRows();

    ui::GridView* Grid = nullptr;
    ui::DataSetModel* Model = nullptr;
    ui::RowNavigator* Navigator = nullptr;
    ui::RowInspector* Inspector = nullptr;

private:
    std::unique_ptr<TQualityRecords> data_;
    ui::RecordEditor editor_;
};

} // namespace tarn::quality

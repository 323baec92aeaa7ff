// Equipment inspection entry: page "待检资源列表" finds the resources (their characteristics
// under them) and makes a sheet with "生成检测单"; page "检测单据数据录入" is the sheet with a
// reading row per characteristic, ended by "提交" or "取消".
#pragma once
#include "platform/ui/DocumentForm.h"
#include "platform/ui/PageHolder.h"
#include "quality/maintenance/MaintenanceService.h"
#include "quality/maintenance/ResourceLists.h"

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

inline constexpr char InspectionEntryCode[] = "RS2010";

// The sheet page: the sheet's inspector and its readings, only "提交" and "取消".
class TCheckSheetPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TCheckSheetPage(TdmUpdata& dm, InspectionSheet& sheet, ui::FormContext ctx, QWidget* parent = nullptr);
    ui::DocumentAction submitAction() const { return submit_; }
    ui::DocumentAction cancelAction() const { return cancel_; }
    // A sheet made and not yet submitted: closing asks whether to drop it (FormKit MSG13),
    // a yes drops it, a no keeps it; only "提交" stores it.
    bool hasUnsavedWork() override;
    bool mayClose() override;
    // A sheet not yet submitted: the close asks whether to drop it.
    bool asksOnClose() override;

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    InspectionSheet& sheet_;
    ui::DocumentAction submit_{};
    ui::DocumentAction cancel_{};
};

class TfrmRS_CheckInput : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmRS_CheckInput(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmRS_CheckInput() override;

    TResourceSearchList* Resources() const { return resources_; }
    TCheckSheetPage* SheetPage() const { return sheetPage_; }
    InspectionSheet& Sheet() { return sheet_; }

    // "生成检测单": a sheet of the current resource on the entry page.
    bool BitBtn1Click();
    // "提交" / "取消" of the entry page.
    bool BitBtn4Click();
    void BitBtn5Click();

private:
    void Finished();

    TdmUpdata& dm_;
    InspectionSheet sheet_;
    TResourceSearchList* resources_ = nullptr;
    TCheckSheetPage* sheetPage_ = nullptr;
};

} // namespace tarn::quality

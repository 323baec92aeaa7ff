// "外协出库" (INVOUTSO): material goes out to subcontractors. Page "外协导航" lists the open
// lines of firmed subcontract orders with their kit quantity and material; "生成出库单" builds
// the issue document of the current line, worked on page "外协出库操作及查询" and submitted or
// cancelled there; "出库完成" ends the issue of a line. The window cannot close while a
// generated document waits. The rules are the issue's (ScIssue); the window asks, tells and
// shows.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class ScIssue;
class TScIssueDocPage;
class TScIssueLinesPage;

inline constexpr char ScIssueCode[] = "INVOUTSO";
inline constexpr char ScIssueClass[] = "TfrmInv_out_SC_New";

class TfrmInv_out_SC_New : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmInv_out_SC_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_out_SC_New() override;

    TScIssueLinesPage* linesPage() const { return lines_; }
    TScIssueDocPage* docPage() const { return docs_; }
    ScIssue& issue() { return *issue_; }

    // "生成出库单": true when a document was generated and is shown.
    bool btn_outScClick();
    // "出库完成": true when the line's issue ended.
    bool btn_overClick();
    void btn_close1Click();

private:
    void followCloseRule();

    TdmUpdata& dm_;
    std::unique_ptr<ScIssue> issue_;
    TScIssueLinesPage* lines_ = nullptr;
    TScIssueDocPage* docs_ = nullptr;
};

} // namespace tarn::purchasing

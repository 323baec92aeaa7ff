// The handover window of trading partners ("客户转移", "责任转移"): the partners of one
// responsible operator, ticked in the window ("选择") and handed to another (chosen from the
// list or typed) with "转移致新员工". Each side gives its class name, title and captions.
#pragma once
#include "basedata/partners/TPartnerHandover.h"
#include "platform/ui/ListForm.h"

class QComboBox;

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

// What the window shows that differs by side.
struct TPartnerChangeTexts {
    const char* className;
    QString title;
    QString oldCaption;
    QString newCaption;
};

class TfrmPartnerChange : public ui::ListForm {
    Q_OBJECT
public:
    // "转移致新员工": the ticked partners get the new holder as written; the list and the
    // names are read again. Returns the partners moved.
    int BitBtn1Click();

    QComboBox* cbbOld() const { return cbbOld_; }
    QComboBox* cbbNew() const { return cbbNew_; }
    QToolButton* moveButton() const { return move_; }

protected:
    TfrmPartnerChange(TdmUpdata& dm, const TPartnerKind& kind, const TPartnerChangeTexts& texts, QWidget* parent);

private:
    // The names offered, the chosen ones kept where they still are.
    void FillNames();
    // Lists the partners of the old holder chosen, unless they are listed already.
    void cbbOldChange();
    void ShowPartnersOf(const QString& holder);

    TPartnerHandover data_;
    QComboBox* cbbOld_ = nullptr;
    QComboBox* cbbNew_ = nullptr;
    QToolButton* move_ = nullptr;
    QString shownOld_;
};

} // namespace tarn::basedata

// "任务令首件检验" (CHKWIPFST): the inspector's worklist of work-order first articles that
// production submitted. The requests are the documents (a grid above the header); the header
// takes the result, the inspector, the time and a comment, the lines the readings of the
// item's characteristics; "提交" passes ('3', the order released) or fails ('4') the request.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "quality/patrol/FirstArticleService.h"

class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }

namespace tarn::quality {

// The submitted requests as documents, their readings as lines.
class TWipFirstArticles : public ui::TableDocument {
public:
    explicit TWipFirstArticles(TdmUpdata& dm);
    // A whole item code narrows the requests (blank: all).
    void setItemCode(const QString& code);
    // The requests' columns with the item's specification.
    db::DataSet documentRows(const QVariantList& keys, const QStringList& fields) override;

protected:
    void initLine(int row) override;

private:
    TdmUpdata& dm_;
};

class TfrmQltWipFst_New : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CHKWIPFST";
    static constexpr const char* ClassName = "TfrmQltWipFst_New";
    TfrmQltWipFst_New(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the requests of the whole item code typed (blank: all).
    void btnQueryClick();
    // "提交": true when the request was passed on.
    bool btnSendClick();

    QLineEdit* edtItemCode = nullptr;
    QToolButton* btnQuery = nullptr;
    ui::DocumentAction sendAction() const { return send_; }
    TWipFirstArticles& requests() { return data_; }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void characteristicChosen(const QModelIndex& from, const QModelIndex& to);
    void fillCharacteristics();
    TdmUpdata& dm_;
    TWipFirstArticles data_;
    QList<QVariantMap> characteristics_;
    ui::DocumentAction send_{};
    bool filling_ = false;
};

void RegisterWipFirstArticleForms(FormRegistry& registry);

} // namespace tarn::quality

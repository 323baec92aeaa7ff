// "销售退货入库" (SOITEMQT) and its two kin: the warehouse puts returned goods on stock. The
// documents of one kind waiting in '3' (restock here; degraded goods in SOITEMQTD, scrap in
// SORSCRAPIN), their lines with the quality and the location chosen per line (编辑, 保存), the
// picture of the current line's item, and "处理完成，提交", which stocks the lines and closes
// the document ('83').
#pragma once
#include "platform/ui/DocumentForm.h"
#include "sales/returnstockin/TReturnStockIn.h"
#include <memory>

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class LookupDelegate; class PictureBox; }

namespace tarn::sales {

inline constexpr char ReturnRestockCode[] = "SOITEMQT";
inline constexpr char ReturnRestockClass[] = "TfrmInvIn_soQuit";
inline constexpr char ReturnDegradedCode[] = "SOITEMQTD";
inline constexpr char ReturnDegradedClass[] = "TfrmInvIn_soQuitDegree";
inline constexpr char ReturnScrapCode[] = "SORSCRAPIN";
inline constexpr char ReturnScrapClass[] = "TfrmInvIn_soScrap";

class TfrmInvIn_soQuit : public ui::DocumentForm {
    Q_OBJECT
public:
    explicit TfrmInvIn_soQuit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInvIn_soQuit() override;

    // "处理完成，提交": true when the document was stocked in or closed.
    bool btnSendClick();
    // Takes a location for a line of the lines shown, as the drop-down does when one is chosen.
    LocationTaken takeLocation(int line, const ui::LookupRow& location);

    TReturnStockIn& stockIn() { return data_; }
    const QString& menuCode() const { return code_; }
    ui::DocumentAction sendAction() const { return send_; }
    ui::LookupDelegate* locationPicker() const { return locationPicker_; }
    ui::PictureBox* picture() const { return Image1; }

protected:
    // For the kin: the documents of another kind, recounted under their own code.
    TfrmInvIn_soQuit(TdmUpdata& dm, const QString& optype, const QString& code, const QString& title,
                     QWidget* parent);
    bool actionAllowed(ui::DocumentAction action) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    void send();
    void showImage();

    TdmUpdata& dm_;
    TReturnStockIn data_;
    QString code_;
    ui::DocumentAction send_{};
    ui::LookupDelegate* locationPicker_ = nullptr;
    ui::PictureBox* Image1 = nullptr;
    std::unique_ptr<TPictureHolder> picture_;
    bool sent_ = false; // by the last run of "处理完成，提交"
};

// "销售退货降级入库" (SOITEMQTD): the degraded goods.
class TfrmInvIn_soQuitDegree : public TfrmInvIn_soQuit {
    Q_OBJECT
public:
    explicit TfrmInvIn_soQuitDegree(TdmUpdata& dm, QWidget* parent = nullptr);
};

// "销售退货废品入库" (SORSCRAPIN): the scrap.
class TfrmInvIn_soScrap : public TfrmInvIn_soQuit {
    Q_OBJECT
public:
    explicit TfrmInvIn_soScrap(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::sales

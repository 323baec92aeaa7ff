// The MRP runs, newest first, and under the current one its suggested purchase or subcontract
// lines split among vendors: the lines of the latest run are edited in the grid (with the edit
// right), "生成执行…" turns its open lines into orders in preparation on the form's long run
// (progress, "取消", all or nothing), and closing recounts the work list. The purchase and the
// subcontract allocation forms differ only in what the kind below says and in their hooks.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include <memory>

class QAction;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::purchasing {

struct SuggestionSplitKind {
    const char* objectName;   // "frmPO_PR"
    const char* section;      // message section
    const char* menuCode;     // the work list recounted at close
    QString title;
    QString table;            // the suggestion table of the run
    QString planCodeField;    // the line's plan code column
    QString partner;          // "供应商" or "外协商"
    QString priceKind;        // the order kind of the price lookup, "PO" or "SC"
    QList<ui::GridColumn> runColumns;
    QString runSelect;        // the run list, keyed RUN_KEY = 0 - ID (newest first)
    QString convertCaption;
    QString exitCaption;
    int findLength;           // the longest text "查找" takes
    bool openLinesOnly;       // a converted line is history and is not written any more
};

class SuggestionSplitForm : public ui::ListForm {
    Q_OBJECT
public:
    SuggestionSplitForm(TdmUpdata& dm, SuggestionSplitKind kind, QWidget* parent);
    ~SuggestionSplitForm() override;

    int LatestRun() const { return latestRun_; }
    // The run of the current row of the list (0: none).
    int CurrentRun() const;
    // The conversion of the latest run's open lines, whatever run is shown (read again now);
    // true when it started.
    bool btn_POClick();
    // "查找": moves to the line the typed text finds; false when none.
    bool btnFindClick();
    void BitBtn4Click();
    // "查看历史采购价格": the item price query with the line's item; false when there is no
    // line or no such query.
    bool N1Click();

    QToolButton* btn_PO = nullptr;
    QToolButton* btnFind = nullptr;
    QToolButton* BitBtn4 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QLineEdit* edtFind = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    ui::PictureBox* Image1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

    // Starts the conversion of the run on the long run.
    virtual bool startConversion(int run) = 0;
    // The line the typed text finds, or -1.
    virtual int findLine(const QString& text);
    // The colour of a line's cell (darker green allotted, blue adjusted quantity).
    virtual QColor lineColor(int row, const QString& field) const;
    // The line the price lookups use, or -1.
    virtual int lookupLine() const;
    // The current line's item code; empty (said) when there is no line.
    QString currentItemCode();
    QString Msg(const char* key) const;

    TdmUpdata& dm_;

private:
    void runChanged(int row);
    void showImage();

    // Lines of the latest run, found by their number within it.
    class LineEdits : public ui::ListEdits {
    public:
        LineEdits(const SuggestionSplitKind& kind, const int& run) : kind_(kind), run_(run) {}
        QString table() const override { return kind_.table; }
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
        int writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&) override { return 0; }

    private:
        const SuggestionSplitKind& kind_;
        const int& run_;
    };

    SuggestionSplitKind kind_;
    int latestRun_ = 0;
    LineEdits edits_{kind_, latestRun_};
    std::unique_ptr<TPictureHolder> picture_;
};

} // namespace tarn::purchasing

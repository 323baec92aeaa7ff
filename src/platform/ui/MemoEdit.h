// A memo (several lines of text) held to the size of its column, as a line input is: the
// size comes from the database's column facts (limitTo) and counts characters on both
// databases. A longer text is not cut: it stays in the memo for the operator to shorten,
// and the owner asks checkLength() before it writes the text, which says the column-size
// message (FormKit, MSG09) naming the memo by its caption.
//
//   auto* memo = new ui::MemoEdit(QStringLiteral("BOM说明"), holder);
//   memo->limitTo(facts, QStringLiteral("BOM_BILL_OF_MATERIALS"), QStringLiteral("ASSEMBLY_COMMENT"));
//   connect(memo, &ui::MemoEdit::left, this, [this] { writeMemo(); });   // checkLength() first
#pragma once
#include "platform/ui/ValueKinds.h"
#include <QPlainTextEdit>

namespace tarn::db { class ColumnFacts; }

namespace tarn::ui {

class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(const QString& caption, QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }
    // The characters the memo's column holds (0: any number).
    void limitTo(db::ColumnFacts& facts, const QString& table, const QString& column);
    void setMaxLength(int maxLength) { maxLength_ = maxLength; }
    int maxLength() const { return maxLength_; }
    // Says refusals through this messenger (default: the nearest kit form's).
    void setMessenger(ValueMessenger messenger) { messenger_ = std::move(messenger); }

    // True when the text fits the column; else the column-size message is said (nothing is
    // said while the form is torn down) and the text stays as typed.
    bool checkLength() const;

signals:
    // The memo lost the focus: the owner writes its text now. Not while its form (or a window
    // around it) is being torn down (Teardown.h).
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString caption_;
    int maxLength_ = 0;
    ValueMessenger messenger_;
};

} // namespace tarn::ui

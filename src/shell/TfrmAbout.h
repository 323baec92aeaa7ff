// The about box and the support dialog of the help menu. Their texts (title, the owner's
// name, contact details, web addresses and licence agreement) are the owner's, kept in the
// message file (sections frmAbout and frmUserSuppert). Both free themselves when closed.
#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarn {

class TdmUpdata;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(TdmUpdata& dm, QWidget* parent = nullptr);

    // The product web site.
    QString WebAddress() const;
    void Image1Click();
    void BitBtn1Click() { close(); }

    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblContact = nullptr;
    QLabel* lblOwner = nullptr;
    QPlainTextEdit* memLicence = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    TdmUpdata& dm_;
};

class TfrmUserSuppert : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserSuppert(TdmUpdata& dm, QWidget* parent = nullptr);

    QString SupportAddress() const;
    void Label2Click();
    void Memo1Click() { Label2Click(); }
    void BitBtn1Click() { close(); }

    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TdmUpdata& dm_;
};

// Hands a web address to the desktop, without waiting.
void OpenWebAddress(const QString& address);

} // namespace tarn

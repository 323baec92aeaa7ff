/*
 * Builds the two help dialogs from texts fetched with GetMsg and opens their web addresses on a
 * click. The clickable parts are plain labels and a text box without a clicked signal, so each
 * dialog installs itself as their event filter and turns a mouse release into its click handler.
 * The handler fetches the address again and passes it to OpenWebAddress. Both dialogs set
 * WA_DeleteOnClose, so they have to be created with new and not used after closing.
 */
#include "shell/TfrmAbout.h"
#include "shared/TdmUpdata.h"
#include "shell/ClientVersion.h"
#include "shell/ShellLog.h"
#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarn {

namespace {

const QString AboutSection = QStringLiteral("frmAbout");
// The spelling is part of the lookup key and has to agree with the section name in the message
// file.
const QString SupportSection = QStringLiteral("frmUserSuppert");

// Message texts are one line each; "\n" in them starts a new line.
QString Lines(const QString& text)
{
    // The search text is two characters, a backslash and an n; four stored characters such as a\nb
    // become three, with a real line break in the middle.
    QString out = text;
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return out;
}

// Paints the picture in code, so no image file is needed. The gradient runs from left to right
// over the full width, and the fill has to cover the whole pixmap because a new QPixmap starts
// with undefined content.
QPixmap Banner(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(40, 70, 150));
    g.setColorAt(1, QColor(120, 150, 230));
    p.fillRect(pixmap.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    // Only the left edge moves, by 16 pixels, which indents the text and keeps it centred in
    // height.
    p.drawText(pixmap.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TarnERP"));
    return pixmap;
}

// Looks at the event type alone, so a release of the right or middle button counts as well.
bool IsClick(QEvent* event)
{
    return event->type() == QEvent::MouseButtonRelease;
}

} // namespace

void OpenWebAddress(const QString& address)
{
    // A message without an address makes the click do nothing, with no log entry.
    if (address.trimmed().isEmpty())
        return;
    // fromUserInput supplies a missing scheme, so an address stored without one can still open. A
    // refusal by the desktop is only logged; the user gets no message.
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(address.trimmed())))
        qCWarning(lcShell).noquote() << "cannot open the web address" << address;
}

TfrmAbout::TfrmAbout(TdmUpdata& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("关于TarnERP"));
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Banner(QSize(480, 72)));
    Image1->setCursor(Qt::PointingHandCursor);
    // The label has no click signal; its mouse events reach eventFilter through this.
    Image1->installEventFilter(this);
    layout->addWidget(Image1);
    auto* titleRow = new QHBoxLayout;
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 3);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    titleRow->addWidget(lblTitle, 1);
    lblVersion = new QLabel(QStringLiteral(" ") + QString::fromLatin1(ClientVersion), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    titleRow->addWidget(lblVersion);
    layout->addLayout(titleRow);
    lblContact = new QLabel(this);
    lblContact->setObjectName(QStringLiteral("lblContact"));
    lblContact->setWordWrap(true);
    layout->addWidget(lblContact);
    lblOwner = new QLabel(this);
    lblOwner->setObjectName(QStringLiteral("lblOwner"));
    lblOwner->setWordWrap(true);
    layout->addWidget(lblOwner);
    auto* licence = new QGroupBox(QStringLiteral("软件许可证协议"), this);
    auto* licenceLayout = new QVBoxLayout(licence);
    memLicence = new QPlainTextEdit(licence);
    memLicence->setObjectName(QStringLiteral("memLicence"));
    memLicence->setReadOnly(true);
    licenceLayout->addWidget(memLicence);
    // The stretch factor gives the licence text the height gained when the dialog is enlarged.
    layout->addWidget(licence, 1);
    BitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAbout::BitBtn1Click);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(520, 460);
    // Has to come last, since it writes into the labels and the text box created above.
    FormCreate();
}

void TfrmAbout::FormCreate()
{
    lblTitle->setText(dm_.GetMsg(AboutSection, QStringLiteral("MSG01")));
    lblContact->setText(dm_.GetMsg(AboutSection, QStringLiteral("MSG02")));
    lblOwner->setText(dm_.GetMsg(AboutSection, QStringLiteral("MSG03")) + QStringLiteral("  ") + WebAddress());
    // Only the licence goes through Lines; the other messages are shown as they are stored.
    memLicence->setPlainText(Lines(dm_.GetMsg(AboutSection, QStringLiteral("MSG04"))));
}

QString TfrmAbout::WebAddress() const
{
    return dm_.GetMsg(AboutSection, QStringLiteral("MSG05"));
}

void TfrmAbout::Image1Click()
{
    OpenWebAddress(WebAddress());
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && IsClick(event))
        Image1Click();
    // The event is passed on after a click too, so the label's own handling still takes place.
    return QDialog::eventFilter(watched, event);
}

TfrmUserSuppert::TfrmUserSuppert(TdmUpdata& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmUserSuppert"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TarnERP产品支持站点"));
    auto* layout = new QVBoxLayout(this);
    Label2 = new QLabel(SupportAddress(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setCursor(Qt::PointingHandCursor);
    QFont linkFont = Label2->font();
    linkFont.setUnderline(true);
    Label2->setFont(linkFont);
    Label2->setStyleSheet(QStringLiteral("color: #1a47b0;"));
    Label2->installEventFilter(this);
    layout->addWidget(Label2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{QStringLiteral("以上是产品支持站点，包括"), QStringLiteral("1.TarnERP的基本知识，流程讲解"),
                                    QStringLiteral("2.软件的使用方法及技巧"), QStringLiteral("3.用户问题及解答"),
                                    QStringLiteral("4.最新的版本及补丁程序"),
                                    QStringLiteral("5.制造业企业管理方面的一些资源")}
                            .join(QLatin1Char('\n')));
    // A text edit receives its mouse events on the viewport, the inner widget that shows the text;
    // a filter on Memo1 itself would not see the clicks.
    Memo1->viewport()->installEventFilter(this);
    layout->addWidget(Memo1, 1);
    BitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmUserSuppert::BitBtn1Click);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(420, 260);
}

QString TfrmUserSuppert::SupportAddress() const
{
    return dm_.GetMsg(SupportSection, QStringLiteral("MSG01"));
}

void TfrmUserSuppert::Label2Click()
{
    OpenWebAddress(SupportAddress());
}

bool TfrmUserSuppert::eventFilter(QObject* watched, QEvent* event)
{
    // Label2 must be compared first: its filter is installed before Memo1 exists, and the short
    // circuit then keeps the null pointer from being used.
    if ((watched == Label2 || watched == Memo1->viewport()) && IsClick(event))
        Label2Click();
    return QDialog::eventFilter(watched, event);
}

} // namespace tarn

// Brisken, the client. So far it opens the company database given with --db and shows the
// (still empty) main window.
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

using namespace tarn;

namespace {

class DialogOperator : public LogOperator {
public:
    void showMessage(const QString& text, const QString& caption) override
    {
        QMessageBox::information(nullptr, caption, text);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisken"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Company database (file or URL)."),
                                QStringLiteral("database"));
    parser.addOption(dbOption);
    parser.process(app);

    DialogOperator op;
    os::SingleInstance instance(QStringLiteral("Tarn软件"));
    if (!instance.tryAcquire()) {
        op.showMessage(QStringLiteral("程序已经运行！"), TdmUpdata::ProgramTitle());
        return 0;
    }
    TdmUpdata dm(op, os::programDir());
    if (parser.isSet(dbOption)) {
        try {
            dm.AttachConnection(db::Connection::open(db::ConnectionParams::fromUrl(parser.value(dbOption))));
        } catch (const db::DbError& e) {
            op.showMessage(e.message(), TdmUpdata::ProgramTitle());
            return 1;
        }
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarn ERP"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

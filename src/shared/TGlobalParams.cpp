#include "shared/TGlobalParams.h"
#include <QByteArray>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// The places of the client's late reads named so far (each is named once).
QMutex& ReportedRightsPlacesMutex()
{
    static QMutex mutex;
    return mutex;
}
QSet<QString>& ReportedRightsPlaces()
{
    static QSet<QString> places;
    return places;
}

constexpr char HostedFormMark[] = " hosted a form (";

} // namespace

void TGlobalParams::ReportOutsideOpening(const char* what, const tarn::CodePlace& where)
{
    if (rightsReadHandler_) {
        rightsReadHandler_(what, where);
        return;
    }
    // The client: the read got no right; the place is named once, so that the form which
    // should have kept its opener's rights is found.
    const QString place = QStringLiteral("%1:%2").arg(QString::fromUtf8(where.file_name())).arg(where.line());
    {
        const QMutexLocker lock(&ReportedRightsPlacesMutex());
        if (ReportedRightsPlaces().contains(place))
            return;
        ReportedRightsPlaces().insert(place);
    }
    const bool hosted = QByteArray(what).contains(HostedFormMark);
    const QString done = QString::fromUtf8(what) + (hosted ? QString() : QStringLiteral(" read"));
    qCWarning(lcShared).noquote() << "function rights:" << done << "outside a function's opening at" << place << "("
                                  << where.function_name() << "); no right given";
}

bool TGlobalParams::FormHostable(const char* service, const QString& className, const tarn::CodePlace& where) const
{
    if (opening_)
        return true;
    const QByteArray what = QByteArray(service) + HostedFormMark + className.toUtf8() + ')';
    ReportOutsideOpening(what.constData(), where);
    return false;
}

void TGlobalParams::ForgetReportedPlaces()
{
    const QMutexLocker lock(&ReportedRightsPlacesMutex());
    ReportedRightsPlaces().clear();
}

} // namespace tarn

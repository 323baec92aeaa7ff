// Typing into a widget as an operator does with a Chinese input method: each character is
// committed by its own input-method event, so the widget's own limits apply as they would.
#pragma once
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

namespace tarn::test {

inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QCoreApplication::sendEvent(widget, &commit);
    }
}

} // namespace tarn::test

/*
 * Sends each message through show(), which counts it and then either hands it to the installed
 * recorder or runs a modal box. The recorder and the counter are shared by the whole process, and
 * MessageRecorder occupies the recorder slot from its construction to its destruction.
 */
#include "Messages.h"

#include <QApplication>
#include <QWidget>

namespace
{
// A function-local static is built on first use, so a recorder can be set even while other static
// objects are still being initialised.
Messages::Recorder &recorder()
{
    static Messages::Recorder r;
    return r;
}

quint64 g_shown = 0;

QString defaultTitle(Messages::Kind kind)
{
    switch (kind) {
    case Messages::Kind::Warning: return QStringLiteral("Aviso");
    case Messages::Kind::Information: return QStringLiteral("Informação");
    case Messages::Kind::Error: return QStringLiteral("Erro");
    case Messages::Kind::Question: return QStringLiteral("Confirmação");
    }
    return QString();
}
}

namespace Messages
{
QMessageBox::StandardButton show(QWidget *parent, const QString &text, Kind kind,
                                 QMessageBox::StandardButtons buttons, const QString &title)
{
    const QString caption = title.isEmpty() ? defaultTitle(kind) : title;
    // Counted before the branch, so that shownCount() moves in the same way with a recorder as
    // with a real box.
    ++g_shown;
    if (recorder())
        return recorder()(Record{kind, caption, text, buttons});

    QMessageBox::Icon icon = QMessageBox::Warning;
    switch (kind) {
    case Kind::Warning: icon = QMessageBox::Warning; break;
    case Kind::Information: icon = QMessageBox::Information; break;
    case Kind::Error: icon = QMessageBox::Critical; break;
    case Kind::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void warning(QWidget *parent, const QString &text)
{
    show(parent, text, Kind::Warning);
}

void information(QWidget *parent, const QString &text)
{
    show(parent, text, Kind::Information);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons)
{
    return show(parent, text, Kind::Question, buttons);
}

void setRecorder(Recorder r)
{
    recorder() = std::move(r);
}

bool hasRecorder()
{
    return static_cast<bool>(recorder());
}

quint64 shownCount()
{
    return g_shown;
}
}

MessageRecorder::MessageRecorder(QMessageBox::StandardButton answer)
    : m_answer(answer)
{
    // The lambda holds this, so the destructor has to clear the slot before the object goes.
    // m_answer is read at each message, which is why setAnswer() takes effect on the next one.
    Messages::setRecorder([this](const Messages::Record &r) {
        m_records.append(r);
        return m_answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    Messages::setRecorder(nullptr);
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto &r : m_records)
        out << r.text;
    return out;
}

#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Every modal message box of the library goes through here, so that tests can
// record the messages instead of blocking on a modal box.
namespace Messages
{
enum class Kind { Warning, Information, Error, Question };

struct Record
{
    Kind kind;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Shows a modal box (or hands it to the recorder) and returns the button pressed.
QMessageBox::StandardButton show(QWidget *parent, const QString &text, Kind kind = Kind::Warning,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 const QString &title = QString());

// Shorthands for the usual refusal (warning, one OK button) and notice.
void warning(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
QMessageBox::StandardButton question(QWidget *parent, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);

// With a recorder installed no box is shown: the recorder gets the message
// and returns the answer. Pass nullptr to show boxes again.
using Recorder = std::function<QMessageBox::StandardButton(const Record &)>;
void setRecorder(Recorder recorder);
bool hasRecorder();

// How many messages were shown (or recorded) so far: a handler that showed
// one between two readings told the user something.
quint64 shownCount();
}

// Records every message while alive and answers with a fixed button.
class MessageRecorder
{
public:
    explicit MessageRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~MessageRecorder();
    const QList<Messages::Record> &records() const { return m_records; }
    QStringList texts() const;
    void clear() { m_records.clear(); }
    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }

private:
    QList<Messages::Record> m_records;
    QMessageBox::StandardButton m_answer;
};
